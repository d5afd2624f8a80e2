#pragma once

#include "raster/mip_texture.h"
#include "raster/raster_target.h"
#include "raster/simd_level.h"

// Whole-triangle fills with texture coordinates, colour factors and fog weight interpolated
// perspective-correctly at every pixel (one division per pixel). Each covers the same pixels and
// tests and stores the same depth as the affine filler of the same pixel rule; the set-ups send
// them the triangles whose affine error would be too large. Texel coordinates are truncated
// toward zero here (the affine fillers take the floor of their fixed-point coordinates), and the
// mip level follows the most magnified vertex along each screen axis.
namespace vb {

void fill_triangle_perspective_tex64_opaque(const RasterTarget& target, const RasterVertex& a,
                                            const RasterVertex& b, const RasterVertex& c,
                                            const MipTexture64& texture,
                                            SimdLevel simd = best_simd_level());
void fill_triangle_perspective_tex128_opaque(const RasterTarget& target, const RasterVertex& a,
                                             const RasterVertex& b, const RasterVertex& c,
                                             const MipTexture128& texture,
                                             SimdLevel simd = best_simd_level());
void fill_triangle_perspective_tex256_opaque(const RasterTarget& target, const RasterVertex& a,
                                             const RasterVertex& b, const RasterVertex& c,
                                             const MipTexture256& texture,
                                             SimdLevel simd = best_simd_level());
void fill_triangle_perspective_tex128_blend(const RasterTarget& target, const RasterVertex& a,
                                            const RasterVertex& b, const RasterVertex& c,
                                            const MipTexture128& texture,
                                            SimdLevel simd = best_simd_level());
void fill_triangle_perspective_tex128_blend_nodepth(const RasterTarget& target,
                                                    const RasterVertex& a, const RasterVertex& b,
                                                    const RasterVertex& c,
                                                    const MipTexture128& texture,
                                                    SimdLevel simd = best_simd_level());
void fill_triangle_perspective_colour_opaque(const RasterTarget& target, const RasterVertex& a,
                                             const RasterVertex& b, const RasterVertex& c,
                                             SimdLevel simd = best_simd_level());
void fill_triangle_perspective_colour_add(const RasterTarget& target, const RasterVertex& a,
                                          const RasterVertex& b, const RasterVertex& c,
                                          SimdLevel simd = best_simd_level());

// The mirror surface's perspective fills: no depth test, every pixel's depth written.
void fill_triangle_perspective_tex128_blend_depth_overwrite(const RasterTarget& target,
                                                            const RasterVertex& a, const RasterVertex& b,
                                                            const RasterVertex& c,
                                                            const MipTexture128& texture,
                                                            SimdLevel simd = best_simd_level());
void fill_triangle_perspective_tex128_opaque_depth_overwrite(const RasterTarget& target,
                                                             const RasterVertex& a, const RasterVertex& b,
                                                             const RasterVertex& c,
                                                             const MipTexture128& texture,
                                                             SimdLevel simd = best_simd_level());

}  // namespace vb
