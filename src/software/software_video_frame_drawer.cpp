/*
 * Shows cut-scene frames by stretching one stored picture over the window with its aspect ratio
 * kept. set_frame checks the byte count, then converts each 4-byte pixel into a surface word and
 * keeps the result with its size. draw clears the window to black, scales the stored frame into
 * the rectangle fit_video_frame computes, and presents. Nothing happens until a frame has been
 * accepted.
 */
#include "software/software_video_frame_drawer.h"

#include "software/detail/pixel_blend.h"

namespace vb {

VideoFrameFit fit_video_frame(PixelSize frame, PixelSize window) {
  VideoFrameFit fit;
  // A zero-sized frame gives an all-zero fit, which also keeps the divisions below from dividing
  // by zero.
  if (frame.width == 0 || frame.height == 0) return fit;
  const std::uint64_t fw = frame.width;
  const std::uint64_t fh = frame.height;
  const std::uint64_t W = window.width;
  const std::uint64_t H = window.height;
  // Compares aspect ratios by cross-multiplying in 64 bits. For a 640x480 frame in a 1920x1080
  // window, 691200 < 921600, so the height fills and the width is 1080*640/480 = 1440, with x =
  // 240 and y = 0.
  if (H * fw < W * fh) {
    fit.width = static_cast<std::uint32_t>(std::min(W, H * fw / fh));
    fit.height = window.height;
  } else {
    fit.width = window.width;
    fit.height = static_cast<std::uint32_t>(std::min(H, W * fh / fw));
  }
  fit.x = (window.width - fit.width) / 2;
  fit.y = (window.height - fit.height) / 2;
  return fit;
}

SoftwareVideoFrameDrawer::SoftwareVideoFrameDrawer(std::shared_ptr<SoftwareSystemWindow> window)
    : window_(std::move(window)) {}

void SoftwareVideoFrameDrawer::set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) {
  const std::uint64_t count = std::uint64_t{size.width} * size.height;
  // The count is computed in 64 bits so that a huge width x height cannot wrap and match a short
  // buffer.
  if (pixels.size() != count * 4) return;
  size_ = size;
  pixels_.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint8_t* p = pixels.data() + 4 * i;
    pixels_[i] = detail::surface_pixel(p[0], p[1], p[2], p[3]);
  }
}

void SoftwareVideoFrameDrawer::draw() {
  if (size_.width == 0 || size_.height == 0) return;
  window_->clear(RgbaColour{0, 0, 0, 0});
  if (const std::optional<SurfacePixels> surface = window_->surface()) {
    const VideoFrameFit fit = fit_video_frame(size_, PixelSize{surface->width, surface->height});
    if (fit.width > 0 && fit.height > 0) {
      // A 16.16 fixed-point source step per output column. Scaling 640 into 1440 gives 29127, and
      // the last column 1439 maps to source column 639, inside the row.
      const std::uint64_t xstep = (std::uint64_t{size_.width} << 16) / fit.width;
      for (std::uint32_t r = 0; r < fit.height; ++r) {
        // Nearest-lower source row, so that output row r spans from source row 0 to height-1.
        const std::uint64_t source_row = std::uint64_t{size_.height} * r / fit.height;
        const std::uint32_t* from = pixels_.data() + source_row * size_.width;
        std::uint32_t* to = surface->row(fit.y + r) + fit.x;
        for (std::uint32_t c = 0; c < fit.width; ++c) to[c] = from[(xstep * c) >> 16];
      }
    }
  }
  // Presents even when no surface was available, once a frame exists.
  window_->present();
}

}  // namespace vb
