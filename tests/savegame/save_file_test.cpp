/*
 * Saves one game on the test map once per suite, then checks that the resulting file reads back to
 * the same bytes and the same world. It also checks that cut, stretched or altered files fail with
 * the message of the section at fault, and that values the level cannot hold are refused by
 * validation. The suite-wide Saved struct owns the session, the saved bytes and the parsed file.
 * Each fixture copies the bytes and the file, so a test can change its copies freely. Changes to
 * the shared session itself would carry over into later tests.
 */
#include "savegame/save_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <bit>
#include <cmath>
#include <limits>

#include "common/little_endian.h"
#include "game_files/temp_dir.h"
#include "save_fixture.h"
#include "savegame/camera_section.h"
#include "savegame/loaded_game_validation.h"
#include "savegame/navigation_section.h"
#include "savegame/save_game.h"
#include "savegame/save_slots.h"
#include "savegame/world_state_section.h"
#include "world_state/actor_capacity.h"

namespace vb {
namespace {

// A game saved on map 1 after a few ticks with effects in flight.
// Made once for the suite: building the level's navigation graph is what takes the time.
class SavedGame : public ::testing::Test {
 protected:
  // Shared state for the whole suite, owned through the static saved_ pointer. The session keeps
  // the live world and level that the saved file is compared against.
  struct Saved {
    test::SaveSession s;
    Bytes bytes;
    SaveFile file;
  };

  // Starts map 1, puts effects in every pool, runs 20 scripted ticks and saves under the stem "t".
  // The resulting bytes are then parsed. If an ASSERT here fails, this function stops early and
  // bytes may stay empty, which SetUp then reports.
  static void SetUpTestSuite() {
    saved_ = new Saved;
    test::SaveSession& s = saved_->s;
    s.start();
    s.add_effects();
    s.run(0, 20);
    // Keeps the save's console output captured until the end of this function.
    test::CapturedStdout quiet;
    ASSERT_TRUE(save_game(s.session, console_save_title(), "t", s.audio));
    saved_->bytes = s.saved("t");
    SaveFileRead read = read_save_file(saved_->bytes);
    ASSERT_TRUE(read.file) << read.failure;
    // The parsed file is kept so that each test can start from a copy without parsing again.
    saved_->file = std::move(*read.file);
  }
  // Runs once after all tests of the suite; the session and its working directory go with the
  // struct.
  static void TearDownTestSuite() {
    delete saved_;
    saved_ = nullptr;
  }

  // Fails each test rather than letting it run against a suite whose save or parse failed. The
  // copies below let a test change bytes or file without touching the shared ones.
  void SetUp() override {
    ASSERT_TRUE(saved_ != nullptr && !saved_->bytes.empty());
    bytes = saved_->bytes;
    file = saved_->file;
  }

  // A cut at byte n fails with the message of the section that n lies in.
  void check_prefixes(bool every) {
  // The world state section's length is not fixed, so it is measured by writing the parsed world
  // again.
  SaveByteBuffer world;
  write_world_state(world, file.world);
  // Section ends in file order: a 20-byte header, a summary to 112 and a map index to 116. The
  // world state then runs for world.length() bytes, followed by 20 camera bytes, as many as the
  // five float fields of the camera state need.
  const std::size_t world_end = 116 + world.length();
  const std::size_t camera_end = world_end + 20;
  // 208 = an 8-byte count of playing sounds, zero here, plus eight 25-byte ambient slots, the
  // layout the AudioSection test pins.
  const std::size_t audio_end = camera_end + 208;  // no sound plays without a device
  // A cut exactly at a section's end belongs to the next section, because every earlier section
  // reads whole. For example, n = 20 leaves a complete header, so the summary fails.
  auto expected = [&](std::size_t n) -> std::string {
    if (n < 20) return "Failed to deserialize save header!";
    if (n < 112) return std::string(kSaveSummaryFailure);
    if (n < 116) return std::string(kSaveMapIndexFailure);
    if (n < world_end) return std::string(kSaveGameStateFailure);
    if (n < camera_end) return std::string(kSaveCameraFailure);
    if (n < audio_end) return std::string(kSaveAudioFailure);
    return std::string(kSaveNavigationFailure);
  };
  // Every prefix near a section's ends and in the small sections, every 11th inside the game
  // state and the graph (each cut reads all that comes before it); the disabled twin below
  // takes every one.
  const std::size_t ends[] = {20, 112, 116, world_end, camera_end, audio_end, bytes.size()};
  // For example, with world_end = 5000, every n from 4936 to 5064 is tried. The header, summary,
  // map index, camera and audio sections are tried in full.
  auto near_an_end = [&](std::size_t n) {
    for (std::size_t end : ends) {
      // Written as n + 64 >= end rather than n >= end - 64, so an end below 64 cannot wrap around
      // as an unsigned value.
      if (n + 64 >= end && n <= end + 64) return true;
    }
    return n < 116 || (n >= world_end && n < audio_end);
  };
  // Stops before bytes.size(), since the whole file reads; n = 0 tries an empty span.
  for (std::size_t n = 0; n < bytes.size(); ++n) {
    if (!every && !near_an_end(n) && n % 11 != 0) continue;
    // The span views the first n bytes of the shared copy, so no prefix is copied.
    const SaveFileRead read = read_save_file(std::span<const std::uint8_t>(bytes.data(), n));
    ASSERT_FALSE(read.file) << n;
    ASSERT_EQ(read.failure, expected(n)) << n;
  }
  }

