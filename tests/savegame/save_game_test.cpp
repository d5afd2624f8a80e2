/*
 * Tests saving and loading a whole game through the SaveSession fixture, which starts a level,
 * runs ticks and reads back the files written under saves/. The save and load helpers run their
 * call inside a test::CapturedStdout, which takes what is printed. The session's log, read with
 * take_log, holds the lines the tests compare. The saving tests cover refusals, the bytes of the
 * summary, and a write cut short by a file-size limit in a forked child. The loading tests cover
 * missing and damaged files, what a successful load replaces or resets, and that a loaded game
 * runs on to the same world hash as a run that never stopped.
 */
#include "savegame/save_game.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "level/sweep_plane_caches.h"
#include "save_fixture.h"
#include "savegame/save_file.h"
#include "savegame/save_slots.h"
#include "world/entity_boxes.h"

namespace vb {
namespace {

using test::SaveSession;

// Passes on save_game's result. With the default console title, the title bytes in the file read
// "console-saved" padded with zero bytes.
bool save(SaveSession& s, std::string_view stem, const SaveTitle& title = console_save_title()) {
  test::CapturedStdout quiet;
  return save_game(s.session, title, stem, s.audio);
}

// Returns nothing, so each test judges the load from the logged lines and the session's state.
void load(SaveSession& s, std::string_view stem) {
  test::CapturedStdout quiet;
  load_saved_game(s.session, stem, s.audio);
}

// access with F_OK reports whether any entry exists, directory or file, whatever its permissions.
bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

TEST(SaveGame, RefusalsLogTheirLineAndWriteNothing) {
  struct Case {
    const char* message;
    std::function<void(SaveSession&)> set_up;
  };
  const Case cases[] = {
      {"Can't save - the game is quitting", [](SaveSession& s) { s.session.world_abandoned = true; }},
      {"Can't save - is in spectator mode", [](SaveSession& s) { s.session.spectator = true; }},
      {"Can't save - no game is active", [](SaveSession& s) { s.session.current_world.reset(); }},
      {"Can't save - no game is active", [](SaveSession& s) { s.session.level.reset(); }},
      {"Can't save - the player is dead", [](SaveSession& s) { s.session.current_world->player.health = 0; }},
  };
  // Each case starts its own session, so one case's damage, such as a reset world or level, cannot
  // reach the next. The check on "saves" shows that a refused save does not even create the
  // directory.
  for (const Case& c : cases) {
    SaveSession copy_of_setup;  // a fresh directory each time
    copy_of_setup.start();
    c.set_up(copy_of_setup);
    EXPECT_FALSE(save(copy_of_setup, "game01"));
    EXPECT_EQ(copy_of_setup.take_log(), std::vector<std::string>{c.message});
    EXPECT_FALSE(exists("saves"));
  }
}

TEST(SaveGame, ALivingPlayerIsSavedWithTheConsoleTitle) {
  SaveSession s;
  s.start();
  s.session.current_world->player.health = 1;
  EXPECT_TRUE(save(s, "w"));
  EXPECT_EQ(s.take_log(), std::vector<std::string>{"Successfully saved game into \"saves/w.vbg\"."});
  const Bytes bytes = s.saved("w");
  // 112 is the 20-byte header plus the summary, so the title bytes below lie inside the file.
  ASSERT_GT(bytes.size(), 112u);
  EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 36), std::string("console-saved\0\0\0", 16));
  // A console save writes no thumbnail beside the save file.
  EXPECT_FALSE(exists("saves/w.bmp"));
}

TEST(SaveGame, TheSummaryCountsTheSkillsEnemiesAndTheKilledOnes) {
  SaveSession s;
  s.start(test::kSavedMap, 0);
  WorldState& world = *s.session.current_world;
  const SaveSummary alive = make_save_summary(s.session, autosave_title());
  EXPECT_EQ(alive.skill, 0u);
  EXPECT_EQ(alive.killed_actors, 0u);
  ASSERT_GE(alive.total_actors, 1u);
  std::uint32_t killed = 0;
  for (ActorState& actor : world.actors) {
    // Kills the first active actor whose description has actor_type 2, and only that one because
    // of the break. The summary's killed count must then rise from 0 to 1.
    if (actor.active != 0 && s.session.level->entities->actors[actor.description].actor_type == 2) {
      actor.health = 0;
      ++killed;
      break;
    }
  }
  ASSERT_EQ(killed, 1u);
  EXPECT_EQ(make_save_summary(s.session, autosave_title()).killed_actors, 1u);

  SaveSession plain;
  plain.start(test::kPlainMap);  // the sample level places no enemy
  const SaveSummary none = make_save_summary(plain.session, autosave_title());
  EXPECT_EQ(none.total_actors, 0u);
  // A level with no title gives a map title of 64 zero bytes.
  EXPECT_EQ(none.map_title, (std::array<std::uint8_t, 64>{}));
}

