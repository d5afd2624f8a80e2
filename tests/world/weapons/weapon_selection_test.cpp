/*
 * Exercises choosing and switching weapons, the messages a choice posts, and the per-tick tool
 * animation. The Armoury fixture gives the player tools with and without ammunition and a
 * three-line string table. Refusals, cycling, fallback from a dry weapon and the lower-then-raise
 * timer can then be driven through whole ticks. The animation tests call step_tool_animation
 * directly on a one-tool description built by animated, and read back the state, frame and frame
 * pair.
 */
#include "world/weapons/weapon_selection.h"

#include <string>

#include <gtest/gtest.h>

#include "common/lcg31.h"
#include "support/world/armed_world.h"
#include "world/player/player_tools.h"
#include "world_state/world_message.h"

namespace vb {
namespace {

using test::ArmedWorld;

// The kick, a pistol (BRON_A, rounds POCISK_A), a rifle (BRON_B), a cannon (BRON_C, shells
// POCISK_B) and a saw (BRON_D, needs nothing). The player starts with the kick, the pistol with
// 10 rounds and the cannon without shells: the pistol is in hand.
struct Armoury {
  // The lambda adds each tool with its name, its ammunition tool index (-1 for none) and the count
  // held, and returns the index. Rounds and shells are added first so the pistol and cannon can
  // point at them.
  Armoury()
      : a(test::open_room(), [] {
          EntitiesDescription e = test::armed_entities();
          const auto tool = [&](ToolType type, const char* name, std::int32_t ammunition, std::uint32_t held) {
            ToolDescription t = test::plain_tool(type);
            t.nazwa = name;
            t.ammo_przedm = ammunition;
            t.bohater_ma = held;
            return static_cast<std::int32_t>(test::add_tool(e, t));
          };
          const std::int32_t rounds = tool(ToolType::pocisk_a, "Rounds", -1, 10);
          const std::int32_t shells = tool(ToolType::pocisk_b, "Shells", -1, 0);
          tool(ToolType::kick, "Boot", -1, 1);
          tool(ToolType::bron_a, "Pistol", rounds, 1);
          tool(ToolType::bron_b, "Rifle", -1, 0);
          tool(ToolType::bron_c, "Cannon", shells, 1);
          tool(ToolType::bron_d, "Saw", -1, 0);
          return e;
        }()) {
    // Table lines by index: 0 prefixes a selection, 1 a weapon without ammunition, 2 a weapon not
    // owned; post_tool_message appends the tool's name.
    strings().lines = {"Selected ", "No ammo for ", "Not owned "};
  }

  StringTable& strings() { return *a.strings; }
  PlayerState& player() { return a.world.player; }
  // The inventory is indexed by tool type, so this sets how many of that tool the player has.
  void hold(ToolType type, std::int32_t count) { player().inventory[static_cast<std::size_t>(type)] = count; }

  static PlayerCommand choose(std::uint8_t slot) {
    PlayerCommand command;
    command.weapon_choice = slot;
    return command;
  }

