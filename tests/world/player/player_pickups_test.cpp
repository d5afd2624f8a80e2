/*
 * Checks take_pickups, which moves items lying against the player into the player's stores. Each
 * test builds a fresh Shelf. Its constructor registers one tool of every tested kind, each with
 * the most the player may hold, and sets the message strings and pickup sounds. A test then drops
 * item actors at or near the player's feet and calls take once or runs a whole tick. Results are
 * read from the player's inventory, armour, health and chosen weapon, and from the item actor's
 * active flag, which is 0 once taken. The world's message count, last message and sound slots are
 * checked too.
 */
#include "world/player/player_pickups.h"

#include <gtest/gtest.h>

#include "support/world/armed_world.h"
#include "world_state/world_message.h"

namespace vb {
namespace {

using test::ArmedWorld;

// Inventory slots the tests read. kRounds also indexes first_tool_by_type below, so a slot is
// found by the tool type's number.
constexpr std::size_t kArmour = 23, kKit = 25;
constexpr std::size_t kPistol = 2, kRounds = 15, kFlashlight = 29, kNightVision = 27, kInfrared = 28, kCardA = 12;

// Tools of every kind the tests pick up; the player (at 256, 256, 256) starts with nothing.
struct Shelf {
  Shelf() : a(test::open_room(), entities()) {
    a.strings->lines = {"0", "1", "2", "3", "4", "Picked up "};
    // A distinct number per role lets a test tell which sound last_player_sound reports.
    const auto role = [&](SoundRole r, std::int32_t sound) { a.sounds->roles[static_cast<std::size_t>(r)] = sound; };
    role(SoundRole::podnies_bron_a, 40);
    role(SoundRole::podnies_oslona, 41);
    role(SoundRole::podnies_apteczka, 42);
    role(SoundRole::podnies_latarka, 43);
    role(SoundRole::podnies_inne, 44);
    role(SoundRole::podnies_kata_a, 200);  // not a channel sound
  }

  // Rounds are registered first so that the pistol, added next, can name their tool index in
  // ammo_przedm. Each bohater_ma_max is the most the player may hold, e.g. 150 armour or 60 kits.
  static EntitiesDescription entities() {
    EntitiesDescription e = test::armed_entities();
    const auto tool = [&](ToolType type, const char* name, std::uint32_t most) {
      ToolDescription t = test::plain_tool(type);
      t.nazwa = name;
      t.bohater_ma_max = most;
      return static_cast<std::int32_t>(test::add_tool(e, t));
    };
    const std::int32_t rounds = tool(ToolType::pocisk_a, "Rounds", 50);
    tool(ToolType::bron_a, "Pistol", 1);
    // back() is the pistol just added.
    e.tools.back().ammo_przedm = rounds;
    tool(ToolType::oslona, "Armour", 150);
    tool(ToolType::apteczka, "Kit", 60);
    tool(ToolType::latarka, "Torch", 3);
    tool(ToolType::noktowizor, "Goggles", 3);
    tool(ToolType::podczerwien, "Infrared", 3);
    tool(ToolType::karta_a, "Card", 1);
    return e;
  }

  PlayerState& player() { return a.world.player; }

  // An item lying at the player's feet (or `offset` away).
  std::uint32_t drop(ToolType type, std::uint32_t amount, std::uint32_t ammunition = 0, const Vec3& offset = {}) {
    // Registers a fresh item description with amount and ammunition and places its actor at feet
    // plus offset. The returned actor index lets a test see whether that item was taken.
    const std::uint32_t description = test::add_item(*a.entities, type, amount, ammunition);
    const Vec3& feet = a.world.player.position;
    return a.add_actor(description, Vec3{feet[0] + offset[0], feet[1] + offset[1], feet[2] + offset[2]});
  }

  // Runs one pickup pass. An item that cannot be used stays active and is tried again by the next
  // pass.
  void take() { take_pickups(a.world, a.level, a.resources); }

