/*
 * Tests pick_up_item, by which a combatant takes the item actor named in its item_goal once their
 * boxes touch. When it does, the item is deactivated, item_goal returns to kNoIndex, the crate
 * contents raise health, armour or ammunition, and a pickup sound may be stamped into sound slot
 * 0. PickupLevel builds one combatant description and one item description whose single operation
 * has an 8-unit box, then places both actors. Its run method sets item_goal and any extra state on
 * a fresh update before the call. The tests cover each content kind, the reach along each axis,
 * and the cases where the goal stays or is dropped.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/actor_arenas.h"
#include "support/world/actor_test_level.h"
#include "world/actors/actor_stage_hooks.h"

namespace vb {
namespace {

// A combatant (half sizes 14, 14, 28, centred 28 above its feet) with an item actor as its goal
// whose box has half sizes 8 around its position.
struct PickupLevel {
  std::unique_ptr<test::ActorTestLevel> level;
  std::uint32_t taker = 0;
  std::uint32_t item = 0;

  // With has_content false the item's operation carries no crate contents; the third test shows
  // the goal and the item then stay in place.
  PickupLevel(const CrateContentsPart& content, const Vec3& item_at, bool has_content = true) {
    EntitiesDescription entities;
    entities.actors.push_back(test::combatant_description(0));
    ActorDescription crate;
    crate.actor_type = 4;
    ActorOperation lying;
    lying.animation.liczba_obr = 1;
    lying.animation.szer_x = lying.animation.szer_y = lying.animation.szer_z = 8;
    if (has_content) lying.crate_contents = {1, content};
    crate.operations.push_back(lying);
    entities.actors.push_back(crate);
    level = std::make_unique<test::ActorTestLevel>(test::pillar_arena(1024), entities, GlobalNavigationGraph{},
                                                   Vec3{900, 900, 256});
    taker = level->add_actor(0, {256, 256, 256});
    item = level->add_actor(1, item_at);
  }

  // Results for the taker come from the returned update, while the item is read from world.actors.
  ActorUpdate run(const std::function<void(ActorState&)>& setup = nullptr) {
    ActorUpdate update = level->begin(taker);
    update.actor.item_goal = item;
    if (setup) setup(update.actor);
    pick_up_item(update);
    return update;
  }
};

// Turns a sound role into the byte that the test sound table stores in a slot.
std::uint8_t sound(SoundRole role) { return static_cast<std::uint8_t>(test::test_sound(role)); }

TEST(ActorItemPickup, ContentsRaiseTheirCountersWithTheirSounds) {
  struct Case {
    std::string what;
    ToolType kind;
    std::int32_t health;
    std::int32_t expected_health, expected_armour, expected_ammunition;
    bool sounded;
    SoundRole role;
  };
  // Starting from health as given, armour 7, ammunition 10; each content is worth 30 with 2
  // rounds besides.
  const Case cases[] = {
      {"ammunition", ToolType::pocisk_c, 50, 50, 7, 42, true, SoundRole::podnies_inne},
      {"last ammunition kind", ToolType::pocisk_h, 50, 50, 7, 42, true, SoundRole::podnies_inne},
      {"armour", ToolType::oslona, 50, 50, 37, 12, true, SoundRole::podnies_oslona},
      {"super armour changes nothing", ToolType::super_oslona, 50, 50, 7, 12, true, SoundRole::podnies_inne},
      {"a weapon changes nothing", ToolType::bron_b, 50, 50, 7, 12, true, SoundRole::podnies_inne},
      {"first aid", ToolType::apteczka, 50, 80, 7, 12, true, SoundRole::podnies_apteczka},
      {"first aid up to full health", ToolType::apteczka, 90, 100, 7, 12, true, SoundRole::podnies_apteczka},
      {"first aid at full health", ToolType::apteczka, 100, 100, 7, 12, false, SoundRole::podnies_apteczka},
  };
  // Worked: ammunition 10 + 30 + 2 = 42. Armour gives 7 + 30 = 37, and its 2 rounds still lift
  // ammunition to 12. First aid from 90 stops at 100. At 100 the medkit is still taken, with the
  // item made inactive and the goal cleared, but no sound is stamped.
  for (const Case& c : cases) {
    CrateContentsPart content;
    content.przedmiot = static_cast<std::uint8_t>(c.kind);
    content.ilosc = 30;
    content.ammo = 2;
    PickupLevel fixture(content, {256, 290, 256});
    const ActorUpdate result = fixture.run([&](ActorState& a) {
      a.health = c.health;
      a.armour = 7;
    });
    EXPECT_EQ(result.actor.health, c.expected_health) << c.what;
    EXPECT_EQ(result.actor.armour, c.expected_armour) << c.what;
    EXPECT_EQ(result.actor.ammunition, c.expected_ammunition) << c.what;
    EXPECT_EQ(result.actor.item_goal, kNoIndex) << c.what;
    EXPECT_EQ(fixture.level->world.actors[fixture.item].active, 0) << c.what;
    const SoundSlot& slot = result.actor.sound_slots[0];
    // A zero stamp marks an empty slot, so this tells whether any pickup sound was queued.
    EXPECT_EQ(slot.stamp != 0, c.sounded) << c.what;
    if (c.sounded) {
      EXPECT_EQ(slot.sound, sound(c.role)) << c.what;
    }
  }
}

// The taker's box reaches 14 + 16 = 30 across and its centre lies 28 above its feet at 256;
// the item's reaches 8 from the item's position.
TEST(ActorItemPickup, TheTakersMarginDecidesTheReach) {
  struct Case {
    std::string what;
    Vec3 item_at;
    bool taken;
  };
  // Worked along y: 14 + 16 + 8 = 38, so 38 is taken and 38.01 is not. Along z the taker's centre
  // sits at 256 − 28 = 228 and reaches 28 + 16 = 44; adding the item's 8 gives 280, so 280 is
  // taken and 280.5 is not. The diagonal at 37, 37 lies about 52 away yet is taken, so the reach
  // is checked per axis, not by distance.
  const Case cases[] = {
      {"touching along y", {256, 256 + 38, 256}, true},
      {"a hair beyond along y", {256, 256 + 38.01f, 256}, false},
      {"touching along x", {256 - 38, 256, 256}, true},
      {"touching from below", {256, 256, 228 + 44 + 8}, true},
      {"below with a gap", {256, 256, 228 + 44 + 8.5f}, false},
      {"diagonal within every axis", {256 + 37, 256 + 37, 256}, true},
  };
  for (const Case& c : cases) {
    CrateContentsPart content;
    content.przedmiot = static_cast<std::uint8_t>(ToolType::pocisk_a);
    content.ilosc = 1;
    PickupLevel fixture(content, c.item_at);
    const ActorUpdate result = fixture.run();
    EXPECT_EQ(fixture.level->world.actors[fixture.item].active, c.taken ? 0 : 1) << c.what;
    EXPECT_EQ(result.actor.item_goal, c.taken ? kNoIndex : fixture.item) << c.what;
  }
}

TEST(ActorItemPickup, AGoalThatCannotBeTakenYetStaysAndAVanishedOneIsDropped) {
  CrateContentsPart content;
  content.przedmiot = static_cast<std::uint8_t>(ToolType::oslona);
  {
    PickupLevel fixture(content, {256, 280, 256}, false);  // no content part
    EXPECT_EQ(fixture.run().actor.item_goal, fixture.item);
    EXPECT_EQ(fixture.level->world.actors[fixture.item].active, 1);
  }
  {
    PickupLevel fixture(content, {256, 280, 256});
    // A taker with health 0 keeps its goal and leaves the item active.
    EXPECT_EQ(fixture.run([](ActorState& a) { a.health = 0; }).actor.item_goal, fixture.item);  // dead: no pickup
    EXPECT_EQ(fixture.level->world.actors[fixture.item].active, 1);
    fixture.level->world.actors[fixture.item].operation = 5;  // out of its description
    // The goal survives an out-of-range item operation as well; only the inactive item below makes
    // it drop.
    EXPECT_EQ(fixture.run().actor.item_goal, fixture.item);
    fixture.level->world.actors[fixture.item].active = 0;
    EXPECT_EQ(fixture.run().actor.item_goal, kNoIndex);
  }
}

}  // namespace
}  // namespace vb