  ArmedWorld a;
};

TEST(WeaponSelection, AChoiceOfAWeaponNotOwnedOrWithoutAmmunitionIsRefusedOnce) {
  struct Case {
    std::uint8_t choice;
    std::string message;  // empty: none
    ToolType chosen;
  };
  // Choice numbers follow the tool types: 2 is the pistol, 3 the rifle, 4 the cannon, 5 the saw.
  // Choosing the pistol already in hand posts nothing.
  const Case cases[] = {
      {3, "Not owned Rifle", ToolType::bron_a},
      {4, "No ammo for Cannon", ToolType::bron_a},
      {2, "", ToolType::bron_a},
      {12, "Not owned ", ToolType::bron_a},  // beyond the weapons: owned by nobody
  };
  for (const Case& c : cases) {
    Armoury g;
    const std::uint32_t messages = g.a.world.message_count;
    g.a.tick(Armoury::choose(c.choice));
    // A second tick without a choice shows that the refusal is not posted again.
    g.a.tick();
    EXPECT_EQ(g.a.world.message_count, messages + (c.message.empty() ? 0 : 1)) << int{c.choice};
    if (!c.message.empty()) {
      EXPECT_EQ(g.a.last_message(), c.message);
    }
    EXPECT_EQ(g.player().chosen_weapon_slot, c.chosen) << int{c.choice};
    EXPECT_EQ(g.player().weapon_slot, ToolType::bron_a) << int{c.choice};
    // The pistol stays in hand and fully raised at 12.
    EXPECT_EQ(g.player().weapon_switch_timer, 12u) << int{c.choice};
  }
}

TEST(WeaponSelection, TheOldWeaponGoesDownTickByTickBeforeTheNewOneComesUp) {
  Armoury g;
  // The saw is owned only from here, so choice 5 is accepted.
  g.hold(ToolType::bron_d, 1);
  g.a.tick(Armoury::choose(5));
  EXPECT_EQ(g.a.last_message(), "Selected Saw");
  std::vector<std::pair<ToolType, std::uint32_t>> seen = {{g.player().weapon_slot, g.player().weapon_switch_timer}};
  for (int i = 0; i < 24; ++i) {
    g.a.tick();
    seen.emplace_back(g.player().weapon_slot, g.player().weapon_switch_timer);
    if (g.player().weapon_slot == ToolType::bron_d && g.player().weapon_switch_timer == 1) {
      EXPECT_EQ(g.player().weapon_use.state, static_cast<std::uint8_t>(ToolAnimation::raise));
      EXPECT_EQ(g.player().weapon_use.frame, 1u);  // raised this tick, then animated once
    }
  }
  std::vector<std::pair<ToolType, std::uint32_t>> expected;
  // t is unsigned: the loop runs from 11 down to 0 and stops when t wraps, since t + 1 is then 0.
  // With the saw rising 1 to 12 and holding 12 on the last tick, plus the first sample, that makes
  // 25 samples.
  for (std::uint32_t t = 11; t + 1 > 0; --t) expected.emplace_back(ToolType::bron_a, t);
  for (std::uint32_t t = 1; t <= 12; ++t) expected.emplace_back(ToolType::bron_d, t);
  expected.emplace_back(ToolType::bron_d, 12);
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(g.player().chosen_weapon_slot, ToolType::bron_d);
}

TEST(WeaponSelection, ADryWeaponGivesWayToTheLastUsableOneWithoutAMessage) {
  struct Case {
    bool saw;
    bool boot;
    ToolType chosen;
  };
  // With both the saw and the boot the saw wins; with the boot only, the kick; with neither, the
  // dry pistol stays. The cannon without shells is never picked.
  for (const Case& c : {Case{true, true, ToolType::bron_d}, Case{false, true, ToolType::kick},
                        Case{false, false, ToolType::bron_a}}) {
    Armoury g;
    // No rounds makes the pistol in hand dry.
    g.hold(ToolType::pocisk_a, 0);
    g.hold(ToolType::bron_d, c.saw ? 1 : 0);
    g.hold(ToolType::kick, c.boot ? 1 : 0);
    const std::uint32_t messages = g.a.world.message_count;
    // One tick with no command is enough for the fallback, and it posts no message.
    g.a.tick();
    EXPECT_EQ(g.player().chosen_weapon_slot, c.chosen);
    EXPECT_EQ(g.a.world.message_count, messages);
  }
}

TEST(WeaponSelection, CyclingPassesOverWeaponsThatCannotFireAndTheKick) {
  struct Case {
    ToolType in_hand;
    bool next;
    bool previous;
    ToolType chosen;
    std::vector<std::string> messages;
  };
  // Held: the kick, the pistol with rounds, the cannon without shells and the saw (added below);
  // the rifle is not owned. From the pistol, next skips the rifle and the dry cannon to reach the
  // saw.
  const Case cases[] = {
      {ToolType::bron_a, true, false, ToolType::bron_d, {"Selected Saw"}},
      {ToolType::bron_d, true, false, ToolType::bron_a, {"Selected Pistol"}},   // wraps past the kick
      {ToolType::bron_a, false, true, ToolType::bron_d, {"Selected Saw"}},      // wraps downwards
      {ToolType::bron_d, false, true, ToolType::bron_a, {"Selected Pistol"}},   // past the dry cannon
      {ToolType::bron_a, true, true, ToolType::bron_a, {"Selected Saw", "Selected Pistol"}},
      {ToolType::kick, true, false, ToolType::bron_a, {"Selected Pistol"}},
  };
  for (const Case& c : cases) {
    Armoury g;
    g.hold(ToolType::bron_d, 1);
    g.player().weapon_slot = c.in_hand;
    g.player().chosen_weapon_slot = c.in_hand;
    const std::uint32_t messages = g.a.world.message_count;
    PlayerCommand command;
    command.next_weapon = c.next ? 1 : 0;
    command.previous_weapon = c.previous ? 1 : 0;
    g.a.tick(command);
    EXPECT_EQ(g.player().chosen_weapon_slot, c.chosen);
    std::vector<std::string> posted;
    // Messages sit in a ring of kMessageCount entries, so the ones posted this tick are read from
    // the old message_count onward, modulo the ring size.
    for (std::uint32_t m = messages; m < g.a.world.message_count; ++m) {
      posted.emplace_back(message_text(g.a.world.messages[m % kMessageCount]));
    }
    EXPECT_EQ(posted, c.messages);
  }

  // With nothing else usable the buttons change nothing and say nothing.
  Armoury alone;
  const std::uint32_t messages = alone.a.world.message_count;
  PlayerCommand command;
  command.next_weapon = 1;
  alone.a.tick(command);
  command.next_weapon = 0;
  command.previous_weapon = 1;
  alone.a.tick(command);
  EXPECT_EQ(alone.player().chosen_weapon_slot, ToolType::bron_a);
  EXPECT_EQ(alone.a.world.message_count, messages);
}

TEST(WeaponSelection, NothingChangesWhileTheWeaponIsUsedOrThePlayerIsDead) {
  for (const bool dead : {false, true}) {
    Armoury g;
    g.hold(ToolType::bron_d, 1);
    if (dead) {
      g.player().health = 0;
    } else {
      g.player().weapon_use.shot_counter = 100;
      // first_tool_by_type[2] is the pistol. A length of 1000 against counter 100 keeps its use
      // running through the tick.
      g.a.entities->tools[static_cast<std::size_t>(g.a.entities->first_tool_by_type[2])].strzelnosc = 1000;
    }
    PlayerCommand command = Armoury::choose(5);
    command.next_weapon = 1;
    g.a.tick(command);
    EXPECT_EQ(g.player().weapon_slot, ToolType::bron_a);
    EXPECT_EQ(g.player().weapon_switch_timer, 12u);
    // The living player keeps the choice for when the use ends; the dead one took none.
    EXPECT_EQ(g.player().chosen_weapon_slot, dead ? ToolType::bron_a : ToolType::bron_d);
  }
}

TEST(WeaponMessages, TheToolsNameAfterTheTableEntryCutAt128Bytes) {
  Armoury g;
  ToolDescription tool;
  tool.nazwa = std::string(200, 'n');
  // Table entry 0 plus a 200-byte name: the text stops at 128 bytes, 9 from "Selected " and 119
  // from the name.
  post_tool_message(g.a.world, g.strings(), 0, &tool);
  const WorldMessage& cut = g.a.world.messages[(g.a.world.message_count - 1) % kMessageCount];
  EXPECT_EQ(std::string(cut.text.data(), 9), "Selected ");
  EXPECT_EQ(message_text(cut), "Selected " + std::string(119, 'n'));
  EXPECT_EQ(cut.tick, g.a.world.tick);

  tool.nazwa = "Axe";
  // Index 7 is past the three table lines, so only the name is posted.
  post_tool_message(g.a.world, g.strings(), 7, &tool);  // beyond the table
  EXPECT_EQ(g.a.last_message(), "Axe");
  // A null tool posts the table text alone. "No ammo for " is 12 bytes, and every byte after it up
  // to kMessageTextSize must be zero.
  post_tool_message(g.a.world, g.strings(), 1, nullptr);
  const WorldMessage& short_one = g.a.world.messages[(g.a.world.message_count - 1) % kMessageCount];
  EXPECT_EQ(message_text(short_one), "No ammo for ");
  for (std::size_t i = 12; i < kMessageTextSize; ++i) ASSERT_EQ(short_one.text[i], '\0') << i;
}

// Animation values: idle frame, walk frames, fidget A first and count, fidget B first and
// count, fire first frame, idle time.
EntitiesDescription animated(std::array<std::int32_t, 8> values) {
  // A single BRON_A tool, found at slot 2 (kSlot), carrying the given animation values.
  EntitiesDescription entities = test::armed_entities();
  ToolDescription tool = test::plain_tool(ToolType::bron_a);
  tool.dane_broni = values;
  test::add_tool(entities, tool);
  return entities;
}

constexpr std::uint32_t kSlot = 2;

TEST(ToolAnimation, FramePairsOfEachState) {
  // Idle frame 21, 6 walk frames, fidget A from 11 for 4 frames, fidget B from 30 for 1 frame,
  // fire from 40, idle time 100.
  const EntitiesDescription entities = animated({21, 6, 11, 4, 30, 1, 40, 100});
  struct Case {
    ToolAnimation state;
    std::uint32_t frame;
    std::uint32_t a, b;
  };
  // For the walk, fidget and fire states, an even frame n yields n/2 twice and an odd one the two
  // halves around it. For example, fire 40 + 3 = 43 gives 21 and 22.
  const Case cases[] = {
      {ToolAnimation::idle, 5, 10, 10},      {ToolAnimation::raise, 0, 10, 10},
      {ToolAnimation::walk, 0, 11, 11},      // 21 raised to 22
      {ToolAnimation::walk, 2, 11, 12},      {ToolAnimation::walk, 3, 12, 12},
      {ToolAnimation::walk, 4, 12, 13},      // 25, the last even frame 26 not reached
      {ToolAnimation::walk, 5, 13, 13},      // 26
      {ToolAnimation::walk, 11, 13, 13},     // 21 + 11 % 6
      {ToolAnimation::fidget_a, 1, 6, 6},    // 12
      {ToolAnimation::fidget_a, 3, 7, 7},    // 14 at most: 11 + 4 - 1 rounded down to even
      {ToolAnimation::fidget_b, 9, 15, 15},  // a single frame
      {ToolAnimation::fire, 3, 21, 22},      // 43
      {ToolAnimation{9}, 3, 0, 0},
  };
  for (const Case& c : cases) {
    ToolUseState use;
    use.state = static_cast<std::uint8_t>(c.state);
    use.frame = c.frame;
    // Every case uses random 0 and moving true; only the resulting pair is checked.
    std::uint32_t random = 0;
    step_tool_animation(entities, random, kSlot, true, use);
    EXPECT_EQ(use.frame_a, c.a) << int{use.state} << " " << c.frame;
    EXPECT_EQ(use.frame_b, c.b) << int{use.state} << " " << c.frame;
  }
}

// The states and frames a tool goes through, one tick at a time.
std::vector<std::pair<int, std::uint32_t>> run(const EntitiesDescription& entities, ToolAnimation from,
                                               const std::vector<bool>& moving, std::uint32_t& random) {
  // Each step gets that tick's moving flag, and the state, as an int, and the frame are recorded
  // after it.
  ToolUseState use;
  use.state = static_cast<std::uint8_t>(from);
  std::vector<std::pair<int, std::uint32_t>> seen;
  for (const bool m : moving) {
    step_tool_animation(entities, random, kSlot, m, use);
    seen.emplace_back(use.state, use.frame);
  }
  return seen;
}

TEST(ToolAnimation, StatesIdleWalkAndFidget) {
  // Idle frame 0, 3 walk frames, fidgets of 2 frames each, idle time 4.
  const EntitiesDescription entities = animated({0, 3, 0, 2, 0, 2, 0, 4});
  // Seeds whose first draw picks fidget A, and fidget B.
  std::uint32_t a_seed = 0;
  // Stops at the first seed from 1 upwards whose first draw has a clear low bit.
  for (std::uint32_t s = 1;; ++s) {
    std::uint32_t probe = s;
    if ((lcg31_draw(probe) & 1) == 0) {
      a_seed = s;
      break;
    }
  }
  std::uint32_t random = a_seed;
  // Idle: a fidget after the idle time, back to idle at its end.
  EXPECT_EQ(run(entities, ToolAnimation::idle, {false, false, false, false, false, false}, random),
            (std::vector<std::pair<int, std::uint32_t>>{{0, 1}, {0, 2}, {0, 3}, {3, 0}, {3, 1}, {0, 0}}));
  std::uint32_t once = a_seed;
  // A single draw from the seed must equal the state left by the run.
  lcg31_draw(once);
  EXPECT_EQ(random, once) << "one draw per fidget";

  // Moving: idle and raise start walking; four whole cycles of 3 frames, then a fidget, which
  // ends into walking.
  random = a_seed;
  const std::vector<bool> walking(14, true);
  const auto walked = run(entities, ToolAnimation::raise, walking, random);
  // Raise turns into walk at frame 0 on the first moving tick; walked[12] is the thirteenth tick.
  EXPECT_EQ(walked[0], (std::pair<int, std::uint32_t>{2, 0}));
  EXPECT_EQ(walked[11], (std::pair<int, std::uint32_t>{2, 11}));
  EXPECT_EQ(walked[12], (std::pair<int, std::uint32_t>{3, 0}));
  EXPECT_EQ(walked[13], (std::pair<int, std::uint32_t>{3, 1}));
  random = a_seed;
  // A 2-frame fidget played while moving ends in walk frame 0 on its second tick.
  EXPECT_EQ(run(entities, ToolAnimation::fidget_a, {true, true}, random).back(), (std::pair<int, std::uint32_t>{2, 0}));

  // Stopping ends a walk only at the end of a cycle.
  random = a_seed;
  EXPECT_EQ(run(entities, ToolAnimation::walk, {false, false, false}, random),
            (std::vector<std::pair<int, std::uint32_t>>{{2, 1}, {2, 2}, {0, 0}}));

  // Raised and still: a fidget after 16 ticks; firing never changes by itself.
  random = a_seed;
  EXPECT_EQ(run(entities, ToolAnimation::raise, std::vector<bool>(16, false), random).back(),
            (std::pair<int, std::uint32_t>{3, 0}));
  // random is not reset here. The fire state ignores the moving flag and its frame just counts up
  // to 100.
  EXPECT_EQ(run(entities, ToolAnimation::fire, std::vector<bool>(100, true), random).back(),
            (std::pair<int, std::uint32_t>{5, 100}));
}

TEST(ToolAnimation, AToolTheGameDoesNotHaveStaysAsItIs) {
  const EntitiesDescription entities = animated({2, 3, 0, 2, 0, 2, 0, 4});
  // None of these slots holds a tool in this description, so the use is left as it was, frame 7
  // included.
  for (const std::uint32_t slot : {3u, 35u, 255u}) {
    ToolUseState use;
    use.frame = 7;
    std::uint32_t random = 1;
    step_tool_animation(entities, random, slot, true, use);
    EXPECT_EQ(use, (ToolUseState{0, 0, 7, 0, 0, std::nullopt})) << slot;
  }
}

TEST(ToolAnimation, TheTickAnimatesTheWeaponInHandAndTheKick) {
  Armoury g;
  // first_tool_by_type maps a type to its tool index: 1 is the boot, 2 the pistol. Idle time 1000
  // keeps both from fidgeting.
  ToolDescription& boot = g.a.entities->tools[static_cast<std::size_t>(g.a.entities->first_tool_by_type[1])];
  boot.dane_broni = {8, 0, 0, 0, 0, 0, 0, 1000};
  ToolDescription& pistol = g.a.entities->tools[static_cast<std::size_t>(g.a.entities->first_tool_by_type[2])];
  pistol.dane_broni = {4, 0, 0, 0, 0, 0, 0, 1000};
  g.a.tick();
  // One tick halves the idle frames, 4 to 2 and 8 to 4, and moves each frame to 1.
  EXPECT_EQ(g.player().weapon_use.frame_a, 2u);
  EXPECT_EQ(g.player().weapon_use.frame, 1u);
  EXPECT_EQ(g.player().kick_use.frame_a, 4u);
  EXPECT_EQ(g.player().kick_use.frame, 1u);
}

}  // namespace
}  // namespace vb
