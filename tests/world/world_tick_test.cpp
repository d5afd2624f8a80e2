/*
 * Checks world_tick on the WorldTestLevel room. First it checks the phase table's order and which
 * phases have a run function. Then single ticks are checked for the damage flash, weapon blend,
 * pool ageing and tick counter, the weapon choice of a living and a dead player, and the
 * death-view animation. Ticker pairs a test level with one RouteSearchContext that it reuses on
 * every tick.
 */
#include "world/world_tick.h"

#include <string>

#include <gtest/gtest.h>

#include "world/tick_phases.h"
#include "world_test_level.h"

namespace vb {
namespace {

using test::WorldTestLevel;

// The phases are compared as ordered (name, has run function) pairs, so reordering a phase or
// leaving a run pointer null fails the test.
TEST(WorldTick, PhasesInOrderAndTheOnesThatRunToday) {
  // A later phase is built by filling its entry; update this list with it.
  const std::vector<std::pair<std::string, bool>> expected = {
      {"damage flash", true},
      {"weapon use start", true},
      {"death view", true},
      {"weapon choice", true},
      {"shots", true},
      {"weapon switching", true},
      {"tool animations", true},
      {"items and power-ups", true},
      {"player movement and collision", true},
      {"trigger-placed actors", true},
      {"actors", true},
      {"moving map objects", true},
      {"projectile flight", true},
      {"impact resolution", true},
      {"effect pools", true},
      {"birds and rats", true},
      {"pick-ups", true},
      {"liquid hazards", true},
      {"trigger zones", true},
  };
  std::vector<std::pair<std::string, bool>> phases;
  for (const TickPhase& phase : world_tick_phases()) phases.emplace_back(phase.name, phase.run != nullptr);
  EXPECT_EQ(phases, expected);
}

struct Ticker {
  WorldTestLevel t;
  RouteSearchContext search;
  // A default PlayerCommand is the zero command: no movement, no choice and no yaw or pitch.
  void tick(const PlayerCommand& command = {}) {
    world_tick(t.resources(), t.level, command, t.world, search);
  }
};

TEST(WorldTick, AZeroCommandFadesTheFlashAgesThePoolsAndCountsOneTick) {
  Ticker k;
  WorldState& world = k.t.world;
  world.player.damage_flash = 12;
  world.player.weapon_use.blend = 0.5f;
  allocate_pool_slot(world.ripples, PointParticle{});
  const WorldState before = world;
  k.tick();
  // 4097 is one more than the start tick of 4096 that a new level world gets.
  EXPECT_EQ(world.tick, 4097u);
  // The flash is multiplied by 0.9166667 each tick, so 12 becomes about 11.
  EXPECT_EQ(world.player.damage_flash, 12 * 0.9166667f);
  // For a living player who is not using a weapon, the blend falls from 0.5 to 0 in one tick.
  EXPECT_EQ(world.player.weapon_use.blend, 0.0f);
  EXPECT_EQ(world.ripples.slots[0].record.age, 1u);
  // He stands on the floor: gravity pulls, the floor holds him where he is.
  EXPECT_EQ(world.player.position, before.player.position);
  EXPECT_EQ(world.entity_boxes, before.entity_boxes);
  // An unchanged random state shows that no phase drew a random number on this tick.
  EXPECT_EQ(world.random_state, before.random_state);
}

TEST(WorldTick, TheLivingPlayerTakesTheWeaponChoice) {
  Ticker k;
  k.t.world.player.inventory[3] = 1;  // a weapon he does not hold is refused when switching
  PlayerCommand command;
  command.weapon_choice = 3;
  k.tick(command);
  // The choice of 3 is recorded as ToolType::bron_b, even though holding that slot is refused when
  // switching.
  EXPECT_EQ(k.t.world.player.chosen_weapon_slot, ToolType::bron_b);
  command.weapon_choice = 0;  // no choice keeps the last one
  k.tick(command);
  EXPECT_EQ(k.t.world.player.chosen_weapon_slot, ToolType::bron_b);
}

TEST(WorldTick, TheDeadPlayersWeaponSinksAndHisChoiceIsIgnored) {
  Ticker k;
  k.t.world.player.health = 0;
  PlayerCommand command;
  command.weapon_choice = 5;
  // The choice held before death is saved; the command's choice of 5 must leave it unchanged.
  const ToolType chosen = k.t.world.player.chosen_weapon_slot;
  std::vector<float> blends;
  for (int i = 0; i < 12; ++i) {
    k.tick(command);
    blends.push_back(k.t.world.player.weapon_use.blend);
  }
  EXPECT_EQ(k.t.world.player.chosen_weapon_slot, chosen);
  // While dead, the blend rises by 0.1 per tick: 0.1 after the first tick, 0.5 after the fifth, 1
  // after the tenth, and it stays at 1.
  EXPECT_FLOAT_EQ(blends[0], 0.1f);
  EXPECT_FLOAT_EQ(blends[4], 0.5f);
  EXPECT_EQ(blends[9], 1.0f);
  EXPECT_EQ(blends[11], 1.0f);
}

TEST(WorldTick, DeathViewTurnsForThirtyTicksAndThenRests) {
  struct Case {
    float pitch;  // at death
    float yaw_step, end_pitch, end_roll;
  };
  // Death pitches of zero or above use the faster yaw step and end at the same pitch. The negative
  // pitch uses the slower step and also rolls.
  const Case cases[] = {
      {0.3f, 0.19634955f, -0.5235988f, 0.0f},    // looking down: turns fast and tilts up to 30 degrees
      {0.0f, 0.19634955f, -0.5235988f, 0.0f},
      {-0.4f, 0.10471976f, 0.4f, -3.1415927f},  // looking up: turns slowly, mirrors the pitch and rolls over
  };
  for (const Case& c : cases) {
    Ticker k;
    k.t.world.player.health = 0;
    PlayerCommand command;
    command.yaw = 1.0f;
    command.pitch = c.pitch;
    k.tick(command);
    ASSERT_TRUE(k.t.world.player.death_view.has_value());
    const DeathView first = *k.t.world.player.death_view;
    // The first tick after death captures the tick, 4096, and the command's yaw and pitch. Roll
    // starts at 0.
    EXPECT_EQ(first, (DeathView{4096, 1.0f, c.pitch, 0.0f, c.pitch}));

    command.yaw = 2.0f;  // the view no longer follows the command
    command.pitch = 0.9f;
    float yaw = 1.0f;
    // On step s of 30, yaw grows by yaw_step and pitch moves linearly with t = s / 30. For
    // example, at pitch 0.3 and s = 15, the pitch is 0.3 + 0.5 × (-0.5235988 - 0.3), about -0.112.
    // The exact EXPECT_EQ means the tick must compute these floats in this same order.
    for (std::uint32_t step = 1; step <= 30; ++step) {
      k.tick(command);
      const DeathView& view = *k.t.world.player.death_view;
      yaw += c.yaw_step;
      const float t = static_cast<float>(step) / 30.0f;
      EXPECT_EQ(view.yaw, yaw) << c.pitch << " " << step;
      EXPECT_EQ(view.pitch, c.pitch + t * (c.end_pitch - c.pitch)) << c.pitch << " " << step;
      EXPECT_EQ(view.roll, c.pitch < 0 ? -3.1415927f * t : 0.0f) << c.pitch << " " << step;
    }
    const DeathView end = *k.t.world.player.death_view;
    EXPECT_FLOAT_EQ(end.pitch, c.end_pitch);
    EXPECT_FLOAT_EQ(end.roll, c.end_roll);
    // Five more ticks leave the whole view unchanged, so the yaw stops turning as well.
    for (int i = 0; i < 5; ++i) k.tick(command);
    EXPECT_EQ(*k.t.world.player.death_view, end);
  }
}

TEST(WorldTick, ALivingPlayerHasNoDeathView) {
  Ticker k;
  k.tick();
  EXPECT_FALSE(k.t.world.player.death_view.has_value());
}

}  // namespace
}  // namespace vb
