/*
 * Builds in memory the loaded level and world states that frame-building tests draw. attach_map
 * gives a LoadedLevel the map's objects and polygons and builds both search trees over them.
 * fill_pool fills an effect pool with placed copies of one record. make_busy_frame_scene uses both
 * to set up a generated level, an entities description and a crowded current state, then derives
 * three more states from it by a small step of motion. The level holds the same entities
 * description object as the scene.
 */
#pragma once

// Loaded levels and world states built in memory for the frame builder's tests and benchmark.
// Inline: the test-support library itself does not link the level and world libraries.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/game_params.h"
#include "game_files/level_builder.h"
#include "level/bbox_tree_builders.h"
#include "level/loaded_level.h"
#include "session/camera_controller_state.h"
#include "session/settings.h"
#include "support/generated_level.h"
#include "world_state/world_state.h"

namespace vb::test {

// Gives the level the map's objects and polygons, with both trees over them: the polygon tree
// over the drawn polygons, the map object tree over every object.
template <class Adjust>
void attach_map(LoadedLevel& level, const LevelBuilder& map, Adjust&& adjust_objects) {
  auto zvox = std::make_shared<ZvoxAnt>(map.zvox());
  // This runs before either tree is built, so both trees index the adjusted objects.
  adjust_objects(zvox->objects);
  auto zmap = std::make_shared<ZmapAnt>(map.zmap());
  auto polygon_tree = std::make_shared<PolygonTree>();
  // Only the ids that polygon_tree_ids picks out go into the polygon tree.
  std::vector<std::uint32_t> ids = polygon_tree_ids(map);
  build_polygon_tree(*polygon_tree, ids, zvox->objects, zmap->polygons);
  auto object_tree = std::make_shared<MapBoxTree>();
  std::vector<std::uint16_t> objects;
  // The object tree takes every object index from 0 to size - 1, as 16-bit values.
  for (std::size_t i = 0; i < zvox->objects.size(); ++i) objects.push_back(static_cast<std::uint16_t>(i));
  build_map_box_tree(*object_tree, objects, zvox->objects);
  level.map_objects = zvox;
  level.polygons = zmap;
  level.polygon_tree = polygon_tree;
  level.object_tree = object_tree;
}
// Leaves the objects as the builder made them.
inline void attach_map(LoadedLevel& level, const LevelBuilder& map) {
  attach_map(level, map, [](std::vector<MapObject>&) {});
}

// Allocates copies of `record` until the pool is full, each at its own point near `at`.
template <class Record, std::size_t N, class Place>
void fill_pool(SlotPool<Record, N>& pool, Record record, Place&& place) {
  // place edits the same record copy before each allocation, so a field it sets in one round
  // carries into later rounds unless it is set again; a place that does nothing, as for the flash
  // lights, gives N calls with the same record.
  for (std::uint32_t i = 0; i < N; ++i) {
    place(record, i);
    allocate_pool_slot(pool, record);
  }
}

// A busy level: a grid of generated rooms, `actor_count` actors with lights, second models and
// flames, every effect pool and decal ring full, moving doors, the flashlight on and the ring
// of birds up; and the three extra states of extrapolation, moved a little.
struct BusyFrameScene {
  GameParams params;
  // This is created with the scene and shared with level.entities in make_busy_frame_scene.
  std::shared_ptr<EntitiesDescription> entities = std::make_shared<EntitiesDescription>();
  LoadedLevel level;
  // current is the base state; previous, former and extrapolated are copies of it moved by -1, 0.1
  // and 1.
  WorldState current;
  WorldState previous;
  WorldState extrapolated;
  WorldState former;
  Settings settings;
  CameraControllerState camera;
};

inline BusyFrameScene make_busy_frame_scene(std::uint32_t actor_count) {
  constexpr std::uint32_t kRooms = 8;
  BusyFrameScene scene;
  std::vector<std::uint32_t> doors;
  // doors receives the map-object indices of the doors, which are used below to build the
  // moving-object boxes.
  LevelBuilder map = generated_level(kRooms, kRooms, &doors);
  attach_map(scene.level, map);
  scene.level.level_index = 1;
  scene.level.entities = scene.entities;
  // These are the same eight names, M0.ANI to M7.ANI, as the animation files below.
  for (std::uint32_t i = 0; i < 8; ++i) scene.level.level_models.push_back({copy_upper_file_name("M" + std::to_string(i) + ".ANI"), 0});

  EntitiesDescription& e = *scene.entities;
  for (std::uint32_t i = 0; i < 8; ++i) e.animation_files.push_back({copy_upper_file_name("M" + std::to_string(i) + ".ANI"), -1});
  e.numer_animacji_ptak = 6;
  e.numer_animacji_szczur = 7;
  // Description 0 has actor type 2 and the rest have type 1; description 3 uses animacja_owad and
  // the others animacja_naprzod; the animation parts differ only in their first value, d.
  for (std::uint32_t d = 0; d < 4; ++d) {
    ActorDescription description;
    description.actor_type = d == 0 ? 2 : 1;
    description.health = 100;
    description.flags = 1;
    ActorOperation op;
    op.animation_kind = d == 3 ? AnimationKind::animacja_owad : AnimationKind::animacja_naprzod;
    op.zabron_podnoszenia = 1;
    op.animation = AnimationPart{d, 0, 4, 0, 0, -32, 16, 16, 32, 0, 0, 0};
    op.directional_animation = AnimationPart{4, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 128};
    op.light = {1, LightPart{8, 0, -16, 0, 3, 40, 100000}};
    op.fading_bulb = {1, FadingBulbPart{{0, 100000, 0, 5, -20}}};
    description.operations.push_back(op);
    e.actors.push_back(description);
  }
  for (const auto& [type, view_model, model_value] :
       {std::tuple{ToolType::kick, 0u, 0}, std::tuple{ToolType::bron_a, 1u, 2005}, std::tuple{ToolType::bron_b, 2u, 12}}) {
    ToolDescription tool;
    tool.typ_przedmiotu = type;
    tool.animacja = view_model;
    tool.obraz = model_value;
    tool.swiatlo_w_locie = {2, 40};
    // Each type's index is taken before its tool is pushed, so kick, bron_a and bron_b get 0, 1
    // and 2.
    e.first_tool_by_type[static_cast<std::size_t>(type)] = static_cast<std::int32_t>(e.tools.size());
    e.tools.push_back(tool);
  }

  const float room = static_cast<float>(kGeneratedRoomSize);
  const float extent = room * kRooms;
  // Keeps each coordinate in [20, extent - 20): index 0 lands at (40, 40), and index 1 at (77, 93)
  // while extent - 40 exceeds 73; z is the room height minus 40.
  const auto spot = [&](std::uint32_t i) {
    return Vec3{std::fmod(37.0f * static_cast<float>(i) + 20.0f, extent - 40.0f) + 20.0f,
                std::fmod(53.0f * static_cast<float>(i) + 20.0f, extent - 40.0f) + 20.0f,
                static_cast<float>(kGeneratedRoomHeight) - 40.0f};
  };
  WorldState& s = scene.current;
  s = make_level_world_state(2);
  s.tick = 5000;
  // The player starts at the centre of the first room's square.
  s.player.position = {room * 0.5f, room * 0.5f, static_cast<float>(kGeneratedRoomHeight)};
  s.player.weapon_slot = ToolType::bron_a;
  s.player.flashlight_on = 1;
  s.player.damage_flash = 4;
  s.sky_shots = 64;
  for (std::uint32_t i = 0; i < actor_count; ++i) {
    ActorState actor;
    actor.active = 1;
    actor.description = i % 4;
    actor.position = spot(i);
    actor.yaw = 0.1f * static_cast<float>(i);
    actor.health = 60;
    actor.operation_ticks = i;
    actor.frame = i % 3;
    actor.next_frame = i % 3 + 1;
    // The box is pushed right after its index is taken, so actor i and box i pair up; each box is
    // 32 wide in x and y and runs from z - 64 to the actor's z.
    actor.box_index = static_cast<std::uint32_t>(s.entity_boxes.size());
    s.entity_boxes.push_back(EntityBox{vector_math::sub(actor.position, Vec3{16, 16, 64}),
                                       vector_math::add(actor.position, Vec3{16, 16, 0}), i});
    s.actors.push_back(actor);
  }
  const auto near = [&](auto& record, std::uint32_t i) { record.position = spot(i); };
  fill_pool(s.projectiles, Projectile{1, kPlayerOwner, 0, {}, {4, 8, 1}}, [&](Projectile& p, std::uint32_t i) {
    p.position = spot(i);
    // Projectiles alternate between tools 1 and 2.
    p.tool = 1 + i % 2;
  });
  // Flames cycle their owner through the actors; with no actors they belong to the player, which
  // also keeps i % 0 from being evaluated.
  fill_pool(s.flames, Flame{0, 10, {2, 0, -10}}, [&](Flame& f, std::uint32_t i) { f.owner = actor_count == 0 ? kPlayerOwner : i % actor_count; });
  fill_pool(s.flash_lights, FlashLight{kPlayerOwner, {0, 16, 0}, 10, 4, 1}, [](FlashLight&, std::uint32_t) {});
  fill_pool(s.muzzle_flashes, MuzzleFlash{20, kPlayerOwner, {0, 16, 0}, 24, 1},
            [&](MuzzleFlash& m, std::uint32_t i) { m.light_id = i % 30; });
  fill_pool(s.smoke_puffs, Particle{{}, {0, 0, -1}, 5}, near);
  fill_pool(s.broken_surfaces, BrokenSurface{{}, 0, 0, 30}, near);
  fill_pool(s.sparks, Particle{{}, {1, 0, 0}, 3}, near);
  fill_pool(s.impact_puffs, ImpactPuff{1, {}, 7}, near);
  fill_pool(s.debris, Debris{{}, {}, 40, 0}, near);
  fill_pool(s.stuck_effects, StuckEffect{{}, kNoIndex, {}, 10}, near);
  // Swirl puffs get their spot in drawn instead of position.
  fill_pool(s.swirl_puffs, SwirlPuff{1, {}, {}, {}, 0, 20}, [&](SwirlPuff& p, std::uint32_t i) { p.drawn = spot(i); });
  fill_pool(s.trail_puffs, TrailPuff{1, {}, 4}, [&](TrailPuff& p, std::uint32_t i) {
    p.position = spot(i);
    p.kind = 1 + i % 3;
  });
  fill_pool(s.bubbles, PointParticle{{}, 8}, near);
  fill_pool(s.droplets, Particle{{}, {0, 0, 3}, 6}, near);
  fill_pool(s.ripples, PointParticle{{}, 2}, near);
  fill_pool(s.blood_drops, Particle{{}, {0, 0, 2}, 9}, near);
  fill_pool(s.explosions, Explosion{{}, 512, 6, 4}, near);
  fill_pool(s.birds, Bird{{}, 1.0f, 0, 0, 5, 3}, near);
  fill_pool(s.rats, Rat{{}, 2.0f, {}, 0, 0, 0}, near);
  for (std::uint32_t i = 0; i < 64; ++i) {
    // The wall marks alternate between 0 and kNoIndex in their last field, while the blood marks
    // all use kNoIndex.
    push_ring_record(s.wall_marks, WallMark{spot(i), 0, 0, i % 2 == 0 ? 0 : kNoIndex});
    push_ring_record(s.blood_marks, WallMark{spot(i), 0, 0, kNoIndex});
  }
  // The 32 footprints alternate their last field between 0 and 1.
  for (std::uint32_t i = 0; i < 32; ++i) push_ring_record(s.footprints, Footprint{spot(i), 0, static_cast<std::uint8_t>(i & 1)});
  const std::vector<MapObject>& objects = scene.level.map_objects->objects;
  // Each door gets a default state and a box spanning its map box's centre ± half extent, tagged
  // with the door's object index; both vectors grow together, so their entries pair by index.
  for (const std::uint32_t door : doors) {
    const MapObject& object = objects[door];
    const Vec3 centre{static_cast<float>(object.box.centre[0]), static_cast<float>(object.box.centre[1]),
                      static_cast<float>(object.box.centre[2])};
    const Vec3 half{static_cast<float>(object.box.half_extent[0]), static_cast<float>(object.box.half_extent[1]),
                    static_cast<float>(object.box.half_extent[2])};
    s.moving_objects.push_back(MovingObjectState{});
    s.moving_object_boxes.push_back(MovingObjectBox{vector_math::sub(centre, half), vector_math::add(centre, half), door});
  }
  // The mask is sized to the level's polygon count.
  s.disabled_polygons = make_disabled_polygon_mask(scene.level.polygons->polygons.size());

  // One tick of motion: the previous state, the former extrapolation and the extrapolation.
  const auto moved = [](WorldState state, float by) {
    // The state arrives by value and the changed copy is returned, so s stays as it is: actors and
    // sparks move by in x, smoke puffs and door boxes move -by in z, and projectiles move 8 * by
    // in y.
    state.tick += 1;
    for (ActorState& actor : state.actors) actor.position[0] += by;
    for (auto& slot : state.smoke_puffs.slots) slot.record.position[2] -= by;
    for (auto& slot : state.sparks.slots) slot.record.position[0] += by;
    for (auto& slot : state.projectiles.slots) slot.record.position[1] += 8 * by;
    for (MovingObjectBox& box : state.moving_object_boxes) {
      box.min[2] -= by;
      box.max[2] -= by;
    }
    return state;
  };
  // Actors end up at x - 1, x + 0.1 and x + 1, and projectiles at y - 8, y + 0.8 and y + 8.
  scene.previous = moved(s, -1);
  scene.former = moved(s, 0.1f);
  scene.extrapolated = moved(s, 1);
  scene.camera.yaw = 0.7f;
  scene.camera.pitch = 0.1f;
  return scene;
}

}  // namespace vb::test
