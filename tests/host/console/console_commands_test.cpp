/*
 * Tests the console's command words through ConsoleRig: each test runs a typed line and checks the
 * logged lines, the session, the settings, and the recorded video and save/load calls. A line's
 * first word picks the command, and later words are its arguments. The tests cover the map and
 * new-game commands, save and load with name checks, the cheats, position reset, spectator mode
 * and navigation debugging. Several tests call "map 1" first, because the cheats and the
 * navigation commands only act on a running game.
 */
#include "host/console/console_commands.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console_rig.h"

namespace vb {
namespace {

using test::ConsoleRig;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The first lines of what a line logged: the start of a level adds its own lines after these.
std::vector<std::string> first_lines(const std::vector<std::string>& lines, std::size_t n) {
  // The count is clamped to the number of lines logged, so asking for 3 when only 2 were logged
  // returns both instead of reading past the end.
  return std::vector<std::string>(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size())));
}

TEST(ConsoleLine, AWordThatNamesNothingIsReportedAndStillBecomesThePreviousLine) {
  ConsoleRig c;
  // The message names only the first word, with its leading blanks dropped.
  EXPECT_THAT(c.run("  frobnicate now"), ElementsAre("Command 'frobnicate', not found"));
  // The line is remembered exactly as typed even when no command matches, so Up can still bring it
  // back.
  EXPECT_EQ(c.console.previous_line, "  frobnicate now");
  // Matching is exact: no case folding; dashes count as underscores in the message too.
  EXPECT_THAT(c.run("NOCLIP"), ElementsAre("Command 'NOCLIP', not found"));
  EXPECT_THAT(c.run("Noclip"), ElementsAre("Command 'Noclip', not found"));
  // The dashes are already turned into underscores in the reported name, because the lookup
  // replaces them before matching.
  EXPECT_THAT(c.run("no-such-thing"), ElementsAre("Command 'no_such_thing', not found"));
  EXPECT_THAT(c.run("R_GAMMA"), ElementsAre("Command 'R_GAMMA', not found"));
}

TEST(ConsoleLine, CommandsAreEchoedAsTypedAndExtraWordsIgnored) {
  ConsoleRig c;
  // The echo keeps the double blank, and "now" is ignored by quit.
  EXPECT_THAT(c.run("quit  now"), ElementsAre("quit  now"));
  EXPECT_TRUE(c.commands.quit_requested);
  EXPECT_EQ(c.console.previous_line, "quit  now");
  // Running a line clears the input.
  EXPECT_EQ(c.console.line, "");
}

// One map-command line, the messages expected after its echo, and the skill a started game must
// have. std::nullopt means no game may start.
struct MapCase {
  const char* line;
  std::vector<std::string> messages;  // after the echo
  std::optional<std::uint32_t> started_skill;
};

class ConsoleMapCommand : public ::testing::TestWithParam<MapCase> {};

TEST_P(ConsoleMapCommand, ReadsTheMapAndTheSkill) {
  ConsoleRig c;
  // Spectator mode is set beforehand so each case can show whether the command left it.
  c.session.spectator = true;
  const std::vector<std::string> logged = c.run(GetParam().line);
  std::vector<std::string> expected = {GetParam().line};
  expected.insert(expected.end(), GetParam().messages.begin(), GetParam().messages.end());
  // Only the leading lines are compared, because starting a level logs more lines after the
  // command's own messages.
  EXPECT_EQ(first_lines(logged, expected.size()), expected);
  if (GetParam().started_skill) {
    ASSERT_TRUE(c.session.game_active());
    EXPECT_EQ(c.session.level->level_index, 3u);
    EXPECT_EQ(c.session.current_world->skill, *GetParam().started_skill);
    EXPECT_EQ(c.session.current_world->tick, 4096u + 12u);  // with its warm-up ticks
    EXPECT_FALSE(c.session.spectator);
    // The loading screen came first.
    EXPECT_EQ(c.video->calls.front(), "window.clear 0 0 0 0");
    EXPECT_EQ(c.video->calls.back(), "window.present");
  } else {
    EXPECT_FALSE(c.session.game_active());
    EXPECT_TRUE(c.session.spectator);
    // A refused command logs nothing past its error and draws no loading screen.
    EXPECT_EQ(logged.size(), expected.size());
    EXPECT_THAT(c.video->calls, IsEmpty());
  }
}

// "00" and "3x" fail because the index must be plain digits without a leading zero. 4294967296 is
// 2^32, one past the largest 32-bit value. With no skill word the skill is 1. Tabs and runs of
// blanks separate words, and a fourth word is ignored. A bad or out-of-range skill is reported but
// map 3 still starts at skill 1.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleMapCommand,
    ::testing::Values(MapCase{"map", {"Expected map index."}, std::nullopt},
                      MapCase{"map x", {"Failed to parse map index!"}, std::nullopt},
                      MapCase{"map 00", {"Failed to parse map index!"}, std::nullopt},
                      MapCase{"map 3x", {"Failed to parse map index!"}, std::nullopt},
                      MapCase{"map 4294967296", {"Failed to parse map index!"}, std::nullopt},
                      MapCase{"map 3", {}, 1u},
                      MapCase{"map 3 0", {}, 0u},
                      MapCase{"map\t3   2  extra", {}, 2u},
                      MapCase{"map 3 x", {"Failed to parse skill number!"}, 1u},
                      MapCase{"map 3 03", {"Failed to parse skill number!"}, 1u},
                      MapCase{"map 3 7", {"Invalid skill number!"}, 1u}));

