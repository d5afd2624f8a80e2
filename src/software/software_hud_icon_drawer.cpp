/*
 * Cuts a 64-tile icon atlas out of a 256 x 256 RGBA picture and draws the HUD through it. Queued
 * icons and digits have their y turned into surface rows when they are queued. On flush, each cell
 * is blended into the window surface, every texel repeated hud_scale times in both directions, and
 * both queues are emptied.
 */
#include "software/software_hud_icon_drawer.h"

#include "software/detail/pixel_blend.h"

namespace vb {

SoftwareHudIconDrawer::SoftwareHudIconDrawer(const HudIconDrawerData& data,
                                             std::shared_ptr<SoftwareSystemWindow> window,
                                             const std::optional<RgbaImage>& picture)
    : HudIconDrawer(data), window_(std::move(window)), atlas_(std::size_t{kTileCount} * kTileTexels, 0) {
  if (!picture || picture->width != 256 || picture->height != 256 || picture->pixels.size() < 256u * 256u * 4u) {
    return;
  }
  for (std::uint32_t tile = 0; tile < kTileCount; ++tile) {
    // An 8 x 8 grid of 32 x 32 tiles: tile 10 is block row 1, column 2.
    const std::uint32_t block_row = tile / 8;
    const std::uint32_t block_column = tile % 8;
    for (std::uint32_t j = 0; j < 32; ++j) {
      // Stored rows run bottom to top.
      const std::uint32_t stored_row = 255 - (32 * block_row + j);
      const std::uint8_t* row = picture->pixels.data() + (std::size_t{stored_row} * 256 + 32 * block_column) * 4;
      for (std::uint32_t i = 0; i < 32; ++i) {
        const std::uint8_t* p = row + 4 * i;
        atlas_[tile * kTileTexels + 32 * j + i] = detail::surface_pixel(p[0], p[1], p[2], p[3]);
      }
    }
  }
}

std::int64_t SoftwareHudIconDrawer::top_row(std::int32_t y) const {
  // y counts up from the bottom: with window height 600, a cell height times scale of 64 and y 10,
  // the top row is 526.
  return std::int64_t{data.window_height} - (std::int64_t{kHudIconCell} * data.hud_scale + y);
}

void SoftwareHudIconDrawer::queue_icon(std::int32_t x, std::int32_t y, std::uint32_t icon) {
  icons_.push_back(QueuedIcon{x, top_row(y), static_cast<std::uint8_t>(icon)});
}

void SoftwareHudIconDrawer::queue_digit(std::int32_t x, std::int32_t y, std::uint32_t digit, bool flag) {
  digits_.push_back(QueuedDigit{x, top_row(y), digit, flag});
}

void SoftwareHudIconDrawer::draw_cell(const SurfacePixels& surface, std::int64_t x, std::int64_t top,
                                      std::uint32_t tile, std::uint32_t first_column, std::uint32_t columns) const {
  const std::int64_t scale = data.hud_scale;
  const std::uint32_t* texels = atlas_.data() + std::size_t{tile} * kTileTexels;
  for (std::uint32_t r = 0; r < 32; ++r) {
    // Each texel row covers scale surface rows, limited by clip_span against the surface height;
    // an empty span skips the texel row.
    const detail::Span64 rows = detail::clip_span(top + r * scale, top + (r + 1) * scale, surface.height);
    if (rows.empty()) continue;
    // first_column picks the right half of a tile for odd digit cells.
    const std::uint32_t* texel_row = texels + 32 * r + first_column;
    for (std::int64_t y = rows.begin; y < rows.end; ++y) {
      std::uint32_t* row = surface.row(static_cast<std::uint32_t>(y));
      for (std::uint32_t c = 0; c < columns; ++c) {
        const detail::Span64 span = detail::clip_span(x + c * scale, x + (c + 1) * scale, surface.width);
        for (std::int64_t px = span.begin; px < span.end; ++px) {
          row[px] = detail::blend_premultiplied(texel_row[c], row[px]);
        }
      }
    }
  }
}

void SoftwareHudIconDrawer::flush() {
  const std::optional<SurfacePixels> surface = window_->surface();
  // The top rows were worked out from data.window_height when they were queued, so a surface of
  // another size is not drawn into.
  if (surface && surface->width == data.window_width && surface->height == data.window_height) {
    for (const QueuedIcon& icon : icons_) {
      if (icon.icon < kTileCount) draw_cell(*surface, icon.x, icon.top, icon.icon, 0, 32);
    }
    for (const QueuedDigit& digit : digits_) {
      // Two digit cells share a tile, 16 columns each: cell 5 is tile 2, right half, and the
      // second row adds 56 to reach the last tile row, giving tile 58.
      const std::uint64_t tile = digit.cell / 2 + (digit.second_row ? 56u : 0u);
      if (tile < kTileCount) {
        draw_cell(*surface, digit.x, digit.top, static_cast<std::uint32_t>(tile), 16 * (digit.cell % 2),
                  kHudDigitCellWidth);
      }
    }
  }
  // The queues are cleared even when the size check skipped the drawing.
  icons_.clear();
  digits_.clear();
}

}  // namespace vb
