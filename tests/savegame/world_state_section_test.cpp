/*
 * Round-trips world-state sections through write_world_state into a SaveByteBuffer and
 * read_world_state from a SaveByteCursor, and pins down their byte layout. States are filled by
 * driving save_detail::world_state_items with a filler, either random or placing values by field
 * position, so every member that item list names gets set. The tests check exact section sizes,
 * the offsets of pool slots, rings, lists and player record items, write-read-write byte identity
 * and fixed hashes. They also check that out-of-range enumeration bytes, oversized counts and
 * truncated input make the read fail. Player and actor records are also written and read on their
 * own.
 */
#include "savegame/world_state_section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <random>

#include "common/little_endian.h"
#include "save_fixture.h"
#include "savegame/detail/world_state_items.h"
#include "support/world/state_walk.h"

namespace vb {
namespace {

// Copies the buffer's bytes out, so tests can index, edit and compare them after the buffer is
// gone.
Bytes world_bytes(const WorldState& world) {
  SaveByteBuffer buffer;
  write_world_state(buffer, world);
  return Bytes(buffer.bytes().begin(), buffer.bytes().end());
}

// On a successful read, also expects the cursor to be at its end, so a read that stops early or
// leaves trailing bytes fails the test even though it returns a state.
std::optional<WorldState> read_world(const Bytes& bytes) {
  SaveByteCursor cursor(bytes);
  std::optional<WorldState> world = read_world_state(cursor);
  if (world) {
    EXPECT_TRUE(cursor.empty());
  }
  return world;
}

// Every pool slot live and every optional part present, every list empty.
WorldState everything_present() {
  WorldState world;
  std::mt19937 random(3);
  test::RandomFiller filler{random, true, 0};
  save_detail::world_state_items(filler, world);
  return world;
}

TEST(WorldStateSection, SizesOfAnEmptyAndOfAFullState) {
  // An empty state is not small: later tests show that free pool slots still take a stamp and an
  // active byte, and rings store all their cells.
  EXPECT_EQ(world_bytes(WorldState{}).size(), 22429u);
  EXPECT_EQ(world_bytes(everything_present()).size(), 114265u);
  WorldState with_lists = everything_present();
  with_lists.disabled_polygons.words = {1, 2};
  with_lists.entity_boxes.resize(2);
  with_lists.moving_object_boxes.resize(1);
  with_lists.moving_objects.resize(1);
  with_lists.actors.resize(3);
  with_lists.actors[1].active = 1;
  with_lists.actors[2].active = 1;
  with_lists.actors[2].last_seen = Vec3{};
  with_lists.actor_routes.resize(1);
  with_lists.hits.resize(2);
  // Each added element costs its record size on top of the full state: two 4-byte disabled-polygon
  // words, two 28-byte entity boxes (two 12-byte corners and a 4-byte owner), a 28-byte
  // moving-object box, a 13-byte moving object, three actors at 1 byte inactive, 102 active and
  // 114 active with a last-seen point, one 41-byte route and two 44-byte hits.
  EXPECT_EQ(world_bytes(with_lists).size(), 114265u + 2 * 4 + 2 * 28 + 28 + 13 + (1 + 102 + 114) + 41 + 2 * 44);
}

// Reading must give an equal state, and writing that state must reproduce the first bytes exactly,
// so no field is dropped or encoded two ways.
TEST(WorldStateSection, RandomStatesSurviveWriteReadWriteByteForByte) {
  std::mt19937 random(29);
  for (int round = 0; round < 12; ++round) {
    WorldState world;
    test::RandomFiller filler{random};
    save_detail::world_state_items(filler, world);
    const Bytes first = world_bytes(world);
    const std::optional<WorldState> read = read_world(first);
    ASSERT_TRUE(read) << round;
    EXPECT_TRUE(*read == world) << round;
    EXPECT_EQ(world_bytes(*read), first) << round;
  }
}

// Busy states whose values follow the fields' places keep the bytes and the test hash they had
// when these figures were taken; a field moved in the file or in the hash changes them.
TEST(WorldStateSection, BusyStatesKeepTheirBytesAndTheirHash) {
  struct Case {
    std::size_t list_length;
    std::size_t size;
    std::uint64_t bytes;
    std::uint64_t hash;
  };
  for (const Case& c : {Case{0, 68394, 11442610800047043042ull, 18415963513289374944ull},
                        Case{3, 69174, 3507236511717457810ull, 17889742915606328272ull}}) {
    WorldState world;
    // Going from list_length 0 to 3 adds 780 bytes, 69174 against 68394.
    test::PlacedFiller filler{&world, 1, c.list_length};
    save_detail::world_state_items(filler, world);
    const Bytes bytes = world_bytes(world);
    EXPECT_EQ(bytes.size(), c.size) << c.list_length;
    // The byte figure is an FNV-1a hash of the whole section, so any change in field order or
    // encoding changes it; the other figure hashes the in-memory state.
    EXPECT_EQ(test::fnv1a(bytes), c.bytes) << c.list_length;
    EXPECT_EQ(test::hash_world_state(world), c.hash) << c.list_length;
  }
}

// The bytes of a state's scalars as the field visitors walk them, and a state read back from
// them the same way.
struct ScalarWriter {
  // Raw bytes in the host's memory layout, not the file's little-endian encoding; only
  // ScalarReader consumes them.
  Bytes bytes;