// The map is started first, then spectator mode is set again, so the test can show that a refused
// map 0 still clears it.
TEST(ConsoleMapCommand, MapZeroIsRefusedAndStillLeavesSpectatorMode) {
  ConsoleRig c;
  c.run("map 1");
  c.session.spectator = true;
  const std::uint32_t tick = c.session.current_world->tick;
  EXPECT_THAT(c.run("map 0"), ElementsAre("map 0", "Can't go to map 0!"));
  EXPECT_FALSE(c.session.spectator);
  EXPECT_EQ(c.session.level->level_index, 1u);
  // The warm-up ticks ran on the game already there, its player visible again.
  EXPECT_EQ(c.session.current_world->tick, tick + 12);
  EXPECT_EQ(c.session.current_world->player.invisible, 0);
}

TEST(ConsoleNewGame, PlaysItsCutSceneShowsTheLoadingScreenThenReadsTheSkill) {
  ConsoleRig c;
  c.session.spectator = true;
  const std::vector<std::string> logged = c.run("new-game 7");
  // Skill 7 is reported as invalid, and the game still starts at the default skill 1 after the cut
  // scene.
  EXPECT_EQ(first_lines(logged, 2), (std::vector<std::string>{"new-game 7", "Invalid skill number!"}));
  EXPECT_THAT(c.recorded.calls, ElementsAre("new game video"));
  ASSERT_TRUE(c.session.game_active());
  EXPECT_EQ(c.session.level->level_index, 2u);  // the start map
  EXPECT_EQ(c.session.current_world->skill, 1u);
  EXPECT_EQ(c.session.current_world->tick, 4096u + 12u);
  EXPECT_FALSE(c.session.spectator);
  EXPECT_EQ(c.video->calls.front(), "window.clear 0 0 0 0");

  // The underscore spelling reaches the same command, and 0 is an accepted skill.
  c.run("new_game 0");
  EXPECT_EQ(c.session.current_world->skill, 0u);
}

