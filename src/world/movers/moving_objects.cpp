/*
 * Runs doors, lifts and switches through a four-phase cycle: closed, opening, open and closing.
 * Delay timers, player touches and group activation bits drive the cycle. Each step goes through
 * move_box_against_level. It pushes up to four entity boxes that have room ahead and refuses
 * otherwise, which makes the mover reverse. Projectiles in the way are carried along, bounced or
 * turned into hits. A mover's own box is set aside while it moves and rebuilt from its offset
 * afterwards. A timer running out in one mover starts the resting movers of its group.
 */
#include "world/movers/moving_objects.h"

#include <array>
#include <limits>

#include "common/f32_math.h"
#include "level/bbox_tree_builders.h"
#include "level/box_sweep.h"
#include "level/level_polygons.h"
#include "level/ray_queries.h"
#include "world/effects/sound_events.h"
#include "world/player/player_collision.h"
#include "world/surface_lookup.h"
#include "world/weapons/projectile_flight.h"

namespace vb {

using namespace vector_math;

namespace {

// With this reach, a move of 1 unit is probed as 1.0625.
constexpr float kProbeReach = 0.0625f;     // a move looks this much further ahead
// Each face of a mover's box is pushed out by 1.01.
constexpr float kBoxMargin = 1.01f;        // the box traces see is this much larger
// A fifth entity in the path makes the whole move fail.
constexpr std::uint32_t kMaxPushed = 4;    // entities one move can push
// After a bounce the projectile moves this fraction of its new velocity, so it starts clear of the
// polygon.
constexpr float kBounceClearance = 0.03125f;
// Kinds 8, 9 and 10 map to key card ToolTypes 12, 13 and 14.
constexpr std::uint32_t kLockedBoxKind = 8;  // 8, 9, 10: needs key card A, B, C
constexpr std::size_t kKeyCardOffset = 4;    // box kind + 4 = the key card's ToolType

// Where a box waits while it is tested or moved, so that it does not stop itself.
constexpr EntityBox kAsideEntityBox{{10000, 10000, 10000}, {10001, 10001, 10001}, 0};
constexpr Vec3 kAsideMoverMin{0, 0, 100000};
constexpr Vec3 kAsideMoverMax{1, 1, 100001};

// The result is the union of the box and the box shifted by d. An x span of 0..10 moved by -5
// gives -5..10.
Box3 swept_bounds(const Box3& box, const Vec3& d) {
  return Box3{std::min(box.min_x, box.min_x + d[0]), std::min(box.min_y, box.min_y + d[1]),
              std::min(box.min_z, box.min_z + d[2]), std::max(box.max_x, box.max_x + d[0]),
              std::max(box.max_y, box.max_y + d[1]), std::max(box.max_z, box.max_z + d[2])};
}

struct Pushed {
  std::uint32_t box = 0;
  float fraction = 0;
};

// Where the object's polygons first touch the entity box as the box moves against the object.
float contact_fraction(const LevelPolygons& map, ObjectPolygons range, const Vec3& centre, const Box3& entity,
                       const Vec3& d, ObstaclePlanes& planes) {
  SweepContact contact;
  // Each polygon of the object, placed around its centre, is tested with a ray along -d against
  // the entity box. The contact keeps the nearest fraction, and callers treat a fraction above 1
  // as no contact.
  for (std::uint32_t polygon = range.first; polygon < range.end; ++polygon) {
    ray_convex_volume_test(Vec3{}, negate(d), static_cast<std::uint16_t>(polygon),
                           polygon_vertices_around(centre, map.polygons[polygon]), planes, contact, entity);
  }
  return contact.fraction;
}

void push_entity(WorldState& world, std::uint32_t index, const Vec3& p) {
  EntityBox& entity = world.entity_boxes[index];
  // The push is run against live projectiles as a move of the entity box from zero offset to p,
  // which may add hit records.
  collide_point_with_pool(Vec3{}, p, make_box(entity.min, entity.max), entity.owner, world.projectiles, world.hits);
  // The player owner moves the player, and an active actor moves that actor. Any other owner only
  // moves the box.
  if (entity.owner == kPlayerOwner) {
    world.player.position = add(world.player.position, p);
  } else if (entity.owner < world.actors.size() && world.actors[entity.owner].active != 0) {
    world.actors[entity.owner].position = add(world.actors[entity.owner].position, p);
  }
  entity.min = add(entity.min, p);
  entity.max = add(entity.max, p);
}

// A projectile in the object's path: carried along, and bounced off or stopped by the polygon
// it meets.
void meet_projectile(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                     const MovingObjectBox& object, ObjectPolygons range, const Vec3& d, std::uint32_t slot,
                     Projectile& p) {
  const LevelPolygons map = level_polygons(level);
  const Box3 box = make_box(object.min, object.max);
  const Vec3 back = negate(d);
  const RayBoxHit hit = ray_box_intersect(p.position, back, box);
  // The projectile counts as met only when the ray enters the mover's box within the span of this
  // move, from 0 to 1.
  if (!hit.hit || !(hit.entry <= 1) || !(hit.exit >= 0)) return;
  const Vec3 centre = box_centre(box);
  float nearest = std::numeric_limits<float>::infinity();
  std::uint32_t met = kNoIndex;
  // The nearest enabled polygon along the ray is the one met; disabled polygons are skipped.
  for (std::uint32_t polygon = range.first; polygon < range.end; ++polygon) {
    if (polygon_disabled(world.disabled_polygons, polygon)) continue;
    const float t = ray_polygon_intersect(p.position, back, polygon_vertices_around(centre, map.polygons[polygon]));
    if (t < nearest) {
      nearest = t;
      met = polygon;
    }
  }
  // When no polygon lies within the move, the projectile is left alone.
  if (!(nearest <= 1)) return;
  // The projectile is carried by the rest of the move after contact. A polygon met at 0.25 carries
  // it 0.75 of d.
  p.position = add(p.position, scale(d, 1 - nearest));
  const ToolDescription& tool = projectile_tool(*level.entities, p.tool);
  const Vec3 normal = polygon_area_vector(map.polygons[met]);
  // A polygon with a zero normal cannot reflect, so the projectile is stopped instead.
  if (projectile_bounces(tool) && !surface_is_breakable(resources, level, map.polygons[met].texture) &&
      dot(normal, normal) != 0) {
    // Mirrored as seen from the object, which keeps moving.
    const Vec3 relative = scale(reflect_on_plane(sub(p.velocity, d), normal), bounce_damping(tool));
    p.velocity = add(relative, d);
    p.position = add(p.position, scale(p.velocity, kBounceClearance));
    emit_impact_sound(world.sound_events, tool, lookup_surface(resources, level, met), p.position, p.velocity);
    return;
  }
  // The impact names the map object and polygon it hit. Its slot is freed right away, so this
  // projectile is gone from later passes.
  world.hits.push_back(ImpactRecord{p.tool, p.position, p.velocity, object.map_object, met, kNoIndex, p.shooter});
  free_pool_slot(world.projectiles, slot);
}

std::uint32_t group_bit(const LoadedLevel& level, std::int32_t group, bool& waits) {
  waits = false;
  // Missing map objects or an out-of-range group give no bit and no waiting.
  if (!level.map_objects || group < 0 || static_cast<std::uint32_t>(group) >= level.map_objects->records_32.size()) {
    return 0;
  }
  const MoverGroup record = decode_mover_group(level.map_objects->records_32[static_cast<std::uint32_t>(group)]);
  waits = record.wait != 0;
  // A bit number of 32 or more gives 0, so that group activates nothing.
  return record.bit_number < 32 ? std::uint32_t{1} << record.bit_number : 0;
}

// A touch starts the object after the delay, unless it is locked and the player lacks its key
// card: then he is told which one.
void touch(const MapObject& object, WorldState& world, MovingObjectState& state) {
  if (object.area_kind >= kLockedBoxKind && object.area_kind <= kLockedBoxKind + 2) {
    const std::size_t card = object.area_kind + kKeyCardOffset;
    // The card is missing when its inventory count is zero.
    if (world.player.inventory[card] == 0) {
      world.player.key_message = static_cast<ToolType>(card);
      world.player.key_message_tick = world.tick;
      return;
    }
  }
  // Touches are ignored while this timer runs, since the closed phase checks touches only when the
  // timer is 0.
  state.timer = kMoverDelay;
}

}  // namespace

MoverKind mover_kind(std::uint8_t motion_kind) {
  MoverKind kind;
  const std::uint32_t k = motion_kind;
  // Speeds exist only for even kinds 52..78. Kind 52 gets index 0, speed 1; other kinds keep the
  // default speed.
  if (k >= 52 && k <= 78 && k % 2 == 0) {
    static constexpr float kSpeeds[14] = {1, 4, 1, 1, 4, 1, 4, 4, 1, 4, 1, 1, 4, 1};
    kind.speed = kSpeeds[(k - 52) / 2];
  }
  // Direction, sound and return come only from even kinds 16..78. Kind 26 gives index 5: downward,
  // lift sound, returns. Kind 52 gives index 18: direction (0,-1,0), switch sound, does not
  // return. Odd kinds stay at the defaults.
  if (k < 16 || k > 78 || k % 2 != 0) return kind;
  switch ((k - 16) / 2) {
    case 0: case 5: case 7: kind.direction = {0, 0, -1}; break;
    case 4: case 6: kind.direction = {0, 0, 1}; break;
    case 9: case 18: case 26: kind.direction = {0, -1, 0}; break;
    case 11: case 20: case 28: kind.direction = {0, 1, 0}; break;
    case 14: case 23: case 31: kind.direction = {-1, 0, 0}; break;
    case 21: case 29: kind.direction = {1, 0, 0}; break;
    default: break;
  }
  switch ((k - 16) / 2) {
    case 18: case 20: case 21: case 23: case 26: case 28: case 29: case 31: kind.sound = SoundRole::przelacznik_standard; break;
    case 4: case 5: case 6: case 7: kind.sound = SoundRole::winda_standard; break;
    case 0: case 9: case 11: case 14: kind.sound = SoundRole::drzwi_standard; break;
    default: break;
  }
  const std::uint32_t i = (k - 16) / 2;
  kind.returns = i >= 5 && i <= 7;
  return kind;
}

MovingObjectBox placed_moving_object_box(const MapObject& object, std::uint32_t index, float offset) {
  const Vec3 direction = mover_kind(object.kind).direction;
  // The closed bounds are shifted along the direction by the offset, then widened by the margin.
  // With direction (0,0,1) and offset 32, the z bounds rise 32 and each face moves out 1.01.
  const Box3 closed = map_object_bounds(object);
  const float low[3] = {closed.min_x, closed.min_y, closed.min_z};
  const float high[3] = {closed.max_x, closed.max_y, closed.max_z};
  MovingObjectBox box;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const float moved = direction[axis] * offset;
    box.min[axis] = low[axis] + moved - kBoxMargin;
    box.max[axis] = high[axis] + moved + kBoxMargin;
  }
  box.map_object = index;
  return box;
}

