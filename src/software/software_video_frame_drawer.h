#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "software/software_window.h"
#include "video_api/video_frame_drawer.h"

namespace vb {

// Where a frame lands in the window: drawn size and offset from the top-left corner.
struct VideoFrameFit {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t x = 0;
  std::uint32_t y = 0;
};

// The frame scaled to the window with its aspect ratio kept (exact integers), centred.
VideoFrameFit fit_video_frame(PixelSize frame, PixelSize window);

// Cut-scene frames shown fitted and centred between black bars, without blending.
class SoftwareVideoFrameDrawer final : public VideoFrameDrawer {
 public:
  explicit SoftwareVideoFrameDrawer(std::shared_ptr<SoftwareSystemWindow> window);

  // Nothing at all (no clear, no present) before the first frame.
  void draw() override;
  // A frame whose byte count is not width x height x 4 is refused; the previous frame stays.
  void set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) override;

  PixelSize frame_size() const { return size_; }

 private:
  std::shared_ptr<SoftwareSystemWindow> window_;
  PixelSize size_;
  std::vector<std::uint32_t> pixels_;  // 0xAARRGGBB, top row first
};

}  // namespace vb
