/*
 * Exercises the weapon firing steps: a use started by the attack button, the shots due at each
 * value of its counter, what each shot spends and creates (projectiles, muzzle flashes, lights,
 * recoil, sounds, wake-ups) and how far the weapon is lowered during a use. The Gunner fixture
 * builds a world where the player holds a BRON_A gun fed by POCISK_A rounds. Tests either run
 * whole ticks through its ArmedWorld or call start_weapon_uses then emit_due_shots directly to see
 * only the shots. Projectile counts come from slot generations rather than from live slots.
 */
#include "world/weapons/weapon_firing.h"

#include <cmath>

#include <gtest/gtest.h>

#include "common/lcg31.h"
#include "support/world/armed_world.h"
#include "world/player/view_angles.h"
#include "world/weapons/weapon_shot.h"

namespace vb {
namespace {

using test::ArmedWorld;

// Builds a shot entry due at counter value frame. The arguments run forward then right, while the
// entry stores right before forward, so shot_at(0, 30, 4) means 30 forward and 4 right. The fixed
// -52 fills the down slot and the remaining slots stay 0.
ShotEntry shot_at(std::uint32_t frame, std::int32_t forward = 0, std::int32_t right = 0) {
  return ShotEntry{0, static_cast<std::int32_t>(frame), right, forward, -52, 0, 0};
}

// A gun (BRON_A) firing POCISK_A rounds, which the player holds from the start with 10 rounds.
struct Gunner {
  // The inventory is indexed by tool type, so this index reads how many rounds the player holds.
  static constexpr std::uint32_t kRounds = static_cast<std::uint32_t>(ToolType::pocisk_a);

  // The entity description is built in a lambda run while a is constructed. The rounds start at 10
  // held with a cap of 50, and the gun's ammo_przedm points at the rounds' tool index. make_gun
  // edits the gun last, so a test's changes override these defaults.
  explicit Gunner(const std::function<void(ToolDescription&)>& make_gun = {}, test::LevelBuilder level = test::open_room())
      : a(std::move(level), [&] {
          EntitiesDescription entities = test::armed_entities();
          ToolDescription rounds = test::plain_tool(ToolType::pocisk_a);
          rounds.bohater_ma = 10;
          rounds.bohater_ma_max = 50;
          const std::uint32_t rounds_index = test::add_tool(entities, rounds);
          ToolDescription gun = test::plain_tool(ToolType::bron_a);
          gun.ammo_przedm = static_cast<std::int32_t>(rounds_index);
          gun.bohater_ma = 1;
          gun.dane_broni[7] = 1000;  // no fidgets in the way
          if (make_gun) make_gun(gun);
          gun_index = test::add_tool(entities, gun);
          return entities;
        }()) {}

  // Returns a reference into the world's own tool table, so edits made after construction change
  // the shots fired later.
  ToolDescription& gun() { return a.entities->tools[gun_index]; }
  std::int32_t rounds() const { return a.world.player.inventory[kRounds]; }

  // The player's shots this tick, without the rest of the tick.
  void shoot(const PlayerCommand& command = attack()) {
    // The use is started first, then the shots due on its counter are emitted. Flight and the rest
    // of the tick do not run, so the projectiles made stay in their slots for inspection.
    start_weapon_uses(*a.entities, command, a.world.player);
    emit_due_shots(a.resources, a.level, command, a.world);
  }

  static PlayerCommand attack() {
    PlayerCommand command;
    command.attack = 1;
    return command;
  }

