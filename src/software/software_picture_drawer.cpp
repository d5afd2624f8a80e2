/*
 * Draws cached pictures and raw images into the window surface. A loaded picture is converted once
 * into a CachedPicture: surface pixels, rows flipped to top-first, and a flag for any non-opaque
 * pixel, all held in a PictureCache. draw_image instead converts into a scratch picture that is
 * reused between calls. Whole-picture draws go through blit, which scales by a 16.16 step derived
 * from the picture and drawn sizes. Region draws use a step from the scale alone and wrap source
 * coordinates around the picture. Both kinds place the rectangle with y counted from the surface's
 * bottom, clip it with place, and then copy or blend each pixel.
 */
#include "software/software_picture_drawer.h"

#include <algorithm>
#include <cmath>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "software/detail/pixel_blend.h"

namespace vb {
namespace {

// A drawn size: the product rounded half away from zero, in single precision; 0 when it is
// not a positive number of pixels.
std::int64_t drawn_size(std::uint32_t size, float scale) {
  // Example: size 10 at scale 1.25 gives 12.5, rounded to 13, while size 1 at scale 0.4 gives 0.
  // The negated comparison also sends NaN to 0.
  const float rounded = f32_round(static_cast<float>(size) * scale);
  if (!(rounded >= 1.0f)) return 0;
  return saturating_f32_to_i32(rounded);
}

// Zero, negative, infinite and NaN scales draw nothing.
bool usable_scale(float scale) { return std::isfinite(scale) && scale > 0.0f; }

// The part of the surface a rectangle drawn at (x, y) from the bottom covers: rows [top, bottom)
// and columns [left, right); t0 is its unclipped top row.
struct Placement {
  std::int64_t t0 = 0;
  detail::Span64 rows;
  detail::Span64 columns;
};

// y is the rectangle's bottom edge counted up from the surface's bottom, so H - y is the top-first
// row just below it. Example: H 480, y 10, height 20 give t0 450 and rows 450 to 469. A y of H or
// more puts the whole rectangle above the surface.
std::optional<Placement> place(const SurfacePixels& surface, std::int32_t x, std::int32_t y, std::int64_t width,
                               std::int64_t height) {
  const std::int64_t H = surface.height;
  if (H - y <= 0) return std::nullopt;
  Placement placement;
  placement.t0 = H - y - height;
  placement.rows = detail::clip_span(placement.t0, H - y, H);
  placement.columns = detail::clip_span(x, std::int64_t{x} + width, surface.width);
  if (placement.rows.empty() || placement.columns.empty()) return std::nullopt;
  return placement;
}

// Writes picture pixel `p` over surface pixel `d`: copied when `copy`, else blended.
inline std::uint32_t picture_over(std::uint32_t p, std::uint32_t d, std::uint32_t alpha, bool copy) {
  if (copy) return p;
  const std::uint32_t pa = p >> 24;
  // The picture's own alpha is scaled by the global alpha: an opaque pixel drawn at alpha 128
  // blends with weight 255 × 128 / 255 = 128.
  return detail::blend_straight(p, pa * alpha / 255, pa, d);
}

// The image's pixels as surface pixels, top row first (the image's rows come bottom row first).
void copy_to_surface_pixels(const RgbaImage& image, CachedPicture& picture) {
  picture.width = image.width;
  picture.height = image.height;
  picture.pixels.resize(std::size_t{image.width} * image.height);
  for (std::uint32_t row = 0; row < image.height; ++row) {
    // Example: in a 4-row image, surface row 0 reads image row 3. Each image pixel is four bytes,
    // passed in order to surface_pixel.
    const std::uint8_t* from = image.pixels.data() + std::size_t{image.height - 1 - row} * image.width * 4;
    std::uint32_t* to = picture.pixels.data() + std::size_t{row} * image.width;
    for (std::uint32_t x = 0; x < image.width; ++x) {
      const std::uint8_t* p = from + 4 * x;
      to[x] = detail::surface_pixel(p[0], p[1], p[2], p[3]);
    }
  }
}

}  // namespace

SoftwarePictureDrawer::SoftwarePictureDrawer(std::shared_ptr<SoftwareSystemWindow> window,
                                             std::shared_ptr<GameFilesystem> files, std::shared_ptr<ConsoleLog> log)
    : window_(std::move(window)), files_(std::move(files)), log_(std::move(log)) {}

std::optional<PixelSize> SoftwarePictureDrawer::get_picture_size(const ShortFileName& name) const {
  return cache_.size(name);
}

void SoftwarePictureDrawer::load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) {
  cache_.load(*files_, *log_, name, color_key, [](const RgbaImage& image) {
    CachedPicture picture;
    copy_to_surface_pixels(image, picture);
    // Keyed pixels are the only ones not opaque.
    picture.has_transparency = std::any_of(picture.pixels.begin(), picture.pixels.end(),
                                           [](std::uint32_t pixel) { return pixel >> 24 != 255; });
    return picture;
  });
}

