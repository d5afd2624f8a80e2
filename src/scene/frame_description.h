#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "common/vec3.h"
#include "level/loaded_level.h"
#include "scene/decal.h"
#include "scene/debug_line.h"
#include "scene/frame_records.h"
#include "scene/map_object_offset.h"
#include "scene/model_instance.h"
#include "scene/particle_sprite.h"
#include "scene/sprite_instance.h"
#include "scene/surface_mark.h"

namespace vb {

enum class ViewMode : std::uint8_t { Normal = 0, NightVision = 1, InfraredVision = 2 };

// The field of view without zoom, radians; zoom z narrows it to (1 - 0.7 z) times this.
inline constexpr float kFullFieldOfView = 1.7877599f;

// Everything a world renderer needs to draw one frame. It holds values only (files by name,
// map geometry by index), so a renderer may keep a copy while the world goes on. Positions are
// world units with z growing downward; angles are radians.
struct FrameDescription {
  float time = 0;  // seconds of game time
  std::uint32_t map_number = 0;  // 0: no map, and every list is empty
  Vec3 camera_position{};        // 8 units behind the eye
  float camera_yaw = 0;          // the view looks along (-sin yaw cos pitch, cos yaw cos pitch, sin pitch)
  float camera_pitch = 0;        // positive looks down
  float camera_roll = 0;
  float field_of_view = kFullFieldOfView;
  ViewMode view_mode = ViewMode::Normal;
  std::array<std::uint8_t, 4> blend_colour{};  // R, G, B, A laid over the view; A = 0: none
  std::array<float, 3> colour_scale{1.0f, 1.0f, 1.0f};  // multipliers of the world's colour

  std::vector<LevelModelEntry> level_models;
  std::vector<ModelInstance> models;
  std::vector<MapObjectOffset> object_offsets;  // one per moving map object, in world order
  std::vector<std::uint32_t> level_marks;       // map objects whose light pulses
  std::vector<SpriteInstance> sprites;
  std::vector<Decal> decals;
  std::vector<SurfaceMark> surface_marks;
  std::vector<ParticleSprite> particles;
  std::vector<DynamicLight> dynamic_lights;
  std::vector<std::uint32_t> hidden_objects;  // bit p % 32 of word p / 32: polygon p is gone
  std::vector<DebugPoint> debug_points;
  std::vector<DebugTriangle> debug_triangles;
  std::vector<DebugLine> debug_lines;

  friend bool operator==(const FrameDescription&, const FrameDescription&) = default;
};

// The header defaults with the camera's own angles and zoom, and every list emptied with its
// storage kept, so that a description rebuilt every frame allocates nothing once warmed up.
void reset_frame_description(FrameDescription& frame, float camera_yaw, float camera_pitch, float zoom);

}  // namespace vb