// A save that is not there costs the running game nothing; with no game running there is
// still none.
TEST(LoadSavedGame, AMissingFileLeavesTheSessionAsItWas) {
  SaveSession s;
  s.start();
  // The clock and previous world are set to values a start would not give, so a failed load that
  // reset them would show.
  s.session.logic_clock = 0.5f;
  s.session.previous_world = s.session.current_world;
  const WorldState before = *s.session.current_world;
  // Keeps the addresses of the level and its polygons to prove that a failed load keeps the same
  // objects and builds no new level.
  const LoadedLevel* level = &*s.session.level;
  const ZmapAnt* polygons = s.session.level->polygons.get();
  load(s, "none");
  EXPECT_EQ(s.take_log(), (std::vector<std::string>{"Loading game from \"saves/none.vbg\".",
                                                    "Failed to load saved game! Error: not_found"}));
  ASSERT_TRUE(s.session.level_present() && s.session.game_active());
  EXPECT_EQ(&*s.session.level, level);
  EXPECT_EQ(s.session.level->polygons.get(), polygons);
  EXPECT_EQ(*s.session.current_world, before);
  EXPECT_TRUE(s.session.previous_world);
  EXPECT_EQ(s.session.logic_clock, 0.5f);

  // This session never started, so a failed load must not leave a level or a game behind.
  SaveSession idle;
  load(idle, "none");
  EXPECT_FALSE(idle.session.level_present() || idle.session.game_active());
}

// Each refusal leaves the running game as it was, in the mode it was in.
TEST(LoadSavedGame, BadFilesAreRefusedWithTheirMessage) {
  SaveSession s;
  s.start();
  ASSERT_TRUE(save(s, "good"));
  const Bytes good = s.saved("good");
  // Spectator mode is set after the save, so each refused load can be checked to keep it.
  s.session.spectator = true;
  const WorldState before = *s.session.current_world;
  const auto kept = [&] {
    return s.session.level_present() && s.session.level->level_index == test::kSavedMap &&
           s.session.game_active() && *s.session.current_world == before;
  };
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
    const char* message;
    std::uint64_t length = 0;  // the file is stretched to this many bytes, holes reading as zeros
  };
  const char* const too_big = "Failed to load saved game! Error: out_of_memory";
  // The cases are: a changed signature byte; 19 bytes, one short of the header; a good save one
  // byte over kMaxSaveFileSize; and a 20-byte header stretched to 100 GB. Both size cases expect
  // the same out_of_memory line.
  const Case cases[] = {
      {"signature", [](Bytes& b) { b[3] = 'x'; }, "Unexpected save file signature!"},
      {"19 bytes", [](Bytes& b) { b.resize(19); }, "Failed to deserialize save header!"},
      {"a good save one byte past the limit", [](Bytes&) {}, too_big, kMaxSaveFileSize + 1},
      {"a good header on 100 GB", [](Bytes& b) { b.resize(20); }, too_big, std::uint64_t{100} << 30},
  };
  for (const Case& c : cases) {
    Bytes bytes = good;
    c.damage(bytes);
    ASSERT_TRUE(write_whole_file("saves/bad.vbg", bytes));
    if (c.length != 0) {
      ASSERT_EQ(::truncate("saves/bad.vbg", static_cast<off_t>(c.length)), 0) << c.what;
    }
    // Drops the earlier lines, so the log holds only the "Loading game" line and the refusal.
    s.take_log();
    load(s, "bad");
    const std::vector<std::string> log = s.take_log();
    ASSERT_EQ(log.size(), 2u) << c.what;
    EXPECT_EQ(log[1], c.message);
    EXPECT_TRUE(kept()) << c.what;
    EXPECT_TRUE(s.session.spectator);
  }

  // A file that reads well but does not fit its level is refused with the game state's line.
  SaveFileRead read = read_save_file(good);
  ASSERT_TRUE(read.file);
  read.file->world.actors[0].active = 1;
  read.file->world.actors[0].description = 9999;
  const SaveByteBuffer unfit = write_save_file(*read.file);
  ASSERT_TRUE(write_whole_file("saves/unfit.vbg", unfit.bytes()));
  s.take_log();
  load(s, "unfit");
  const std::vector<std::string> unfit_log = s.take_log();
  ASSERT_GE(unfit_log.size(), 2u);
  EXPECT_EQ(std::vector<std::string>(unfit_log.end() - 2, unfit_log.end()),
            (std::vector<std::string>{"Failed to deserialize game state!",
                                      "Reason: actor description beyond the descriptions."}));
  EXPECT_TRUE(kept());

  // So is one of a map that the map list lacks.
  read.file->map_number = 3;
  ASSERT_TRUE(write_whole_file("saves/elsewhere.vbg", write_save_file(*read.file).bytes()));
  s.take_log();
  load(s, "elsewhere");
  EXPECT_EQ(s.take_log().back(), "Map with index 3 not found!");
  EXPECT_TRUE(kept());
  EXPECT_TRUE(s.session.spectator);
}

