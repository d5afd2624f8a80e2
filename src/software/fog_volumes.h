#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "common/vec3.h"
#include "data/map_record_bytes.h"
#include "raster/simd_level.h"
#include "scene/screen_octagon.h"
#include "software/pass_lists.h"

// Local fog volumes: boxes of emissive fog that brighten every pixel whose view ray crosses
// them by the map's fog colour times the distance travelled inside, in front of the surface
// drawn there. Distances are measured in the box's own space, where it is the cube [-1, 1].
namespace vb {

inline constexpr std::size_t kLocalFogVolumeSize = 40;

// The volumes of the map's geometry file as boxes (centre - half .. centre + half, converted to
// f32 first). A volume with a half extent of 0 or less would divide by zero in box space: it is
// dropped.
std::vector<FogBox> decode_local_fog_volumes(std::span<const RecordBytes<kLocalFogVolumeSize>> records);

// Adds a volume to the merged list: the first entry that overlaps it strictly on every axis
// grows to hold it, else it is appended. A grown entry is not merged again with the others.
void merge_fog_box(std::vector<FogBox>& boxes, const FogBox& box);

// Where a ray enters and leaves; it misses when near > far.
struct RaySpan {
  float near = 0;
  float far = 0;
};

// Slab test against the cube [-1, 1], 1e8 standing for infinity.
RaySpan intersect_ray_unit_box(const Vec3& origin, const Vec3& direction);
// The unit sphere along a unit direction; a miss gives an empty chord at the closest point.
RaySpan intersect_ray_unit_sphere(const Vec3& origin, const Vec3& unit_direction);

enum class FogVolumeShape : std::uint8_t { BoxShaped, Elliptical };

// Flat volumes are boxes of constant density, the others the ellipsoid in their box.
FogVolumeShape fog_volume_shape(const FogBox& box);

// The block size for a volume covering ew x eh pixels of a width x height area.
std::uint32_t fog_block_size(std::uint32_t ew, std::uint32_t eh, std::uint32_t width, std::uint32_t height,
                             FogVolumeShape shape);

// Where one volume is drawn and how.
struct FogVolumeTarget {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t pitch = 0;
  std::uint32_t* colour = nullptr;
  const float* depth = nullptr;  // 1/z per pixel, same pitch; 0 where nothing was drawn
  std::uint64_t length = 0;      // pixels in each buffer
};

struct FogVolumeRays {
  Vec3 column_step{};  // box-space ray change per pixel column
  Vec3 row_step{};
  Vec3 origin{};  // box-space ray through pixel (0, 0), view depth 1
  Vec3 eye{};     // box-space camera
};

// Adds the fog of one volume over its screen bounds in blocks of block_size (2, 4 or 8) pixels:
// one ray per block, a linear fog function of the depth value fitted to the block's nearest
// and farthest surface. The last width mod B columns and height mod B rows get none. Channels
// saturate at 255.
void draw_fog_volume_blocks(std::vector<FogBlock>& blocks, const FogVolumeTarget& target,
                            const ScreenOctagon& bounds, const FogVolumeRays& rays,
                            const std::array<float, 4>& fog_colour, std::uint32_t block_size,
                            FogVolumeShape shape, SimdLevel simd = best_simd_level());

}  // namespace vb
