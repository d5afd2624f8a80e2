#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "software/detail/pass_context.h"
#include "software/world_subrect.h"
#include "software/world_view_pass.h"

// One phase of a world view pass run on its own over hand-made map data: a camera at the
// origin looking along +y, an empty cluster tree (every box touches a visible leaf), and
// textures of one colour each.
namespace vb::test {

inline MipTexture128 uniform_texture(std::uint32_t texel) {
  MipTexture128 texture;
  texture.texels.fill(texel);
  return texture;
}

// A vertex of a translucent list: light bytes red, green, blue as the producers write them.
inline SceneVertex light_vertex(float x, float y, float z, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                float layer = 0) {
  SceneVertex v;
  v.x = x;
  v.y = y;
  v.z = z;
  v.light_red = r;
  v.light_green = g;
  v.light_blue = b;
  v.light_alpha = 255;
  v.layer = layer;
  return v;
}

struct PhaseHarness {
  static constexpr std::uint32_t kWidth = 64;
  static constexpr std::uint32_t kHeight = 48;

  Settings settings;
  GameParams game_params;
  MaterialBlock material;
  SoftwareMapData map;
  SoftwareModelMap models;
  FrameDescription frame;
  std::vector<PreparedLight> lights;
  RenderThreadScratch scratch;
  ClusterVisibility visibility = init_cluster_visibility(std::make_shared<RoomClusterBsp>());
  std::vector<std::uint32_t> pixels = std::vector<std::uint32_t>(kWidth * kHeight, 0);
  FrameStatistics statistics;
  const FrameEffects* effects = nullptr;  // the frame's shared effects, when a test prepares them

  PhaseHarness() {
    frame.map_number = 1;
    frame.field_of_view = 1.2f;
    scratch.depth_buffer.assign(kWidth * kHeight, 0.0f);
  }

  std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const { return pixels[y * kWidth + x]; }
  std::uint32_t centre() const { return pixel(kWidth / 2, kHeight / 2); }

  template <class Phase>
  void run(Phase&& phase, bool mirrored = false) {
    const SubRectCamera camera = subrect_camera(frame, SubRectPlacement{0, 0, kWidth, kHeight}, kWidth, kHeight);
    const WorldFrameInputs inputs{settings, game_params, {}, {}, material, map, models, frame, effects};
    const WorldViewPass pass{visibility,         lights, frame.camera_position, camera.view, camera.box_planes,
                             camera.clip_planes, pixel_order_light_transforms(settings, frame), true, mirrored};
    const ColourView view{kWidth, kHeight, kWidth, pixels.data(), pixels.size()};
    detail::PassContext context{scratch, inputs, pass, statistics, raster_target(view, scratch.depth_buffer, {}),
                                std::nullopt, 0, {}, nullptr};
    phase(context);
  }
};

}  // namespace vb::test
