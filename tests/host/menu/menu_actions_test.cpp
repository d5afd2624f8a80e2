/*
 * Checks execute_menu_action against a HostRig, which records game-side calls in rig.recorded and
 * the video backend's calls in rig.video. The result is true only when the program is to end: on a
 * quit, or on a quit request during the new game's cut scene. A new game plays its video, clears
 * the window and then starts the map. Loads show the loading screen; saves draw nothing.
 */
#include "host/menu/menu_actions.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host_rig.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

MenuAction action(MenuActionKind kind, std::uint32_t slot = 0) {
  MenuAction a;
  a.kind = kind;
  // The slot travels as the name save_slot_name makes of the number, so slot 5 is recorded as
  // game05.
  a.slot = save_slot_name(slot);
  return a;
}

TEST(MenuAction, QuitAloneEndsTheProgram) {
  test::HostRig rig;
  EXPECT_TRUE(execute_menu_action(action(MenuActionKind::quit), rig.session, rig.audio, rig.backend, rig.services));
  // A default MenuAction does nothing and does not end the program.
  EXPECT_FALSE(execute_menu_action(MenuAction{}, rig.session, rig.audio, rig.backend, rig.services));
  EXPECT_THAT(rig.recorded.calls, IsEmpty());
  EXPECT_THAT(rig.video->calls, IsEmpty());
}

TEST(MenuAction, ANewGameStartsTheStartMapAtTheSkillAfterItsCutScene) {
  test::HostRig rig;
  rig.session.spectator = true;
  MenuAction a = action(MenuActionKind::new_game);
  a.skill = 2;
  EXPECT_FALSE(execute_menu_action(a, rig.session, rig.audio, rig.backend, rig.services));
  EXPECT_THAT(rig.recorded.calls, ElementsAre("new game video"));
  // The window is cleared to black after the video, before the level starts.
  EXPECT_EQ(rig.video->calls.front(), "window.clear 0 0 0 0");
  ASSERT_TRUE(rig.session.game_active());
  EXPECT_EQ(rig.session.level->level_index, 2u);
  EXPECT_EQ(rig.session.current_world->skill, 2u);
  EXPECT_EQ(rig.session.current_world->tick, 4096u + 12u);
  EXPECT_FALSE(rig.session.spectator);
  EXPECT_EQ(rig.settings().g_last_played_map_index, 2u);
}

// The menu's quit, with nothing of the new game started: no loading screen, no level, the
// last played map as it was.
TEST(MenuAction, AQuitOrCloseDuringTheNewGamesCutSceneEndsTheProgramWithNothingStarted) {
  test::SdlEventQueue queue;
  for (const auto& [what, request] : test::quit_requests()) {
    SCOPED_TRACE(what);
    test::HostRig rig;
    rig.session.spectator = true;
    test::end_new_game_video_on(rig, request);
    MenuAction a = action(MenuActionKind::new_game);
    a.skill = 2;
    EXPECT_TRUE(execute_menu_action(a, rig.session, rig.audio, rig.backend, rig.services));
    EXPECT_THAT(rig.recorded.calls, ElementsAre("new game video"));
    EXPECT_THAT(rig.video->calls, IsEmpty());
    EXPECT_FALSE(rig.session.level_present());
    EXPECT_EQ(rig.settings().g_last_played_map_index, 0u);
    // Empties SDL's event queue so the next request starts from an empty queue.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

// The demonstration behind the menu stays as it was when the start map cannot be loaded.
TEST(MenuAction, ANewGameWhoseStartMapCannotBeLoadedChangesNothing) {
  test::TestGameSetup setup = test::host_game_setup();
  setup.left_out = {"ZMAP02.ANT"};
  test::HostRig rig(setup);
  SilentLevelStartAudio audio;
  // A demonstration on map 1 runs first, so there is a world that the failed start must leave
  // alone.
  ASSERT_TRUE(go_to_map(rig.session, 1, 3, nullptr, audio));
  rig.session.spectator = true;
  const WorldState before = *rig.session.current_world;
  MenuAction a = action(MenuActionKind::new_game);
  a.skill = 2;
  EXPECT_FALSE(execute_menu_action(a, rig.session, rig.audio, rig.backend, rig.services));
  ASSERT_TRUE(rig.session.level_present() && rig.session.game_active());
  EXPECT_EQ(rig.session.level->level_index, 1u);
  EXPECT_EQ(*rig.session.current_world, before);
  EXPECT_TRUE(rig.session.spectator);
  EXPECT_EQ(rig.settings().g_last_played_map_index, 1u);
}

TEST(MenuAction, ALoadShowsTheLoadingScreenFirst) {
  test::HostRig rig;
  EXPECT_FALSE(execute_menu_action(action(MenuActionKind::load_slot, 5), rig.session, rig.audio, rig.backend, rig.services));
  // The load is recorded under slot 5's name, and the video's last call presents the loading
  // screen.
  EXPECT_THAT(rig.recorded.calls, ElementsAre("load game05"));
  EXPECT_EQ(rig.video->calls.back(), "window.present");
}

TEST(MenuAction, ASaveWritesItsThumbnailOnlyWhenItSucceeded) {
  test::HostRig rig;
  MenuAction a = action(MenuActionKind::save_slot, 13);
  a.title = {'a', ' ', 'b'};
  EXPECT_FALSE(execute_menu_action(a, rig.session, rig.audio, rig.backend, rig.services));
  rig.recorded.save_succeeds = false;
  execute_menu_action(a, rig.session, rig.audio, rig.backend, rig.services);
  // The title is padded with NUL bytes to 16 characters.
  const std::string save = "save game13 title \"a b" + std::string(13, '\0') + "\"";
  // Save, thumbnail, then the second save alone: the thumbnail follows only the save that
  // succeeded.
  EXPECT_THAT(rig.recorded.calls, ElementsAre(save, "thumbnail game13", save));
  EXPECT_THAT(rig.video->calls, IsEmpty());  // no loading screen for a save
}

}  // namespace
}  // namespace vb
