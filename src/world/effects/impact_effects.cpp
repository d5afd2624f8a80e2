/*
 * Turns one impact record into effects. apply_impact_effects looks up the struck polygon once,
 * then the tool's fields choose the work. obsluga_kolizji, indexed by the impact class, chooses
 * one effect kind. The tool also decides on broken surfaces with their glass sound, a wall mark,
 * an explosion record and a spark burst. Each effect goes into a world pool or ring, and several
 * steps draw from the world's random sequence, so their order fixes which numbers each one gets.
 */
#include "world/effects/impact_effects.h"

#include "common/f32_math.h"
#include "level/level_polygons.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"
#include "world/liquid_queries.h"
#include "world/surface_lookup.h"
#include "world/weapons/blast_shattering.h"
#include "world/weapons/weapon_shot.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

using namespace vector_math;

constexpr std::uint16_t kMarklessTexture = 1038;
constexpr std::int32_t kSparkBurst = 1092;
constexpr std::uint32_t kSparkAttempts = 32;
constexpr std::uint32_t kBloodSpread = 600;

float length(const Vec3& v) { return f32_sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// The struck polygon of the level with its normal (twice its area vector), when the impact
// names one.
struct StruckPolygon {
  const MapPolygon* polygon = nullptr;
  Vec3 normal{};
  float normal_length = 0;
};

StruckPolygon struck_polygon(const LevelPolygons& map, const ImpactRecord& impact) {
  StruckPolygon struck;
  // An impact that names no polygon of the map yields an empty record, and the effects treat it as
  // striking no polygon.
  if (impact.polygon >= map.polygons.size()) return struck;
  struck.polygon = &map.polygons[impact.polygon];
  struck.normal = polygon_area_vector(*struck.polygon);
  struck.normal_length = length(struck.normal);
  return struck;
}

Vec3 moving_box_centre(const MovingObjectBox& box) { return box_centre(make_box(box.min, box.max)); }

// A stuck effect rides on the moving object whose polygon was struck.
void add_stuck_effect(const LoadedLevel& level, const LevelPolygons& map, WorldState& world,
                      const ImpactRecord& impact, const StruckPolygon& struck) {
  const Vec3& h = impact.point;
  Vec3 p = h;
  if (struck.polygon && struck.normal_length > 0) {
    const Vec3& n = struck.normal;
    const float l = struck.normal_length;
    // The point is lifted off the surface, 3 units along the unit normal sideways and 12 along it
    // in z only when the normal's z is positive: a wall with normal (4, 0, 0) moves it 3 units in
    // x.
    p[0] = h[0] + n[0] * 3.0f / l;
    p[1] = h[1] + n[1] * 3.0f / l;
    if (n[2] > 0) p[2] = h[2] + n[2] * 12.0f / l;
  }
  bool wet = false;
  box_touches_liquid(level_map_box_tree(level), box_around(p, 1.0f), map.map_objects, wet);
  // No stuck effect forms where a one-unit box around the lifted point touches a liquid.
  if (wet) return;
  StuckEffect effect{p, kNoIndex, {}, 0};
  for (std::uint32_t b = 0; b < world.moving_object_boxes.size(); ++b) {
    const MovingObjectBox& box = world.moving_object_boxes[b];
    // Boxes whose object lies outside the map or has a negative polygon count are passed over. The
    // first box whose object's polygon range holds the struck polygon carries the effect.
    if (box.map_object >= map.map_objects.size() || map.map_objects[box.map_object].polygon_count < 0) continue;
    const ObjectPolygons range = object_polygons(map.map_objects[box.map_object], map.polygons.size());
    if (impact.polygon < range.first || impact.polygon >= range.end) continue;
    effect.box_index = b;
    effect.offset = sub(p, moving_box_centre(box));
    break;
  }
  allocate_pool_slot(world.stuck_effects, effect);
}

// Smoke leaves the struck polygon along its normal, or a struck actor away from its centre,
// else rises.
void add_smoke_emitter(WorldState& world, const ImpactRecord& impact, const StruckPolygon& struck) {
  Vec3 direction{0, 0, -1};
  if (struck.polygon) {
    // A zero-length normal keeps the default direction, and so does an impact at a struck actor's
    // own box centre.
    if (struck.normal_length > 0) direction = divide(struck.normal, struck.normal_length);
  } else if (impact.hit_owner < world.actors.size() && world.actors[impact.hit_owner].active == 1 &&
             world.actors[impact.hit_owner].box_index < world.entity_boxes.size()) {
    const EntityBox& box = world.entity_boxes[world.actors[impact.hit_owner].box_index];
    const Vec3 away = sub(impact.point, box_centre(entity_box_bounds(box)));
    const float l = length(away);
    if (l > 0) direction = divide(away, l);
  }
  allocate_pool_slot(world.smoke_emitters, SmokeEmitterState{impact.point, direction, 0});
}

// One or two drops thrown along the impact's velocity; the draws are made whether the pool has
// room or not.
void add_blood(WorldState& world, const ImpactRecord& impact) {
  // The low bit of one draw picks one or two drops.
  const std::uint32_t count = 1 + (next_random(world) & 1);
  const float speed = length(impact.velocity);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Each drop takes a share of the impact speed that starts at 0.05 and grows with the draw,
    // along a direction drawn within kBloodSpread of the impact velocity.
    const float share = 0.05f + static_cast<float>(next_random(world)) * 0.0000021362957f;
    const Vec3 w = random_cone_direction(world.random_state, kBloodSpread, impact.velocity);
    const Vec3 velocity{w[0] * share * speed, w[1] * share * speed, w[2] * share * speed};
    allocate_pool_slot(world.blood_drops, Particle{impact.point, velocity, 0});
  }
}