  static Saved* saved_;
  // Bound when the fixture is built, which gtest does after SetUpTestSuite, so saved_ is already
  // set.
  test::SaveSession& s = saved_->s;
  Bytes bytes;
  SaveFile file;
};

// Null until SetUpTestSuite runs, and again after TearDownTestSuite.
SavedGame::Saved* SavedGame::saved_ = nullptr;

TEST_F(SavedGame, TheFileReadsBackToTheSameBytes) {
  EXPECT_EQ(file.map_number, test::kSavedMap);
  EXPECT_EQ(file.summary.skill, 2u);
  EXPECT_EQ(save_title_text(file.summary.title), "console-saved");
  // The map title comes from the "gatunek_gry 1 Saved map" line of the fixture's map 1. It is read
  // up to its first zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.summary.map_title.data())), "Saved map");
  // No tick has run since the save, so the parsed world must equal the session's live world.
  EXPECT_TRUE(file.world == *s.session.current_world);
  EXPECT_EQ(file.camera, s.session.camera);
  EXPECT_EQ(file.navigation.nodes, s.session.level->navigation_graph.nodes);
  EXPECT_FALSE(file.navigation.nodes.empty());
  // Writing the parsed file again must give the saved bytes exactly, so no field is lost or
  // reordered on the way through.
  EXPECT_EQ(test::file_bytes(file), bytes);
  // On failure, loaded_game_problem gives the reason validation refused.
  EXPECT_TRUE(validate_loaded_game(file, *s.session.level)) << loaded_game_problem(file, *s.session.level);
}

// Camera numbers the view brings into range in its first frame are taken, and so is every
// number the turn keys and the zoom key make.
TEST_F(SavedGame, CameraNumbersTheViewTakesInHandAreTaken) {
  // The turn speeds tried are plus and minus two and a half times the field of view at zoom 0.
  const float fastest = 2.5f * camera_field_of_view(0);
  // The yaw is 2^28, there are yaw and pitch values far out of range, and there is a zoom at 0, 1
  // and in between. All must be accepted.
  const CameraControllerState cameras[] = {
      {.yaw = 268435456.0f, .pitch = 0, .yaw_speed = 0, .pitch_speed = 0, .zoom = 0},
      {.yaw = -1e38f, .pitch = 1e30f, .yaw_speed = 0, .pitch_speed = 0, .zoom = 1},
      {.yaw = 0, .pitch = -1e30f, .yaw_speed = fastest, .pitch_speed = -fastest, .zoom = 0.5f},
      {.yaw = 0, .pitch = 0, .yaw_speed = -fastest, .pitch_speed = fastest, .zoom = 0},
  };
  for (const CameraControllerState& camera : cameras) {
    SaveFile taken = file;
    taken.camera = camera;
    // An empty problem string means the file is taken.
    EXPECT_EQ(loaded_game_problem(taken, *s.session.level), "") << camera.yaw << " " << camera.yaw_speed;
  }
}

// The ends of each range the game keeps a number in are taken.
TEST_F(SavedGame, NumbersAtTheEndsOfTheirRangesAreTaken) {
  // Full health comes from the level's description of the actor, not from the saved actor.
  const std::int32_t full_health = s.session.level->entities->actors[file.world.actors[1].description].health;
  // Each change sets one field to an end of its range. The corruption test refuses the value just
  // past each of these: a switch timer of 13, a speed of ±54.01, full health + 1 and a foot of 2.
  const std::function<void(WorldState&)> changes[] = {
      [](WorldState& w) { w.player.crouch = 0; },
      [](WorldState& w) { w.player.crouch = 1; },
      [](WorldState& w) { w.player.weapon_use.blend = 1; },
      [](WorldState& w) { w.player.kick_use.blend = 0; },
      [](WorldState& w) { w.player.weapon_switch_timer = 0; },
      [](WorldState& w) { w.player.weapon_switch_timer = 12; },
      [](WorldState& w) { w.actors[1].speed = 54; },
      [](WorldState& w) { w.actors[1].speed = -54; },
      [&](WorldState& w) { w.actors[1].health = full_health; },
      [](WorldState& w) { w.actors[1].health = 0; },
      [](WorldState& w) { w.footprints.records[3].foot = 1; },
      [](WorldState& w) { w.player.position = {-1e30f, 1e30f, 3e38f}; },
  };
  for (std::size_t i = 0; i < std::size(changes); ++i) {
    SaveFile taken = file;
    changes[i](taken.world);
    EXPECT_EQ(loaded_game_problem(taken, *s.session.level), "") << "change " << i;
  }
}

// What the world cannot hold is refused with the check's own reason; as much as it can hold
// is taken. A projectile is held to what a tool fires: at the fastest tool's speed in any
// direction, fallen through a whole flight, it is taken; far faster, it is not.
TEST_F(SavedGame, WhatTheWorldCannotHoldIsRefusedWithItsReason) {
  // Projectile slot 0 is filled by add_effects. The level's one tool has predkosc 0, so only the
  // fall allowance lets a projectile move at all.
  const LoadedLevel& level = *s.session.level;
  ASSERT_TRUE(file.world.projectiles.slots[0].present);
  ASSERT_EQ(level.entities->tools.size(), 1u);
  ASSERT_EQ(level.entities->tools[0].predkosc, 0u);
  // An entity box owned by the player, used to fill the box list up to its limit.
  const EntityBox player_box{{0, 0, 0}, {1, 1, 1}, kPlayerOwner};
  const auto fly = [](const Vec3& velocity) {
    return [velocity](SaveFile& f) { f.world.projectiles.slots[0].record.velocity = velocity; };
  };
  constexpr float kInfinity = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const std::string unsounded = "a number of the sounds not finite";
  const SavedPlayingSound sound{7, 1, 0, 0.25f, 1, 1};
  // Appends a copy of the valid sound and lets spoil change one field of it, so each case differs
  // from an accepted sound in a single number.
  const auto with_sound = [sound](std::function<void(SavedPlayingSound&)> spoil) {
    return [sound, spoil](SaveFile& f) {
      f.audio.playing_sounds.push_back(sound);
      spoil(f.audio.playing_sounds.back());
    };
  };
  struct Case {
    const char* what;
    std::function<void(SaveFile&)> change;
    std::string reason;  // empty: taken
  };
  // The limits are kActorCapacity actors (16384 per the messages) and 65535 entity boxes. The
  // grenade and slow bomb speeds are 1.38 × 60 = 82.8 and 0.46 × 90 = 41.4 along +z, taken
  // although the tool fires at 0. 1e6 along -z is upward and is refused. Non-finite sound times
  // and volumes are refused, while a finite 3e38 is taken.
  const Case cases[] = {
      {"as many actors as the world holds", [](SaveFile& f) { f.world.actors.resize(kActorCapacity); }, ""},
      {"one actor more", [](SaveFile& f) { f.world.actors.resize(kActorCapacity + 1); }, "16385 actors, at most 16384"},
      {"20008 actors", [](SaveFile& f) { f.world.actors.resize(20008); }, "20008 actors, at most 16384"},
      {"as many entity boxes as a contact names",
       [&](SaveFile& f) { f.world.entity_boxes.resize(65535, player_box); }, ""},
      {"one entity box more", [&](SaveFile& f) { f.world.entity_boxes.resize(65536, player_box); },
       "65536 entity boxes, at most 65535"},
      {"a grenade fallen through its fuse", fly({0, 0, 1.38f * 60}), ""},
      {"a slow bomb fallen through its life", fly({0, 0, 0.46f * 90}), ""},
      {"a projectile at 3e38", fly({3e38f, 0, 0}), "projectile faster than any tool fires one"},
      {"a projectile at 1e6 upward", fly({0, 0, -1e6f}), "projectile faster than any tool fires one"},
      {"a playing sound's time NaN", with_sound([](SavedPlayingSound& p) { p.seconds_played = kNaN; }), unsounded},
      {"a playing sound's left infinite", with_sound([](SavedPlayingSound& p) { p.left = kInfinity; }), unsounded},
      {"a playing sound's right below all", with_sound([](SavedPlayingSound& p) { p.right = -kInfinity; }), unsounded},
      {"a playing sound at its ends", with_sound([](SavedPlayingSound& p) { p.seconds_played = 3e38f; }), ""},
      {"an ambient loop's time NaN", [&](SaveFile& f) { f.audio.ambient_slots[7].seconds_played = kNaN; }, unsounded},
      {"an ambient loop's left infinite", [&](SaveFile& f) { f.audio.ambient_slots[0].left = kInfinity; }, unsounded},
      {"an ambient loop's right NaN", [&](SaveFile& f) { f.audio.ambient_slots[3].right = kNaN; }, unsounded},
  };
  // A changed copy per case, so the cases do not add up.
  for (const Case& c : cases) {
    SaveFile changed = file;
    c.change(changed);
    EXPECT_EQ(loaded_game_problem(changed, level), c.reason) << c.what;
  }

  // The fastest speed a tool's description can give, fired along a diagonal or straight down
  // with a grenade's fall on top, is taken.
  LoadedLevel fast = level;
  auto tools = std::make_shared<EntitiesDescription>(*level.entities);
  tools->tools[0].predkosc = std::numeric_limits<std::uint32_t>::max();
  fast.entities = tools;
  // The largest uint32 rounds to 4294967296.0f as a float.
  const float speed = static_cast<float>(tools->tools[0].predkosc);
  // 0.57735026 is about 1/√3, so a vector with this value on each axis has length speed. The
  // grenade fall is then added on z.
  const float diagonal = speed * 0.57735026f;
  const Vec3 legal[] = {{diagonal, -diagonal, diagonal + 1.38f * 60}, {0, 0, speed + 1.38f * 60}, {-speed, 0, 0}};
  for (const Vec3& velocity : legal) {
    SaveFile changed = file;
    fly(velocity)(changed);
    EXPECT_EQ(loaded_game_problem(changed, fast), "") << velocity[0] << " " << velocity[2];
  }
  SaveFile faster = file;
  // Four times the fastest speed along y is well past any allowance and must be refused.
  fly({0, speed * 4, 0})(faster);
  EXPECT_EQ(loaded_game_problem(faster, fast), "projectile faster than any tool fires one");
}

// Tries every prefix near a section end and every 11th one elsewhere.
TEST_F(SavedGame, EveryPrefixFailsWithItsOwnSectionsMessage) { check_prefixes(false); }

// Every prefix: too slow for each run under the sanitizers (about a minute), registered with
// the exhaustive sweeps.
TEST_F(SavedGame, DISABLED_EveryPrefixOfAllFailsWithItsOwnSectionsMessage) { check_prefixes(true); }

// A single extra byte still gives a file, flagged as having trailing bytes. The exact bytes are
// not flagged.
TEST_F(SavedGame, TrailingBytesAreReadWithAWarning) {
  Bytes longer = bytes;
  longer.push_back(0);
  const SaveFileRead read = read_save_file(longer);
  ASSERT_TRUE(read.file);
  EXPECT_TRUE(read.trailing_bytes);
  EXPECT_FALSE(read_save_file(bytes).trailing_bytes);
}

// A file is read from disk header first: one that is no save of this scheme is refused after
// its first 20 bytes, however long it is, and the rest is read only behind a good header.
TEST_F(SavedGame, AFileIsReadOnlyBehindAGoodHeader) {
  // Each case is written to the same path in this directory, replacing the previous case's file.
  test::TempDir dir;
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  struct Case {
    const char* what;
    std::function<void(Bytes&)> change;
    std::uint64_t length;  // the file is stretched to this many bytes, holes reading as zeros
    std::string message;   // empty: the file reads
  };
  // Byte 0 and byte 5 both make the signature fail. Offset 16 holds the scheme hash, whose
  // mismatch message names the expected value. Nineteen bytes or none are shorter than the 20-byte
  // header. A 20-byte file has a good header but no summary.
  const Case cases[] = {
      {"signature", [](Bytes& b) { b[0] = 'x'; }, 0, "Unexpected save file signature!"},
      {"hash 1", [](Bytes& b) { store_u32le(b.data() + 16, 1); }, 0,
       "Serialization scheme hash mismatch! Expected 899497852 got 1."},
      {"19 bytes", [](Bytes& b) { b.resize(19); }, 0, "Failed to deserialize save header!"},
      {"empty", [](Bytes& b) { b.clear(); }, 0, "Failed to deserialize save header!"},
      {"1 GiB, signature", [](Bytes& b) { b[5] = 0; }, kGiB, "Unexpected save file signature!"},
      {"1 GiB of zeros", [](Bytes& b) { b.clear(); }, kGiB, "Unexpected save file signature!"},
      {"header only", [](Bytes& b) { b.resize(20); }, 0, std::string(kSaveSummaryFailure)},
      {"whole", [](Bytes&) {}, 0, ""},
      {"one more byte", [](Bytes& b) { b.push_back(7); }, 0, ""},
  };
  for (const Case& c : cases) {
    Bytes changed = bytes;
    c.change(changed);
    // Written first, then stretched if needed: truncate to a larger length extends the file with
    // zeros.
    const std::string path = dir.write("save.vbg", changed);
    if (c.length != 0) {
      // A 1 GiB file lets the test show that a bad header is refused without reading the whole
      // file.
      ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(c.length)), 0) << c.what;
    }
    FileHandle opened(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_TRUE(opened.is_open()) << c.what;
    // The outer IoResult carries I/O errors. A file that reads but does not parse still succeeds
    // here, with the reason in failure.
    const IoResult<SaveFileRead> read = read_save_file_from(opened.fd());
    ASSERT_TRUE(read) << c.what << ": " << io_error_name(read.error());
    // The descriptor's current offset shows how far the reader went.
    const off_t read_up_to = ::lseek(opened.fd(), 0, SEEK_CUR);
    if (c.message.empty()) {
      ASSERT_TRUE(read->file) << c.what << ": " << read->failure;
      EXPECT_EQ(read->trailing_bytes, changed.size() > bytes.size()) << c.what;
      EXPECT_TRUE(read->file->world == file.world) << c.what;
      // A good file is read to its end, any trailing bytes included.
      EXPECT_EQ(read_up_to, static_cast<off_t>(changed.size())) << c.what;
    } else {
      EXPECT_FALSE(read->file) << c.what;
      EXPECT_EQ(read->failure, c.message) << c.what;
      // A summary failure comes after a good header, so reading past it is allowed. Only header
      // failures must stop within the header.
      if (c.message != kSaveSummaryFailure) {
        EXPECT_LE(read_up_to, static_cast<off_t>(kSaveHeaderSize)) << c.what << ": read past the header";
      }
    }
  }
}

TEST_F(SavedGame, SectionsFailOnTheirOwnBadBytes) {
  SaveByteBuffer head;
  write_world_state(head, file.world);
  // Audio starts after the 116 bytes before the world, the world itself and the 20 camera bytes.
  const std::size_t audio = 116 + head.length() + 20;
  EXPECT_EQ(load_u64le(&bytes[audio]), 0u);
  // Slot 0 starts 8 bytes in, after the count, and its started byte is at +12 within the slot, as
  // the AudioSection test shows.
  EXPECT_EQ(bytes[audio + 8 + 12], 0);  // slot 0 not started

  Bytes more_sounds = bytes;
  // Byte 4 of the little-endian 64-bit count set to 1 makes the count 2^32.
  more_sounds[audio + 4] = 1;  // 2^32 records: more than the bytes that follow
  EXPECT_EQ(read_save_file(more_sounds).failure, kSaveAudioFailure);

  // the first tree node's variant number
  const std::size_t variant = test::offset_of(file, [](SaveFile& f) {
    f.navigation.node_tree.nodes[0].leaf ^= 1;
  });
  ASSERT_LT(variant, bytes.size());
  Bytes two = bytes;
  // 2 is a variant number that makes the navigation section fail.
  two[variant] = 2;
  EXPECT_EQ(read_save_file(two).failure, kSaveNavigationFailure);
}

TEST(AudioSection, RecordsInFileOrder) {
  AudioProcessorState state;
  // The fields are a sound, the playing flag, a third byte, the time played, left and right.
  state.playing_sounds.push_back({0x01020304, 1, 9, 1.5f, 0.25f, 0.75f});
  // The name is stored upper-cased, as the check on the slot bytes shows.
  state.ambient_slots[7].sound_name = copy_upper_file_name("wind.wav");
  state.ambient_slots[7].started = 1;
  SaveByteBuffer buffer;
  write_audio_processor_state(buffer, state);
  Bytes bytes(buffer.bytes().begin(), buffer.bytes().end());
  // An 8-byte count, one 18-byte sound record (a 4-byte sound, two bytes, three floats) and eight
  // 25-byte ambient slots.
  ASSERT_EQ(bytes.size(), 8u + 18 + 8 * 25);
  EXPECT_EQ(load_u32le(&bytes[8]), 0x01020304u);
  EXPECT_EQ(bytes[12], 1);
  EXPECT_EQ(bytes[13], 9);
  EXPECT_EQ(load_f32le(&bytes[14]), 1.5f);
  EXPECT_EQ(load_f32le(&bytes[22]), 0.75f);
  const std::size_t slot7 = 26 + 7 * 25;
  EXPECT_EQ(std::string(bytes.begin() + slot7, bytes.begin() + slot7 + 8), "WIND.WAV");
  EXPECT_EQ(bytes[slot7 + 12], 1);
  // After the playing byte is set to 7, the state read back still equals the original written with
  // 1.
  bytes[12] = 7;  // any non-zero byte is playing
  SaveByteCursor cursor(bytes);
  const std::optional<AudioProcessorState> read = read_audio_processor_state(cursor);
  ASSERT_TRUE(read);
  EXPECT_EQ(*read, state);
}

TEST(NavigationSection, BoxesMaximumFirstAndLinksAsTwoHalves) {
  GlobalNavigationGraph graph;
  graph.links = {make_nav_link(3, 70)};
  graph.nodes.push_back({{1, 2, 3}, 0, 1, kNavNodeLarge});
  SaveByteBuffer buffer;
  write_global_navigation_graph(buffer, graph);
  const Bytes bytes(buffer.bytes().begin(), buffer.bytes().end());
  // Together these add up to the byte size of a graph with one link and one large node.
  ASSERT_EQ(bytes.size(), 8u + 4 * 12 + 8 + 4 + 8 + 18 + 8 + 8 + 4);
  EXPECT_EQ(load_f32le(&bytes[8]), 49.0f);    // large box maximum x
  EXPECT_EQ(load_f32le(&bytes[20]), -49.0f);  // large box minimum x
  EXPECT_EQ(load_f32le(&bytes[52]), -64.0f);  // small box minimum z
  // The link made from 3 and 70 is stored as two 16-bit halves at bytes 64 and 66.
  EXPECT_EQ(load_u16le(&bytes[64]), 3u);
  EXPECT_EQ(load_u16le(&bytes[66]), 70u);
  EXPECT_EQ(bytes[76 + 4], 1);  // large
  EXPECT_EQ(bytes[76 + 5], 1);  // link count
  // The file's last four bytes hold 64.0 as a float.
  EXPECT_EQ(load_f32le(&bytes.back() - 3), 64.0f);
  SaveByteCursor cursor(bytes);
  const std::optional<GlobalNavigationGraph> read = read_global_navigation_graph(cursor);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->nodes, graph.nodes);
  EXPECT_EQ(read->links, graph.links);
}

