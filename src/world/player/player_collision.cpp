/*
 * Moves the player for one tick against the level and everything in it, and carries out what that
 * move sets off. move_player takes the player's entity box out of world.entity_boxes and lets
 * apply_velocity_friction set velocity and target position. Unless noclip is on, it then shoves
 * pushable actors, sweeps the box from the old position to the target, and uses the sweep's
 * contacts for footsteps, velocity, friction and landing damage. Crouching, the box's return,
 * liquid entry and projectiles struck by the move follow, in that order; collide_point_with_pool
 * serves the shoved actors too.
 */
#include "world/player/player_collision.h"

#include <algorithm>
#include <cstddef>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "level/box_movement.h"
#include "level/box_sweep.h"
#include "level/level_polygons.h"
#include "level/map_box_query.h"
#include "level/ray_queries.h"
#include "level/sweep_plane_caches.h"
#include "world/effects/sound_events.h"
#include "world/entity_boxes.h"
#include "world/player/player_movement.h"
#include "world/surface_lookup.h"

namespace vb {

using namespace vector_math;

namespace {

constexpr float kStride = 128.0f;           // walked per footstep
constexpr float kCrouchDrop = 32.5f;        // the top of the box comes down this far crouched
constexpr float kCrouchRate = 0.13333334f;  // per tick: fully crouched in 8 ticks
// The distance the box is swept toward negative z, the way the eye lies from the feet, to find
// room before standing up a step.
constexpr float kStandUpProbe = 4.4583335f;
// Entering a liquid cuts the speed to this.
constexpr float kWaterEntrySpeed = 17.2f;
// Negative z points the way the eye lies from the feet, so this lifts the player out.
constexpr float kClimbOutSpeed = -15.0f;
constexpr float kWedgeCosine = -0.70710677f;

// Where a pushed box waits while it moves, so that it does not stop itself.
constexpr EntityBox kAsideBox{{10000, 10000, 10000}, {10001, 10001, 10001}, 0};

// What a box moves among, with the level's planes for it when it has them.
BoxMoveWorld move_world(const LoadedLevel& level, const WorldState& world, const Box3& box) {
  return BoxMoveWorld{level_polygon_tree(level), level_polygons(level), world.disabled_polygons,
                      world.moving_object_boxes, world.entity_boxes, level_plane_cache(level, box)};
}

// Moves a box given relative to a position into world coordinates.
Box3 offset_box(const Box3& box, const Vec3& at) {
  return Box3{box.min_x + at[0], box.min_y + at[1], box.min_z + at[2],
              box.max_x + at[0], box.max_y + at[1], box.max_z + at[2]};
}

void play_role(const SoundDescriptions& sounds, SoundRole role, PlayerState& player) {
  play_sound_on_channel(static_cast<std::uint32_t>(sounds.role(role)), player.sound_slots);
}

bool pushable(const EntitiesDescription& entities, const ActorState& actor) {
  if (actor.active == 0 || actor.description >= entities.actors.size()) return false;
  const OptionalGroup<std::uint32_t, 4>& parameters = entities.actors[actor.description].param_akt;
  // An actor is pushable only when active, described, with param_akt present and its fourth value
  // nonzero.
  return parameters.present == 1 && parameters.values[3] != 0;
}

// The player's move shoves each pushable actor in his way by about half the part of the step
// that goes into it, as far as the actor itself can slide.
void push_actors(const LoadedLevel& level, WorldState& world, const Vec3& old, const Box3& player_box) {
  const Vec3& now = world.player.position;
  // Half the horizontal move; the vertical part never pushes.
  const Vec3 d{(now[0] - old[0]) * 0.5f, (now[1] - old[1]) * 0.5f, 0.0f};
  if (is_zero(d)) return;
  const EntitiesDescription& entities = *level.entities;
  for (std::uint32_t i = 0; i < world.actors.size(); ++i) {
    ActorState& actor = world.actors[i];
    if (!pushable(entities, actor) || actor.box_index >= world.entity_boxes.size()) continue;
    const EntityBox before = world.entity_boxes[actor.box_index];
    // The actor's box grown by the player's box, so the player's origin entering it means the two
    // boxes begin to overlap.
    const Box3 grown{before.min[0] - player_box.max_x, before.min[1] - player_box.max_y,
                     before.min[2] - player_box.max_z, before.max[0] - player_box.min_x,
                     before.max[1] - player_box.min_y, before.max[2] - player_box.min_z};
    const RayBoxHit hit = ray_box_intersect(old, d, grown);
    // The box must be met within the span from old to old plus d, and must not lie wholly behind
    // old.
    if (!hit.hit || !(hit.entry <= 1) || !(hit.exit >= 0)) continue;
    const float normal_length = f32_sqrt(dot(hit.entry_normal, hit.entry_normal));
    if (normal_length == 0) continue;
    // The entry normal turned round and made unit, pointing from the player into the actor.
    const Vec3 n = scale(hit.entry_normal, -1.0f / normal_length);
    // The part of d left after the entry.
    const Vec3 m = scale(d, 1 - hit.entry);
    const float p = dot(n, m);
    const float m_length = f32_sqrt(dot(m, m));
    if (p <= 0 || m_length == 0) continue;
    const Vec3 along = scale(n, p);
    // The push keeps m's part along n and shrinks the sideways part by p over m's length: n = (1,
    // 0, 0) and m = (3, 4, 0) give p = 3 and a push of (3, 2.4, 0).
    const Vec3 push = add(along, scale(sub(m, along), p / m_length));

    // Set before the slide so that the actor's own box does not block it; the moved box replaces
    // it below.
    world.entity_boxes[actor.box_index] = kAsideBox;
    const Box3 box = make_box(before.min, before.max);
    // Sliding from the origin with the relative box makes the result the displacement itself.
    const Vec3 r = slide_box_against_level(move_world(level, world, box), box, Vec3{}, push).position;
    actor.position = add(actor.position, r);
    const Box3 moved = offset_box(box, r);
    world.entity_boxes[actor.box_index] =
        EntityBox{{moved.min_x, moved.min_y, moved.min_z}, {moved.max_x, moved.max_y, moved.max_z}, before.owner};
    // The moved box is already in world coordinates, as the old position passed is zero;
    // projectiles it swept through count as hits on this actor.
    collide_point_with_pool(Vec3{}, r, moved, i, world.projectiles, world.hits);
  }
}

// One footstep per 128 units walked on ground: alternate step sounds, and footprints on
// surfaces that take them, beside the spot the motion step aimed at.
void take_footsteps(const GameResources& resources, const LoadedLevel& level, const BoxMoveResult& sweep,
                    const Vec3& old, WorldState& world) {
  PlayerState& player = world.player;
  const float dx = sweep.position[0] - old[0];
  const float dy = sweep.position[1] - old[1];
  const float s = f32_sqrt(dx * dx + dy * dy);
  std::uint32_t k = 0;
  // Finds the first walkable contact that names a polygon; its surface gives the sounds and
  // footprints.
  while (k < sweep.contact_count &&
         ((sweep.walkable_mask >> k & 1u) == 0 || sweep.contacts[k].polygon == kNoContactIndex)) {
    ++k;
  }
  const float a = player.step_distance;
  // The distance is counted even when no contact names a polygon, and it is never reset here, so
  // strides carry over between ticks.
  player.step_distance = a + s;
  if (k == sweep.contact_count) return;
  const MaterialProperty& surface = lookup_surface(resources, level, sweep.contacts[k].polygon);
  // One footstep for each multiple of 128 crossed: from 250, walking 20 gives first 1 and end 2,
  // one step with index 1, the right foot.
  const std::int64_t first = saturating_f32_to_i32(f32_floor(a / kStride));
  const std::int64_t end = saturating_f32_to_i32(f32_floor((a + s) / kStride));
  const float c = f32_cos(player.yaw);
  const float sn = f32_sin(player.yaw);
  for (std::int64_t i = first; i < end; ++i) {
    const std::uint8_t foot = (i & 1) != 0 ? 1 : 0;
    // Step sounds take any sound byte, not only those below 128.
    const std::uint32_t step = foot != 0 ? surface.glos_stopa_prawa : surface.glos_stopa_lewa;
    if (step < kEventSoundLimit) {
      start_sound_on_slots(static_cast<std::uint8_t>(step), player.sound_slots);
    }
    // A negative slady_stop means the surface takes no footprints; the sound has already played.
    if (surface.slady_stop < 0) continue;
    const float side = foot != 0 ? 4.0f : -4.0f;
    const Vec3& at = player.position;
    push_ring_record(world.footprints,
                     Footprint{{at[0] + side * c, at[1] + side * sn, at[2]}, player.yaw, foot});
  }
}

// The walls of a crease: both facing up or level, at least one of them up, their horizontal
// parts more than 135 degrees apart.
bool walls_face_each_other(const Vec3& a, const Vec3& b) {
  if (a[2] > 0 || b[2] > 0 || (a[2] == 0 && b[2] == 0)) return false;
  const float la = f32_sqrt(a[0] * a[0] + a[1] * a[1]);
  const float lb = f32_sqrt(b[0] * b[0] + b[1] * b[1]);
  if (la == 0 || lb == 0) return false;
  return (a[0] * b[0] + a[1] * b[1]) / (la * lb) < kWedgeCosine;
}

// The contacts take the velocity's part into them away and give the ground's friction; a
// player wedged between two steep slopes stands as on ground.
float apply_contacts(const GameResources& resources, const LoadedLevel& level, const BoxMoveResult& sweep,
                     PlayerState& player) {
  float friction = 0;
  Vec3& v = player.velocity;
  for (std::uint32_t k = 0; k < sweep.contact_count; ++k) {
    const Vec3& n = sweep.contacts[k].normal;
    const float into = dot(v, n);
    if (into < 0) {
      const float nn = dot(n, n);
      // Takes away the velocity's component along the normal, which need not be of unit length.
      v = Vec3{v[0] - n[0] * into / nn, v[1] - n[1] * into / nn, v[2] - n[2] * into / nn};
    }
    // Only walkable contacts that aren't vertical give friction.
    if ((sweep.walkable_mask >> k & 1u) != 0 && n[2] != 0) {
      // r is 1 over the cosine of the slope and friction grows with its cube: a 45 degree slope, n
      // = (1, 0, -1), gives r of about 1.41 and grip times about 2.83.
      const float r = f32_sqrt(dot(n, n)) / f32_abs(n[2]);
      const auto grip = static_cast<float>(lookup_surface(resources, level, sweep.contacts[k].polygon).boh_krok_tarcie);
      friction = std::max(friction, grip * (r * r * r));
    }
  }
  // The wedge test only runs when no contact is walkable.
  if (sweep.walkable_mask != 0) return friction;
  for (std::uint32_t i = 0; i < sweep.contact_count; ++i) {
    for (std::uint32_t j = i + 1; j < sweep.contact_count; ++j) {
      if (!walls_face_each_other(sweep.contacts[i].normal, sweep.contacts[j].normal)) continue;
      player.on_ground = 1;
      // Positive z points toward the feet, so only falling is stopped.
      if (v[2] > 0) v[2] = 0;
      for (const std::uint32_t c : {i, j}) {
        const auto grip = static_cast<float>(lookup_surface(resources, level, sweep.contacts[c].polygon).boh_krok_tarcie);
        friction = std::max(friction, grip);
      }
    }
  }
  return friction;
}

// A fall stopped on ground: a thud from a stop of 19 units per tick, damage from about 29.
void land(const SoundDescriptions& sounds, float stop, PlayerState& player) {
  if (stop < -19) play_role(sounds, SoundRole::boh_upadek, player);
  // The damage is zero down to a stop of about -29.2: a stop of -30 gives floor(144 - 140) = 4,
  // one of -40 gives 52.
  const std::int32_t damage = saturating_f32_to_i32(f32_floor(-4.8f * stop - 140.0f));
  if (damage <= 0 || player.invulnerable != 0) return;
  const std::int32_t before = player.health;
  const std::int32_t taken = std::min(before, damage);
  // Nothing is taken from a player at 0 health.
  if (taken <= 0) return;
  player.health -= taken;
  player.damage_flash += static_cast<float>(taken);
  // The death sound when the hit was at least the health left.
  play_role(sounds, damage >= before ? SoundRole::boh_umiera : SoundRole::boh_rana, player);
}

bool in_liquid_at(const LoadedLevel& level, const Vec3& point) {
  bool inside = false;
  map_box_contains_point(level_map_box_tree(level), 0, point, level_polygons(level).map_objects, inside);
  return inside;
}

void test_liquids(const SoundDescriptions& sounds, const LoadedLevel& level, const BoxMoveResult& sweep,
                  const Vec3& centre, float vertical_input, PlayerState& player) {
  const bool inside = in_liquid_at(level, centre);
  Vec3& v = player.velocity;
  if (inside && player.in_liquid == 0) {
    const float speed = f32_sqrt(dot(v, v));
    // A speed above 17.2 is scaled down to it, direction kept.
    if (speed > kWaterEntrySpeed) v = scale(v, kWaterEntrySpeed / speed);
    play_role(sounds, SoundRole::boh_do_wody, player);
  } else if (!inside && player.in_liquid != 0) {
    play_role(sounds, SoundRole::boh_z_wody, player);
  }
  player.in_liquid = inside ? 1 : 0;
  // Climbing out needs the centre in liquid, no ground, some contact, and vertical input below 0.
  if (!inside || player.on_ground != 0 || sweep.contact_count == 0 || !(vertical_input < 0)) return;
  bool at_wall = false;
  // A wall here is any contact whose normal has no z part.
  for (std::uint32_t k = 0; k < sweep.contact_count; ++k) at_wall = at_wall || sweep.contacts[k].normal[2] == 0;
  // Swimming up against a wall whose top is out of the liquid climbs out.
  if (at_wall && !in_liquid_at(level, Vec3{centre[0], centre[1], centre[2] - 4.0f})) v[2] = kClimbOutSpeed;
}

}  // namespace

void collide_point_with_pool(const Vec3& old_position, const Vec3& new_position, const Box3& box,
                             std::uint32_t mover, ProjectilePool& projectiles, std::vector<ImpactRecord>& hits) {
  // A mover that stayed put hits nothing.
  if (old_position == new_position) return;
  const Box3 placed = offset_box(box, old_position);
  // Each projectile's ray runs along the mover's move reversed, against the box at the old
  // position, which tests the motion relative to the projectile.
  const Vec3 against = sub(old_position, new_position);
  for_each_live_slot(projectiles, [&](std::uint32_t slot, Projectile& projectile) {
    // A mover is never hit by its own shots.
    if (projectile.shooter == mover) return;
    const RayBoxHit hit = ray_box_intersect(projectile.position, against, placed);
    if (!hit.hit || !(hit.entry < 1) || !(hit.exit > 0)) return;
    hits.push_back(ImpactRecord{projectile.tool, projectile.position, projectile.velocity, kNoIndex, kNoIndex, mover,
                                projectile.shooter});
    free_pool_slot(projectiles, slot);
  });
}

void move_player(const GameResources& resources, const LoadedLevel& level, const PlayerCommand& command,
                 WorldState& world) {
  PlayerState& player = world.player;
  player.yaw = command.yaw;
  const std::uint32_t box_index = player.box_index;
  // The box is taken out before anything sweeps, so the player does not collide with his own box;
  // kNoIndex marks it gone until add_player_entity_box.
  player.box_index = kNoIndex;
  remove_entity_box(world, box_index);

  const Vec3 old = player.position;
  const bool alive = player.health != 0;
  // A dead player gets no input, nor jump or run.
  const MovementInput movement =
      alive ? MovementInput{command.forward, command.strafe, command.vertical} : MovementInput{};
  apply_velocity_friction(resources, player, movement, alive && command.move_up != 0, alive && command.run != 0);
  // With noclip on, the move stays as apply_velocity_friction left it and the player gets no
  // entity box back this tick.
  if (player.noclip != 0) return;

  const SoundDescriptions& sounds = *resources.sound_descriptions;
  const EntitiesDescription& entities = *level.entities;
  const Box3 box = player_box_relative(entities, player.crouch);
  // Actors are pushed before the sweep, so the sweep meets their boxes where they now are.
  push_actors(level, world, old, box);
  const BoxMoveResult sweep = sweep_box_against_level(move_world(level, world, box), box, old, player.position);
  if (sweep.walkable_mask != 0) take_footsteps(resources, level, sweep, old, world);
  // A negative sweep.step raises crouch by its size over 32.5: a step of -13 adds 0.4, capped at
  // 1.
  if (sweep.step < 0) player.crouch = std::min(player.crouch + (-sweep.step / kCrouchDrop), 1.0f);

  player.position = sweep.position;
  player.on_ground = sweep.walkable_mask != 0 ? 1 : 0;
  // The vertical velocity before the contacts; its change is the stop that land judges.
  const float z0 = player.velocity[2];
  player.friction = apply_contacts(resources, level, sweep, player);
  if (sweep.walkable_mask != 0) land(sounds, player.velocity[2] - z0, player);

  if (command.move_down == 1) {
    player.crouch = std::min(player.crouch + kCrouchRate, 1.0f);
  } else if (player.health != 0 && player.crouch > 0) {
    // Standing up only goes ahead when a sweep of the current box 4.46 units toward the head meets
    // nothing.
    const SweepContact up = sweep_box_contacts(level, world.disabled_polygons, world.moving_object_boxes,
                                               world.entity_boxes, player_box_relative(entities, player.crouch),
                                               player.position, Vec3{0, 0, -kStandUpProbe});
    if (up.fraction >= 1) player.crouch = std::max(player.crouch - kCrouchRate, 0.0f);
  }
  // The box goes back in at the crouch just set.
  add_player_entity_box(entities, world);

  // The liquid test uses the centre of the box at the crouch the tick started with.
  test_liquids(sounds, level, sweep, add(player.position, box_centre(box)), movement.vertical, player);
  // Projectiles are tested with the box at the new crouch, placed at the old position.
  collide_point_with_pool(old, player.position, player_box_relative(entities, player.crouch), kPlayerOwner,
                          world.projectiles, world.hits);
}

}  // namespace vb