bool move_box_against_level(const GameResources& resources, const LoadedLevel& level, WorldState& world,
                            const MovingObjectBox& object, const Vec3& displacement) {
  const float length = f32_sqrt(dot(displacement, displacement));
  // A zero displacement always succeeds and touches no entity or projectile.
  if (length == 0) return true;
  const Vec3 d{displacement[0] * (length + kProbeReach) / length, displacement[1] * (length + kProbeReach) / length,
               displacement[2] * (length + kProbeReach) / length};
  const LevelPolygons map = level_polygons(level);
  // An out-of-range map object gives no polygons, so nothing is pushed or met.
  const ObjectPolygons range = object.map_object < map.map_objects.size()
                                   ? object_polygons(map.map_objects[object.map_object], map.polygons.size())
                                   : ObjectPolygons{};
  const Box3 box = make_box(object.min, object.max);
  const Box3 swept = swept_bounds(box, d);
  const Vec3 centre = box_centre(box);

  std::array<Pushed, kMaxPushed> pushed{};
  std::uint32_t pushed_count = 0;
  ObstaclePlanes planes;
  for (std::uint32_t i = 0; i < world.entity_boxes.size(); ++i) {
    const EntityBox entity = world.entity_boxes[i];
    const Box3 entity_box = make_box(entity.min, entity.max);
    // The swept box is a cheap first filter before the per-polygon test.
    if (boxes_separated(entity_box, swept)) continue;
    const float fraction = contact_fraction(map, range, centre, entity_box, d, planes);
    if (!(fraction <= 1)) continue;
    // Pushes are applied only after this loop, so a refusal here or below leaves every entity
    // where it was.
    if (pushed_count == kMaxPushed) return false;
    // The entity's own box is set aside so its sweep does not hit itself; it is restored right
    // after.
    world.entity_boxes[i] = kAsideEntityBox;
    // The entity is swept by the part of the move left after contact. Contact at 0.25 sweeps 0.75
    // of d.
    const SweepContact way = sweep_box_contacts(level, world.disabled_polygons, world.moving_object_boxes,
                                                world.entity_boxes, entity_box, Vec3{}, scale(d, 1 - fraction));
    world.entity_boxes[i] = entity;
    if (way.fraction <= 1) return false;
    pushed[pushed_count++] = Pushed{i, fraction};
  }
  for (std::uint32_t k = 0; k < pushed_count; ++k) {
    // An entity met exactly at fraction 1 is not moved.
    if (pushed[k].fraction < 1) push_entity(world, pushed[k].box, scale(d, 1 - pushed[k].fraction));
  }
  // Projectiles are handled only after a successful move, once the entities have been pushed.
  for_each_live_slot(world.projectiles, [&](std::uint32_t slot, Projectile& projectile) {
    meet_projectile(resources, level, world, object, range, d, slot, projectile);
  });
  return true;
}