void add_effect_of_kind(const LoadedLevel& level, const LevelPolygons& map, WorldState& world,
                        const ImpactRecord& impact, const StruckPolygon& struck, std::uint32_t kind) {
  switch (kind) {
    case impact_effect::stuck:
      add_stuck_effect(level, map, world, impact, struck);
      break;
    case impact_effect::puff:
      allocate_pool_slot(world.impact_puffs, ImpactPuff{0, impact.point, 0});
      break;
    case impact_effect::other_puff:
      allocate_pool_slot(world.impact_puffs, ImpactPuff{1, impact.point, 0});
      break;
    case impact_effect::smoke:
      add_smoke_emitter(world, impact, struck);
      break;
    case impact_effect::blood:
      add_blood(world, impact);
      break;
    default:
      break;
  }
}

// The struck polygon and those within the blast break; the glass sounds once at their mean.
void break_surfaces(const GameResources& resources, const LoadedLevel& level, const LevelPolygons& map,
                    WorldState& world, const ImpactRecord& impact, const ToolDescription& tool) {
  BreakageSum broken;
  if (impact.map_object < map.map_objects.size() && impact.polygon < map.polygons.size() &&
      surface_is_breakable(resources, level, map.polygons[impact.polygon].texture)) {
    // The polygon is disabled either way; only a first break adds a broken-surface record and
    // counts toward the glass sound.
    const bool was_broken = polygon_disabled(world.disabled_polygons, impact.polygon);
    disable_polygon(world.disabled_polygons, impact.polygon);
    if (!was_broken) {
      allocate_pool_slot(world.broken_surfaces, BrokenSurface{impact.point, impact.map_object, impact.polygon, 0});
      broken = BreakageSum{impact.point, 1};
    }
  }
  if (tool.pole_razenia_pocisku != 0) {
    // The blast uses half of pole_razenia_pocisku, and what it shatters is added to the same sum.
    shatter_breakables_in_box(resources, level, world, impact.point,
                              static_cast<float>(tool.pole_razenia_pocisku) / 2.0f, broken);
  }
  const auto glass = static_cast<std::uint32_t>(resources.sound_descriptions->role(SoundRole::szklo_standard));
  // The sound plays once, at 255, at the mean of the broken points, and only when the glass role's
  // number is below kEventSoundLimit: breaks at x = 0, 3 and 6 sound at x = 3.
  if (broken.count > 0 && glass < kEventSoundLimit) {
    const auto count = static_cast<float>(broken.count);
    emit_sound_event(world.sound_events, static_cast<std::uint8_t>(glass), 255, divide(broken.sum, count));
  }
}

