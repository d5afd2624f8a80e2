// The free-standing effect pools, the creatures, the decals and the sprites of the map's own
// lights.

#include <algorithm>
#include <bit>

#include "common/f32_convert.h"
#include "scene/detail/frame_build.h"
#include "scene/frame_interpolation.h"

namespace vb::detail {
namespace {

// This is the first of 24 consecutive flame sprites. add_flame_sprite advances one sprite every
// two ticks of age and wraps after 24; for example, age 50 gives 25 % 24 = 1, which is sprite 72.
constexpr std::uint32_t kFirstFlameSprite = 71;

// The fractional part of v, in [0, 1).
float fraction(float v) { return f32_fmod(f32_fmod(v, 1.0f) + 1.0f, 1.0f); }

// The burning sprite of a flame of strength s, drawn `rise` units up per unit of s.
void add_flame_sprite(FrameBuild& b, std::uint32_t age, const Vec3& p, float s, float rise) {
  // The same strength s serves as both the scale and the alpha of the sprite.
  add_sprite(b, SpriteKind::Upright, kFirstFlameSprite + (age / 2) % 24, Vec3{p[0], p[1], p[2] - rise * s}, s, s);
}

// Computes 5(1 - (age + f) / life) capped at 1, so the flame stays at full strength for four
// fifths of its life and then falls linearly to 0. For example, with life 150 and age 135 (f = 0),
// the result is 5 × 0.1 = 0.5.
float flame_strength(std::uint32_t age, float f, float life) {
  return std::min(5.0f * (1.0f - (static_cast<float>(age) + f) / life), 1.0f);
}

// A stored mark position, moved with its moving map object when it rides on one.
Vec3 carried_mark_position(const FrameBuild& b, const WallMark& mark) {
  // A mark whose box_index is outside the current moving-object list keeps its stored position.
  // Otherwise the stored position is an offset from that box's centre.
  const std::uint32_t box = mark.box_index;
  if (box >= b.current.moving_object_boxes.size()) return mark.position;
  // Each state supplies the centre only when the index is inside its own list. The current state
  // is known to have it from the check above, which blend_by_rule_e needs because it dereferences
  // the current state's value unconditionally.
  const Vec3 centre = blend_by_rule_e(b, [box](const WorldState& state) -> std::optional<Vec3> {
    if (box >= state.moving_object_boxes.size()) return std::nullopt;
    const MovingObjectBox& moving = state.moving_object_boxes[box];
    return box_centre(make_box(moving.min, moving.max));
  });
  return vector_math::add(mark.position, centre);
}

template <class Record, std::size_t Size, class Visit>
void for_each_mark(const WorldRing<Record, Size>& ring, Visit&& visit) {
  // Before the counter reaches Size, only slots 0 to counter - 1 hold records; after that, all
  // Size slots are visited. The order is slot order, not age.
  const std::size_t count = std::min<std::size_t>(ring.counter, Size);
  for (std::size_t i = 0; i < count; ++i) visit(ring.records[i]);
}

// Mapping -0.0 to +0.0 makes both signed zeros hash the same.
std::uint32_t float_bits(float v) { return std::bit_cast<std::uint32_t>(v == 0 ? 0.0f : v); }

// Fixes the starting frame of a map flame by its position.
std::uint32_t flame_hash(const Vec3& point) {
  // Each coordinate's bits are widened, multiplied, folded down from the high bits and mixed into
  // h. The result depends only on the position, so a map flame starts at the same frame in every
  // build.
  std::uint32_t h = 0;
  for (const float value : point) {
    const std::uint64_t p = std::uint64_t{float_bits(value)} * 0xC6A4A7935BD1E995ull;
    const auto k = static_cast<std::uint32_t>(p ^ (p >> 47));
    h = (h ^ (k * 0x5BD1E995u)) * 0x5BD1E995u + 0xE6546B64u;
  }
  return h;
}

}  // namespace

void add_puffs_and_surface_marks(FrameBuild& b) {
  for_each_taken(b, &WorldState::smoke_puffs, [&](std::uint32_t index, const Particle&) {
    const TakenRecord<Particle> taken = take_by_rule_r(b, &WorldState::smoke_puffs, index);
    // u runs from 0 to 1 over 22 ticks. The scale 0.5·e^(2u) grows to about 3.7 while the alpha
    // 0.3(1 - u) falls to 0.
    const float u = (static_cast<float>(taken.record.age) + b.f) / 22.0f;
    add_sprite(b, SpriteKind::Facing, 54, taken.blend(&Particle::position, b.f), 0.5f * f32_exp(2.0f * u),
               0.3f * (1.0f - u));
  });
  for_each_taken(b, &WorldState::broken_surfaces, [&](std::uint32_t, const BrokenSurface& surface) {
    // Broken surfaces take the current record only, not rule R. The last field is the fraction of
    // 120 ticks that has passed.
    b.frame.surface_marks.push_back(SurfaceMark{surface.position, surface.map_object, surface.polygon,
                                                (static_cast<float>(surface.age) + b.f) / 120.0f});
  });
}

void add_free_effects(FrameBuild& b) {
  for_each_taken(b, &WorldState::sparks, [&](std::uint32_t index, const Particle&) {
    const TakenRecord<Particle> taken = take_by_rule_r(b, &WorldState::sparks, index);
    add_sprite(b, SpriteKind::Facing, 6, taken.blend(&Particle::position, b.f), 1,
               0.7f * (1.0f - (static_cast<float>(taken.record.age) + b.f) / 18.0f));
  });
  for_each_taken(b, &WorldState::impact_puffs, [&](std::uint32_t, const ImpactPuff& puff) {
    // Impact puffs show 16 sprites of two ticks each over ages 0 to 31, and nothing afterwards.
    // They are drawn at the current position without blending, and the variant picks one of two
    // sprite runs.
    if (puff.age > 31) return;
    add_sprite(b, SpriteKind::Facing, puff.age / 2 + (puff.variant != 0 ? 173 : 22), puff.position, 1, 1);
  });
  for_each_taken(b, &WorldState::debris, [&](std::uint32_t index, const Debris&) {
    const TakenRecord<Debris> taken = take_by_rule_r(b, &WorldState::debris, index);
    const std::uint32_t age = taken.record.age;
    add_flame_sprite(b, age, taken.blend(&Debris::position, b.f), flame_strength(age, b.f, 150), 24);
  });
  for_each_taken(b, &WorldState::stuck_effects, [&](std::uint32_t index, const StuckEffect&) {
    const TakenRecord<StuckEffect> taken = take_by_rule_r(b, &WorldState::stuck_effects, index);
    const std::uint32_t age = taken.record.age;
    const Vec3 p = taken.blend(&StuckEffect::position, b.f);
    const float s = flame_strength(age, b.f, 240);
    add_flame_sprite(b, age, p, s, 24);
    // The flicker argument mixes the position with t, so separate effects flicker out of step
    // while each one still varies over time.
    add_light(b, p, s * 384.0f * flicker(p[0] + 1.3f * p[1] + 0.87f * p[2] + b.t), kFireLightColour);
  });
  for_each_taken(b, &WorldState::swirl_puffs, [&](std::uint32_t index, const SwirlPuff&) {
    const TakenRecord<SwirlPuff> taken = take_by_rule_r(b, &WorldState::swirl_puffs, index);
    // The swirl fades over 75 ticks while its scale e^u grows towards e, about 2.72. creator_value
    // 1 selects the other sprite.
    const float u = (static_cast<float>(taken.record.age) + b.f) / 75.0f;
    add_sprite(b, SpriteKind::Facing, taken.record.creator_value == 1 ? 5 : 4, taken.blend(&SwirlPuff::drawn, b.f),
               f32_exp(u), 1.0f - u);
  });
  for_each_taken(b, &WorldState::trail_puffs, [&](std::uint32_t index, const TrailPuff&) {
    const TakenRecord<TrailPuff> taken = take_by_rule_r(b, &WorldState::trail_puffs, index);
    const std::uint32_t age = taken.record.age;
    const float u = (static_cast<float>(age) + b.f) / 31.0f;
    const Vec3 p = taken.blend(&TrailPuff::position, b.f);
    // kind 1 cycles 8 sprites, kind 2 steps like an impact puff, and kind 3 shows one growing
    // sprite; any other kind draws nothing.
    switch (taken.record.kind) {
      case 1: add_sprite(b, SpriteKind::Facing, 165 + (age / 2) % 8, p, f32_exp(u), 1.0f - u); break;
      case 2:
        if (age <= 31) add_sprite(b, SpriteKind::Facing, 215 + age / 2, p, 1, 1);
        break;
      case 3: add_sprite(b, SpriteKind::Facing, 231, p, 2.0f * f32_exp(u), 1.0f - u); break;
      default: break;
    }
  });
  for_each_taken(b, &WorldState::bubbles, [&](std::uint32_t index, const PointParticle&) {
    const TakenRecord<PointParticle> taken = take_by_rule_r(b, &WorldState::bubbles, index);
    const Vec3 p = taken.blend(&PointParticle::position, b.f);
    const float tau = static_cast<float>(taken.record.age) + b.f;
    // The angle folds a position-derived value into [0, 2π) and adds a quarter radian per tick. gx
    // and gy give per-axis radii between -6 and 6, so the bubble circles around its blended point.
    // Growth k adds 1/30 per tick and alpha is 1/k², so at tau 30 the scale is 2 and the alpha
    // 0.25.
    const float a = f32_fmod(f32_fmod(3.151f * p[0] + 4.973f * p[1], kTwoPi) + kTwoPi, kTwoPi) + tau / 4.0f;
    const float gx = fraction(7.5237236f * p[0]);
    const float gy = fraction(5.3126464f * p[1]);
    const float k = 1.0f + tau / 30.0f;
    add_sprite(b, SpriteKind::Facing, 3,
               Vec3{p[0] + (12.0f * gy - 6.0f) * f32_cos(a), p[1] + (12.0f * gx - 6.0f) * f32_sin(a), p[2]}, k,
               1.0f / (k * k));
  });
  for_each_taken(b, &WorldState::droplets, [&](std::uint32_t index, const Particle&) {
    const TakenRecord<Particle> taken = take_by_rule_r(b, &WorldState::droplets, index);
    // Alpha starts at 2 and reaches 0 at age 30, so it stays above 1 for the first 15 ticks.
    add_sprite(b, SpriteKind::Facing, 0, taken.blend(&Particle::position, b.f), 1.5f,
               2.0f * (1.0f - (static_cast<float>(taken.record.age) + b.f) / 30.0f));
  });
  for_each_taken(b, &WorldState::ripples, [&](std::uint32_t, const PointParticle& ripple) {
    // The radius grows from 4 to 64. Alpha rises linearly to 0.35 at u = 0.2 and then falls to 0
    // at u = 1; for example, u = 0.6 gives 0.35 × 0.4 / 0.8 = 0.175.
    const float u = (static_cast<float>(ripple.age) + b.f) / 15.0f;
    b.frame.particles.push_back(
        ParticleSprite{ripple.position, 4.0f + 60.0f * u, 0.35f * (u <= 0.2f ? u / 0.2f : (1.0f - u) / 0.8f)});
  });
  if (b.settings.g_blood_enabled) {
    for_each_taken(b, &WorldState::blood_drops, [&](std::uint32_t index, const Particle&) {
      const TakenRecord<Particle> taken = take_by_rule_r(b, &WorldState::blood_drops, index);
      add_sprite(b, SpriteKind::Facing, 139 + (taken.record.age / 2) % 4, taken.blend(&Particle::position, b.f), 8,
                 0.4f);
    });
  }
}

void add_explosion_lights(FrameBuild& b) {
  for_each_taken(b, &WorldState::explosions, [&](std::uint32_t, const Explosion& explosion) {
    // v is u scaled by max(100 / l², 1) with l = log2(size), so smaller explosions run through
    // their light faster. e equals e^(-2v)·4v(1 - v), which is positive only for 0 < v < 1. For
    // example, size 16 gives l = 4 and a factor of 6.25, so the light ends at u = 0.16, or 4.8
    // ticks; size 1024 gives a factor of 1 and lasts 30 ticks.
    const float u = (static_cast<float>(explosion.age) + b.f) / 30.0f;
    const float l = f32_log2(explosion.size);
    const float v = u * std::max(100.0f / (l * l), 1.0f);
    const float w = 2.0f * v - 1.0f;
    const float e = f32_exp(-2.0f * v) * (1.0f - w * w);
    if (e > 0) add_light(b, explosion.position, e * explosion.size * 89.6f, explosion.sprite_kind);
  });
}

void add_birds_and_rats(FrameBuild& b) {
  // Birds and rats are drawn only when their animation number maps to a model file.
  if (const ShortFileName* bird_model = animation_file(b, b.entities.numer_animacji_ptak)) {
    for_each_taken(b, &WorldState::birds, [&](std::uint32_t index, const Bird& current) {
      const TakenRecord<Bird> taken = take_by_rule_r(b, &WorldState::birds, index);
      // The flight phase (ticks flown) blends like a position.
      float phase = static_cast<float>(taken.record.age);
      if (taken.extrapolated != nullptr) phase = mix(phase, static_cast<float>(taken.extrapolated->age), b.f);
      FrameBlend frames{0, 0, 0.5f};
      // A phase below 1 holds frame 0. After that the frames cycle through 1 to 7, age_offset
      // staggers the birds, and the fmod gives the blend weight. For example, phase 10.25 with
      // offset 3 gives v = 12.25, so frames 6 and 7 blend at 0.25.
      if (phase >= 1) {
        const float v = phase - 1.0f + static_cast<float>(current.age_offset);
        const std::uint32_t i = saturating_f32_to_u32(f32_trunc(v));
        frames = FrameBlend{1 + i % 7, 1 + (i + 1) % 7, f32_fmod(v, 1.0f)};
      }
      ModelInstance instance;
      instance.model_file = *bird_model;
      instance.position = taken.blend(&Bird::position, b.f);
      instance.yaw = taken.blend_yaw(&Bird::yaw, b.f);
      instance.frames = frames;
      b.frame.models.push_back(instance);
    });
  }
  if (const ShortFileName* rat_model = animation_file(b, b.entities.numer_animacji_szczur)) {
    for_each_taken(b, &WorldState::rats, [&](std::uint32_t index, const Rat&) {
      const TakenRecord<Rat> taken = take_by_rule_r(b, &WorldState::rats, index);
      ModelInstance instance;
      instance.model_file = *rat_model;
      instance.position = taken.blend(&Rat::position, b.f);
      instance.yaw = taken.blend_yaw(&Rat::yaw, b.f);
      // Rats always show frame 0.
      instance.frames = FrameBlend{0, 0, 0.5f};
      b.frame.models.push_back(instance);
    });
  }
}

void add_decals(FrameBuild& b) {
  // Wall marks have size 3 and are carried with their boxes. Footprints have size 10 and pitch π
  // and are never carried; their last field is 1 for an even foot and 0 for an odd one.
  for_each_mark(b.current.wall_marks, [&](const WallMark& mark) {
    b.frame.decals.push_back(
        Decal{carried_mark_position(b, mark), 3, mark.yaw, mark.pitch, mark.box_index, kSmallMarkDecal, 0});
  });
  for_each_mark(b.current.footprints, [&](const Footprint& footprint) {
    b.frame.decals.push_back(Decal{footprint.position, 10, footprint.yaw, kPi, kNoIndex, kLargeMarkDecal,
                                   static_cast<std::uint8_t>(1 - (footprint.foot & 1))});
  });
  // Wall marks and footprints are always added; blood marks only when blood is enabled.
  if (!b.settings.g_blood_enabled) return;
  for_each_mark(b.current.blood_marks, [&](const WallMark& mark) {
    const Vec3& o = mark.position;
    // g lies in [0, 1) because of the abs and comes from the stored offset, not the carried
    // position, so the size (8 to 18) stays fixed while the mark moves. The last field is 1 when g
    // falls in the lower half of its 0.125 band.
    const float g = f32_fmod(f32_abs(o[0] + 1.3f * o[1] + 1.5f * o[2]), 1.0f);
    b.frame.decals.push_back(Decal{carried_mark_position(b, mark), 8.0f + 10.0f * g, mark.yaw, mark.pitch,
                                   mark.box_index, kBloodDecal,
                                   static_cast<std::uint8_t>(f32_fmod(g, 0.125f) < 0.0625f ? 1 : 0)});
  });
}

void add_map_light_sprites(FrameBuild& b) {
  const std::vector<MapLight>& lights = b.map_objects.lights;
  // frame_step advances about 8 sprites every 15 ticks.
  const std::uint64_t frame_step = saturating_cast<std::uint64_t>(f32_trunc(0.53333336f * b.t));
  for (const MapObject& object : b.map_objects.objects) {
    // Empty and inverted light ranges are skipped.
    if (object.first_light >= object.light_end) continue;
    // The level loader has emptied every light range that leaves the light list.
    for (std::int64_t i = object.first_light; i < object.light_end; ++i) {
      const MapLight& light = lights[static_cast<std::size_t>(i)];
      Vec3 p{};
      for (std::size_t axis = 0; axis < 3; ++axis) {
        // The sum is done in unsigned 32-bit arithmetic, which wraps modulo 2^32, and then
        // converted back to signed.
        p[axis] = static_cast<float>(static_cast<std::int32_t>(static_cast<std::uint32_t>(object.box.centre[axis]) +
                                                               static_cast<std::uint32_t>(light.offset[axis])));
      }
      // The low three bits choose the sprite: 0 gives a fixed-size facing sprite, 2 a short flame
      // of 16 frames, 3 a long flame of 24 frames, and any other value nothing.
      switch (light.colour_bits & 7u) {
        case 0: add_sprite(b, SpriteKind::FacingFixedSize, 95, p, 1, 1); break;
        case 2:
        case 3: {
          const bool long_flame = (light.colour_bits & 7u) == 3;
          const std::uint32_t frames = long_flame ? 24 : 16;
          const Vec3 q{p[0], p[1], p[2] - 24.0f};
          // Hashing the lowered point gives each flame its own fixed phase. For example, a hash of
          // 5 modulo 16 with frame_step 20 gives 25 % 16 = 9, which is sprite 106.
          const std::uint32_t phase = flame_hash(q) % frames;
          const auto frame = static_cast<std::uint32_t>((frame_step + phase) % frames);
          add_sprite(b, SpriteKind::Upright, (long_flame ? 113 : 97) + frame, q, 0.75f, 1);
          break;
        }
        default: break;
      }
    }
  }
}

}  // namespace vb::detail