  template <class T>
  void scalar(const T& value) {
    // Copies each scalar's object representation as the walk reaches it, so the reader must visit
    // the same types in the same order to rebuild the state.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
};

struct ScalarReader {
  const Bytes& bytes;
  std::size_t at = 0;

  template <class T>
  void scalar(T& value) {
    // ASSERT_LE returns from this void function on failure, so a walk that asks for more bytes
    // than were written stops instead of reading past the end.
    ASSERT_LE(at + sizeof(T), bytes.size());
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    at += sizeof(T);
  }
};

// The final check demands that the reader took exactly the bytes the writer produced, so both
// walks visit the same scalars.
WorldState copied_through_visitors(const WorldState& world) {
  ScalarWriter writer;
  test::walk_state(writer, world);
  WorldState copy;
  ScalarReader reader{writer.bytes};
  test::walk_state(reader, copy);
  EXPECT_EQ(reader.at, writer.bytes.size());
  return copy;
}

// The field visitors beside the records list every member the file holds: a state filled
// through the file's own field lists comes back whole when copied through the visitors.
TEST(WorldStateSection, TheRecordsFieldVisitorsMissNoMemberTheFileHolds) {
  std::mt19937 random(41);
  for (int round = 0; round < 8; ++round) {
    WorldState world;
    test::RandomFiller filler{random, true, 3};
    save_detail::world_state_items(filler, world);
    // A member the visitors skip keeps its default in the copy, which breaks equality wherever the
    // filler set it to something else.
    EXPECT_TRUE(copied_through_visitors(world) == world) << round;
  }
  // Repeats the check with values tied to field positions instead of random ones.
  WorldState placed;
  test::PlacedFiller filler{&placed, 1, 3};
  save_detail::world_state_items(filler, placed);
  EXPECT_TRUE(copied_through_visitors(placed) == placed);
}

TEST(WorldStateSection, PoolSlotsAreStampActiveByteAndPayload) {
  WorldState world;
  // Layout traced below: bytes 0-3 hold the scare mask and 4-15 the three occupancy words. Each
  // slot is then a 4-byte stamp and an active byte, followed by its 20-byte payload only when
  // live, so slot 0 spans 16-40 and slot 1 starts at 41.
  world.scare_mask = 0x11223344;
  // 0x5 marks slots 0 and 2, while slot 2 is left free, so the mask and the active bytes are
  // stored independently.
  world.birds.occupancy = {0x5, 0, 0};
  world.birds.slots[0] = {1, Bird{{1.0f, 2.0f, 3.0f}, 0.5f, 7, 8, 9, 10}, 0xAABBCCDD};
  world.birds.slots[1].generation = 0x77;  // a free slot keeps its stamp
  world.birds.slots[2].present = 0;        // bit set, slot free: stored as it is
  const Bytes bytes = world_bytes(world);
  EXPECT_EQ(load_u32le(&bytes[0]), 0x11223344u);
  EXPECT_EQ(load_u32le(&bytes[4]), 5u);
  EXPECT_EQ(load_u32le(&bytes[16]), 0xAABBCCDDu);  // stamp
  EXPECT_EQ(bytes[20], 1);                          // active
  EXPECT_EQ(bytes[21], 9);                          // lifetime_cut
  EXPECT_EQ(load_f32le(&bytes[22]), 0.5f);          // heading
  EXPECT_EQ(bytes[26], 10);                         // age
  EXPECT_EQ(bytes[27], 8);                          // climb
  EXPECT_EQ(load_f32le(&bytes[28]), 1.0f);          // position
  EXPECT_EQ(bytes[40], 7);                          // trigger
  EXPECT_EQ(load_u32le(&bytes[41]), 0x77u);
  EXPECT_EQ(bytes[45], 0);
  // One live bird adds only its 20 payload bytes over the empty state; a free slot costs 5 bytes
  // whether or not its bit is set.
  EXPECT_EQ(bytes.size(), 22429u + 20);

  Bytes changed = bytes;
  changed[20] = 2;  // any non-zero active byte is a live slot
  const std::optional<WorldState> read = read_world(changed);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->birds.slots[0].present, 1);
  // The occupancy word comes back as stored, with bit 2 still set over a free slot.
  EXPECT_EQ(read->birds.occupancy[0], 5u);
  EXPECT_EQ(read->birds.slots[2].present, 0);
  // Writing the read state gives back the original bytes, so the active byte 2 is written back as
  // 1.
  EXPECT_EQ(world_bytes(*read), bytes);
}

TEST(WorldStateSection, RingsListsAndScalarsKeepTheFileOrder) {
  WorldState world;
  world.shout_state = {0x01010101, 0x02020202};
  world.sound_events.next = 79;
  world.sound_events.events[0] = {0x0304, 5, 6, {7.0f, 8.0f, 9.0f}};
  world.game_end_flag = 1;
  world.wall_marks.counter = 130;
  world.entity_boxes.push_back({{1, 2, 3}, {4, 5, 6}, kPlayerOwner});
  const Bytes bytes = world_bytes(world);
  SaveFile file;
  file.world = world;
  // Locates the section byte a change touches: test::offset_of works on a whole save file, and
  // subtracting 116 gives the offset within the section's own bytes, as the loads from bytes at
  // those offsets bear out.
  auto at = [&](const std::function<void(WorldState&)>& change) {
    return test::offset_of(file, [&](SaveFile& f) { change(f.world); }) - 116;
  };
  // last_actor_sound: the sound before the tick
  const std::size_t shout = at([](WorldState& w) { w.shout_state.sound = 0; });
  // The second value in the initializer is stored first, four bytes ahead of the other.
  EXPECT_EQ(load_u32le(&bytes[shout]), 0x02020202u);
  EXPECT_EQ(load_u32le(&bytes[shout + 4]), 0x01010101u);
  // The game-end flag is the single byte just before the shout state.
  EXPECT_EQ(at([](WorldState& w) { w.game_end_flag = 0; }), shout - 1);
  // the event ring: next, then 80 cells of position, stamp, sound, volume
  const std::size_t ring = at([](WorldState& w) { w.sound_events.next = 0; });
  EXPECT_EQ(load_u32le(&bytes[ring]), 79u);
  EXPECT_EQ(load_f32le(&bytes[ring + 4]), 7.0f);
  EXPECT_EQ(load_u16le(&bytes[ring + 16]), 0x0304u);
  EXPECT_EQ(bytes[ring + 18], 5);
  // The tick follows the ring directly: 4 bytes of next plus 80 cells of 16 bytes (12 position, 2
  // stamp, 1 sound, 1 volume) put it 1284 bytes past the ring's start.
  EXPECT_EQ(at([](WorldState& w) { ++w.tick; }), ring + 4 + 80 * 16);
  // entity boxes: count, maximum corner, minimum corner, owner
  const std::size_t boxes = at([](WorldState& w) { w.entity_boxes.clear(); });
  // The count is 64-bit, and the maximum corner is stored first at +8, although the initializer
  // gives the minimum corner first.
  EXPECT_EQ(load_u64le(&bytes[boxes]), 1u);
  EXPECT_EQ(load_f32le(&bytes[boxes + 8]), 4.0f);
  EXPECT_EQ(load_f32le(&bytes[boxes + 20]), 1.0f);
  EXPECT_EQ(load_u32le(&bytes[boxes + 32]), kPlayerOwner);
  // a decal ring stores its count whatever it is, and all its cells
  const std::size_t marks = at([](WorldState& w) { w.wall_marks.counter = 0; });
  EXPECT_EQ(load_u32le(&bytes[marks]), 130u);
  // Entity boxes follow the wall marks directly: a 4-byte counter and 64 cells of 24 bytes, 1540
  // bytes in all, even though the counter holds 130.
  EXPECT_EQ(boxes, marks + 4 + 64 * 24);

  Bytes two = bytes;
  // A game-end byte of 2 still reads back as set.
  two[shout - 1] = 2;
  const std::optional<WorldState> read = read_world(two);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->game_end_flag, 1);
}

// The player's 37 items in file order, each with the offset it lands on when neither the
// death view nor an attack is present.
TEST(PlayerRecord, ItemsLandOnTheirOffsets) {
  constexpr float kTiny = std::numeric_limits<float>::denorm_min();  // changes the first byte
  struct Case {
    std::size_t offset;
    std::function<void(PlayerState&)> change;
  };
  // Each case changes one item from base and expects the first differing byte at the given offset.
  // The gaps give the widths: one byte for flags and ToolType bytes, four for counters and floats,
  // 35 four-byte inventory entries from 34 to 173, 18 bytes each for the kick and weapon use
  // records and 4 per sound slot. The absent death view and kick attack take one byte each, which
  // a change turns on.
  const std::vector<Case> cases = {
      {0, [](PlayerState& p) { p.trigger_once_mask = 1; }},
      {4, [](PlayerState& p) { p.armour = 1; }},
      {8, [](PlayerState& p) { p.yaw = kTiny; }},
      {12, [](PlayerState& p) { p.box_index = 1; }},
      {16, [](PlayerState& p) { p.crouch = kTiny; }},
      {20, [](PlayerState& p) { p.death_view = DeathView{}; }},
      {21, [](PlayerState& p) { p.health = 1; }},
      {25, [](PlayerState& p) { p.friction = kTiny; }},
      {29, [](PlayerState& p) { p.step_distance = kTiny; }},
      {33, [](PlayerState& p) { p.in_liquid = 1; }},
      {34, [](PlayerState& p) { p.inventory[0] = 1; }},
      {34 + 4 * 34, [](PlayerState& p) { p.inventory[34] = 1; }},
      {174, [](PlayerState& p) { p.invisible = 1; }},
      {175, [](PlayerState& p) { p.invulnerable = 1; }},
      {176, [](PlayerState& p) { p.kick_use.frame_a = 1; }},
      {180, [](PlayerState& p) { p.kick_use.frame_b = 1; }},
      {184, [](PlayerState& p) { p.kick_use.state = 1; }},
      {185, [](PlayerState& p) { p.kick_use.blend = kTiny; }},
      {189, [](PlayerState& p) { p.kick_use.shot_counter = 0; }},
      {190, [](PlayerState& p) { p.kick_use.frame = 1; }},
      {194, [](PlayerState& p) { p.key_message_tick = 1; }},
      {198, [](PlayerState& p) { p.secret_tick = 1; }},
      {202, [](PlayerState& p) { p.key_message = ToolType::kick; }},
      {203, [](PlayerState& p) { p.noclip = 1; }},
      {204, [](PlayerState& p) { p.underwater_ticks = 1; }},
      {208, [](PlayerState& p) { p.on_ground = 1; }},
      {209, [](PlayerState& p) { p.damage_flash = kTiny; }},
      {213, [](PlayerState& p) { p.position[0] = kTiny; }},
      {225, [](PlayerState& p) { p.weapon_slot = ToolType::kick; }},
      {226, [](PlayerState& p) { p.chosen_weapon_slot = ToolType::kick; }},
      {227, [](PlayerState& p) { p.weapon_use.frame_a = 1; }},
      {245, [](PlayerState& p) { p.weapon_switch_timer = 1; }},
      {249, [](PlayerState& p) { p.sound_slots[0].stamp = 1; }},
      {265 + 3, [](PlayerState& p) { p.sound_slots[4].volume = 1; }},
      {269, [](PlayerState& p) { p.note.stamp = 1; }},
      {273, [](PlayerState& p) { p.acid_suit_on = 1; }},
      {274, [](PlayerState& p) { p.camouflage_on = 1; }},
      {275, [](PlayerState& p) { p.flashlight_on = 1; }},
      {276, [](PlayerState& p) { p.infrared_on = 1; }},
      {277, [](PlayerState& p) { p.jetpack_on = 1; }},
      {278, [](PlayerState& p) { p.item_change_tick = 1; }},
      {282, [](PlayerState& p) { p.night_vision_on = 1; }},
      {283, [](PlayerState& p) { p.selected_item = ToolType::kick; }},
      {284, [](PlayerState& p) { p.velocity[0] = kTiny; }},
  };
  // base holds a zero timer, so setting it to 1 in its case always changes its bytes.
  PlayerState base;
  base.weapon_switch_timer = 0;
  auto bytes_of = [](const PlayerState& p) {
    SaveByteBuffer buffer;
    write_player_state(buffer, p);
    return Bytes(buffer.bytes().begin(), buffer.bytes().end());
  };
  const Bytes plain = bytes_of(base);
  // With neither optional part present, the record is 296 bytes.
  ASSERT_EQ(plain.size(), 296u);
  for (const Case& c : cases) {
    PlayerState changed = base;
    c.change(changed);
    const Bytes bytes = bytes_of(changed);
    std::size_t first = 0;
    while (first < plain.size() && plain[first] == bytes[first]) ++first;
    EXPECT_EQ(first, c.offset);
  }
  PlayerState full = base;
  full.death_view = DeathView{1, 2, 3, 4, 5};
  full.weapon_use.shot_counter = 6;
  full.kick_use.shot_counter = 7;
  // The two attack counters add 4 bytes each, so the five death-view values account for the other
  // 20 of the extra 28.
  EXPECT_EQ(bytes_of(full).size(), 324u);
}

TEST(PlayerRecord, EnumerationBytesOutOfRangeFailTheRecord) {
  PlayerState player;
  SaveByteBuffer buffer;
  write_player_state(buffer, player);
  const Bytes plain(buffer.bytes().begin(), buffer.bytes().end());
  struct Case {
    std::size_t offset;
    std::uint8_t value;
    bool loads;
  };
  // kick state, weapon state, last pickup, tool, wanted tool and selected slot bytes
  const Case cases[] = {{184, 5, true},  {184, 6, false},  {235, 6, false},  {202, 34, true},
                        {202, 35, false}, {225, 34, true}, {226, 35, false}, {283, 255, false}};
  // Each case overwrites one byte of a default record. The kick state byte loads at 5 but not at
  // 6, and the weapon state byte at 235 fails at 6; it sits 8 into its use record, as 184 does.
  // The bytes at 202, 225, 226 and 283 load at 34 and fail at 35 or 255.
  for (const Case& c : cases) {
    Bytes bytes = plain;
    bytes[c.offset] = c.value;
    SaveByteCursor cursor(bytes);
    EXPECT_EQ(read_player_state(cursor).has_value(), c.loads) << c.offset << " " << int(c.value);
  }
  Bytes attack = plain;
  attack[189] = 7;  // any non-zero presence byte: the attack's u32 follows
  // Inserting the u32 1 right after the presence byte gives the read four more bytes, which become
  // the kick attack's shot counter.
  attack.insert(attack.begin() + 190, {1, 0, 0, 0});
  SaveByteCursor cursor(attack);
  const std::optional<PlayerState> read = read_player_state(cursor);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->kick_use.shot_counter, 1u);
}

