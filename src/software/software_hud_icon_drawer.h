#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/rgba_image.h"
#include "software/software_window.h"
#include "video_api/hud_icon_drawer.h"

namespace vb {

// The HUD's icons and digits blended into the window surface with premultiplied alpha, each
// image pixel repeated hud_scale times in both directions.
class SoftwareHudIconDrawer final : public HudIconDrawer {
 public:
  static constexpr std::uint32_t kTileCount = 64;
  static constexpr std::uint32_t kTileTexels = 32 * 32;

  // The icon atlas is cut from `picture` (as load_hud_icons_image gives it) when it is exactly
  // 256 x 256; any other picture, or none, leaves every icon transparent.
  SoftwareHudIconDrawer(const HudIconDrawerData& data, std::shared_ptr<SoftwareSystemWindow> window,
                        const std::optional<RgbaImage>& picture);

  void queue_icon(std::int32_t x, std::int32_t y, std::uint32_t icon) override;
  void queue_digit(std::int32_t x, std::int32_t y, std::uint32_t digit, bool flag) override;
  // Icons first, then digits, each in queue order; nothing when the surface no longer has the
  // size the drawer was built for. The queues are empty afterwards either way.
  void flush() override;

  // Tile t, row j, column i at t x 1024 + 32 j + i; R << 16 | G << 8 | B | A << 24.
  const std::vector<std::uint32_t>& atlas() const { return atlas_; }

 private:
  struct QueuedIcon {
    std::int64_t x = 0;
    std::int64_t top = 0;  // the surface row of the cell's top edge
    std::uint8_t icon = 0;
  };
  struct QueuedDigit {
    std::int64_t x = 0;
    std::int64_t top = 0;
    std::uint32_t cell = 0;
    bool second_row = false;
  };

  std::int64_t top_row(std::int32_t y) const;
  void draw_cell(const SurfacePixels& surface, std::int64_t x, std::int64_t top, std::uint32_t tile,
                 std::uint32_t first_column, std::uint32_t columns) const;

  std::shared_ptr<SoftwareSystemWindow> window_;
  std::vector<std::uint32_t> atlas_;
  std::vector<QueuedIcon> icons_;
  std::vector<QueuedDigit> digits_;
};

}  // namespace vb
