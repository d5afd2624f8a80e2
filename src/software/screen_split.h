#pragma once

#include <cstdint>
#include <vector>

#include "video_api/pixel_size.h"

// How many threads draw the world and which rectangle of the window each one owns.
namespace vb {

inline constexpr std::uint32_t kMaxWorldDrawingThreads = 32;
inline constexpr std::uint32_t kTileBlockSize = 8;  // rectangles are whole 8 x 8 blocks

struct ScreenRect {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// r_software_mode_num_threads s with c online processors: c when s is 0, else min(s, 2c); at
// most 32. More than one selects the threaded renderer.
std::uint32_t world_drawing_thread_count(std::uint32_t setting, std::uint32_t processors);

// Appends exactly `count` (>= 1) rectangles: each cut divides the longer side (the height of a
// square) in the ratio of the rectangles on either side, the first part's rectangles first.
void split_screen_rect(const ScreenRect& rect, std::uint32_t count, std::vector<ScreenRect>& out);

// The workers' rectangles in pixels over a window, from its 8 x 8 blocks (the last column and
// row of blocks may reach up to 7 pixels past the window). The count is lowered until every
// rectangle holds pixels; `workers` is the count in the end.
struct WorkerTiles {
  std::uint32_t workers = 0;
  std::vector<ScreenRect> tiles;
};
WorkerTiles worker_tiles(PixelSize window, std::uint32_t workers);

}  // namespace vb
