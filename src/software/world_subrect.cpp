/*
 * Draws one screen rectangle of a frame's world view. draw_world_subrect prepares the lights and
 * zeroes the depth buffer. It builds the rectangle's camera and the light transforms in pixel
 * order, and runs the visibility search with the camera's clip matrix. Then come the mirror
 * passes, the main pass and the edge tint, in that order. The camera and the tint both work in
 * full-screen coordinates, so rectangles drawn apart agree where they meet.
 */
#include "software/world_subrect.h"

#include <algorithm>
#include <memory>

#include "common/f32_math.h"
#include "scene/camera_axes.h"
#include "scene/screen_octagon.h"
#include "scene/view_light_transforms.h"
#include "software/mirror_pass.h"

namespace vb {
namespace {

// Channel c of the pixel order (blue, green, red) is red-first channel 2 - c.
LightTransform to_pixel_order(const LightTransform& t) {
  return LightTransform{{t.add[2], t.add[1], t.add[0]}, {t.scale[2], t.scale[1], t.scale[0]}};
}

Vec3 combine(float a, const Vec3& x, float b, const Vec3& y) {
  return Vec3{a * x[0] + b * y[0], a * x[1] + b * y[1], a * x[2] + b * y[2]};
}

// The light array of a frame: on the stack for up to 127 lights, else on the heap.
class PreparedLights {
 public:
  // The span points into this object's own storage, so it stays valid only while the object lives
  // where it was built. The heap array is used from 128 lights on.
  PreparedLights(std::span<const DynamicLight> lights, const GameParams& game_params) {
    PreparedLight* out = local_.data();
    if (lights.size() > kStackPreparedLights) {
      heap_ = std::make_unique<PreparedLight[]>(lights.size());
      out = heap_.get();
    }
    for (std::size_t i = 0; i < lights.size(); ++i) out[i] = prepare_light(lights[i], game_params);
    span_ = std::span<const PreparedLight>(out, lights.size());
  }
  std::span<const PreparedLight> span() const { return span_; }

