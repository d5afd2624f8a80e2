/*
 * Loads the texture set's pages in order, sets their alpha and passes each to the callback,
 * keeping the glow and sky pages. A page that fails to read or has the wrong size is logged and
 * skipped, so the callback can see gaps in the numbers.
 */
#include "scene/texture_set_pages.h"

#include <string>
#include <utility>

#include "common/io_error.h"
#include "scene/texture_page_alpha.h"

namespace vb {

TextureSetSpecialPages read_texture_set_pages(GameFilesystem& files, ConsoleLog& log, const MaterialBlock& texture_set,
                                              const std::function<void(std::uint32_t, const BmpImage&)>& take_page) {
  TextureSetSpecialPages special;
  const auto pages = static_cast<std::uint32_t>(texture_set.texture_sets.size());
  for (std::uint32_t p = 0; p < pages; ++p) {
    // The stream lives only inside this lambda, so it is released once the picture is read.
    IoResult<BmpImage> page = [&]() -> IoResult<BmpImage> {
      IoResult<GameFileStream> stream = open_game_file_stream(files, texture_set.texture_sets[p].files[0]);
      if (!stream) return stream.error();
      return read_bmp(stream->source(), log);
    }();
    if (!page) {
      std::string line = "Failed to read texture file! Error: ";
      line.append(io_error_name(page.error()));
      line += '!';
      console_log_line(log, std::move(line));
      continue;
    }
    if (page->width != kTexturePageSide || page->height != kTexturePageSide ||
        page->pixels.size() < std::size_t{kTexturePageSide} * kTexturePageSide * 4) {
      console_log_line(log, "Unexpected texture size!");
      continue;
    }
    set_texture_page_alpha(texture_set, p, *page);
    take_page(p, *page);
    // Moved only after take_page has seen it, since the callback gets a reference.
    if (p == kGlowTexturePage) special.glow = std::move(*page);
    if (p == kSkyTexturePage) special.sky = std::move(*page);
  }
  return special;
}

}  // namespace vb
