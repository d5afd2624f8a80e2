// A scripted session on a synthetic level, its frames dumped as text and compared with a
// reviewed golden file. The world states are written out here directly: a few ticks of a
// short scene, with extrapolation, then the player's death.

#include <gtest/gtest.h>

#include "data/game_data_loader.h"
#include "frame_dump.h"
#include "game_files/entities_writer.h"
#include "game_files/level_builder.h"
#include "level/level_loading.h"
#include "scene/frame_builder.h"
#include "support/game_filesystem_setup.h"
#include "support/golden_file.h"

namespace vb {
namespace {

using test::EntitiesWriter;

std::string scene_entities() {
  EntitiesWriter w;
  w.plik_anim("hero.ani", 0, 0).plik_anim("enemy.ani", 1, 0).plik_anim("kick.ani", 2, 0);
  w.plik_anim("gun.ani", 3, 0).plik_anim("bird.ani", 4, 0).plik_anim("rat.ani", 5, 0);
  w.plik_anim("rocket.ani", 6, 0).plik_anim("turret.ani", 7, 0);
  // 4 and 5 are the zero-based positions of bird.ani and rat.ani in the order the files are
  // written above.
  w.top({"numer_animacji_ptak", "=", 4}).top({"numer_animacji_szczur", "=", 5});
  // Actor descriptions are numbered in writing order: 0 is this one, 1 the enemy below and 2 the
  // barrel.
  w.aktor({0, 100, 0, 0, 0, 0}).operacja(0);
  w.part("animacja_naprzod").line({"anim_nr", 0, "start", 0, "liczba_obr", 1});
  // An enemy with wound skins, a turret, a fading light and a bulb; its second operation is
  // a swarm of insects.
  w.aktor({1, 50, 0, 1, 0, 2}).operacja(0);
  w.part("zabron_podnoszenia");
  w.part("animacja_naprzod").line({"anim_nr", 1, "start", 0, "liczba_obr", 4}).line({"add_x", 0, "add_y", 0, "add_z", -32});
  w.line({"szer_x", 16, "szer_y", 16, "szer_z", 32});
  w.part("animacja_kierunkowa").line({"anim_nr", 7, "start", 0, "liczba_obr", 2}).line({"kierunek", 256});
  w.part("swiatlo").line({"wspx", 8}).line({"czas", 0}).line({"kolor", 3}).line({"moc", 40}).line({"delta", 100});
  w.part("zarowka_gasnaca").line({"parametry", 0, 1000, 0, 5, -20});
  w.operacja(1);
  w.part("animacja_owad").line({"anim_nr", 1, "start", 0, "liczba_obr", 1});
  // A barrel that rolls.
  w.aktor({2, 20, 0, 0, 0, 1}).operacja(0);
  w.part("animacja_beczki").line({"anim_nr", 1, "start", 0, "liczba_obr", 1}).line({"szer_x", 12, "szer_y", 10});
  w.narzedzie(0).line({"typ_przedmiotu", "-1"}).line({"animacja", 2});
  w.narzedzie(1).line({"typ_przedmiotu", "BRON_A"}).line({"animacja", 3}).line({"obraz", 2006});
  w.line({"swiatlo_w_locie", 2, 48});
  w.narzedzie(2).line({"typ_przedmiotu", "POCISK_A"}).line({"obraz", 12});
  return w.text();
}

test::LevelBuilder scene_map() {
  test::LevelBuilder map = test::sample_level();  // rooms A and B with a door (object 5) between
  // An extra object with two lights is added on top of the sample level.
  map.begin_object({560, 40, 0}, {660, 140, 100});
  map.add_light({0, 0, 0}, 2);
  map.add_light({20, 0, 0}, 3 | (7 << 3));
  return map;
}

struct Scene {
  test::GameDirectoryBuilder game;
  std::shared_ptr<GameDataLoader> loader;
  std::optional<LoadedLevel> level;
  GameParams params;

