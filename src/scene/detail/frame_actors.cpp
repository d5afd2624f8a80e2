// The parts of a frame tied to an actor, a projectile or the player.

#include <algorithm>
#include <array>

#include "level/ray_queries.h"
#include "scene/detail/frame_build.h"
#include "scene/frame_interpolation.h"

namespace vb::detail {
namespace {

// Sprite numbers of flash and streak kinds 0..29; 255 lies beyond the billboards.
constexpr std::array<std::uint8_t, 30> kSpriteIndexTable{
    255, 144, 145, 146, 147, 148, 149, 150, 255, 255, 151, 152, 153, 154, 155,
    156, 157, 158, 159, 160, 255, 255, 255, 255, 137, 138, 161, 162, 163, 164};

// Per-axis sine rates and a shared phase for one of the eight sprites circling an actor whose
// animation kind is animacja_owad.
struct Orbit {
  float x_rate, y_rate, z_rate, phase;
};
constexpr std::array<Orbit, 8> kOrbitTable{{{2.1f, 2.9f, 3.1f, 0.0f},
                                            {1.9f, 5.1f, 2.9f, 3.1415927f},
                                            {4.1f, 2.3f, 4.5f, 0.7853982f},
                                            {5.2f, 2.7f, 3.7f, 1.5707964f},
                                            {4.8f, 3.2f, 1.7f, 5.497787f},
                                            {5.5f, 2.9f, 2.5f, 4.712389f},
                                            {3.3f, 5.2f, 2.4f, 3.926991f},
                                            {4.2f, 2.3f, 3.7f, 2.3561945f}}};

// Sprite number shared by all eight orbiting sprites; burning flames instead cycle 24 sprites from
// kFirstFlameSprite.
constexpr std::uint32_t kOrbitSprite = 143;
constexpr std::uint32_t kFirstFlameSprite = 71;
// Power given to an operation's bulb light.
constexpr float kActorLightPower = 19200.0f;

// Fills only the placement and pose; flags such as always_visible keep their defaults until the
// caller sets them.
ModelInstance model(const ShortFileName& file, const Vec3& position, float yaw, float pitch, const FrameBlend& frames) {
  ModelInstance instance;
  instance.model_file = file;
  instance.position = position;
  instance.yaw = yaw;
  instance.pitch = pitch;
  instance.frames = frames;
  return instance;
}

// The player's frame: roll, then pitch, then yaw, as the camera turns.
Vec3 turn_by_camera(const FrameDescription& frame, const Vec3& v) {
  // Roll turns about y, mixing x and z; pitch turns about x; yaw turns about z. With no roll or
  // pitch, (0, 1, 0) becomes (−sin yaw, cos yaw, 0), the same facing used for actors.
  const float cr = f32_cos(-frame.camera_roll);
  const float sr = f32_sin(-frame.camera_roll);
  const Vec3 rolled{v[0] * cr + v[2] * sr, v[1], -v[0] * sr + v[2] * cr};
  const float cp = f32_cos(frame.camera_pitch);
  const float sp = f32_sin(frame.camera_pitch);
  const Vec3 pitched{rolled[0], rolled[1] * cp - rolled[2] * sp, rolled[1] * sp + rolled[2] * cp};
  const float cy = f32_cos(frame.camera_yaw);
  const float sy = f32_sin(frame.camera_yaw);
  return Vec3{pitched[0] * cy - pitched[1] * sy, pitched[0] * sy + pitched[1] * cy, pitched[2]};
}

// Where something carried by the player or an active actor is this frame, and which way its
// carrier faces; nothing for any other owner.
struct Carried {
  Vec3 position;
  Vec3 direction;
};
// The player's point hangs off the eye and an actor's off its placed position, each turning the
// offset the way its carrier faces. An inactive actor or any other owner yields nothing, so its
// attachments are not drawn.
std::optional<Carried> carried_point(const FrameBuild& b, std::uint32_t owner, const Vec3& offset) {
  if (owner == kPlayerOwner) {
    return Carried{vector_math::add(b.eye, turn_by_camera(b.frame, offset)), turn_by_camera(b.frame, Vec3{0, 1, 0})};
  }
  if (!actor_active(b.current, owner)) return std::nullopt;
  const ActorPlace place = place_actor_by_rule_a(b, owner);
  return Carried{vector_math::add(place.position, turn_by_yaw(offset, place.yaw)),
                 Vec3{-f32_sin(place.yaw), f32_cos(place.yaw), 0}};
}

// Pairs the two frame numbers with the fixed value 0.5.
FrameBlend pose(std::uint32_t a, std::uint32_t b) { return FrameBlend{a, b, 0.5f}; }

std::uint8_t wound_level(const FrameBuild& b, const ActorDescription& description, const ActorState& actor) {
  // Zero unless blood is enabled and bit 0 of the description's flags is set.
  if (((description.flags & static_cast<std::uint8_t>(b.settings.g_blood_enabled ? 1 : 0)) & 1) == 0) return 0;
  const bool has_wound_skins = std::any_of(description.operations.begin(), description.operations.end(),
                                           [](const ActorOperation& op) { return op.zabron_podnoszenia == 1; });
  if (!has_wound_skins) return 0;
  // 64-bit so 2·health cannot overflow. With full 100: health 100 gives 0, 60 gives 1 and 50 gives
  // 2, since 100 > 100 fails.
  const std::int64_t health = actor.health;
  const std::int64_t full = description.health;
  if (health >= full) return 0;
  return 2 * health > full ? 1 : 2;
}

void add_actor(FrameBuild& b, std::uint32_t index, const ActorState& actor) {
  const ActorDescription* description = actor_description(b, actor);
  // Actors with no description or an operation index past the list draw nothing, not even lights.
  if (description == nullptr || actor.operation >= description->operations.size()) return;
  const ActorOperation& operation = description->operations[actor.operation];
  const ActorPlace place = place_actor_by_rule_a(b, index);
  const Vec3& p = place.position;
  const std::uint32_t ticks = actor.operation_ticks;

  // The bulb: on from its first tick up to, not including, its end tick.
  if (operation.fading_bulb.present == 1) {
    const auto& bulb = operation.fading_bulb.part.parametry;
    // Index 0 is the first tick, 1 the end tick, 3 the colour and 4 the height above the actor:
    // with 10 and 20 the bulb is lit for ticks 10 to 19.
    if (bulb[0] <= std::int64_t{ticks} && std::int64_t{ticks} < bulb[1]) {
      add_light(b, Vec3{p[0], p[1], p[2] + static_cast<float>(bulb[4])}, kActorLightPower,
                static_cast<std::uint32_t>(bulb[3]));
    }
  }
  // The light that fades out over its duration; signed, so that one that has gone out stays out.
  if (operation.light.present == 1) {
    const LightPart& light = operation.light.part;
    const std::int64_t left = std::int64_t{light.czas} + light.delta - ticks;
    if (ticks >= light.czas && left > 0) {
      // With czas 30, delta 60 and ticks 45, left is 45; with b.f 0 the factor is 0.75 and the
      // power moc·0.75·256. Subtracting b.f also lowers it between ticks.
      const float k = (static_cast<float>(left) - b.f) / static_cast<float>(light.delta);
      const Vec3 offset{static_cast<float>(light.wspx), static_cast<float>(light.wspy), static_cast<float>(light.wspz)};
      add_light(b, vector_math::add(p, turn_by_yaw(offset, place.yaw)), static_cast<float>(light.moc) * k * 256.0f,
                light.kolor);
    }
  }
  // burn_counts is filled by count_burns, which must run before add_actors.
  const std::uint32_t burns = b.burn_counts[index];
  float burning = 0;
  // Only type 2 actors glow from burn counts here; flames on other actors get their own sprites
  // and lights in add_burning_flames_and_attached_lights.
  if (burns != 0 && description->actor_type == 2) {
    // The low 8 bits of route_index offset the flicker's phase per actor.
    const float phase = static_cast<float>(actor.route_index & 0xffu) + b.t;
    const float fire = flicker(phase);
    const AnimationPart& body = operation.animation;
    add_light(b,
              Vec3{p[0] + static_cast<float>(body.add_x), p[1] + static_cast<float>(body.add_y),
                   p[2] + static_cast<float>(body.add_z)},
              fire * static_cast<float>(std::min<std::uint32_t>(burns, 3)) * 1024.0f, kFireLightColour);
    // At flicker 1, two flames give 0.5 and four reach the cap of 1.
    burning = std::min(static_cast<float>(burns) * fire * 0.25f, 1.0f);
  }
  // The previous state is blended only when a previous frame exists and the actor was active in
  // it; otherwise the current pose is used alone.
  const ActorState* before = b.previous != nullptr && actor_active(*b.previous, index) ? &b.previous->actors[index]
                                                                                       : nullptr;
  const bool still = operation.animation_kind == AnimationKind::krajobraz;
  if (const AnimationPart& main = operation.animation; main.liczba_obr != 0) {
    if (const ShortFileName* file = animation_file(b, main.anim_nr)) {
      float pitch = 0;
      if (operation.animation_kind == AnimationKind::animacja_beczki) {
        // The radius is at least 1, which keeps the division defined. The pitch is the position
        // along the facing over this radius, so 32 units with radius 16 gives 2.
        const std::int32_t radius = std::max(1, std::min(main.szer_x, main.szer_y));
        pitch = (p[1] * f32_cos(place.yaw) - p[0] * f32_sin(place.yaw)) / static_cast<float>(radius);
      }
      FrameBlend frames = pose(actor.frame, actor.next_frame);
      if (before != nullptr) frames = blend_animation_frames(pose(before->frame, before->next_frame), frames, b.f);
      ModelInstance instance = model(*file, p, place.yaw, pitch, frames);
      instance.always_visible = still ? 1 : 0;
      instance.uniform_light = still ? 1 : 0;
      instance.wound_level = wound_level(b, *description, actor);
      instance.burning = burning;
      b.frame.models.push_back(instance);
    }
  }
  if (const AnimationPart& second = operation.directional_animation; second.liczba_obr != 0) {
    if (const ShortFileName* file = animation_file(b, second.anim_nr)) {
      FrameBlend frames = pose(actor.directional_frame, actor.directional_next_frame);
      if (before != nullptr) {
        frames = blend_animation_frames(pose(before->directional_frame, before->directional_next_frame), frames, b.f);
      }
      // The directional model ignores the actor's yaw, turning by its kierunek instead, and gets
      // pitch 0 and no wound or still flags.
      ModelInstance instance = model(*file, p, -(static_cast<float>(second.kierunek) * 0.0061359233f), 0, frames);
      instance.burning = burning;
      b.frame.models.push_back(instance);
    }
  }
  if (operation.animation_kind == AnimationKind::animacja_owad) {
    const float time = b.t / 30.0f;
    // Ticks 45 with b.f 0 give 0.5; from 67.5 on the value stays at 0.75.
    const float alpha = std::min((static_cast<float>(ticks) + b.f) / 90.0f, 0.75f);
    for (const Orbit& orbit : kOrbitTable) {
      // Each sprite swings up to 28 units on each axis around a point 32 below the actor.
      add_sprite(b, SpriteKind::Facing, kOrbitSprite,
                 Vec3{p[0] + 28.0f * f32_sin(orbit.x_rate * time + orbit.phase),
                      p[1] + 28.0f * f32_sin(orbit.y_rate * time + orbit.phase),
                      p[2] - 32.0f + 28.0f * f32_sin(orbit.z_rate * time + orbit.phase)},
                 1.0f, alpha);
    }
  }
}

// The view model of the tool of an inventory slot, bobbing gently, lowered by (1 - d) of a
// quarter turn.
void push_bobbing_model(FrameBuild& b, std::uint32_t slot, const FrameBlend& frames, float d) {
  const auto& tools_by_type = b.entities.first_tool_by_type;
  // A negative entry means the slot has no tool.
  if (slot >= tools_by_type.size() || tools_by_type[slot] < 0) return;
  const auto tool = static_cast<std::uint32_t>(tools_by_type[slot]);
  if (tool >= b.entities.tools.size()) return;
  const ShortFileName* file = animation_file(b, b.entities.tools[tool].animacja);
  if (file == nullptr) return;
  const Vec3 bob{0.1f * f32_sin(0.02f * b.t), 0.1f * f32_sin(0.03f * b.t), 0.1f * f32_sin(0.05f * b.t)};
  // The model sits at the eye plus a bob of at most 0.1 per axis, at three rates.
  ModelInstance instance = model(*file, vector_math::add(b.eye, bob), b.frame.camera_yaw,
                                 b.frame.camera_pitch + (1.0f - d) * kHalfPi, frames);
  instance.always_visible = 1;
  instance.view_model = 1;
  b.frame.models.push_back(instance);
}

void add_view_models(FrameBuild& b) {
  const PlayerState& player = b.current.player;
  const PlayerState* before = b.previous != nullptr ? &b.previous->player : nullptr;
  FrameBlend held = pose(player.weapon_use.frame_a, player.weapon_use.frame_b);
  // Weapon frames are blended only while the slot is unchanged, so frames are never mixed across a
  // slot change.
  if (before != nullptr && before->weapon_slot == player.weapon_slot) {
    held = blend_animation_frames(pose(before->weapon_use.frame_a, before->weapon_use.frame_b), held, b.f);
  }
  FrameBlend kick = pose(player.kick_use.frame_a, player.kick_use.frame_b);
  if (before != nullptr) kick = blend_animation_frames(pose(before->kick_use.frame_a, before->kick_use.frame_b), kick, b.f);
  // d = counter/12 − ramp: counter 12 and ramp 0 give 1, no lowering; counter 6 gives 0.5.
  float counter = static_cast<float>(player.weapon_switch_timer);
  float ramp = player.weapon_use.blend;
  if (before != nullptr) {
    counter = mix(static_cast<float>(before->weapon_switch_timer), counter, b.f);
    ramp = mix(before->weapon_use.blend, ramp, b.f);
  }
  const auto slot = static_cast<std::uint32_t>(player.weapon_slot);
  // The kick model is pushed every frame at d 1, and a held weapon only when the slot is not the
  // kick, so the kick is never pushed twice.
  if (player.weapon_slot != ToolType::kick) push_bobbing_model(b, slot, held, counter / 12.0f - ramp);
  push_bobbing_model(b, static_cast<std::uint32_t>(ToolType::kick), kick, 1.0f);
}

void add_flashlight(FrameBuild& b) {
  const float a = b.frame.camera_yaw;
  const float pitch = b.frame.camera_pitch;
  const Vec3& camera = b.frame.camera_position;
  const float sa = f32_sin(a);
  const float ca = f32_cos(a);
  // The beam starts 10 units along the facing (−sin, cos), 5 along (−cos, −sin) and 8 below the
  // camera.
  const Vec3 origin{camera[0] + (-10.0f * sa - 5.0f * ca), camera[1] + (10.0f * ca - 5.0f * sa), camera[2] + -8.0f};
  // A 1024-unit ray along the camera's view; u is the fraction of it reached before a hit.
  const Vec3 displacement{1024.0f * (-sa * f32_cos(pitch)), 1024.0f * (ca * f32_cos(pitch)), 1024.0f * f32_sin(pitch)};
  float u = 1;
  const LevelRayHit hit =
      trace_ray_against_level(b.level, b.current.disabled_polygons, b.current.moving_object_boxes, origin, displacement);
  if (hit.hit && hit.fraction > 0) u = std::min(hit.fraction, 1.0f);
  for (const EntityBox& box : b.current.entity_boxes) {
    // Skipped so the player's own box never blocks the beam.
    if (box.owner == kPlayerOwner) continue;
    const RayBoxHit hit = ray_box_intersect(origin, displacement, make_box(box.min, box.max));
    if (hit.hit && hit.entry > 0 && hit.entry < u) u = hit.entry;
  }
  // With no hit u stays 1 and no light is added. A hit at 0.25 puts the light 1/32 of the ray
  // short, 224 units out, with power 12288.
  if (u > 0 && u < 1) {
    add_light(b, vector_math::add(origin, vector_math::scale(displacement, std::max(u - 1.0f / 32.0f, 0.0f))),
              (1.0f - u) * 16384.0f, kFlashlightColour);
  }
}

// A model of the ring of birds that circles high above the player once enough shots went skyward.
void add_bird_ring(FrameBuild& b) {
  constexpr std::array<std::array<std::int32_t, 2>, 19> kRing{{{-1, 4}, {1, 4},   {-3, 3},  {3, 3},   {-3, 2},
                                                               {3, 2},  {-3, 1},  {3, 1},   {-3, 0},  {3, 0},
                                                               {-3, -1}, {3, -1}, {-3, -2}, {3, -2},  {-2, -3},
                                                               {2, -3}, {-1, -4}, {1, -4},  {0, -4}}};
  constexpr float kStep = 32.0f;
  // At least 64 skyward shots are needed before the ring appears.
  if (b.current.sky_shots < 64) return;
  const ShortFileName* file = animation_file(b, b.entities.numer_animacji_ptak);
  if (file == nullptr) return;
  const Vec3& camera = b.frame.camera_position;
  // 19 models at offsets in 32-unit steps around a point 1536 below the camera in z, each always
  // visible with uniform light.
  const Vec3 base{camera[0], camera[1], camera[2] - 1536.0f};
  for (const auto& [x, y] : kRing) {
    ModelInstance instance = model(*file,
                                   Vec3{base[0] + kStep * static_cast<float>(x), base[1] + kStep * static_cast<float>(y),
                                        base[2]},
                                   0, 0, FrameBlend{0, 0, 0});
    instance.always_visible = 1;
    instance.uniform_light = 1;
    b.frame.models.push_back(instance);
  }
}

}  // namespace

void count_burns(FrameBuild& b) {
  // Counts are rebuilt every frame, sized to the actor list, and each saturates at 255. Flames
  // owned by anything other than an actor index or kPlayerOwner are ignored.
  b.burn_counts.assign(b.current.actors.size(), 0);
  b.player_burns = 0;
  for_each_taken(b, &WorldState::flames, [&](std::uint32_t, const Flame& flame) {
    if (flame.owner < b.burn_counts.size()) {
      std::uint8_t& count = b.burn_counts[flame.owner];
      if (count < 255) ++count;
    } else if (flame.owner == kPlayerOwner) {
      ++b.player_burns;
    }
  });
}

void add_actors(FrameBuild& b) {
  for (std::uint32_t i = 0; i < b.current.actors.size(); ++i) {
    if (b.current.actors[i].active == 1) add_actor(b, i, b.current.actors[i]);
  }
}

void add_projectiles(FrameBuild& b) {
  for_each_taken(b, &WorldState::projectiles, [&](std::uint32_t index, const Projectile& current) {
    if (current.tool >= b.entities.tools.size()) return;
    const ToolDescription& tool = b.entities.tools[current.tool];
    // Position and velocity are blended by b.f between the record's two states.
    const TakenRecord<Projectile> taken = take_by_rule_r(b, &WorldState::projectiles, index);
    const Vec3 p = taken.blend(&Projectile::position, b.f);
    const Vec3 v = taken.blend(&Projectile::velocity, b.f);
    const std::int32_t m = tool.obraz;
    // obraz 2000 and up names animation obraz − 2000, and 0 to 29 picks a sprite from the table.
    // Other values draw nothing, though the light below still applies.
    if (m >= 2000) {
      if (const ShortFileName* file = animation_file(b, m - 2000)) {
        const float ground = v[0] * v[0] + v[1] * v[1];
        float yaw = 0;
        // A purely vertical velocity has no heading: yaw 0 and pitch ±kHalfPi, with zero velocity
        // taking −kHalfPi.
        float pitch = v[2] > 0 ? kHalfPi : -kHalfPi;
        if (ground > 0) {
          yaw = -f32_atan2(v[0], v[1]);
          pitch = f32_atan2(v[2], f32_sqrt(ground));
        }
        ModelInstance instance = model(*file, p, yaw, pitch, FrameBlend{0, 0, 0.5f});
        instance.always_visible = 1;
        b.frame.models.push_back(instance);
      }
    } else if (m >= 0 && m <= 29) {
      // The axial sprite trails along −v/4.
      add_sprite(b, SpriteKind::Axial, kSpriteIndexTable[static_cast<std::size_t>(m)], p, 1, 1,
                 Vec3{-v[0] / 4.0f, -v[1] / 4.0f, -v[2] / 4.0f});
    }
    // Index 1 is the power and index 0 the colour; power 0 gives no light.
    const std::uint32_t power = tool.swiatlo_w_locie[1];
    if (power != 0) add_light(b, p, static_cast<float>(power) * 256.0f, tool.swiatlo_w_locie[0]);
  });
}

void add_attached_flashes(FrameBuild& b) {
  for_each_taken(b, &WorldState::muzzle_flashes, [&](std::uint32_t, const MuzzleFlash& flash) {
    // Ids past 29 have no entry in the 30-slot table.
    if (flash.light_id > 29) return;
    const std::optional<Carried> carried = carried_point(b, flash.owner, flash.offset);
    if (!carried) return;
    const float size = flash.projectile_speed;
    Vec3 position = carried->position;
    SpriteKind kind = SpriteKind::Facing;
    // Ids 19 and up are axial and shifted forward by a quarter of projectile_speed along the
    // carrier's facing.
    if (flash.light_id >= 19) {
      kind = SpriteKind::Axial;
      position = vector_math::add(position, Vec3{carried->direction[0] * size / 4.0f, carried->direction[1] * size / 4.0f,
                                                 carried->direction[2] * size / 4.0f});
    }
    // age − 1 is floored at 0: ages 0 and 1 both give 1 − b.f/3, while age 2 gives 1 − (1 +
    // b.f)/3.
    const float age = static_cast<float>(std::max<std::int64_t>(std::int64_t{flash.age} - 1, 0));
    add_sprite(b, kind, kSpriteIndexTable[flash.light_id], position, 1, 1.0f - (age + b.f) / 3.0f,
               Vec3{carried->direction[0] * size / 16.0f, carried->direction[1] * size / 16.0f,
                    carried->direction[2] * size / 16.0f});
  });
}

void add_burning_flames_and_attached_lights(FrameBuild& b) {
  for_each_taken(b, &WorldState::flames, [&](std::uint32_t, const Flame& flame) {
    if (!actor_active(b.current, flame.owner)) return;
    const ActorState& actor = b.current.actors[flame.owner];
    const ActorDescription* description = actor_description(b, actor);
    // Type 2 actors are lit from burn_counts in add_actor instead, and actors at health 0 show no
    // flames.
    if (description == nullptr || description->actor_type == 2 || actor.health == 0) return;
    const ActorPlace place = place_actor_by_rule_a(b, flame.owner);
    const Vec3 p = vector_math::add(place.position, turn_by_yaw(flame.offset, place.yaw));
    // s stays 1 until age + b.f reaches 288, then falls to 0 at 360; age 324 gives 0.5.
    const float s = std::min(5.0f * (1.0f - (static_cast<float>(flame.age) + b.f) / 360.0f), 1.0f);
    // The sprite cycles through 24 flame sprites, moving on every 2 ages, and sinks by 16·s as it
    // shrinks.
    add_sprite(b, SpriteKind::Upright, kFirstFlameSprite + (flame.age / 2) % 24, Vec3{p[0], p[1], p[2] - 16.0f * s}, s,
               s);
    // The flicker phase mixes in the flame's position, so flames at different places get different
    // phases.
    add_light(b, p, s * 384.0f * flicker(p[0] + 1.3f * p[1] + 0.87f * p[2] + b.t), kFireLightColour);
  });
  for_each_taken(b, &WorldState::flash_lights, [&](std::uint32_t, const FlashLight& light) {
    const std::optional<Carried> carried = carried_point(b, light.owner, light.offset);
    if (!carried) return;
    // Falls linearly from strength·256 to 0 when age + b.f reaches 6.
    add_light(b, carried->position, 256.0f * light.strength * (1.0f - (static_cast<float>(light.age) + b.f) / 6.0f),
              light.colour);
  });
}

void add_player_models_and_lights(FrameBuild& b) {
  add_view_models(b);
  // The burn light sits 32 above the eye and counts at most three flames, as for actors.
  if (b.player_burns != 0) {
    add_light(b, Vec3{b.eye[0], b.eye[1], b.eye[2] + 32.0f},
              flicker(b.t) * static_cast<float>(std::min<std::uint32_t>(b.player_burns, 3)) * 1024.0f,
              kFireLightColour);
  }
  if (b.current.player.flashlight_on == 1) add_flashlight(b);
  add_bird_ring(b);
}

}  // namespace vb::detail