TEST(ActorList, InactiveActorsAreOneByteActiveOnesAllTheirFields) {
  std::vector<ActorState> actors(3);
  actors[1].active = 1;
  actors[1].frame = 0x0A0B0C0D;
  actors[1].description = 0x11;
  actors[1].speed = 2.5f;
  actors[2] = actors[1];
  actors[2].last_seen = Vec3{1, 2, 3};
  actors[2].position = {4, 5, 6};
  SaveByteBuffer buffer;
  write_actor_list(buffer, actors);
  const Bytes bytes(buffer.bytes().begin(), buffer.bytes().end());
  // Eight count bytes come first, then the inactive actor's single 0 byte. The active actor
  // without a last-seen point follows in 102 bytes and the one with it in 114: the point adds 12
  // bytes after its presence byte at +52.
  ASSERT_EQ(bytes.size(), 8u + 1 + 102 + 114);
  EXPECT_EQ(bytes[8], 0);
  const std::size_t a = 9;
  EXPECT_EQ(bytes[a], 1);
  EXPECT_EQ(load_u32le(&bytes[a + 36]), 0x0A0B0C0Du);  // frames_b
  EXPECT_EQ(load_u32le(&bytes[a + 48]), 0x11u);        // description
  EXPECT_EQ(bytes[a + 52], 0);                         // no aim point
  EXPECT_EQ(load_f32le(&bytes[a + 98]), 2.5f);         // vertical speed last
  const std::size_t b = a + 102;
  // The second active actor starts right after the first's 102 bytes. Its presence byte is 1 and
  // the point's x follows at +53, which pushes the position from +70 to +82.
  EXPECT_EQ(bytes[b + 52], 1);
  EXPECT_EQ(load_f32le(&bytes[b + 53]), 1.0f);
  EXPECT_EQ(load_f32le(&bytes[b + 82]), 4.0f);  // position after the point

  // Non-zero values other than 1 in the active and point-presence bytes still read as set, and
  // writing the result back gives the original bytes with those bytes as 1.
  Bytes seven = bytes;
  seven[b + 52] = 7;
  seven[a] = 3;
  SaveByteCursor cursor(seven);
  const std::optional<std::vector<ActorState>> read = read_actor_list(cursor);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, actors);
  SaveByteBuffer again;
  write_actor_list(again, *read);
  EXPECT_EQ(Bytes(again.bytes().begin(), again.bytes().end()), bytes);
}