void update_moving_objects(const GameResources& resources, const LoadedLevel& level, WorldState& world) {
  const LevelPolygons map = level_polygons(level);
  const SoundDescriptions& sounds = *resources.sound_descriptions;
  Box3 touch_box;  // touches nothing
  const PlayerState& player = world.player;
  if (player.health != 0 && player.box_index < world.entity_boxes.size()) {
    const EntityBox& own = world.entity_boxes[player.box_index];
    // The touch box is one unit larger on each side, so a player standing flush against a mover
    // still touches it.
    touch_box = make_box(sub(own.min, Vec3{1, 1, 1}), add(own.max, Vec3{1, 1, 1}));
  }

  std::uint32_t activation = 0;
  for (std::size_t j = 0; j < world.moving_objects.size() && j < world.moving_object_boxes.size(); ++j) {
    const MovingObjectBox current = world.moving_object_boxes[j];
    if (current.map_object >= map.map_objects.size()) continue;
    const MapObject& object = map.map_objects[current.map_object];
    MovingObjectState state = world.moving_objects[j];
    // Movers already handled this tick show their new boxes, and those not yet reached still show
    // their old ones.
    world.moving_object_boxes[j] = MovingObjectBox{kAsideMoverMin, kAsideMoverMax, current.map_object};

    bool waits = false;
    const std::uint32_t bit = group_bit(level, object.group_index, waits);
    const MoverKind kind = mover_kind(object.kind);
    const Vec3 v = scale(kind.direction, kind.speed);
    const auto travel = static_cast<float>(mover_travel(object));
    // The touch test uses the mover's box from before this tick's move.
    const bool touched = !boxes_separated(touch_box, make_box(current.min, current.max));
    bool sound = false;
    switch (state.state) {
      case MovingObjectPhase::closed:
        if (state.timer != 0) {
          // A timer of 1 fires on this call. Firing raises the group bit and starts opening with a
          // sound.
          if (--state.timer == 0) {
            activation |= bit;
            state.state = MovingObjectPhase::opening;
            sound = true;
          }
        } else if (!waits && touched) {
          touch(object, world, state);
        }
        break;
      case MovingObjectPhase::opening:
        if (move_box_against_level(resources, level, world, current, v)) {
          // Each successful step adds the speed. With travel 64 and speed 4, the mover is open
          // after 16 steps, and the box is rebuilt below from the clamped offset.
          state.offset += kind.speed;
          if (state.offset >= travel) {
            state.offset = travel;
            state.state = MovingObjectPhase::open;
          }
        } else {
          // A blocked opening turns into closing, with a sound.
          state.state = MovingObjectPhase::closing;
          sound = true;
        }
        break;
      case MovingObjectPhase::open:
        // An open mover's timer counts down, then it closes and raises its group bit.
        if (state.timer != 0) {
          if (--state.timer == 0) {
            activation |= bit;
            state.state = MovingObjectPhase::closing;
            sound = true;
          }
        } else if (waits) {
        } else if (kind.returns) {
          // Returning kinds re-arm the timer each time they come to rest open, so they close after
          // the delay.
          state.timer = kMoverDelay;
        } else if (touched) {
          touch(object, world, state);
        }
        break;
      case MovingObjectPhase::closing:
        if (move_box_against_level(resources, level, world, current, negate(v))) {
          state.offset -= kind.speed;
          if (state.offset <= 0) {
            state.offset = 0;
            state.state = MovingObjectPhase::closed;
          }
        } else {
          // A blocked closing reopens.
          state.state = MovingObjectPhase::opening;
          sound = true;
        }
        break;
    }
    // A sound starts only when the kind has a role. The slot's stamp goes up by one with each
    // start.
    if (sound && kind.sound) {
      const auto id = static_cast<std::uint32_t>(sounds.role(*kind.sound));
      if (id < kEventSoundLimit) state.sound = SoundSlot{static_cast<std::uint16_t>(state.sound.stamp + 1),
                                                        static_cast<std::uint8_t>(id), 255};
    }
    // The mover's box is rebuilt from its offset, so the set-aside box never outlives this step.
    world.moving_object_boxes[j] = placed_moving_object_box(object, current.map_object, state.offset);
    world.moving_objects[j] = state;
  }

  // Group starts are applied after every mover has moved; the timers they set count down from the
  // next tick.
  if (activation == 0) return;
  for (std::size_t j = 0; j < world.moving_objects.size() && j < world.moving_object_boxes.size(); ++j) {
    const std::uint32_t index = world.moving_object_boxes[j].map_object;
    if (index >= map.map_objects.size()) continue;
    const std::int32_t group = map.map_objects[index].group_index;
    // Here the bit tested is the mover's own group index, and indices outside 0..31 are never
    // started.
    if (group < 0 || group >= 32 || (activation >> group & 1u) == 0) continue;
    MovingObjectState& state = world.moving_objects[j];
    const bool resting = state.state == MovingObjectPhase::closed || state.state == MovingObjectPhase::open;
    // Only resting movers with no timer running get the delay, so movers already moving or
    // counting down are left alone.
    if (resting && state.timer == 0) state.timer = kMoverDelay;
  }
}

}  // namespace vb