// Bytes that read well but do not fit the level are refused before anything of them is used.
TEST_F(SavedGame, CorruptionsThatValidationRefuses) {
  const LoadedLevel& level = *s.session.level;
  WorldState& world = file.world;
  ASSERT_GE(world.actors.size(), 2u);
  ASSERT_EQ(world.actors[1].active, 1);
  ASSERT_FALSE(world.entity_boxes.empty());
  ASSERT_FALSE(world.moving_object_boxes.empty());
  ASSERT_FALSE(world.actor_routes.empty());
  ASSERT_TRUE(world.birds.slots[0].present);
  ASSERT_TRUE(world.projectiles.slots[0].present);
  ASSERT_TRUE(world.debris.slots[0].present);
  ASSERT_TRUE(world.explosions.slots[0].present);
  ASSERT_FALSE(world.moving_objects.empty());
  ASSERT_EQ(world.actors[1].health, level.entities->actors[world.actors[1].description].health);
  ASSERT_GT(file.navigation.node_tree.nodes.size(), 2u);
  ASSERT_FALSE(file.navigation.links.empty());
  // The first leaf node, used for the leaf-range corruption.
  std::size_t leaf = 0;
  while (file.navigation.node_tree.nodes[leaf].leaf == 0) ++leaf;

  const std::uint8_t nan[4] = {0, 0, 0xC0, 0x7F};
  // x86-64 floats are little-endian as the file's are.
  const auto huge = std::bit_cast<std::array<std::uint8_t, 4>>(1e38f);
  const auto minus_huge = std::bit_cast<std::array<std::uint8_t, 4>>(-1e38f);
  // 1001 degrees per unit is the turn speed that the "beyond a turn" case expects to be refused.
  const auto turn_too_fast = std::bit_cast<std::array<std::uint8_t, 4>>(1001.0f);
  const auto two = std::bit_cast<std::array<std::uint8_t, 4>>(2.0f);
  const auto below_zero = std::bit_cast<std::array<std::uint8_t, 4>>(-0.001f);
  const std::uint8_t max_u32[4] = {0xFF, 0xFF, 0xFF, 0xFF};
  const std::uint8_t zero[4] = {0, 0, 0, 0};
  struct Corruption {
    const char* what;
    // Setting a float to 1e-45f (bit pattern 1) or flipping bit 0 always changes the field's
    // lowest byte. In this little-endian file that is the field's first byte, so offset_of finds
    // where the field starts.
    std::function<void(SaveFile&)> locate;  // changes the field, to find its offset
    std::span<const std::uint8_t> value;
  };
  // Expected to match none, the player and every actor owner value.
  const std::uint8_t stranger[4] = {5, 0, 0, 0x50};  // neither none, the player nor an actor
  // Read as a 16-bit value, this is 65534.
  const std::uint8_t no_node_but_one[2] = {0xFE, 0xFF};
  const std::uint8_t four[1] = {4};
  const std::uint8_t eighty[1] = {80};
  const std::uint8_t big[1] = {200};
  const std::uint8_t two_byte[1] = {2};
  const std::uint8_t thirteen[1] = {13};
  const auto infinite = std::bit_cast<std::array<std::uint8_t, 4>>(std::numeric_limits<float>::infinity());
  const auto fast_fall = std::bit_cast<std::array<std::uint8_t, 4>>(54.01f);
  const auto fast_rise = std::bit_cast<std::array<std::uint8_t, 4>>(-54.01f);
  const std::uint32_t full_health = static_cast<std::uint32_t>(level.entities->actors[world.actors[1].description].health);
  // Full health + 1 as four little-endian bytes, the first health value refused.
  const auto above_full = std::bit_cast<std::array<std::uint8_t, 4>>(full_health + 1);
  const std::vector<Corruption> corruptions = {
      {"skill", [](SaveFile& f) { f.world.skill ^= 1; }, four},
      {"sound event index", [](SaveFile& f) { f.world.sound_events.next ^= 1; }, eighty},
      {"entity box owner", [](SaveFile& f) { f.world.entity_boxes[0].owner ^= 1; }, big},
      {"actor description", [](SaveFile& f) { f.world.actors[1].description ^= 1; }, big},
      {"actor operation", [](SaveFile& f) { f.world.actors[1].operation ^= 1; }, big},
      {"actor box", [](SaveFile& f) { f.world.actors[1].box_index ^= 1; }, big},
      {"actor target", [](SaveFile& f) { f.world.actors[1].target ^= 1; }, stranger},
      {"player box", [](SaveFile& f) { f.world.player.box_index ^= 1; }, big},
      {"player position", [](SaveFile& f) { f.world.player.position[0] = 1e-45f; }, nan},
      {"actor position", [](SaveFile& f) { f.world.actors[1].position[1] = 1e-45f; }, nan},
      {"actor speed", [](SaveFile& f) { f.world.actors[1].speed = 1e-45f; }, nan},
      {"entity box corner", [](SaveFile& f) { f.world.entity_boxes[0].max[2] = 1e-45f; }, nan},
      {"moving box corner", [](SaveFile& f) { f.world.moving_object_boxes[0].min[0] = 1e-45f; }, nan},
      {"projectile velocity", [](SaveFile& f) { f.world.projectiles.slots[0].record.velocity[1] = 1e-45f; }, nan},
      {"moving box object", [](SaveFile& f) { f.world.moving_object_boxes[0].map_object ^= 1; }, big},
      {"route node", [](SaveFile& f) { f.world.actor_routes[0].current_node ^= 1; }, no_node_but_one},
      {"creature trigger", [](SaveFile& f) { f.world.birds.slots[0].record.group ^= 1; }, big},
      {"projectile tool", [](SaveFile& f) { f.world.projectiles.slots[0].record.tool ^= 1; }, big},
      {"projectile shooter", [](SaveFile& f) { f.world.projectiles.slots[0].record.shooter ^= 1; }, stranger},
      {"flame owner", [](SaveFile& f) { f.world.flames.slots[1].record.owner ^= 1; }, big},
      {"player friction", [](SaveFile& f) { f.world.player.friction = 1e-45f; }, nan},
      {"player walked distance", [](SaveFile& f) { f.world.player.step_distance = 1e-45f; }, infinite},
      {"player damage flash", [](SaveFile& f) { f.world.player.damage_flash = 1e-45f; }, nan},
      {"player crouch not finite", [](SaveFile& f) { f.world.player.crouch = 1e-45f; }, nan},
      {"player crouch deep", [](SaveFile& f) { f.world.player.crouch = 1e-45f; }, huge},
      {"player crouch beyond full", [](SaveFile& f) { f.world.player.crouch = 1e-45f; }, two},
      {"player crouch below none", [](SaveFile& f) { f.world.player.crouch = 1e-45f; }, below_zero},
      {"weapon recovery not finite", [](SaveFile& f) { f.world.player.weapon_use.blend = 1e-45f; }, nan},
      {"weapon recovery beyond full", [](SaveFile& f) { f.world.player.weapon_use.blend = 1e-45f; }, two},
      {"kick recovery below none", [](SaveFile& f) { f.world.player.kick_use.blend = 1e-45f; }, below_zero},
      {"weapon raise beyond full", [](SaveFile& f) { f.world.player.weapon_switch_timer ^= 1; }, thirteen},
      {"actor falling speed beyond the limit", [](SaveFile& f) { f.world.actors[1].speed = 1e-45f; }, fast_fall},
      {"actor rising speed beyond the limit", [](SaveFile& f) { f.world.actors[1].speed = 1e-45f; }, fast_rise},
      {"actor health the bits of a NaN", [](SaveFile& f) { f.world.actors[1].health ^= 1; }, nan},
      {"actor health above its full health", [](SaveFile& f) { f.world.actors[1].health ^= 1; }, above_full},
      {"moving object travel", [](SaveFile& f) { f.world.moving_objects[0].offset = 1e-45f; }, nan},
      {"debris velocity", [](SaveFile& f) { f.world.debris.slots[0].record.velocity[2] = 1e-45f; }, nan},
      {"explosion size", [](SaveFile& f) { f.world.explosions.slots[0].record.size = 1e-45f; }, infinite},
      {"bird heading", [](SaveFile& f) { f.world.birds.slots[0].record.yaw = 1e-45f; }, nan},
      {"footprint", [](SaveFile& f) { f.world.footprints.records[31].position[0] = 1e-45f; }, nan},
      {"footprint foot", [](SaveFile& f) { f.world.footprints.records[31].foot ^= 1; }, two_byte},
      {"wall mark", [](SaveFile& f) { f.world.wall_marks.records[63].pitch = 1e-45f; }, infinite},
      {"sound event", [](SaveFile& f) { f.world.sound_events.events[79].position[2] = 1e-45f; }, nan},
      {"camera yaw", [](SaveFile& f) { f.camera.yaw = 1e-45f; }, nan},
      {"camera yaw speed", [](SaveFile& f) { f.camera.yaw_speed = 1e-45f; }, huge},
      {"camera yaw speed beyond a turn", [](SaveFile& f) { f.camera.yaw_speed = 1e-45f; }, turn_too_fast},
      {"camera pitch speed", [](SaveFile& f) { f.camera.pitch_speed = 1e-45f; }, minus_huge},
      {"camera zoom far out", [](SaveFile& f) { f.camera.zoom = 1e-45f; }, minus_huge},
      {"camera zoom below none", [](SaveFile& f) { f.camera.zoom = 1e-45f; }, below_zero},
      {"camera zoom beyond full", [](SaveFile& f) { f.camera.zoom = 1e-45f; }, two},
      {"node links", [](SaveFile& f) { f.navigation.nodes[0].first_link ^= 1; }, max_u32},
      {"link target", [](SaveFile& f) { f.navigation.links[0] ^= 1; }, std::span(max_u32, 2)},
      {"tree child", [](SaveFile& f) { f.navigation.node_tree.nodes[0].a ^= 1; }, zero},
      {"tree leaf range",
       [leaf](SaveFile& f) { f.navigation.node_tree.nodes[leaf].b ^= 1; }, big},
      {"grid step", [](SaveFile& f) { f.navigation.grid_size = 1e-45f; }, zero},
  };
  // The offset is found on the unchanged file and the bad bytes are written over the saved copy. A
  // separate copy per corruption keeps each case alone.
  for (const Corruption& c : corruptions) {
    const std::size_t offset = test::offset_of(file, c.locate);
    // Keeps a multi-byte value from being written past the file's end.
    ASSERT_LE(offset + c.value.size(), bytes.size()) << c.what;
    Bytes corrupt = bytes;
    std::copy(c.value.begin(), c.value.end(), corrupt.begin() + static_cast<std::ptrdiff_t>(offset));
    const SaveFileRead read = read_save_file(corrupt);
    // The file must still parse; a parse failure here means the corruption hit the wrong bytes.
    ASSERT_TRUE(read.file) << c.what << ": " << read.failure;
    EXPECT_FALSE(validate_loaded_game(*read.file, level)) << c.what;
  }
  // counts that disagree and actors missing for the placements
  SaveFile uneven = file;
  // One moving object fewer than the level defines.
  uneven.world.moving_objects.pop_back();
  EXPECT_FALSE(validate_loaded_game(uneven, level));
  SaveFile fewer = file;
  // One actor fewer than the level's placements need.
  fewer.world.actors.pop_back();
  EXPECT_FALSE(validate_loaded_game(fewer, level));
  SaveFile cycle = file;
  // Pointing node 0's b at 0 makes the tree refer back to its own start, and it is refused as a
  // child out of order.
  cycle.navigation.node_tree.nodes[0].b = 0;
  EXPECT_EQ(loaded_game_problem(cycle, level), "tree child out of order");
}

}  // namespace
}  // namespace vb