TEST(WorldStateSection, HugeCountsFailWithoutReservingStorage) {
  // Only two one-byte actors follow each count, so even a count of 3 runs out of input; the huge
  // counts must fail in the same way.
  for (const std::uint64_t count : {std::uint64_t{1} << 63, std::uint64_t{1} << 40, std::uint64_t{3}}) {
    SaveByteBuffer buffer;
    write_save_u64(buffer, count);
    for (int i = 0; i < 2; ++i) write_save_u8(buffer, 0);  // two inactive actors
    const Bytes bytes(buffer.bytes().begin(), buffer.bytes().end());
    SaveByteCursor cursor(bytes);
    EXPECT_FALSE(read_actor_list(cursor)) << count;
    EXPECT_TRUE(cursor.empty());
  }
}

// An inactive actor is one byte in the file but a whole record in memory: a count that the
// file's bytes do hold must still not claim memory without bound.
TEST(WorldStateSection, ActorCountsPastAGibibyteInMemoryFailWithoutReservingIt) {
  // One more actor than 2^30 bytes of ActorState records hold, so the list would need more than a
  // gibibyte of memory.
  const std::uint64_t count = (std::uint64_t{1} << 30) / sizeof(ActorState) + 1;
  SaveByteBuffer buffer;
  write_save_u64(buffer, count);
  Bytes bytes(buffer.bytes().begin(), buffer.bytes().end());
  // Zero bytes are inactive actors, so the input holds every actor the count claims and only the
  // memory bound can reject it.
  bytes.resize(bytes.size() + count);  // that many inactive actors
  SaveByteCursor cursor(bytes);
  EXPECT_FALSE(read_actor_list(cursor));
}

