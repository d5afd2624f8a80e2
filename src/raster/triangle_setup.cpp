/*
 * Binds each pair of an affine and a perspective triangle filler to one public draw call. Every
 * call goes through draw_through, which passes the three vertices to raster_detail::split_triangle
 * along with two callbacks. The first runs the affine filler on whatever triangle it is given. The
 * second runs the perspective filler on the original, uncut triangle. The texture (when there is
 * one) and the SIMD level go unchanged to whichever filler runs.
 */
#include "raster/triangle_setup.h"

#include "raster/affine_fill.h"
#include "raster/detail/triangle_split.h"
#include "raster/depth_correct_fill.h"

namespace vb {
namespace {

// Draws through one member's filler pair; `Args` are the texture (or nothing) and the SIMD level.
template <auto Affine, auto Perspective, class... Args>
void draw_through(const RasterTarget& target, const RasterVertex& v0, const RasterVertex& v1,
                  const RasterVertex& v2, const Args&... args) {
  // Which callback runs, and on which pieces, is split_triangle's choice. This function only
  // supplies the two ways to draw. The perspective callback captures v0, v1 and v2, so it always
  // fills the whole input triangle rather than a piece.
  raster_detail::split_triangle(
      v0, v1, v2,
      [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
        // a, b and c may be pieces of the input triangle rather than v0, v1 and v2. The affine
        // filler must therefore use these parameters and not the captured originals.
        Affine(target, a, b, c, args...);
      },
      [&] { Perspective(target, v0, v1, v2, args...); });
}

}  // namespace

// The fillers are template arguments, so each pair is bound at compile time with no function
// pointer in the call. The texture type the pair expects must match the one passed here.
void draw_triangle_tex128_opaque(const RasterTarget& target, const RasterVertex& v0,
                                 const RasterVertex& v1, const RasterVertex& v2,
                                 const MipTexture128& texture, SimdLevel simd) {
  draw_through<fill_triangle_tex128_opaque, fill_triangle_perspective_tex128_opaque>(
      target, v0, v1, v2, texture, simd);
}

// Same shape as every textured member: only the filler pair and the mip texture size change.
void draw_triangle_tex64_opaque(const RasterTarget& target, const RasterVertex& v0,
                                const RasterVertex& v1, const RasterVertex& v2,
                                const MipTexture64& texture, SimdLevel simd) {
  draw_through<fill_triangle_tex64_opaque, fill_triangle_perspective_tex64_opaque>(
      target, v0, v1, v2, texture, simd);
}

void draw_triangle_tex256_opaque(const RasterTarget& target, const RasterVertex& v0,
                                 const RasterVertex& v1, const RasterVertex& v2,
                                 const MipTexture256& texture, SimdLevel simd) {
  draw_through<fill_triangle_tex256_opaque, fill_triangle_perspective_tex256_opaque>(
      target, v0, v1, v2, texture, simd);
}

void draw_triangle_tex128_blend(const RasterTarget& target, const RasterVertex& v0,
                                const RasterVertex& v1, const RasterVertex& v2,
                                const MipTexture128& texture, SimdLevel simd) {
  draw_through<fill_triangle_tex128_blend, fill_triangle_perspective_tex128_blend>(
      target, v0, v1, v2, texture, simd);
}

void draw_triangle_tex128_blend_nodepth(const RasterTarget& target, const RasterVertex& v0,
                                        const RasterVertex& v1, const RasterVertex& v2,
                                        const MipTexture128& texture, SimdLevel simd) {
  draw_through<fill_triangle_tex128_blend_nodepth, fill_triangle_perspective_tex128_blend_nodepth>(
      target, v0, v1, v2, texture, simd);
}

// The colour-only members pass no texture, so Args holds just the SIMD level and each filler gets
// four arguments.
void draw_triangle_colour_opaque(const RasterTarget& target, const RasterVertex& v0,
                                 const RasterVertex& v1, const RasterVertex& v2, SimdLevel simd) {
  draw_through<fill_triangle_colour_opaque, fill_triangle_perspective_colour_opaque>(
      target, v0, v1, v2, simd);
}

void draw_triangle_colour_add(const RasterTarget& target, const RasterVertex& v0,
                              const RasterVertex& v1, const RasterVertex& v2, SimdLevel simd) {
  draw_through<fill_triangle_colour_add, fill_triangle_perspective_colour_add>(target, v0, v1, v2,
                                                                                simd);
}

void draw_triangle_tex128_blend_depth_overwrite(const RasterTarget& target, const RasterVertex& v0,
                                                const RasterVertex& v1, const RasterVertex& v2,
                                                const MipTexture128& texture, SimdLevel simd) {
  draw_through<fill_triangle_tex128_blend_depth_overwrite,
               fill_triangle_perspective_tex128_blend_depth_overwrite>(target, v0, v1, v2, texture,
                                                                       simd);
}

void draw_triangle_tex128_opaque_depth_overwrite(const RasterTarget& target, const RasterVertex& v0,
                                                 const RasterVertex& v1, const RasterVertex& v2,
                                                 const MipTexture128& texture, SimdLevel simd) {
  draw_through<fill_triangle_tex128_opaque_depth_overwrite,
               fill_triangle_perspective_tex128_opaque_depth_overwrite>(target, v0, v1, v2, texture,
                                                                        simd);
}

}  // namespace vb
