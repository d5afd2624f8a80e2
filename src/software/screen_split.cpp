/*
 * Picks how many threads draw the world and cuts the window into one rectangle per worker.
 * worker_tiles works in 8 x 8 block units: it splits them recursively with split_screen_rect,
 * lowers the worker count until no rectangle is empty, and then scales the rectangles back to
 * pixels.
 */
#include "software/screen_split.h"

#include <algorithm>

namespace vb {

std::uint32_t world_drawing_thread_count(std::uint32_t setting, std::uint32_t processors) {
  // For example, with 8 processors, setting 0 gives 8 and setting 20 gives min(20, 16) = 16.
  const std::uint32_t count = setting == 0 ? processors : std::min(setting, 2 * processors);
  return std::min(count, kMaxWorldDrawingThreads);
}

void split_screen_rect(const ScreenRect& rect, std::uint32_t count, std::vector<ScreenRect>& out) {
  if (count <= 1) {
    out.push_back(rect);
    return;
  }
  // The first part takes the smaller half: 5 rectangles split into 2 and 3.
  const std::uint32_t first_count = count / 2;
  ScreenRect first = rect;
  ScreenRect second = rect;
  if (rect.width > rect.height) {
    // The 64-bit product keeps width x count from overflowing. Width 100 with count 5 gives a =
    // 40, leaving 60 for the other three.
    const std::uint32_t a = static_cast<std::uint32_t>(std::uint64_t{rect.width} * first_count / count);
    first.width = a;
    second.x = rect.x + a;
    second.width = rect.width - a;
  } else {
    const std::uint32_t a = static_cast<std::uint32_t>(std::uint64_t{rect.height} * first_count / count);
    first.height = a;
    second.y = rect.y + a;
    second.height = rect.height - a;
  }
  split_screen_rect(first, first_count, out);
  split_screen_rect(second, count - first_count, out);
}

WorkerTiles worker_tiles(PixelSize window, std::uint32_t workers) {
  const ScreenRect blocks{0, 0, (window.width + kTileBlockSize - 1) / kTileBlockSize,
                          (window.height + kTileBlockSize - 1) / kTileBlockSize};
  WorkerTiles result;
  // For a 16 x 16 window (2 x 2 blocks) with 8 workers, the height cut gives a = 2 x 4 / 8 = 1,
  // and a later cut of a 1 x 1 block gives zero height, so 8 fails; 4 gives four 1 x 1 tiles.
  for (std::uint32_t count = std::max(workers, 1u); count >= 1; --count) {
    result.tiles.clear();
    split_screen_rect(blocks, count, result.tiles);
    const bool all_hold_pixels = std::all_of(result.tiles.begin(), result.tiles.end(),
                                             [](const ScreenRect& r) { return r.width > 0 && r.height > 0; });
    // Count 1 is taken even when its rectangle is empty, for example for a zero-size window, so
    // the loop always ends.
    if (all_hold_pixels || count == 1) {
      result.workers = count;
      break;
    }
  }
  for (ScreenRect& tile : result.tiles) {
    tile = ScreenRect{tile.x * kTileBlockSize, tile.y * kTileBlockSize, tile.width * kTileBlockSize,
                      tile.height * kTileBlockSize};
  }
  return result;
}

}  // namespace vb