  ArmedWorld a;
};

// Each case sets the player up, drops one item of its amount and checks what was kept, whether the
// item left the world and whether one message was posted.
TEST(Pickups, EachKindUpToItsCap) {
  struct Case {
    const char* name;
    ToolType type;
    std::uint32_t amount;
    std::function<void(PlayerState&)> before;
    std::function<void(const PlayerState&)> after;
    bool taken;
  };
  const Case cases[] = {
      {"armour fills up, the rest is carried", ToolType::oslona, 80, [](PlayerState& p) { p.armour = 100; },
       [](const PlayerState& p) {
         // Armour 100 plus 80 is 180. The cap of 150 keeps 150, and the 30 left over goes to the
         // armour items.
         EXPECT_EQ(p.armour, 150);
         EXPECT_EQ(p.inventory[kArmour], 30);
       },
       true},
      {"armour and its items full", ToolType::oslona, 10,
       [](PlayerState& p) {
         // Armour and its inventory are both at 150, so nothing can be used: the item stays and no
         // message is posted.
         p.armour = 150;
         p.inventory[kArmour] = 150;
       },
       [](const PlayerState& p) { EXPECT_EQ(p.inventory[kArmour], 150); }, false},
      {"health at full: all into the kits", ToolType::apteczka, 25, [](PlayerState&) {},
       [](const PlayerState& p) {
         // Health needs none of the 25, so all of it goes into the kits, which are below their
         // most of 60.
         EXPECT_EQ(p.health, 100);
         EXPECT_EQ(p.inventory[kKit], 25);
       },
       true},
      {"health and kits full", ToolType::apteczka, 25, [](PlayerState& p) { p.inventory[kKit] = 60; },
       [](const PlayerState& p) { EXPECT_EQ(p.inventory[kKit], 60); }, false},
      {"kits beyond their most are lost", ToolType::apteczka, 40,
       [](PlayerState& p) {
         // Health 90 uses 10 of the 40. The other 30 would bring the kits from 50 to 80, so 60 are
         // kept and 20 dropped, yet the item still counts as taken.
         p.health = 90;
         p.inventory[kKit] = 50;
       },
       [](const PlayerState& p) {
         EXPECT_EQ(p.health, 100);
         EXPECT_EQ(p.inventory[kKit], 60);
       },
       true},
      {"rounds up to their most", ToolType::pocisk_a, 30, [](PlayerState& p) { p.inventory[kRounds] = 40; },
       [](const PlayerState& p) { EXPECT_EQ(p.inventory[kRounds], 50); }, true},
      {"rounds full", ToolType::pocisk_a, 30, [](PlayerState& p) { p.inventory[kRounds] = 50; },
       [](const PlayerState&) {}, false},
      {"a torch", ToolType::latarka, 1, [](PlayerState&) {},
       [](const PlayerState& p) { EXPECT_EQ(p.inventory[kFlashlight], 1); }, true},
      {"the sum wraps at 32 bits", ToolType::oslona, 0xffffffffu, [](PlayerState& p) { p.armour = 100; },
       [](const PlayerState& p) {
         // 0xffffffff plus armour 100 wraps to 99, which is under the cap of 150. The armour ends
         // at 99 and no items are carried.
         EXPECT_EQ(p.armour, 99);
         EXPECT_EQ(p.inventory[kArmour], 0);
       },
       true},
  };
  for (const Case& c : cases) {
    // A fresh fixture per case, so no player state or item carries over.
    Shelf s;
    c.before(s.player());
    const std::uint32_t item = s.drop(c.type, c.amount);
    // The message count before the pass; a taken item must add exactly one.
    const std::uint32_t messages = s.a.world.message_count;
    s.take();
    c.after(s.player());
    EXPECT_EQ(s.a.world.actors[item].active, c.taken ? 0 : 1) << c.name;
    EXPECT_EQ(s.a.world.message_count, messages + (c.taken ? 1 : 0)) << c.name;
  }
}

TEST(Pickups, TheFirstWeaponIsTakenInHandWithItsRounds) {
  Shelf s;
  // With kick chosen, the pistol is the first weapon, so the pass switches to it.
  s.player().chosen_weapon_slot = ToolType::kick;
  // The item's ammunition of 10 ends up as 10 rounds through the pistol's ammo_przedm.
  s.drop(ToolType::bron_a, 1, 10);
  s.take();
  EXPECT_EQ(s.player().inventory[kPistol], 1);
  EXPECT_EQ(s.player().inventory[kRounds], 10);
  EXPECT_EQ(s.player().chosen_weapon_slot, ToolType::bron_a);
  EXPECT_EQ(s.a.last_message(), "Picked up Pistol");
  EXPECT_EQ(s.a.last_player_sound(), 40);

  // A second pistol: the weapon is full, its rounds are not, so it is taken without a switch.
  s.player().chosen_weapon_slot = ToolType::kick;
  // 45 more rounds on top of 10 would make 55; the cap keeps 50.
  const std::uint32_t second = s.drop(ToolType::bron_a, 1, 45);
  s.take();
  EXPECT_EQ(s.a.world.actors[second].active, 0);
  EXPECT_EQ(s.player().inventory[kRounds], 50);
  EXPECT_EQ(s.player().chosen_weapon_slot, ToolType::kick);

  // Full in both: it stays and is tried again.
  const std::uint32_t third = s.drop(ToolType::bron_a, 1, 5);
  // Two passes: the item is still active after the second, so a player full in both never takes
  // it.
  s.take();
  s.take();
  EXPECT_EQ(s.a.world.actors[third].active, 1);
}

TEST(Pickups, RoundsWhoseTypeLiesBeyondTheCountersAreNotCarried) {
  Shelf s;
  // The tool index of the rounds description, found through its type's number.
  const auto rounds = static_cast<std::size_t>(s.a.entities->first_tool_by_type[kRounds]);
  // Type 200 lies past the inventory's counters, so the pistol's rounds have no slot to go to.
  s.a.entities->tools[rounds].typ_przedmiotu = ToolType{200};
  const PlayerState before = s.player();
  const std::uint32_t item = s.drop(ToolType::bron_a, 1, 10);
  s.take();
  EXPECT_EQ(s.a.world.actors[item].active, 0);
  // Only the pistol slot changed: the 10 rounds were written to no slot at all.
  for (std::size_t slot = 0; slot < before.inventory.size(); ++slot) {
    EXPECT_EQ(s.player().inventory[slot], before.inventory[slot] + (slot == kPistol ? 1 : 0)) << slot;
  }

  // Only the rounds would be of use: the item stays.
  const std::uint32_t second = s.drop(ToolType::bron_a, 1, 10);
  s.take();
  EXPECT_EQ(s.a.world.actors[second].active, 1);
}

// One fresh fixture per type. last_player_sound reports the number the constructor set for that
// role.
TEST(Pickups, SoundsByTypeWithTheCommonOneForOtherItems) {
  struct Case {
    ToolType type;
    int sound;  // -1: none
  };
  // The goggles' sound is not set: the common one. A card's sound is not a channel's: none.
  const Case cases[] = {{ToolType::latarka, 43},   {ToolType::noktowizor, 44}, {ToolType::podczerwien, 44},
                        {ToolType::oslona, 41},    {ToolType::apteczka, 42},   {ToolType::karta_a, -1}};
  for (const Case& c : cases) {
    Shelf s;
    s.drop(c.type, 1);
    s.take();
    if (c.sound < 0) {
      // Stamp 0 in the first slot means no sound was started, yet the card still reached the
      // inventory.
      EXPECT_EQ(s.player().sound_slots[0].stamp, 0) << static_cast<int>(c.type);
      EXPECT_EQ(s.player().inventory[kCardA], 1);
    } else {
      EXPECT_EQ(s.a.last_player_sound(), c.sound) << static_cast<int>(c.type);
    }
  }
}

TEST(Pickups, AShortStringTableGivesTheNameAlone) {
  Shelf s;
  s.a.strings->lines.resize(5);
  s.drop(ToolType::latarka, 1);
  s.take();
  EXPECT_EQ(s.a.last_message(), "Torch");
}

TEST(Pickups, ItemsOverlappingThePlayerAreTakenInActorOrderTouchingOnesAreNot) {
  Shelf s;
  // The player's box is 28 wide; an item's is 16: 22 units apart they touch.
  const std::uint32_t touching = s.drop(ToolType::latarka, 1, 0, Vec3{22, 0, 0});
  const std::uint32_t first = s.drop(ToolType::noktowizor, 1, 0, Vec3{21.5f, 0, 0});
  const std::uint32_t second = s.drop(ToolType::podczerwien, 1, 0, Vec3{0, -21.5f, 0});
  const std::uint32_t messages = s.a.world.message_count;
  s.take();
  EXPECT_EQ(s.a.world.actors[touching].active, 1);
  // The goggles were added before the infrared, so their message comes first.
  EXPECT_EQ(s.a.world.actors[first].active, 0);
  EXPECT_EQ(s.a.world.actors[second].active, 0);
  ASSERT_EQ(s.a.world.message_count, messages + 2);
  // The messages form a ring of kMessageCount entries, so the two new ones sit at the old count
  // and the one after it, modulo the ring's size.
  EXPECT_EQ(message_text(s.a.world.messages[messages % kMessageCount]), "Picked up Goggles");
  EXPECT_EQ(message_text(s.a.world.messages[(messages + 1) % kMessageCount]), "Picked up Infrared");
  EXPECT_EQ(s.player().inventory[kNightVision], 1);
  EXPECT_EQ(s.player().inventory[kInfrared], 1);
}

TEST(Pickups, ATakenItemsBoxLeavesTheList) {
  Shelf s;
  // An item that has a box of its own (not of the item kind), with another actor's box after it.
  const std::uint32_t description = test::add_item(*s.a.entities, ToolType::latarka, 1);
  // actor_type 1 gives the item a box of its own in entity_boxes.
  s.a.entities->actors[description].actor_type = 1;
  const std::uint32_t item = s.a.add_actor(description, s.player().position);
  const std::uint32_t other = s.a.add_actor(test::kEnemy, Vec3{700, 700, 256});
  // Three boxes: the player's, the item's and the enemy's.
  ASSERT_EQ(s.a.world.entity_boxes.size(), 3u);
  s.take();
  EXPECT_EQ(s.a.world.actors[item].active, 0);
  // The taken item's box is removed and its box_index cleared. The enemy's box moves down into the
  // gap, so its box_index and owner must move with it.
  EXPECT_EQ(s.a.world.actors[item].box_index, kNoIndex);
  EXPECT_EQ(s.a.world.entity_boxes.size(), 2u);
  EXPECT_EQ(s.a.world.actors[other].box_index, 1u);
  EXPECT_EQ(s.a.world.entity_boxes[1].owner, other);
}

TEST(Pickups, OnlyTheLivingWithABoxTakeAndOnlyToolsTheGameHas) {
  // Variant 0 is a dead player, 1 a player without a box, and 2 an item whose contents name tool
  // 77, which the test treats as one the game does not have. In none of them is the item taken.
  for (const int variant : {0, 1, 2}) {
    Shelf s;
    if (variant == 0) s.player().health = 0;
    if (variant == 1) s.player().box_index = kNoIndex;
    const std::uint32_t item = s.drop(variant == 2 ? ToolType::wzmacniacz_broni : ToolType::latarka, 1);
    if (variant == 2) s.a.entities->actors.back().operations[0].crate_contents.part.przedmiot = 77;
    s.take();
    EXPECT_EQ(s.a.world.actors[item].active, 1) << variant;
  }
}

TEST(Pickups, TheTickTakesThem) {
  Shelf s;
  const std::uint32_t item = s.drop(ToolType::latarka, 2);
  // A full tick runs the pickup pass too, and both of the item's 2 are carried.
  s.a.tick();
  EXPECT_EQ(s.a.world.actors[item].active, 0);
  EXPECT_EQ(s.player().inventory[kFlashlight], 2);
}

}  // namespace
}  // namespace vb
