/*
 * Shrinks a screenshot to fit the thumbnail bounds and writes it beside a save.
 * make_save_thumbnail takes one scale from the larger of the two side ratios and rounds each side
 * by it. It then fills the result either by averaging blocks (box_filter), when shrinking to half
 * size or less, or by sampling one pixel per output pixel (nearest_pixel), which also covers
 * enlarging a small screenshot. Both helpers map each output pixel back to a range of source
 * columns and rows by integer division. write_save_thumbnail hands a non-empty result to the BMP
 * writer under the slot's thumbnail path.
 */
#include "savegame/save_thumbnail.h"

#include <algorithm>
#include <array>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "data/bmp_picture.h"
#include "savegame/save_slots.h"

namespace vb {
namespace {

// Divides one side by the shared scale and rounds to nearest: 1920 x 1080 gives scale max(8, 6) =
// 8, so 1920 becomes 240 and 1080 becomes 135.
std::uint32_t rounded_side(std::uint32_t side, float scale) {
  return static_cast<std::uint32_t>(saturating_f32_to_i32(f32_round(static_cast<float>(side) / scale)));
}

// Averages each channel over the source block [x0, x1) × [y0, y1); the bounds come from x·w /
// out.width, so neighbouring blocks share no pixel and together cover the source. With w = 1920
// and out.width = 240 every block is 8 columns wide. The caller guarantees that source holds w·h·4
// bytes and out holds out.width·out.height·4.
void box_filter(const RgbaImage& source, RgbaImage& out) {
  const std::uint64_t w = source.width;
  const std::uint64_t h = source.height;
  for (std::uint64_t y = 0; y < out.height; ++y) {
    const std::uint64_t y0 = y * h / out.height;
    const std::uint64_t y1 = (y + 1) * h / out.height;
    for (std::uint64_t x = 0; x < out.width; ++x) {
      const std::uint64_t x0 = x * w / out.width;
      const std::uint64_t x1 = (x + 1) * w / out.width;
      const std::uint64_t n = (x1 - x0) * (y1 - y0);
      // An empty block leaves its pixel at the zero it was given instead of dividing by zero.
      if (n == 0) continue;
      std::array<std::uint64_t, 4> sum{};
      for (std::uint64_t sy = y0; sy < y1; ++sy) {
        const std::uint8_t* row = source.pixels.data() + (sy * w + x0) * 4;
        for (std::uint64_t sx = x0; sx < x1; ++sx, row += 4) {
          for (int c = 0; c < 4; ++c) sum[c] += row[c];
        }
      }
      std::uint8_t* pixel = out.pixels.data() + (y * out.width + x) * 4;
      // The division truncates: channel sums 10 + 11 over n = 2 give 10.
      for (int c = 0; c < 4; ++c) pixel[c] = static_cast<std::uint8_t>(sum[c] / n);
    }
  }
}

// Copies all four bytes of the source pixel at the top-left of each output pixel's block. No
// averaging happens here.
void nearest_pixel(const RgbaImage& source, RgbaImage& out) {
  const std::uint64_t w = source.width;
  const std::uint64_t h = source.height;
  for (std::uint64_t y = 0; y < out.height; ++y) {
    const std::uint64_t sy = y * h / out.height;
    for (std::uint64_t x = 0; x < out.width; ++x) {
      const std::uint64_t sx = x * w / out.width;
      std::copy_n(source.pixels.data() + (sy * w + sx) * 4, 4, out.pixels.data() + (y * out.width + x) * 4);
    }
  }
}

}  // namespace

RgbaImage make_save_thumbnail(const RgbaImage& screenshot) {
  const std::uint32_t w = screenshot.width;
  const std::uint32_t h = screenshot.height;
  // A zero side, or a pixel buffer shorter than width × height × 4 bytes, gives the empty image.
  // The 64-bit product keeps large sizes from wrapping.
  if (w == 0 || h == 0 || screenshot.pixels.size() < std::uint64_t{w} * h * 4) return {};
  // The larger ratio decides, so both sides fit and the limiting side lands on its limit: 800 x
  // 600 gives 3.33 on both axes and a 240 x 180 result.
  const float scale = std::max(static_cast<float>(w) / static_cast<float>(kThumbnailWidth),
                               static_cast<float>(h) / static_cast<float>(kThumbnailHeight));
  RgbaImage thumbnail;
  thumbnail.width = rounded_side(w, scale);
  thumbnail.height = rounded_side(h, scale);
  thumbnail.pixels.assign(std::size_t{thumbnail.width} * thumbnail.height * 4, 0);
  // A very thin screenshot can round a side to 0 (2000 x 1 gives scale 8.33 and height round(0.12)
  // = 0). That image is returned unfiltered and has no pixels.
  if (thumbnail.width == 0 || thumbnail.height == 0) return thumbnail;
  // At a scale of 2 or more each output pixel covers blocks about two source pixels wide or more.
  if (scale >= 2.0f) {
    box_filter(screenshot, thumbnail);
  } else {
    nearest_pixel(screenshot, thumbnail);
  }
  return thumbnail;
}

void write_save_thumbnail(ConsoleLog& log, const RgbaImage& screenshot, std::string_view stem) {
  const RgbaImage thumbnail = make_save_thumbnail(screenshot);
  // Nothing is written for an image without area. The write's result is discarded; the log goes to
  // the writer.
  if (thumbnail.width == 0 || thumbnail.height == 0) return;
  (void)write_bmp16(thumbnail, save_thumbnail_path(stem), log);
}

}  // namespace vb
