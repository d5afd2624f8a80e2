/*
 * Wraps every affine and perspective triangle filler in one std::function signature, so that
 * table-driven tests can loop over all of them alike. Textured fillers are bound to a shared noise
 * texture of their size. Each entry also records whether that filler depth-tests and whether it
 * writes depth.
 */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "raster/affine_fill.h"
#include "raster/depth_correct_fill.h"
#include "raster_fixtures.h"

// Every filler behind one signature, with the depth handling its table gives it.
namespace vb::test {

using Fill = std::function<void(const RasterTarget&, const RasterVertex&, const RasterVertex&,
                                const RasterVertex&, SimdLevel)>;

struct Member {
  std::string name;
  Fill fill;
  // Whether the filler skips pixels that are already nearer; the nodepth and depth_overwrite
  // fillers are marked false.
  bool tests_depth;
  bool writes_depth;
};

// Each texture is built on the first call and lives until the program ends. The Fill lambdas keep
// a reference to it, so it must outlive them.
inline const MipTexture64& texture64() {
  static const auto texture = test::noise_texture<MipTexture64>(64);
  return *texture;
}
inline const MipTexture128& texture128() {
  static const auto texture = test::noise_texture<MipTexture128>(128);
  return *texture;
}
inline const MipTexture256& texture256() {
  static const auto texture = test::noise_texture<MipTexture256>(256);
  return *texture;
}

template <class Texture>
Fill with_texture(void (*fill)(const RasterTarget&, const RasterVertex&, const RasterVertex&,
                               const RasterVertex&, const Texture&, SimdLevel),
                  const Texture& texture) {
  // Captures the function pointer by value and the texture by reference, then passes the texture
  // between the vertices and the SIMD level.
  return [fill, &texture](const RasterTarget& t, const RasterVertex& a, const RasterVertex& b,
                          const RasterVertex& c, SimdLevel simd) { fill(t, a, b, c, texture, simd); };
}

inline std::vector<Member> affine_members() {
  // Colour fillers are stored directly: unlike the textured ones, they take no texture and already
  // match Fill.
  return {
      {"tex128_opaque", with_texture(fill_triangle_tex128_opaque, texture128()), true, true},
      {"tex64_opaque", with_texture(fill_triangle_tex64_opaque, texture64()), true, true},
      {"tex256_opaque", with_texture(fill_triangle_tex256_opaque, texture256()), true, true},
      {"tex128_blend", with_texture(fill_triangle_tex128_blend, texture128()), true, false},
      {"tex128_blend_nodepth", with_texture(fill_triangle_tex128_blend_nodepth, texture128()),
       false, false},
      {"colour_opaque", fill_triangle_colour_opaque, true, true},
      {"colour_add", fill_triangle_colour_add, true, true},
      {"tex128_blend_depth_overwrite",
       with_texture(fill_triangle_tex128_blend_depth_overwrite, texture128()), false, true},
      {"tex128_opaque_depth_overwrite",
       with_texture(fill_triangle_tex128_opaque_depth_overwrite, texture128()), false, true},
  };
}

inline std::vector<Member> perspective_members() {
  // Unlike the affine table, this one has no depth_overwrite fillers.
  return {
      {"perspective_tex128_opaque",
       with_texture(fill_triangle_perspective_tex128_opaque, texture128()), true, true},
      {"perspective_tex64_opaque", with_texture(fill_triangle_perspective_tex64_opaque, texture64()),
       true, true},
      {"perspective_tex256_opaque",
       with_texture(fill_triangle_perspective_tex256_opaque, texture256()), true, true},
      {"perspective_tex128_blend", with_texture(fill_triangle_perspective_tex128_blend, texture128()),
       true, false},
      {"perspective_tex128_blend_nodepth",
       with_texture(fill_triangle_perspective_tex128_blend_nodepth, texture128()), false, false},
      {"perspective_colour_opaque", fill_triangle_perspective_colour_opaque, true, true},
      {"perspective_colour_add", fill_triangle_perspective_colour_add, true, true},
  };
}

}  // namespace vb::test
