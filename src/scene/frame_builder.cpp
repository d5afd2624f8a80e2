/*
 * Turns a session's world states into one frame's description for the renderer.
 * build_frame_description resets the frame, wraps its inputs in a detail::FrameBuild that every
 * step shares, and runs the steps in a fixed order, each appending to the frame's lists or setting
 * its header. The helpers here place actors between ticks and set the camera, the liquid tint, the
 * blend colour and the moving objects' offsets. prepare_frame_view gathers those inputs from a
 * GameSession, then appends the navigation debug boxes.
 */
#include "scene/frame_builder.h"

#include <algorithm>

#include "common/f32_math.h"
#include "scene/detail/frame_build.h"
#include "scene/frame_interpolation.h"
#include "scene/map_box_kinds.h"
#include "session/logic_clock.h"

namespace vb {

namespace detail {

float mix_yaw(float from, float to, float f) { return from + f * wrap_angle(to - from); }

// An index past the state's actors counts as inactive, so a state holding fewer actors is skipped.
bool actor_active(const WorldState& state, std::uint32_t index) {
  return index < state.actors.size() && state.actors[index].active == 1;
}

// Starts from the current state, or from the former extrapolated state when both the previous and
// the former extrapolated states hold the actor active. It then moves toward the extrapolated
// state by f when that state holds the actor. The index must lie within the current state's
// actors, as that entry is read unchecked.
ActorPlace place_actor_by_rule_a(const FrameBuild& b, std::uint32_t index) {
  const ActorState* actor = &b.current.actors[index];
  if (b.previous != nullptr && actor_active(*b.previous, index) && b.former != nullptr &&
      actor_active(*b.former, index)) {
    actor = &b.former->actors[index];
  }
  ActorPlace place{actor->position, actor->yaw};
  if (b.extrapolated != nullptr && actor_active(*b.extrapolated, index)) {
    const ActorState& extrapolated = b.extrapolated->actors[index];
    place.position = mix(place.position, extrapolated.position, b.f);
    place.yaw = mix_yaw(place.yaw, extrapolated.yaw, b.f);
  }
  return place;
}

// Turns the offset about the z axis and leaves z as it is: yaw pi/2 takes (1, 0, z) to (0, 1, z).
Vec3 turn_by_yaw(const Vec3& offset, float yaw) {
  const float c = f32_cos(yaw);
  const float s = f32_sin(yaw);
  return Vec3{offset[0] * c - offset[1] * s, offset[0] * s + offset[1] * c, offset[2]};
}

// Null when the actor's description index lies past the entity list.
const ActorDescription* actor_description(const FrameBuild& b, const ActorState& actor) {
  return actor.description < b.entities.actors.size() ? &b.entities.actors[actor.description] : nullptr;
}

const ShortFileName* animation_file(const FrameBuild& b, std::uint32_t animation) {
  return animation < b.entities.animation_files.size() ? &b.entities.animation_files[animation].file : nullptr;
}

// A negative animation number means none and gives null.
const ShortFileName* animation_file(const FrameBuild& b, std::int32_t animation) {
  return animation < 0 ? nullptr : animation_file(b, static_cast<std::uint32_t>(animation));
}

// The sprite number is cast to a byte, so only its low 8 bits reach the instance.
void add_sprite(FrameBuild& b, SpriteKind kind, std::uint32_t sprite, const Vec3& position, float scale, float alpha,
                const Vec3& axis) {
  b.frame.sprites.push_back(
      SpriteInstance{kind, static_cast<std::uint8_t>(sprite), position, axis, scale, alpha});
}

void add_light(FrameBuild& b, const Vec3& position, float power, std::uint32_t colour) {
  b.frame.dynamic_lights.push_back(DynamicLight{position, power, colour});
}

namespace {

// With z growing downward, the eye sits 52 units above the player's position and drops 32.5 per
// unit of crouch: fully crouched (1.0), it is 19.5 above.
Vec3 eye_point(const WorldState& state) {
  const PlayerState& player = state.player;
  return Vec3{player.position[0], player.position[1], player.position[2] - 52.0f + 32.5f * player.crouch};
}

// A death view replaces the controller's angles. When the previous state also has one, each angle
// is blended from it. Otherwise the controller's yaw and pitch are used with no roll.
void set_camera(FrameBuild& b, const CameraControllerState& camera) {
  FrameDescription& frame = b.frame;
  const std::optional<DeathView>& death = b.current.player.death_view;
  if (death) {
    frame.camera_yaw = death->yaw;
    frame.camera_pitch = death->pitch;
    frame.camera_roll = death->roll;
    if (b.previous != nullptr && b.previous->player.death_view) {
      const DeathView& before = *b.previous->player.death_view;
      frame.camera_yaw = mix_yaw(before.yaw, death->yaw, b.f);
      frame.camera_pitch = mix_yaw(before.pitch, death->pitch, b.f);
      frame.camera_roll = mix_yaw(before.roll, death->roll, b.f);
    }
  } else {
    frame.camera_yaw = camera.yaw;
    frame.camera_pitch = camera.pitch;
    frame.camera_roll = 0;
  }
  b.eye = blend_by_rule_e(b, [](const WorldState& state) { return std::optional<Vec3>(eye_point(state)); });
  const float sy = f32_sin(frame.camera_yaw);
  const float cy = f32_cos(frame.camera_yaw);
  const float sp = f32_sin(frame.camera_pitch);
  const float cp = f32_cos(frame.camera_pitch);
  // This is the negation of the view direction given in FrameDescription, so the camera sits 8
  // units behind the eye: yaw 0 and pitch 0 give back = (0, -1, 0), a camera 8 units along -y.
  const Vec3 back{sy * cp, -cy * cp, -sp};
  frame.camera_position = Vec3{b.eye[0] + 8.0f * back[0], b.eye[1] + 8.0f * back[1], b.eye[2] + 8.0f * back[2]};
}

// Without a non-empty object tree, or outside every liquid box, colour_scale keeps the neutral 1,
// 1, 1 set by the reset.
void set_liquid_tint(FrameBuild& b) {
  if (b.level.object_tree == nullptr || b.level.object_tree->nodes.empty()) return;
  const std::array<bool, 3> kinds =
      map_box_kinds_at_point(*b.level.object_tree, b.map_objects.objects, b.frame.camera_position);
  ColourBytes c{};
  // Later kinds win where boxes overlap: lava over acid over water.
  if (kinds[0]) c = b.params.water_fog_colour;
  if (kinds[1]) c = b.params.acid_fog_colour;
  if (kinds[2]) c = b.params.lava_fog_colour;
  if (!kinds[0] && !kinds[1] && !kinds[2]) return;
  // The colour's first byte scales blue and its last red.
  const float m = (static_cast<float>(c[0]) + static_cast<float>(c[1]) + static_cast<float>(c[2])) / 3.0f;
  // Each scale is 1 plus its byte's distance from the mean, divided by 128, so the three always
  // sum to 3. Example: c = {200, 100, 0} has mean 100 and gives red 0.21875, green 1, blue
  // 1.78125.
  b.frame.colour_scale = {1.0f + (static_cast<float>(c[2]) - m) / 128.0f,
                          1.0f + (static_cast<float>(c[1]) - m) / 128.0f,
                          1.0f + (static_cast<float>(c[0]) - m) / 128.0f};
}

// Accumulates colours laid one over another by the over rule, each later layer on top.
struct Overlay {
  std::array<float, 3> colour{};
  float alpha = 0;