 private:
  std::array<PreparedLight, kStackPreparedLights> local_;
  std::unique_ptr<PreparedLight[]> heap_;
  std::span<const PreparedLight> span_;
};

}  // namespace

PreparedLight prepare_light(const DynamicLight& light, const GameParams& game_params) {
  PreparedLight prepared;
  prepared.position = light.position;
  // Example: power 100 gives 100 + 96 × 10 = 1060, and a reach of sqrt(4240), about 65.1.
  prepared.power = light.power + 96.0f * f32_sqrt(light.power);
  prepared.reach = f32_sqrt(4.0f * prepared.power);
  // Masking with 31 keeps the index within the table's first 32 entries, whatever the colour
  // number.
  const ColourBytes& colour = game_params.light_colours[light.colour & 31u];
  constexpr float kByteScale = 1.0f / 255.0f;
  for (int i = 0; i < 3; ++i) prepared.colour[i] = static_cast<float>(colour[i]) * kByteScale;
  return prepared;
}

ViewLightTransforms pixel_order_light_transforms(const Settings& settings, const FrameDescription& frame) {
  const ViewLightTransforms view = view_light_transforms(settings, frame);
  return ViewLightTransforms{to_pixel_order(view.world), to_pixel_order(view.models),
                              to_pixel_order(view.view_models)};
}

SubRectCamera subrect_camera(const FrameDescription& frame, const SubRectPlacement& placement, std::uint32_t width,
                             std::uint32_t height) {
  const auto [r0, r1, r2] = camera_axes(frame);

  const float t = f32_tan(0.5f * frame.field_of_view);
  const float f = 1.0f / t;
  const auto W = static_cast<float>(placement.screen_width);
  const auto H = static_cast<float>(placement.screen_height);
  const auto x0 = static_cast<float>(placement.x);
  const auto y0 = static_cast<float>(placement.y);
  const float aspect = W / H;
  // Column X/Z = (W/2) f x/z + W/2 - x0 for camera-space (x, y, z). Example: W = 800 and x0 = 400
  // give cx = 0, so a point straight ahead lands on the rectangle's column 0, which is screen
  // column 400. The vertical scale is negative so that rows grow downwards.
  const float fx = (W / 2) * f;
  const float cx = W / 2 - x0;
  const float fy = -(H / 2) * (f * aspect);
  const float cyy = H / 2 - y0;
  const Vec3 row_x = combine(fx, r0, cx, r2);
  const Vec3 row_y = combine(fy, r1, cyy, r2);
  const Vec3& row_z = r2;
  const Vec3& e = frame.camera_position;

  SubRectCamera camera;
  ViewMatrix direction;
  for (int axis = 0; axis < 3; ++axis) {
    // Z is repeated as a fourth row, so the depth sits beside the divisor.
    direction.columns[axis] = {row_x[axis], row_y[axis], row_z[axis], row_z[axis]};
  }
  direction.columns[3] = {0, 0, 0, 0};
  ViewMatrix screen = direction;
  // Translation by -e, so that X = row_x · (p - e). The direction matrix keeps a zero fourth
  // column.
  const float tx = -vector_math::dot(row_x, e);
  const float ty = -vector_math::dot(row_y, e);
  const float tz = -vector_math::dot(row_z, e);
  screen.columns[3] = {tx, ty, tz, tz};
  camera.view.screen_matrix = screen;
  camera.view.direction_matrix = direction;

  // The ray through pixel (px, py) is r0 t (2 (x0 + px) / W - 1) - r1 (t / aspect) (2 (y0 + py) /
  // H - 1) + r2, which inverts the projection above. c0 and c1 are its steps and c2 its value at
  // (0, 0).
  const float ta = t / aspect;
  const Vec3 c0 = vector_math::scale(r0, t * (2 / W));
  const Vec3 c1 = vector_math::scale(r1, -ta * (2 / H));
  const Vec3 c2 = vector_math::add(vector_math::sub(vector_math::scale(r0, t * (2 * x0 / W - 1)),
                                                    vector_math::scale(r1, ta * (2 * y0 / H - 1))),
                                   r2);
  camera.view.pixel_rays.column_step = c0;
  camera.view.pixel_rays.row_step = c1;
  camera.view.pixel_rays.origin = c2;

  camera.clip_planes = view_clip_planes(width, height);
  const Vec3 near_point = vector_math::add(e, vector_math::scale(r2, 4.0f));
  // The near plane lies 4 units ahead of the eye. A box is outside it when all its corners give r2
  // · (p - near_point) <= 0.
  camera.box_planes[0] = ClipPlane{-r2[0], -r2[1], -r2[2], vector_math::dot(r2, near_point)};
  for (int i = 1; i < 5; ++i) {
    const ClipPlane& p = camera.clip_planes[i];
    Vec3 normal;
    for (int axis = 0; axis < 3; ++axis) {
      // At a world point the plane's value is -(a X + b Y + c Z) in the screen coordinates above,
      // and its d term puts it through the eye.
      normal[axis] = -(p.a * row_x[axis] + p.b * row_y[axis] + p.c * row_z[axis]);
    }
    camera.box_planes[i] = ClipPlane{normal[0], normal[1], normal[2], -vector_math::dot(normal, e)};
  }
  return camera;
}

std::array<float, 16> clip_matrix(const ViewMatrix& matrix) {
  std::array<float, 16> result{};
  for (int column = 0; column < 4; ++column) {
    for (int row = 0; row < 3; ++row) result[4 * column + row] = matrix.columns[column][row];
    // Row 3 repeats row 2, the depth. The matrix's own fourth entries are not read.
    result[4 * column + 3] = matrix.columns[column][2];
  }
  return result;
}

void apply_edge_tint(const ColourView& target, const SubRectPlacement& placement,
                     const std::array<std::uint8_t, 4>& tint) {
  const std::uint32_t strength = tint[3];
  if (strength < 3 || placement.screen_width == 0 || placement.screen_height == 0) return;
  // Reciprocal sizes in 8.24 fixed point, so a centre offset in half pixels times qw spans about
  // -2^24..2^24.
  const std::uint32_t qw = (1u << 24) / placement.screen_width;
  const std::uint32_t qh = (1u << 24) / placement.screen_height;
  // Strength 255 gives k = 256, so a full m is 65536 × 256 = 2^24, the unit of the blend below.
  const std::uint32_t k = strength * 32897u / 32768u;
  // Target bytes in pixel order: blue, green, red, then the strength itself for the top byte.
  const std::uint32_t targets[4] = {tint[2], tint[1], tint[0], strength};
  const std::uint32_t W = placement.screen_width;
  const std::uint32_t H = placement.screen_height;
  for (std::uint32_t r = 0; r < target.height; ++r) {
    // Computed unsigned and wrapping; the cast to int32 restores the sign. Example: W = 800 and
    // screen column 0 give -799 × 20971 = -16755829.
    const auto ny = static_cast<std::int32_t>((2 * (placement.y + r) - H + 1) * qh);
    const std::uint64_t ny2 = static_cast<std::uint64_t>(std::int64_t{ny} * ny);
    std::uint32_t* row = target.pixels + std::size_t{r} * target.pitch;
    for (std::uint32_t px = 0; px < target.pitch; ++px) {
      const auto nx = static_cast<std::int32_t>((2 * (placement.x + px) - W + 1) * qw);
      const std::uint64_t sum = static_cast<std::uint64_t>(std::int64_t{nx} * nx) + ny2;
      // Squared distance in 2^16 units, clamped at the unit circle so that m never exceeds k ×
      // 65536.
      const std::uint32_t d = static_cast<std::uint32_t>(std::min<std::uint64_t>(sum >> 32, 65536));
      const std::uint32_t m = d * k;
      const std::uint32_t pixel = row[px];
      std::uint32_t result = 0;
      for (int byte = 0; byte < 4; ++byte) {
        const std::uint32_t c = (pixel >> (8 * byte)) & 0xFF;
        // The byte moves m / 2^24 of the way to its target. When the target lies below, the gap
        // wraps as unsigned and the 0xFF mask brings the result back into range.
        const std::uint32_t moved = c + (((targets[byte] - c) * m) >> 24);
        result |= (moved & 0xFF) << (8 * byte);
      }
      row[px] = result;
    }
  }
}

FrameStatistics draw_world_subrect(RenderThreadScratch& scratch, const WorldFrameInputs& inputs,
                                   const ColourView& target, const SubRectPlacement& placement,
                                   VisibilityPair& visibility) {
  const FrameDescription& frame = inputs.frame;
  FrameStatistics statistics;
  statistics.visible_dynamic_lights = static_cast<std::uint32_t>(frame.dynamic_lights.size());
  const PreparedLights lights(frame.dynamic_lights, inputs.game_params);

  const std::uint64_t pixels = std::uint64_t{target.pitch} * target.height;
  // Emptied, the array grows back zeroed: one pass over the memory, not two.
  scratch.depth_buffer.clear();
  grow_scratch(scratch.depth_buffer, pixels);

  const ViewLightTransforms light = pixel_order_light_transforms(inputs.settings, frame);
  const SubRectCamera camera = subrect_camera(frame, placement, target.width, target.height);
  find_visible_clusters_from_point(visibility.main_view, frame.camera_position,
                                   clip_matrix(camera.view.screen_matrix),
                                   software_screen_octagon(target.width, target.height));
  const WorldViewPass pass{visibility.main_view, lights.span(), frame.camera_position, camera.view,
                           camera.box_planes,     camera.clip_planes, light, true, false};
  // The tint follows both passes, so it covers everything drawn into the rectangle.
  draw_mirrors(scratch, inputs, target, visibility, pass, statistics);
  draw_world_view_software(scratch, inputs, target, pass, statistics);
  apply_edge_tint(target, placement, frame.blend_colour);
  return statistics;
}

}  // namespace vb
