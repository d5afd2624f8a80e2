/*
 * Checks the per-tick liquid hazards on a player in one of three side-by-side pools. It covers
 * periodic burns in acid and lava, drowning after a long time under water, the under-water counter
 * and its resets, and bubbles released from the eyes. Each test builds a Swimmer, which wraps an
 * ArmedWorld over the pools level and maps three sound roles to the ids 1, 2 and 3, so the sound
 * heard can be checked by number. Tests either run the whole world tick or, through step, only the
 * hazard phase followed by the tick counter.
 */
#include "world/player/liquid_hazards.h"

#include <gtest/gtest.h>

#include "common/lcg31.h"
#include "support/world/armed_world.h"

namespace vb {
namespace {

using test::ArmedWorld;

// A room with pools side by side, each 200 wide and filling the room's height: water at
// x 0..200, acid at x 200..400 and lava at x 400..600, over y 0..200. The player starts in
// the pool `start_x` names.
test::LevelBuilder pools(std::int32_t start_x) {
  test::LevelBuilder level;
  level.room({0, 0, 0}, {1024, 1024, 256});
  // The last argument picks the liquid in the order the layout above names: 1 water, 2 acid, 3
  // lava.
  level.liquid({0, 0, 0}, {200, 200, 256}, 1);
  level.liquid({200, 0, 0}, {400, 200, 256}, 2);
  level.liquid({400, 0, 0}, {600, 200, 256}, 3);
  level.place(0, {static_cast<std::int16_t>(start_x), 100, 256});
  return level;
}

constexpr std::int32_t kWater = 100, kAcid = 300, kLava = 500, kDry = 800;

struct Swimmer {
  explicit Swimmer(std::int32_t x) : a(pools(x)) {
    // Writes a sound id into the role table, so each of the three roles below is heard as its own
    // id.
    const auto role = [&](SoundRole r, std::int32_t sound) { a.sounds->roles[static_cast<std::size_t>(r)] = sound; };
    role(SoundRole::boh_rana, 1);
    role(SoundRole::boh_umiera, 2);
    role(SoundRole::boh_tonacy, 3);
  }
  PlayerState& player() { return a.world.player; }
  // The phase alone at the world's tick, then the tick counter: nothing else moves the player.
  void step() {
    apply_liquid_hazards(a.world, a.level, a.resources);
    ++a.world.tick;
  }
  ArmedWorld a;
};

TEST(LiquidHazards, AcidAndLavaBurnEvery30TicksUnlessProtected) {
  struct Case {
    const char* name;
    std::int32_t x;
    std::uint8_t suit;
    std::uint8_t invulnerable;
    std::int32_t health;
    std::int32_t health_after;
    std::uint8_t sound;  // 0: none
  };
  const Case cases[] = {
      {"acid", kAcid, 0, 0, 100, 85, 1},
      {"acid with the suit", kAcid, 1, 0, 100, 100, 0},
      {"lava with the suit", kLava, 1, 0, 100, 85, 1},
      {"lava at 15", kLava, 0, 0, 15, 0, 2},
      {"lava at 16", kLava, 0, 0, 16, 1, 1},
      {"lava, invulnerable", kLava, 0, 1, 100, 100, 0},
      {"water", kWater, 0, 0, 100, 100, 0},
      {"dry land", kDry, 0, 0, 100, 100, 0},
  };
  for (const Case& c : cases) {
    Swimmer s(c.x);
    s.player().acid_suit_on = c.suit;
    s.player().inventory[static_cast<std::size_t>(ToolType::kwas_skaf)] = 100;  // worn throughout
    s.player().invulnerable = c.invulnerable;
    s.player().health = c.health;
    s.player().armour = 50;  // not in the way
    std::vector<std::uint32_t> hurt_at;
    float flash = 0;
    for (int i = 0; i < 40; ++i) {
      const std::int32_t before = s.player().health;
      const std::uint32_t tick = s.a.world.tick;
      // The full world tick, so the burn's timing comes from the world's own tick counter rather
      // than from this loop.
      s.a.tick();
      if (s.player().health == before) continue;
      hurt_at.push_back(tick);
      flash = s.player().damage_flash;
    }
    // A burn costs 15 in acid or lava: 16 health leaves 1 with sound 1, while 15 leaves 0 with the
    // death sound 2, and the armour of 50 is never touched.
    EXPECT_EQ(s.player().health, c.health_after) << c.name;
    EXPECT_EQ(s.player().armour, 50) << c.name;
    if (c.sound != 0) {
      EXPECT_EQ(hurt_at, std::vector<std::uint32_t>{4110}) << c.name;
      EXPECT_EQ(s.a.last_player_sound(), c.sound) << c.name;
      EXPECT_EQ(flash, static_cast<float>(c.health - c.health_after)) << c.name;
    }
  }
}

TEST(LiquidHazards, DrowningBeginsOnThe618thTickUnderAndDoubles) {
  Swimmer s(kWater);
  s.player().health = 1000;
  s.player().noclip = 1;  // floats where it is
  std::vector<std::pair<std::uint32_t, std::int32_t>> hits;  // ticks under, damage
  for (std::uint32_t n = 1; n <= 800; ++n) {
    const std::int32_t before = s.player().health;
    s.a.tick();
    if (s.player().health != before) hits.emplace_back(n, before - s.player().health);
  }
  // From the 618th tick under, hits come every 30 ticks, doubling from 2 until held at 20: 2, 4,
  // 8, 16, then 20 instead of 32.
  EXPECT_EQ(hits, (std::vector<std::pair<std::uint32_t, std::int32_t>>{
                      {618, 2}, {648, 4}, {678, 8}, {708, 16}, {738, 20}, {768, 20}, {798, 20}}));
  // The drowning hits sound as id 1, the boh_rana role, not as 3.
  EXPECT_EQ(s.a.last_player_sound(), 1);
}

TEST(LiquidHazards, AirResetsTheCountAndTheSuitSuppliesIt) {
  Swimmer s(kWater);
  s.player().underwater_ticks = 500;
  s.step();
  EXPECT_EQ(s.player().underwater_ticks, 501u);
  s.player().position[0] = kDry;
  s.step();
  EXPECT_EQ(s.player().underwater_ticks, 0u);
  s.player().position[0] = kWater;
  s.step();
  EXPECT_EQ(s.player().underwater_ticks, 1u);
  s.player().acid_suit_on = 1;
  s.step();
  EXPECT_EQ(s.player().underwater_ticks, 0u);
  // Crouched eyes go 32.5 lower: eyes just above the water's top are under it when crouching.
  s.player().acid_suit_on = 0;
  // With z growing downward and the pool's top at z 0, the standing eye at 40 - 52 = -12 is above
  // the water; crouched it is at -12 + 32.5 = 20.5, inside it.
  s.player().position = Vec3{kWater, 100, 40};
  s.step();
  EXPECT_EQ(s.player().underwater_ticks, 0u);
  s.player().crouch = 1;
  s.step();
  EXPECT_EQ(s.player().underwater_ticks, 1u);
}

TEST(LiquidHazards, TheDeadKeepCountingSilentlyTheInvulnerableHearThemselvesDrown) {
  for (const bool dead : {true, false}) {
    Swimmer s(kWater);
    s.player().health = dead ? 0 : 100;
    s.player().invulnerable = dead ? 0 : 1;
    s.player().underwater_ticks = 617;
    // 4100 % 36 is 32, not the 7 at which bubbles leave, so no bubble is drawn.
    s.a.world.tick = 4100;  // no bubbles
    s.step();
    EXPECT_EQ(s.player().underwater_ticks, 618u);
    EXPECT_EQ(s.player().health, dead ? 0 : 100);
    // Slot 0 holds id 3, the boh_tonacy role, only for the invulnerable player; the dead one stays
    // silent while its count still reaches 618.
    EXPECT_EQ(s.player().sound_slots[0].sound, dead ? 0 : 3);
  }
}

TEST(LiquidHazards, BubblesLeaveTheEyesEvery36TicksDrawingThreeTimesEach) {
  for (const bool full : {false, true}) {
    Swimmer s(kWater);
    // 36 * 200 + 7 leaves 7 after division by 36, the phase at which bubbles leave.
    s.a.world.tick = 36 * 200 + 7;
    s.a.world.random_state = 12345;
    if (full) {
      for (std::size_t i = 0; i < BubblePool::kCapacity; ++i) allocate_pool_slot(s.a.world.bubbles, PointParticle{});
    }
    std::uint32_t replay = 12345;
    // Replays the generator: one draw gives 6 to 9 bubbles from its low two bits, then three draws
    // per bubble, so the world's state must end where this copy does, full pool or not.
    const std::uint32_t count = 6 + (lcg31_draw(replay) & 3);
    for (std::uint32_t i = 0; i < 3 * count; ++i) lcg31_draw(replay);
    s.step();
    EXPECT_EQ(s.a.world.random_state, replay);
    // With the pool full the draws still happen, but there is no new bubble to inspect.
    if (full) continue;
    const Vec3 eye{kWater, 100, 256 - 52};
    std::uint32_t made = 0;
    for_each_live_slot(s.a.world.bubbles, [&](std::uint32_t, const PointParticle& bubble) {
      ++made;
      EXPECT_LE(std::abs(bubble.position[0] - eye[0]), 6.0f);
      EXPECT_LE(std::abs(bubble.position[1] - eye[1]), 6.0f);
      // z grows downward, so the bubbles start 4 to 14 units above the eye and within 6 of it
      // horizontally.
      EXPECT_GE(bubble.position[2], eye[2] - 14);
      EXPECT_LE(bubble.position[2], eye[2] - 4);
    });
    EXPECT_EQ(made, count);
  }
  // Not on other ticks, nor with the suit, nor when dead.
  for (int variant = 0; variant < 3; ++variant) {
    Swimmer s(kWater);
    s.a.world.tick = 36 * 200 + (variant == 0 ? 8 : 7);
    if (variant == 1) s.player().acid_suit_on = 1;
    if (variant == 2) s.player().health = 0;
    const std::uint32_t state = s.a.world.random_state;
    s.step();
    // An unchanged random state shows that no bubble draw was made at all.
    EXPECT_EQ(s.a.world.random_state, state) << variant;
  }
}

}  // namespace
}  // namespace vb