  void lay(const std::array<float, 3>& over, float over_alpha) {
    // Red at 0.3 on an empty overlay gives pure red at alpha 0.3. Black at 0.25 laid over that
    // gives alpha 0.475 and red 0.225 / 0.475, about 0.474. When both alphas are 0, the colour is
    // left as it was.
    const float a = alpha + over_alpha - alpha * over_alpha;
    if (a > 0) {
      for (std::size_t i = 0; i < 3; ++i) {
        colour[i] = (colour[i] * alpha * (1.0f - over_alpha) + over[i] * over_alpha) / a;
      }
    }
    alpha = a;
  }
};

// Maps 0..1 to a byte by truncation: negatives and NaN give 0, and 1 or more gives 255.
std::uint8_t colour_byte(float value) {
  const float v = value * 255.0f;
  if (!(v > 0)) return 0;
  return v >= 255.0f ? 255 : static_cast<std::uint8_t>(v);
}

// Layers are laid as burning, acid suit, vision darkening, then damage flash, so the flash ends on
// top.
void set_blend_colour(FrameBuild& b) {
  const PlayerState& player = b.current.player;
  Overlay overlay;
  if (b.player_burns != 0) {
    // Eight flames at a flicker of 1 give alpha 0.5. Sixteen flames reach the cap of 1 whenever
    // the flicker is at least 1.
    overlay.lay({0.85f, 0.7f, 0.04f}, std::min(1.0f, flicker(b.t) * static_cast<float>(b.player_burns) / 16.0f));
  }
  if (player.acid_suit_on == 1) overlay.lay({0.4f, 0.4f, 1.0f}, 0.3f);
  // Night vision, or the low bit of infrared, lays black at a quarter over the view.
  if (player.night_vision_on != 0 || (player.infrared_on & 1) != 0) overlay.lay({0, 0, 0}, 0.25f);
  float flash = player.damage_flash;
  if (b.previous != nullptr) flash = mix(b.previous->player.damage_flash, flash, b.f);
  const std::array<float, 3> flash_colour =
      b.settings.g_blood_enabled ? std::array<float, 3>{1, 0, 0} : std::array<float, 3>{0.3f, 0.3f, 0.3f};
  // A flash of 16 gives alpha 0.5; from 30.4 up, the alpha is held at 0.95.
  overlay.lay(flash_colour, std::min(flash / 32.0f, 0.95f));
  b.frame.blend_colour = {colour_byte(overlay.colour[0]), colour_byte(overlay.colour[1]),
                          colour_byte(overlay.colour[2]), colour_byte(overlay.alpha)};
}

void add_object_offsets(FrameBuild& b) {
  const std::vector<MovingObjectBox>& boxes = b.current.moving_object_boxes;
  for (std::size_t i = 0; i < b.current.moving_objects.size() && i < boxes.size(); ++i) {
    const std::uint32_t map_object = boxes[i].map_object;
    // Decals name their box by its place in this list: a box naming no map object ends the list
    // rather than shift every later place (decals beyond the end lie on the static map).
    if (map_object >= b.map_objects.objects.size()) break;
    // A state whose box list is too short for i gives no centre for that state.
    const Vec3 centre = blend_by_rule_e(b, [i](const WorldState& state) -> std::optional<Vec3> {
      if (i >= state.moving_object_boxes.size()) return std::nullopt;
      const MovingObjectBox& box = state.moving_object_boxes[i];
      return box_centre(make_box(box.min, box.max));
    });
    const auto& stored = b.map_objects.objects[map_object].box.centre;
    // The offset is the blended centre minus the box's stored integer centre: stored (100, 0, 0)
    // and blended (112.5, 0, 0) give (12.5, 0, 0).
    b.frame.object_offsets.push_back(MapObjectOffset{
        map_object, Vec3{centre[0] - static_cast<float>(stored[0]), centre[1] - static_cast<float>(stored[1]),
                         centre[2] - static_cast<float>(stored[2])}});
  }
}

// Empty descriptions, bound by reference when the level has none. As namespace-scope objects, they
// outlive every FrameBuild that refers to them.
const EntitiesDescription kNoEntities;
const ZvoxAnt kNoMapObjects;

}  // namespace
}  // namespace detail

void build_frame_description(const Settings& settings, const CameraControllerState& camera, const GameParams& params,
                             const LoadedLevel* level, float f, const FrameWorldStates* states,
                             FrameDescription& frame, FrameBuildScratch& scratch) {
  // Resetting first means the early return below still leaves an emptied frame carrying the
  // camera's angles and zoom.
  reset_frame_description(frame, camera.yaw, camera.pitch, camera.zoom);
  if (level == nullptr || states == nullptr || states->current == nullptr) return;
  const WorldState& current = *states->current;

  detail::FrameBuild b{settings,
                       params,
                       *level,
                       level->entities != nullptr ? *level->entities : detail::kNoEntities,
                       level->map_objects != nullptr ? *level->map_objects : detail::kNoMapObjects,
                       current,
                       states->previous,
                       states->extrapolated,
                       states->former_extrapolated,
                       f,
                       static_cast<float>(current.tick) + f,
                       Vec3{},
                       frame,
                       scratch.burn_counts};

  frame.level_models.assign(level->level_models.begin(), level->level_models.end());
  frame.map_number = level->level_index;
  // t is the current tick plus f, counted at 30 ticks a second: tick 90 at f = 0.5 gives 90.5 /
  // 30, about 3.017 seconds.
  frame.time = b.t / 30.0f;
  frame.hidden_objects.assign(current.disabled_polygons.words.begin(), current.disabled_polygons.words.end());
  // set_camera runs first because it fills b.eye and the camera position that set_liquid_tint
  // reads later.
  detail::set_camera(b, camera);
  detail::count_burns(b);
  detail::add_actors(b);
  detail::add_projectiles(b);
  detail::add_puffs_and_surface_marks(b);
  detail::add_attached_flashes(b);
  detail::add_free_effects(b);
  detail::add_burning_flames_and_attached_lights(b);
  detail::add_explosion_lights(b);
  detail::add_birds_and_rats(b);
  detail::add_decals(b);
  detail::add_player_models_and_lights(b);
  detail::set_liquid_tint(b);
  detail::set_blend_colour(b);
  detail::add_object_offsets(b);
  detail::add_map_light_sprites(b);
  for (const LitObjectBox& marked : level->lit_object_boxes) frame.level_marks.push_back(marked.object);
  detail::add_debug_shapes(b);
  frame.view_mode = ViewMode::Normal;
  if (current.player.night_vision_on == 1) frame.view_mode = ViewMode::NightVision;
  // Infrared is checked last, so it wins when both are on; here only the value 1 switches a mode.
  if (current.player.infrared_on == 1) frame.view_mode = ViewMode::InfraredVision;
}

// States are passed only while a game is active. Otherwise the build stops after the reset, yet
// the navigation debug boxes are still appended.
void prepare_frame_view(const GameSession& session, FrameDescription& frame, FrameBuildScratch& scratch) {
  static const GameParams kNoParams;
  const FrameWorldStates states{session.current_world ? &*session.current_world : nullptr,
                                session.previous_world ? &*session.previous_world : nullptr,
                                session.extrapolated_a ? &*session.extrapolated_a : nullptr,
                                session.extrapolated_b ? &*session.extrapolated_b : nullptr};
  // The settings are copied out of the borrow, so the build reads its own snapshot.
  const Settings settings = *session.settings->borrow();
  build_frame_description(settings, session.camera,
                          session.resources.game_params ? *session.resources.game_params : kNoParams,
                          session.level ? &*session.level : nullptr, logic_clock_fraction(session.logic_clock),
                          session.game_active() ? &states : nullptr, frame, scratch);
  for (const NavDebugBox& entry : session.navigation.nearby_nodes) {
    add_debug_box(entry.box, entry.colour, frame.debug_lines);
  }
}

// Builds into fresh storage on each call, so nothing is reused between frames.
FrameDescription prepare_frame_view(const GameSession& session) {
  FrameDescription frame;
  FrameBuildScratch scratch;
  prepare_frame_view(session, frame, scratch);
  return frame;
}

}  // namespace vb