  // Must stay declared before a. Members initialise in declaration order, so the lambda's write
  // during a's construction lands after gun_index's own initialiser; declared after a, the = 0
  // would overwrite the real index.
  std::uint32_t gun_index = 0;
  ArmedWorld a;
};

// Every projectile ever made: flight may free them, but slot generations only grow.
std::uint32_t projectiles_made(const WorldState& world) {
  std::uint32_t made = 0;
  // A slot allocated twice shows generation 2, so the sum counts every allocation, freed or not.
  for (const auto& slot : world.projectiles.slots) made += slot.generation;
  return made;
}

TEST(WeaponFiring, AUseFiresTheShotsOfEachCounterValueSpendsRoundsAndEnds) {
  Gunner g([](ToolDescription& gun) {
    // Counter 0 fires both frame-0 entries on tick 1: 2 made and 10 - 2 = 8 rounds left. Counter 3
    // fires the third on tick 4: 3 made and 7 rounds left.
    gun.shots = {shot_at(0), shot_at(0, 5), shot_at(3)};
    gun.strzelnosc = 6;
  });
  ASSERT_EQ(g.a.world.player.weapon_slot, ToolType::bron_a);
  std::vector<std::uint32_t> made;
  std::vector<std::int32_t> rounds;
  for (int i = 0; i < 7; ++i) {
    g.a.tick(Gunner::attack());
    made.push_back(projectiles_made(g.a.world));
    rounds.push_back(g.rounds());
    if (i == 5) {
      EXPECT_FALSE(g.a.world.player.weapon_use.shot_counter);
      EXPECT_EQ(g.a.world.player.weapon_use.state, 0);
    }
  }
  // The use ends on its sixth tick; the held button starts the next one on the seventh.
  EXPECT_EQ(made, (std::vector<std::uint32_t>{2, 2, 2, 3, 3, 3, 5}));
  EXPECT_EQ(rounds, (std::vector<std::int32_t>{8, 8, 8, 7, 7, 7, 5}));
}

TEST(WeaponFiring, AShotLeavesItsMuzzleWithTheSpreadAndTheToolsSpeed) {
  Gunner g([](ToolDescription& gun) {
    gun.shots = {shot_at(0, 30, 4)};
    // Zero accuracy means no spread, so the direction must match weapon_shot_origin exactly, with
    // roll 0 and not crouched (its last argument 0).
    gun.celnosc_broni_gracza = 0;
  });
  PlayerCommand command = Gunner::attack();
  command.yaw = 0.25f;
  command.pitch = -0.1f;
  // The random state is read before shooting so the draws spent by the shot can be counted
  // afterwards.
  const std::uint32_t state = g.a.world.random_state;
  g.shoot(command);
  const Projectile& shot = g.a.world.projectiles.slots[0].record;
  const ShotOrigin expected = weapon_shot_origin(g.gun().shots, 0, g.a.world.player.position,
                                                 ViewAngles{0.25f, -0.1f, 0}, 0);
  EXPECT_EQ(shot.position, expected.origin);
  EXPECT_EQ(shot.tool, g.gun_index);
  EXPECT_EQ(shot.shooter, kPlayerOwner);
  const float length = std::sqrt(shot.velocity[0] * shot.velocity[0] + shot.velocity[1] * shot.velocity[1] +
                                 shot.velocity[2] * shot.velocity[2]);
  // The velocity is the unit shot direction scaled to length 20.
  EXPECT_NEAR(length, 20, 1e-4);
  for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(shot.velocity[axis], expected.direction[axis] * 20, 1e-4);
  // No spread still draws twice.
  std::uint32_t two = state;
  // Two draws, the same as random_cone_direction spends even with zero spread.
  lcg31_draw(two);
  lcg31_draw(two);
  EXPECT_EQ(g.a.world.random_state, two);
}

TEST(WeaponFiring, RoundsRunningOutSkipTheRestOfTheFrame) {
  Gunner g([](ToolDescription& gun) { gun.shots = {shot_at(0), shot_at(0), shot_at(0)}; });
  // Three entries fire at frame 0 but only two rounds are held: the third entry makes nothing and
  // the count stops at 0 instead of going negative.
  g.a.world.player.inventory[Gunner::kRounds] = 2;
  g.a.tick(Gunner::attack());
  EXPECT_EQ(projectiles_made(g.a.world), 2u);
  EXPECT_EQ(g.rounds(), 0);
}

TEST(WeaponFiring, AMuzzleBehindAWallNeitherFiresNorSpends) {
  test::LevelBuilder level;
  level.room({0, 0, 0}, {1024, 1024, 256});
  // With the player at y 1000 and the wall at 1024, the entry 40 forward puts its muzzle at 1040,
  // past the wall, while 10 forward stays inside at 1010. Only that one fires and spends a round.
  level.place(0, {256, 1000, 256});  // 24 units from the wall ahead
  Gunner g([](ToolDescription& gun) { gun.shots = {shot_at(0, 40), shot_at(0, 10)}; }, level);
  g.a.tick(Gunner::attack());
  EXPECT_EQ(projectiles_made(g.a.world), 1u);
  EXPECT_EQ(g.rounds(), 9);
}

TEST(WeaponFiring, WithTheProjectilesFullAShotStillSpendsFlashesKicksAndSounds) {
  Gunner g([](ToolDescription& gun) {
    gun.pierwszy_blik = 3;
    gun.blysk_startowy = {7, 40};
    gun.odrzut = 5;
    gun.odglos = 9;
  });
  // Filling all kCapacity slots leaves allocation nothing to take. before is read after the fill,
  // so only the shot's own allocations would show.
  for (std::size_t i = 0; i < ProjectilePool::kCapacity; ++i) allocate_pool_slot(g.a.world.projectiles, Projectile{});
  const std::uint32_t before = projectiles_made(g.a.world);
  g.shoot();
  EXPECT_EQ(projectiles_made(g.a.world), before);
  EXPECT_EQ(g.rounds(), 9);
  EXPECT_TRUE(pool_slot_live(g.a.world.muzzle_flashes, 0));
  EXPECT_TRUE(pool_slot_live(g.a.world.flash_lights, 0));
  // At yaw 0 the view points along +y, so a recoil of 5 takes velocity[1] from rest to -5.
  EXPECT_FLOAT_EQ(g.a.world.player.velocity[1], -5);
  EXPECT_EQ(g.a.world.player.sound_slots[0].sound, 9);
}

TEST(WeaponFiring, FlashesReplaceOnlyThePlayersEarlierOnes) {
  Gunner g([](ToolDescription& gun) {
    gun.shots = {shot_at(0, 30, 4)};
    gun.pierwszy_blik = 3;
    gun.blysk_startowy = {7, 40};
  });
  WorldState& world = g.a.world;
  // One record of each kind belongs to the player and one to owner 3; the player's sit in slot 0.
  allocate_pool_slot(world.muzzle_flashes, MuzzleFlash{1, kPlayerOwner});
  allocate_pool_slot(world.muzzle_flashes, MuzzleFlash{1, 3});
  allocate_pool_slot(world.flash_lights, FlashLight{kPlayerOwner});
  allocate_pool_slot(world.flash_lights, FlashLight{3});
  g.shoot();
  // The player's old records are freed first, so the new ones take their slots.
  EXPECT_EQ(world.muzzle_flashes.slots[0].record, (MuzzleFlash{3, kPlayerOwner, {4, 30, 0}, 20, 0}));
  EXPECT_EQ(world.muzzle_flashes.slots[0].generation, 2u);
  EXPECT_TRUE(pool_slot_live(world.muzzle_flashes, 1));
  // The light carries blysk_startowy's 40 and 7, in that order, after the offset.
  EXPECT_EQ(world.flash_lights.slots[0].record, (FlashLight{kPlayerOwner, {4, 30, 0}, 40, 7, 0}));
  EXPECT_TRUE(pool_slot_live(world.flash_lights, 1));

  // A tool without lights leaves an earlier flash alone.
  g.gun().pierwszy_blik = -1;
  g.gun().blysk_startowy = {7, 0};
  // Clearing the counter lets start_weapon_uses begin a fresh use, so the entry at counter 0 fires
  // again.
  world.player.weapon_use.shot_counter.reset();
  g.shoot();
  EXPECT_EQ(world.muzzle_flashes.slots[0].generation, 2u);
  EXPECT_TRUE(pool_slot_live(world.muzzle_flashes, 0));
  EXPECT_TRUE(pool_slot_live(world.flash_lights, 0));
}

TEST(WeaponFiring, RecoilPushesThePlayerBackAlongTheView) {
  Gunner g([](ToolDescription& gun) { gun.odrzut = 4; });
  g.a.world.player.velocity = {1, 2, 3};
  PlayerCommand command = Gunner::attack();
  command.yaw = 1.0f;
  command.pitch = 0.5f;
  g.shoot(command);
  // The expected velocity is the starting {1, 2, 3} minus 4 times the view's forward axis.
  const Vec3 forward = view_axes(ViewAngles{1.0f, 0.5f, 0}).forward;
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_FLOAT_EQ(g.a.world.player.velocity[axis], static_cast<float>(axis + 1) - 4 * forward[axis]);
  }
}

TEST(WeaponFiring, ShotsWakeTheActorsWithin512AndStartleTheAnimalsUnlessSilent) {
  // Model 4 is the silent case; model 1 is a loud one.
  for (const std::uint32_t model : {1u, 4u}) {
    test::LevelBuilder level = test::open_room();
    level.trigger_box({200, 500, 200}, {300, 600, 256}, 6);  // rats 244 beyond the muzzle (y 256)
    level.trigger_box({200, 900, 200}, {300, 1000, 256}, 4);  // birds too far
    Gunner g([&](ToolDescription& gun) { gun.model_pocisku = model; }, level);
    // Sets the sound played when rats are startled, so the sound event can be traced back to the
    // scare.
    g.a.sounds->roles[static_cast<std::size_t>(SoundRole::panika_szczurow)] = 17;
    // Box centres 32 above the feet; the muzzle is at the eye, 52 above the player's.
    const std::uint32_t near = g.a.add_actor(test::kEnemy, Vec3{256, 256 + 511, 256 - 20});
    const std::uint32_t far = g.a.add_actor(test::kEnemy, Vec3{256, 256 + 513, 256 - 20});
    g.shoot();
    const bool loud = model != 4;
    EXPECT_EQ(g.a.world.actors[near].alerted, loud ? 1 : 0) << model;
    EXPECT_EQ(g.a.world.actors[far].alerted, 0) << model;
    // Only the rats' box is in reach, so the mask holds a single bit. The birds' box begins 900 -
    // 256 = 644 past the muzzle and stays out.
    EXPECT_EQ(g.a.world.scare_mask, loud ? 1u : 0u) << model;
    EXPECT_EQ(g.a.world.sound_events.events[0].sound, loud ? 17 : 0) << model;
  }
}

TEST(WeaponFiring, FireSoundsUpTo255PlayOnThePlayersChannels) {
  // Covers both ends of the byte range and one value past each end.
  for (const std::int32_t sound : {0, 127, 200, 255, 256, -1}) {
    Gunner g([&](ToolDescription& gun) { gun.odglos = sound; });
    g.shoot();
    const SoundSlot& slot = g.a.world.player.sound_slots[0];
    if (sound >= 0 && sound < 256) {
      // In range, the slot holds 1, the sound as a byte, then 255. Out of range, the slot stays
      // default.
      EXPECT_EQ(slot, (SoundSlot{1, static_cast<std::uint8_t>(sound), 255})) << sound;
    } else {
      EXPECT_EQ(slot, SoundSlot{}) << sound;
    }
  }
}

TEST(WeaponFiring, WhenAUseStarts) {
  struct Case {
    const char* name;
    std::function<void(Gunner&, PlayerCommand&)> set_up;
    bool weapon;
    bool kick;
  };
  // Each case starts from the default Gunner with attack held and edits one thing. weapon and kick
  // say whether each of the two uses should start.
  const std::vector<Case> cases = {
      {"attack", [](Gunner&, PlayerCommand&) {}, true, false},
      {"kick button", [](Gunner&, PlayerCommand& c) { c.attack = 0, c.kick = 1; }, false, true},
      {"both", [](Gunner&, PlayerCommand& c) { c.kick = 1; }, true, true},
      {"weapon not fully up", [](Gunner& g, PlayerCommand&) { g.a.world.player.weapon_switch_timer = 11; }, false,
       false},
      {"no rounds", [](Gunner& g, PlayerCommand&) { g.a.world.player.inventory[Gunner::kRounds] = 0; }, false, false},
      {"the kick in hand", [](Gunner& g, PlayerCommand&) { g.a.world.player.weapon_slot = ToolType::kick; }, false,
       true},
      {"no tool in hand", [](Gunner& g, PlayerCommand&) { g.a.world.player.weapon_slot = ToolType::bron_j; }, false,
       false},
      {"a saved slot beyond the tools", [](Gunner& g, PlayerCommand&) { g.a.world.player.weapon_slot = ToolType{200}; },
       false, false},
      {"rounds whose type lies beyond the counters: none needed",
       [](Gunner& g, PlayerCommand&) {
         g.a.world.player.inventory[Gunner::kRounds] = 0;
         g.a.entities->tools[static_cast<std::size_t>(g.gun().ammo_przedm)].typ_przedmiotu = ToolType{200};
       },
       true, false},
  };
  for (const Case& c : cases) {
    Gunner g;
    // A kick tool is added so that the kick button has something to start.
    test::add_tool(*g.a.entities, test::plain_tool(ToolType::kick));
    PlayerCommand command = Gunner::attack();
    c.set_up(g, command);
    start_weapon_uses(*g.a.entities, command, g.a.world.player);
    const PlayerState& player = g.a.world.player;
    EXPECT_EQ(player.weapon_use.shot_counter.has_value(), c.weapon) << c.name;
    EXPECT_EQ(player.kick_use.shot_counter.has_value(), c.kick) << c.name;
    if (c.weapon) {
      // A started weapon use enters state 5, the fire state of the animation tests.
      EXPECT_EQ(player.weapon_use.state, 5) << c.name;
    }
  }
}

TEST(WeaponFiring, ARunningUseIsNotRestartedAndTheDeadDoNotStartOne) {
  Gunner g([](ToolDescription& gun) { gun.strzelnosc = 5; });
  g.a.tick(Gunner::attack());
  g.a.tick(Gunner::attack());
  // The second tick with the button held continues the first use instead of restarting it.
  EXPECT_EQ(g.a.world.player.weapon_use.shot_counter, 2u);

  // Killed during a use: it ends on the next tick without firing.
  g.a.world.player.health = 0;
  const std::uint32_t made = projectiles_made(g.a.world);
  g.a.tick(Gunner::attack());
  EXPECT_FALSE(g.a.world.player.weapon_use.shot_counter);
  g.a.tick(Gunner::attack());
  EXPECT_FALSE(g.a.world.player.weapon_use.shot_counter);
  EXPECT_EQ(projectiles_made(g.a.world), made);
}

TEST(WeaponFiring, UsesOfLengthZeroOrOneEndInTheTickTheyFire) {
  for (const std::uint32_t length : {0u, 1u}) {
    Gunner g([&](ToolDescription& gun) { gun.strzelnosc = length; });
    g.a.tick(Gunner::attack());
    // The default gun makes one projectile on the first tick, whichever of the two lengths is
    // used.
    EXPECT_EQ(projectiles_made(g.a.world), 1u) << length;
    EXPECT_FALSE(g.a.world.player.weapon_use.shot_counter) << length;
    EXPECT_EQ(g.a.world.player.weapon_use.blend, 0) << length;
  }
}

TEST(WeaponFiring, AToolThatAsksForItLowersTheWeaponAroundItsShots) {
  Gunner g([](ToolDescription& gun) {
    gun.przeladowanie = 1;
    gun.shots = {shot_at(5), shot_at(9), shot_at(0x80000000u)};  // a top-bit frame does not count
    gun.strzelnosc = 40;
  });
  std::vector<float> blend;
  for (int i = 0; i < 41; ++i) {
    // Attack is held only on the first tick, so a single use of length 40 runs and the 41st sample
    // sees it ended.
    g.a.tick(i == 0 ? Gunner::attack() : PlayerCommand{});
    blend.push_back(g.a.world.player.weapon_use.blend);
  }
  // First shot 5: down from counter 3 over 6 ticks, down until 25, up by 39.
  std::vector<float> expected;
  // For example, tick 6 gives (6 - 3) / 6 = 0.5 and tick 30 gives (38 - 30) / 14 = 8/14.
  for (int n = 1; n <= 41; ++n) {
    if (n < 3) expected.push_back(0);
    else if (n < 9) expected.push_back(static_cast<float>(n - 3) / 6);
    else if (n < 25) expected.push_back(1);
    else if (n < 39) expected.push_back(static_cast<float>(38 - n) / 14);
    else expected.push_back(0);
  }
  EXPECT_EQ(blend, expected);
}

TEST(WeaponLowering, ShortUsesAndEarlyShotsInSignedArithmetic) {
  struct Case {
    std::uint32_t length;
    std::vector<std::uint32_t> frames;
    std::uint32_t counter;
    float blend;
  };
  const Case cases[] = {
      {40, {}, 39, 1.0f / 6},    // no shot: the end of the use stands in for it
      {40, {0}, 1, 1.0f / 6},    // a first shot before 3 counts as 2
      {40, {1}, 5, 5.0f / 6},
      {40, {1}, 6, 1},
      {40, {30}, 32, 4.0f / 6},  // down from 28 and up again from 38
      {40, {30}, 34, 1},
      {40, {30}, 38, 0},
      {1, {0}, 1, 1.0f / 6},     // down until min(22, -1): never
      {1, {0}, 7, 0},
      {0, {}, 7, 0},
      {2, {0}, 5, 5.0f / 6},
  };
  // weapon_lowering is called directly on a bare tool with only its length and shot frames set; no
  // world is involved.
  for (const Case& c : cases) {
    ToolDescription tool;
    tool.strzelnosc = c.length;
    for (const std::uint32_t f : c.frames) tool.shots.push_back(shot_at(f));
    EXPECT_FLOAT_EQ(weapon_lowering(tool, c.counter), c.blend) << c.length << " " << c.counter;
  }
}

}  // namespace
}  // namespace vb