TEST(WorldStateSection, MovingObjectStatesAboveThreeFailTheSection) {
  WorldState world;
  world.moving_objects.resize(1);
  world.moving_objects[0].state = MovingObjectPhase::closing;
  world.moving_object_boxes.resize(2);  // counts that differ still read
  const Bytes bytes = world_bytes(world);
  SaveFile file;
  file.world = world;
  const std::size_t state =
      test::offset_of(file, [](SaveFile& f) { f.world.moving_objects[0].state = MovingObjectPhase::open; }) - 116;
  // closing is stored as 3, the largest state the read accepts.
  EXPECT_EQ(bytes[state], 3);
  EXPECT_TRUE(read_world(bytes));
  Bytes four = bytes;
  four[state] = 4;
  // Four fails the whole section, not just the moving object.
  EXPECT_FALSE(read_world(four));
}

TEST(WorldStateSection, EveryCutFails) {
  const Bytes bytes = world_bytes(everything_present());
  // Every prefix length from zero up in steps of 97 is shorter than the section, so each must fail
  // to read.
  for (std::size_t n = 0; n < bytes.size(); n += 97) {
    SaveByteCursor cursor(std::span<const std::uint8_t>(bytes.data(), n));
    EXPECT_FALSE(read_world_state(cursor)) << n;
  }
}

}  // namespace
}  // namespace vb
