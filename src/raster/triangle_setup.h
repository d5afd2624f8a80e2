#pragma once

#include "raster/mip_texture.h"
#include "raster/raster_target.h"
#include "raster/simd_level.h"

// The triangle set-ups: one clipped view-space triangle (z > 0 at every vertex, clockwise on
// screen to be visible) drawn by the member's affine filler, whole or cut into up to four parts at
// the true midpoints of edges whose screen midpoint is more than 1.5 pixels off, or by the
// member's perspective fill when any edge is more than 3 pixels off.
namespace vb {

void draw_triangle_tex128_opaque(const RasterTarget& target, const RasterVertex& v0,
                                 const RasterVertex& v1, const RasterVertex& v2,
                                 const MipTexture128& texture, SimdLevel simd = best_simd_level());
void draw_triangle_tex64_opaque(const RasterTarget& target, const RasterVertex& v0,
                                const RasterVertex& v1, const RasterVertex& v2,
                                const MipTexture64& texture, SimdLevel simd = best_simd_level());
void draw_triangle_tex256_opaque(const RasterTarget& target, const RasterVertex& v0,
                                 const RasterVertex& v1, const RasterVertex& v2,
                                 const MipTexture256& texture, SimdLevel simd = best_simd_level());
void draw_triangle_tex128_blend(const RasterTarget& target, const RasterVertex& v0,
                                const RasterVertex& v1, const RasterVertex& v2,
                                const MipTexture128& texture, SimdLevel simd = best_simd_level());
void draw_triangle_tex128_blend_nodepth(const RasterTarget& target, const RasterVertex& v0,
                                        const RasterVertex& v1, const RasterVertex& v2,
                                        const MipTexture128& texture,
                                        SimdLevel simd = best_simd_level());
void draw_triangle_colour_opaque(const RasterTarget& target, const RasterVertex& v0,
                                 const RasterVertex& v1, const RasterVertex& v2,
                                 SimdLevel simd = best_simd_level());
void draw_triangle_colour_add(const RasterTarget& target, const RasterVertex& v0,
                              const RasterVertex& v1, const RasterVertex& v2,
                              SimdLevel simd = best_simd_level());

// The mirror surface: no depth test, every drawn pixel's depth written.
void draw_triangle_tex128_blend_depth_overwrite(const RasterTarget& target, const RasterVertex& v0,
                                                const RasterVertex& v1, const RasterVertex& v2,
                                                const MipTexture128& texture,
                                                SimdLevel simd = best_simd_level());
void draw_triangle_tex128_opaque_depth_overwrite(const RasterTarget& target, const RasterVertex& v0,
                                                 const RasterVertex& v1, const RasterVertex& v2,
                                                 const MipTexture128& texture,
                                                 SimdLevel simd = best_simd_level());

}  // namespace vb
