#pragma once

#include "raster/mip_texture.h"
#include "raster/raster_target.h"
#include "raster/simd_level.h"

// The affine triangle fillers: one screen triangle into the target, with depth, colour factors,
// fog and texture coordinates interpolated linearly over the screen. Only triangles clockwise on
// screen draw. A pixel is drawn when its centre lies inside the triangle by the top-left rule of
// the edge walk: rows whose centre lies in (Ymin, Ymax], pixels whose centre lies right of every
// left edge and at or left of every right edge. Each member has its own fixed texture size, pixel
// rule and depth handling; none reports anything or keeps anything between calls.
namespace vb {

// Depth tested (new >= stored) and written; texel · colour + fog.
void fill_triangle_tex128_opaque(const RasterTarget& target, const RasterVertex& a,
                                 const RasterVertex& b, const RasterVertex& c,
                                 const MipTexture128& texture, SimdLevel simd = best_simd_level());
void fill_triangle_tex64_opaque(const RasterTarget& target, const RasterVertex& a,
                                const RasterVertex& b, const RasterVertex& c,
                                const MipTexture64& texture, SimdLevel simd = best_simd_level());
void fill_triangle_tex256_opaque(const RasterTarget& target, const RasterVertex& a,
                                 const RasterVertex& b, const RasterVertex& c,
                                 const MipTexture256& texture, SimdLevel simd = best_simd_level());
// Premultiplied texel over the destination; depth tested, not written.
void fill_triangle_tex128_blend(const RasterTarget& target, const RasterVertex& a,
                                const RasterVertex& b, const RasterVertex& c,
                                const MipTexture128& texture, SimdLevel simd = best_simd_level());
// The same without touching the depth buffer.
void fill_triangle_tex128_blend_nodepth(const RasterTarget& target, const RasterVertex& a,
                                        const RasterVertex& b, const RasterVertex& c,
                                        const MipTexture128& texture,
                                        SimdLevel simd = best_simd_level());
// 255 · colour + fog; depth tested and written.
void fill_triangle_colour_opaque(const RasterTarget& target, const RasterVertex& a,
                                 const RasterVertex& b, const RasterVertex& c,
                                 SimdLevel simd = best_simd_level());
// Destination + 255 · colour on the three colour bytes (no fog, fourth byte kept); depth tested
// and written.
void fill_triangle_colour_add(const RasterTarget& target, const RasterVertex& a,
                              const RasterVertex& b, const RasterVertex& c,
                              SimdLevel simd = best_simd_level());
// The mirror surface: no depth test, every pixel's depth written.
void fill_triangle_tex128_blend_depth_overwrite(const RasterTarget& target, const RasterVertex& a,
                                                const RasterVertex& b, const RasterVertex& c,
                                                const MipTexture128& texture,
                                                SimdLevel simd = best_simd_level());
void fill_triangle_tex128_opaque_depth_overwrite(const RasterTarget& target, const RasterVertex& a,
                                                 const RasterVertex& b, const RasterVertex& c,
                                                 const MipTexture128& texture,
                                                 SimdLevel simd = best_simd_level());

}  // namespace vb