void SoftwarePictureDrawer::draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) {
  const std::size_t count = std::size_t{image.width} * image.height;
  // An image whose buffer is shorter than width × height × 4 bytes is skipped rather than read
  // past its end.
  if (count == 0 || image.pixels.size() < count * 4) return;
  copy_to_surface_pixels(image, scratch_);
  // Marked opaque whatever its alpha bytes, so at alpha 255 blit copies the pixels unblended.
  scratch_.has_transparency = false;
  blit(scratch_, x, y, 255, scale);
}

void SoftwarePictureDrawer::draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y,
                                               std::uint8_t alpha, float scale) {
  // A name that is not in the cache draws nothing.
  if (const CachedPicture* picture = cache_.find(name)) blit(*picture, x, y, alpha, scale);
}

void SoftwarePictureDrawer::blit(const CachedPicture& picture, std::int32_t x, std::int32_t y, std::uint32_t alpha,
                                 float scale) {
  if (picture.width == 0 || picture.height == 0 || !usable_scale(scale)) return;
  const std::int64_t iw = drawn_size(picture.width, scale);
  const std::int64_t ih = drawn_size(picture.height, scale);
  if (iw == 0 || ih == 0) return;
  const std::optional<SurfacePixels> surface = window_->surface();
  if (!surface) return;
  const std::optional<Placement> placement = place(*surface, x, y, iw, ih);
  if (!placement) return;
  // The steps count source pixels per drawn pixel in 16.16. Example: width 100 drawn 200 wide
  // gives 32768, so drawn column 3 reads source column 3 × 32768 >> 16 = 1. The step is floored
  // and offsets stay below the drawn size, so source indices stay below the picture's size.
  const std::uint64_t xstep = (std::uint64_t{picture.width} << 16) / static_cast<std::uint64_t>(iw);
  const std::uint64_t ystep = (std::uint64_t{picture.height} << 16) / static_cast<std::uint64_t>(ih);
  const bool copy = alpha == 255 && !picture.has_transparency;
  for (std::int64_t Y = placement->rows.begin; Y < placement->rows.end; ++Y) {
    // Rows are counted from the unclipped top t0 and columns from x, so clipping does not change
    // which source pixel a surface pixel receives.
    const std::uint64_t source_row = (static_cast<std::uint64_t>(Y - placement->t0) * ystep) >> 16;
    const std::uint32_t* from = picture.pixels.data() + source_row * picture.width;
    std::uint32_t* to = surface->row(static_cast<std::uint32_t>(Y));
    for (std::int64_t X = placement->columns.begin; X < placement->columns.end; ++X) {
      const std::uint64_t source_column = (static_cast<std::uint64_t>(X - x) * xstep) >> 16;
      to[X] = picture_over(from[source_column], to[X], alpha, copy);
    }
  }
}

void SoftwarePictureDrawer::draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y,
                                                      std::uint32_t source_x, std::uint32_t source_y, float scale,
                                                      std::uint32_t width, std::uint32_t height,
                                                      std::uint8_t alpha) {
  const CachedPicture* picture = cache_.find(name);
  if (picture == nullptr || picture->width == 0 || picture->height == 0 || !usable_scale(scale)) return;
  const std::int64_t iw = drawn_size(width, scale);
  const std::int64_t ih = drawn_size(height, scale);
  if (iw == 0 || ih == 0) return;
  const std::optional<SurfacePixels> surface = window_->surface();
  if (!surface) return;
  const std::optional<Placement> placement = place(*surface, x, y, iw, ih);
  if (!placement) return;
  // The step comes from the scale alone: scale 2 gives 32768, half a source pixel per drawn pixel.
  // A very small scale saturates the step at the 32-bit maximum.
  const std::uint64_t step = static_cast<std::uint64_t>(saturating_f32_to_i32(f32_trunc(65536.0f / scale)));
  const std::int64_t pw = picture->width;
  const std::int64_t ph = picture->height;
  // Source y counts from the picture's bottom edge; the region's top row is found in the
  // top-first picture with a non-negative remainder.
  const std::int64_t r0 = ((ph - std::int64_t{source_y} - std::int64_t{height}) % ph + ph) % ph;
  const std::int64_t c0 = std::int64_t{source_x} % pw;
  const bool copy = alpha == 255 && !picture->has_transparency;
  for (std::int64_t Y = placement->rows.begin; Y < placement->rows.end; ++Y) {
    const std::uint64_t advance = (static_cast<std::uint64_t>(Y - placement->t0) * step) >> 16;
    // Rows and columns wrap modulo the picture's size, so a region running past an edge repeats
    // the picture instead of reading outside it.
    const std::uint64_t source_row = (static_cast<std::uint64_t>(r0) + advance) % static_cast<std::uint64_t>(ph);
    const std::uint32_t* from = picture->pixels.data() + source_row * picture->width;
    std::uint32_t* to = surface->row(static_cast<std::uint32_t>(Y));
    for (std::int64_t X = placement->columns.begin; X < placement->columns.end; ++X) {
      const std::uint64_t column =
          (static_cast<std::uint64_t>(c0) + ((static_cast<std::uint64_t>(X - x) * step) >> 16)) %
          static_cast<std::uint64_t>(pw);
      to[X] = picture_over(from[column], to[X], alpha, copy);
    }
  }
}

}  // namespace vb