void add_wall_mark(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                   const ImpactRecord& impact, const StruckPolygon& struck) {
  // No mark is made without a polygon, for the markless texture, or on a breakable surface.
  if (!struck.polygon || struck.polygon->texture == kMarklessTexture) return;
  if (surface_is_breakable(resources, level, struck.polygon->texture)) return;
  WallMark mark{impact.point, 0, 0, kNoIndex};
  // On a moving object the mark is stored relative to the centre of the first moving box of the
  // same map object, together with that box's index.
  for (std::uint32_t b = 0; b < world.moving_object_boxes.size(); ++b) {
    const MovingObjectBox& box = world.moving_object_boxes[b];
    if (box.map_object != impact.map_object) continue;
    mark.position = sub(impact.point, moving_box_centre(box));
    mark.box_index = b;
    break;
  }
  const Vec3& n = struck.normal;
  // Yaw and pitch come from the normal alone, whereas a blood mark also uses the drop's velocity.
  mark.yaw = f32_atan2(n[0], -n[1]);
  mark.pitch = f32_atan2(f32_sqrt(n[0] * n[0] + n[1] * n[1]), n[2]);
  push_ring_record(world.wall_marks, mark);
}

// Attempts whose random point falls inside the unit ball fly off, turned to the side the
// polygon faces.
void add_spark_burst(WorldState& world, const ImpactRecord& impact, const StruckPolygon& struck) {
  const Vec3 m = divide(struck.normal, struck.normal_length);
  for (std::uint32_t attempt = 0; attempt < kSparkAttempts; ++attempt) {
    Vec3 q{};
    // Each attempt always makes three draws, so a burst uses 96 draws however many sparks it
    // makes.
    for (float& c : q) c = static_cast<float>(next_random(world)) * 0.000061037019f - 1.0f;
    const float size = length(q);
    // Points outside the unit ball or at its centre are dropped, so the number of sparks varies up
    // to 32.
    if (size > 1 || size == 0) continue;
    const float t = dot(m, q);
    // A point with a negative dot against the unit normal has 2·t/size times that normal taken
    // off; each spark leaves at 8 times its point.
    if (t < 0) q = sub(q, scale(m, 2.0f * t / size));
    allocate_pool_slot(world.sparks, Particle{impact.point, scale(q, 8.0f), 0});
  }
}

}  // namespace

void apply_impact_effects(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                          const ImpactRecord& impact, const ToolDescription& tool, std::uint32_t impact_class) {
  const LevelPolygons map = level_polygons(level);
  const StruckPolygon struck = struck_polygon(map, impact);
  // An impact class at or past kImpactClassCount adds no kind-chosen effect, but the later steps
  // still run.
  if (impact_class < kImpactClassCount) {
    add_effect_of_kind(level, map, world, impact, struck,
                       static_cast<std::uint32_t>(tool.obsluga_kolizji[impact_class]));
  }
  break_surfaces(resources, level, map, world, impact, tool);
  if (tool.slad_na_scianie >= 0) add_wall_mark(resources, level, world, impact, struck);
  if (tool.blysk_koncowy[1] != 0) {
    allocate_pool_slot(world.explosions, Explosion{impact.point, static_cast<float>(tool.blysk_koncowy[1]),
                                                   tool.blysk_koncowy[0], 0});
  }
  // The burst needs the tool's stars to equal kSparkBurst and a struck polygon with a nonzero
  // normal length, which add_spark_burst divides by.
  if (tool.stars == kSparkBurst && struck.polygon && struck.normal_length > 0) add_spark_burst(world, impact, struck);
}

}  // namespace vb