  Scene() {
    // Both the plain sample level and the scene map are packed into the archive with the entity
    // text.
    const test::LevelGameFiles files = test::level_game_files({{test::sample_level(), ""}, {scene_map(), ""}});
    game.archived("ICE.STD", files.ice_std).archived("ZINF.STD", scene_entities());
    for (const test::HalEntry& entry : files.map_files) game.archived(entry);
    game.write_archive();
    loader = create_game_data_loader(std::make_shared<GameFilesystem>(test::open_quiet_filesystem(game)),
                                     std::make_shared<ConsoleLog>());
    test::CapturedStdout quiet;
    load_level(*loader, level, 1);
    // Colour slot 3 is the one the enemy's light part and the map's second light use.
    params.light_colours[3] = {1, 2, 3};
  }
};

ActorState actor(std::uint32_t description, std::uint32_t operation, const Vec3& position, float yaw) {
  ActorState a;
  a.active = 1;
  a.description = description;
  a.operation = operation;
  a.position = position;
  a.yaw = yaw;
  a.health = 30;
  return a;
}

// The current state of the scene at its first tick.
WorldState scene_state(std::size_t polygon_count) {
  WorldState s = make_level_world_state(2);
  // The tick is fixed, so every tick-dependent animation in the dump comes out the same on every
  // run.
  s.tick = 4200;
  PlayerState& p = s.player;
  p.position = {200, 256, 256};
  p.health = 100;
  p.weapon_slot = ToolType::bron_a;
  p.weapon_use = ToolUseState{0.5f, 0, 0, 3, 4, std::nullopt};
  p.kick_use = ToolUseState{0, 0, 0, 1, 1, std::nullopt};
  p.weapon_switch_timer = 9;
  p.flashlight_on = 1;
  p.acid_suit_on = 1;
  p.damage_flash = 10;

  // These are the enemy running operation 0, the barrel, and the enemy running operation 1, the
  // insect swarm.
  s.actors = {actor(1, 0, {700, 256, 256}, 3.0f), actor(2, 0, {300, 100, 256}, 0.5f),
              actor(1, 1, {400, 400, 200}, 0)};
  s.actors[0].operation_ticks = 20;
  s.actors[0].frame = 1;
  s.actors[0].next_frame = 2;
  s.actors[0].directional_frame = 0;
  s.actors[0].directional_next_frame = 1;
  s.actors[0].box_index = 0;
  s.actors[0].sees_target = 1;
  s.actors[0].alerted = 1;
  s.actors[0].target = kPlayerOwner;
  s.actors[0].item_goal = 1;
  s.actors[2].operation_ticks = 30;
  // The first box spans ±16 about actor 0's x and y, and the second ±12 about the player's. Each
  // box's last field is the owner it belongs to.
  s.entity_boxes = {EntityBox{{684, 240, 192}, {716, 272, 256}, 0}, EntityBox{{188, 244, 200}, {212, 268, 256}, kPlayerOwner}};

  allocate_pool_slot(s.projectiles, Projectile{1, kPlayerOwner, 2, {220, 300, 220}, {0, 24, -2}});
  allocate_pool_slot(s.projectiles, Projectile{2, 0, 5, {650, 256, 230}, {-30, 0, 0}});
  allocate_pool_slot(s.flames, Flame{0, 40, {0, 0, -20}});
  allocate_pool_slot(s.flames, Flame{1, 12, {4, 0, -8}});
  allocate_pool_slot(s.muzzle_flashes, MuzzleFlash{20, kPlayerOwner, {4, 20, 6}, 24, 1});
  allocate_pool_slot(s.muzzle_flashes, MuzzleFlash{3, 0, {0, 16, -30}, 8, 0});
  allocate_pool_slot(s.flash_lights, FlashLight{kPlayerOwner, {0, 16, 0}, 12, 9, 2});
  allocate_pool_slot(s.smoke_puffs, Particle{{250, 200, 180}, {0, 0, -1}, 5});
  allocate_pool_slot(s.sparks, Particle{{260, 210, 200}, {2, 0, 0}, 3});
  allocate_pool_slot(s.impact_puffs, ImpactPuff{1, {440, 100, 120}, 7});
  allocate_pool_slot(s.debris, Debris{{300, 300, 250}, {0, 0, 1}, 40, 1});
  allocate_pool_slot(s.stuck_effects, StuckEffect{{512, 256, 200}, 0, {0, 0, -10}, 10});
  allocate_pool_slot(s.swirl_puffs, SwirlPuff{1, {100, 100, 100}, {102, 101, 99}, {}, 0, 20});
  allocate_pool_slot(s.trail_puffs, TrailPuff{2, {150, 150, 150}, 4});
  allocate_pool_slot(s.bubbles, PointParticle{{190, 430, 245}, 8});
  allocate_pool_slot(s.droplets, Particle{{195, 435, 230}, {0, 0, 3}, 6});
  allocate_pool_slot(s.ripples, PointParticle{{192, 432, 240}, 2});
  allocate_pool_slot(s.blood_drops, Particle{{690, 250, 230}, {0, 0, 2}, 9});
  allocate_pool_slot(s.explosions, Explosion{{800, 100, 200}, 256, 6, 4});
  allocate_pool_slot(s.broken_surfaces, BrokenSurface{{448, 100, 128}, 3, 9, 30});
  allocate_pool_slot(s.birds, Bird{{300, 420, 40}, 1.0f, 0, 0, 5, 0});
  allocate_pool_slot(s.birds, Bird{{320, 420, 30}, 1.5f, 0, 10, 5, 3});
  allocate_pool_slot(s.rats, Rat{{100, 460, 256}, 2.0f, {120, 470}, 0, 0, 0});
  // The first wall mark refers to moving box 0, so it is placed relative to that box. The second
  // has no box.
  push_ring_record(s.wall_marks, WallMark{{0, -20, 0}, 0, 1.5707964f, 0});
  push_ring_record(s.wall_marks, WallMark{{10, 0, 100}, 1, 0, kNoIndex});
  push_ring_record(s.footprints, Footprint{{210, 250, 256}, 0.2f, 1});
  push_ring_record(s.blood_marks, WallMark{{690, 256, 256}, 0, -1.5707964f, kNoIndex});
  s.moving_objects.resize(1);
  s.moving_object_boxes = {MovingObjectBox{{504, 192, 96}, {520, 320, 224}, 5}};
  // The mask is sized from the loaded level's polygon count, and then polygon 9 is disabled.
  s.disabled_polygons = make_disabled_polygon_mask(polygon_count);
  disable_polygon(s.disabled_polygons, 9);
  s.sky_shots = 70;
  return s;
}

// The same scene one tick later, as the world would roughly have moved it.
void advance(WorldState& s, float by) {
  // The tick always advances by one, while `by` scales only the positional changes.
  s.tick += 1;
  s.player.position[0] += 10 * by;
  s.actors[0].position[1] += 4 * by;
  s.actors[0].yaw += 0.5f * by;
  s.actors[1].position[1] += 6 * by;
  for (auto& slot : s.projectiles.slots) {
    for (int i = 0; i < 3; ++i) slot.record.position[i] += slot.record.velocity[i] * by;
  }
  s.smoke_puffs.slots[0].record.position[2] -= by;
  s.birds.slots[1].record.position[1] += 4 * by;
  // The bird's age rises by a whole tick whatever `by` is, as does the damage flash drop to 8
  // below.
  s.birds.slots[1].record.age += 1;
  s.moving_object_boxes[0].min[2] -= 8 * by;
  s.moving_object_boxes[0].max[2] -= 8 * by;
  s.player.damage_flash = 8;
}

TEST(FrameGolden, ScriptedSessionMatchesTheReviewedDump) {
  Scene scene;
  ASSERT_TRUE(scene.level.has_value());
  // The polygon count is read from the loaded level so that each state's disabled-polygon mask
  // matches it.
  const std::size_t polygons = scene.level->polygons->polygons.size();
  test::FrameDumper dumper;
  std::string text;
  Settings settings;
  CameraControllerState camera;
  camera.yaw = 0.3f;
  camera.pitch = 0.1f;
  // One frame and one scratch are reused by all three builds, so each build must fully overwrite
  // what the previous one left.
  FrameDescription frame;
  FrameBuildScratch scratch;
  const auto dump = [&](const char* title, const FrameWorldStates& states, float f) {
    build_frame_description(settings, camera, scene.params, &*scene.level, f, &states, frame, scratch);
    text += std::string("== ") + title + "\n" + dumper.dump(frame);
  };

  // Extrapolation off: the current state alone.
  const WorldState still = scene_state(polygons);
  // Only the current-state pointer is given, so this frame is built from a single state.
  dump("current state only", FrameWorldStates{&still}, 0.5f);

  // Extrapolation on: the state before the tick, the current one, its extrapolation and the
  // former one; the smoke puff's slot is reused in the extrapolation.
  WorldState previous = scene_state(polygons);
  WorldState current = previous;
  advance(current, 1);
  WorldState former = previous;
  // The former state is moved by 1.1 rather than 1, so it differs a little from the current one.
  advance(former, 1.1f);
  WorldState extrapolated = current;
  advance(extrapolated, 1);
  // The puff is freed and a new one at the origin with age 0 is allocated. The extrapolated pool
  // therefore holds a different particle than the current one.
  free_pool_slot(extrapolated.smoke_puffs, 0);
  allocate_pool_slot(extrapolated.smoke_puffs, Particle{{0, 0, 0}, {}, 0});
  // The camera persists across dumps, so the zoom also applies to the death frame.
  camera.zoom = 0.5f;
  dump("extrapolated", FrameWorldStates{&current, &previous, &extrapolated, &former}, 0.25f);

  // The player dies; the debug views are on and blood is off.
  WorldState dead = current;
  dead.player.death_view = DeathView{4300, 3.0f, -0.4f, -1.2f, 0.1f};
  dead.player.health = 0;
  // Dead and previous carry different death-view values, so the blend at f = 0.75 shows up in the
  // dump.
  previous.player.death_view = DeathView{4300, -3.0f, -0.2f, -0.8f, 0.1f};
  // These settings are changed only after the first two dumps, so they affect only the last
  // section.
  settings.g_blood_enabled = false;
  settings.g_debug_show_entity_bounding_boxes = true;
  settings.g_debug_highlight_enemies_seeing_player = true;
  settings.g_debug_show_entity_attack_targets = true;
  settings.g_debug_show_entity_pickup_targets = true;
  settings.g_debug_show_room_clusters_hierarchy = true;
  settings.g_debug_show_player_position_in_quads_hierarchy = true;
  dump("dead with debug views", FrameWorldStates{&dead, &previous}, 0.75f);

  // All three titled sections are compared as one text. On a mismatch, the check's message is
  // printed.
  const test::GoldenCheck check = test::check_golden_file("tests/scene/golden/frame_description.txt", text);
  EXPECT_TRUE(check.matches) << check.message;
}

}  // namespace
}  // namespace vb