// The quit command's ending, with nothing of the new game started or read: no loading screen,
// no level, no skill message, the last played map as it was.
TEST(ConsoleNewGame, AQuitOrCloseDuringItsCutSceneQuitsWithNothingStarted) {
  // The queue object surrounds the loop, so each quit or close request is posted to SDL's event
  // queue while the cut scene plays.
  test::SdlEventQueue queue;
  for (const auto& [what, request] : test::quit_requests()) {
    SCOPED_TRACE(what);
    ConsoleRig c;
    c.session.spectator = true;
    // The cut scene is arranged to end on this request, so the command never gets past the video.
    test::end_new_game_video_on(c, request);
    EXPECT_THAT(c.run("new_game 7"), ElementsAre("new_game 7"));
    EXPECT_TRUE(c.commands.quit_requested);
    EXPECT_THAT(c.recorded.calls, ElementsAre("new game video"));
    EXPECT_THAT(c.video->calls, IsEmpty());
    EXPECT_FALSE(c.session.level_present());
    // The last played map stays at its starting 0, because no level was reached.
    EXPECT_EQ(c.settings().g_last_played_map_index, 0u);
    // Leftover events are flushed so the next request starts from an empty queue.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

TEST(ConsoleSaveAndLoad, NeedAName) {
  ConsoleRig c;
  EXPECT_THAT(c.run("save"), ElementsAre("save", "Save name is expected"));
  // Trailing blanks give no name, just as no word at all does.
  EXPECT_THAT(c.run("load  "), ElementsAre("load  ", "Save name is expected"));
  EXPECT_THAT(c.recorded.calls, IsEmpty());
  EXPECT_THAT(c.video->calls, IsEmpty());
}

TEST(ConsoleSaveAndLoad, RefuseNamesThatAreNoPlainFileStem) {
  ConsoleRig c;
  // The rejected names include path separators and "..", a dot as in a file extension, a wildcard,
  // non-ASCII UTF-8 bytes, and a 33-character name one past the limit. Each is tried with both
  // commands.
  for (const std::string& name : std::vector<std::string>{"../escape", "/etc/passwd", "a/b", "x.vbg", "..", "name*", "\xC3\xA9t\xC3\xA9",
                                 std::string(33, 'n')}) {
    for (const char* command : {"save ", "load "}) {
      EXPECT_THAT(c.run(command + name),
                  ElementsAre(command + name, "Save name must be 1 to 32 letters, digits, '_' or '-'!"));
    }
  }
  // No refused name reaches the save or load calls or the screen.
  EXPECT_THAT(c.recorded.calls, IsEmpty());
  EXPECT_THAT(c.video->calls, IsEmpty());
}

TEST(ConsoleSaveAndLoad, PassTheNameOnWithTheConsoleTitle) {
  ConsoleRig c;
  // The extra word is dropped, and a successful save logs only its echo.
  EXPECT_THAT(c.run("save My_save-2 more"), ElementsAre("save My_save-2 more"));
  const std::string longest(32, 'z');
  c.run("load " + longest);
  // The expected title holds three NUL bytes after its text. They are built with std::string(3,
  // '\0') because a literal containing them would end at the first NUL.
  EXPECT_THAT(c.recorded.calls, ElementsAre("save My_save-2 title \"console-saved" + std::string(3, '\0') + "\"",
                                            "load " + longest));
  // No thumbnail for a console save; the loading screen before a load.
  EXPECT_THAT(c.video->calls, ElementsAre("window.clear 0 0 0 0", "pictures.load_picture MENU_W.BMP",
                                          "pictures.get_picture_size MENU_W.BMP", "window.present"));
}

TEST(ConsoleCheats, WorkOnlyOnARunningGameOutsideSpectatorMode) {
  ConsoleRig c;
  // With no game running, a cheat logs only its echo.
  EXPECT_THAT(c.run("noclip"), ElementsAre("noclip"));
  c.run("map 1");
  c.session.spectator = true;
  // In spectator mode the cheats are ignored the same way.
  EXPECT_THAT(c.run("invisibility"), ElementsAre("invisibility"));
  EXPECT_THAT(c.run("give_all"), ElementsAre("give_all"));
  c.session.spectator = false;
  EXPECT_THAT(c.run("noclip"), ElementsAre("noclip", "noclip on"));
  // Each noclip line flips the flag, so the second reports off.
  EXPECT_THAT(c.run("noclip"), ElementsAre("noclip", "noclip off"));
  EXPECT_THAT(c.run("invisibility"), ElementsAre("invisibility", "invisibility on"));
  EXPECT_THAT(c.run("invulnerability"), ElementsAre("invulnerability", "invulnerability on"));
  // A dead player may still cheat.
  c.session.current_world->player.health = 0;
  EXPECT_THAT(c.run("give-all"), ElementsAre("give-all", "Giving maximum amount of all items"));
}

TEST(ConsoleResetPosition, ZeroesTheViewAndMovementAndThePlayerOfARunningGame) {
  ConsoleRig c;
  // These are arbitrary non-default values, so any reset is visible.
  const CameraControllerState turned{1, 0.5f, 2, 3, 0.25f};
  c.session.camera = turned;
  c.session.movement_input = MovementInputState{1, 2, 3, 4, 1, 1, 1};
  c.session.spectator = true;
  c.run("reset_position");
  // In spectator mode the reset does nothing.
  EXPECT_EQ(c.session.camera, turned);

  c.session.spectator = false;
  c.run("reset_position");  // no game: only the view and the movement
  EXPECT_EQ(c.session.camera, CameraControllerState{});
  EXPECT_EQ(c.session.movement_input, MovementInputState{});

  c.run("map 1");
  c.session.current_world->player.velocity = Vec3{1, 2, 3};
  c.run("reset-position");
  EXPECT_EQ(c.session.current_world->player.position, Vec3{});
  EXPECT_EQ(c.session.current_world->player.velocity, Vec3{});
}

TEST(ConsoleSpectatorAndNavigation, ActOnlyWithAGame) {
  ConsoleRig c;
  // The nearby-node list is filled beforehand so the test can see it emptied.
  c.session.navigation.nearby_nodes.resize(3);
  c.run("enter_spectator_mode");
  c.run("debug_set_navigation_target");
  EXPECT_FALSE(c.session.spectator);
  EXPECT_FALSE(c.session.navigation.target);
  EXPECT_THAT(c.run("debug_show_nearby_navigation_graph_nodes"), ElementsAre("debug_show_nearby_navigation_graph_nodes"));
  // Even without a game, the show command empties the list and logs only its echo.
  EXPECT_TRUE(c.session.navigation.nearby_nodes.empty());

  c.run("map 1");
  c.session.current_world->player.position = Vec3{10, 20, 30};
  c.run("debug_set_navigation_target");
  EXPECT_EQ(c.session.navigation.target, (Vec3{10, 20, 30}));
  c.session.navigation.nearby_nodes.resize(2);
  EXPECT_THAT(c.run("debug_reset_nearby_navigation_graph_nodes_visualization"),
              ElementsAre("debug_reset_nearby_navigation_graph_nodes_visualization"));
  EXPECT_TRUE(c.session.navigation.nearby_nodes.empty());
  c.run("enter_spectator_mode");
  EXPECT_TRUE(c.session.spectator);
  // Entering spectator mode also turns on noclip and invisibility for the player.
  EXPECT_EQ(c.session.current_world->player.noclip, 1);
  EXPECT_EQ(c.session.current_world->player.invisible, 1);
}

}  // namespace
}  // namespace vb