TEST(LoadSavedGame, ALoadReplacesTheGameAndLeavesSpectatorMode) {
  SaveSession s;
  s.start();
  s.add_effects();
  s.run(0, 10);
  s.session.camera = {0.5f, -0.25f, 1.5f, 2.5f, 0.75f};
  ASSERT_TRUE(save(s, "game03"));
  const WorldState saved = *s.session.current_world;

  // This session differs from the saved one in map, spectator mode, clock, previous world and
  // movement input, so the test can see each of these replaced or reset.
  SaveSession other;  // another game, behind the menu, in the same working directory
  other.start(test::kPlainMap);
  other.session.spectator = true;
  other.session.logic_clock = 0.7f;
  other.session.previous_world = other.session.current_world;
  other.session.movement_input.forward = 1;
  {
    // Switches to s's directory, so "saves/longer.vbg" and the load both resolve in s's saves
    // while the state loaded is other's.
    test::ScopedWorkingDirectory there(s.directory.path());
    Bytes longer = s.saved("game03");
    // One extra byte after the data gives the trailing-bytes warning, but the load still succeeds.
    longer.push_back(1);
    ASSERT_TRUE(write_whole_file("saves/longer.vbg", longer));
    load(other, "longer");
  }
  EXPECT_EQ(other.take_log(), (std::vector<std::string>{"Loading game from \"saves/longer.vbg\".",
                                                        std::string(kSaveTrailingBytesWarning)}));
  ASSERT_TRUE(other.session.level_present() && other.session.game_active());
  EXPECT_EQ(other.session.level->level_index, test::kSavedMap);
  EXPECT_TRUE(*other.session.current_world == saved);
  EXPECT_FALSE(other.session.previous_world);
  EXPECT_EQ(other.session.camera, s.session.camera);
  EXPECT_EQ(other.session.level->navigation_graph.nodes, s.session.level->navigation_graph.nodes);
  // A plane cache exists for the player's box after the load, so the load builds the level's
  // caches as well as its world.
  EXPECT_NE(level_plane_cache(*other.session.level, player_box_relative(*other.session.level->entities, 0)), nullptr);
  EXPECT_FALSE(other.session.spectator);
  EXPECT_EQ(other.session.logic_clock, 0.0f);
  EXPECT_EQ(other.session.movement_input.forward, 0.0f);
  EXPECT_EQ(other.session.settings->borrow()->g_last_played_map_index, test::kSavedMap);
}

// Saved at tick N, loaded and run to M: the same world as the run that went on to M at once.
TEST(LoadSavedGame, ALoadedGameRunsOnAsTheUninterruptedOne) {
  constexpr std::size_t kSaveAt = 25;
  constexpr std::size_t kRunTo = 60;
  SaveSession s;
  s.start();
  s.add_effects();
  // The second run starts at tick kSaveAt both times and runs the remaining 35 ticks. The run
  // after the load therefore repeats exactly the ticks of the first run.
  s.run(0, kSaveAt);
  ASSERT_TRUE(save(s, "t"));
  s.run(kSaveAt, kRunTo - kSaveAt);
  const std::uint64_t uninterrupted = test::hash_world_state(*s.session.current_world);

  load(s, "t");
  ASSERT_TRUE(s.session.game_active());
  s.run(kSaveAt, kRunTo - kSaveAt);
  EXPECT_EQ(test::hash_world_state(*s.session.current_world), uninterrupted);
}

// A write that the file-size limit cuts short keeps the previous file whole.
TEST(SaveGame, AWriteCutShortKeepsThePreviousFile) {
  SaveSession s;
  s.start();
  ASSERT_TRUE(save(s, "game00", autosave_title()));
  const Bytes before = s.saved("game00");
  // The effects make the state bigger than half of the earlier file, which is the limit set in the
  // child.
  s.add_effects();  // a bigger file than the limit below
  // The rlimit and the ignored SIGXFSZ apply only to the child. With the signal ignored, a write
  // past the limit fails with an error instead of ending the process. Exit code 0 means the save
  // failed and named file_too_large.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{static_cast<rlim_t>(before.size() / 2), static_cast<rlim_t>(before.size() / 2)};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    test::CapturedStdout out;
    const bool saved = save_game(s.session, autosave_title(), "game00", s.audio);
    const bool named = out.take().find("Failed to save game! Error: file_too_large\n") != std::string::npos;
    ::_exit(saved ? 1 : named ? 0 : 2);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the save reported success; 2: its line did not say file_too_large";
  // The parent still finds the earlier autosave's bytes, unchanged.
  EXPECT_EQ(s.saved("game00"), before);
}

}  // namespace
}  // namespace vb
