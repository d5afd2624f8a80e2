/*
 * Tests the program's default host services for saving and loading, both through the console's
 * save and load commands and through menu actions. Each test runs in a fresh temporary working
 * directory, so the saves/ folder starts empty every time. The console test checks the logged
 * lines, the .vbg file, and the level, skill and spectator flag that a load restores. The menu
 * test also checks the order in which the thumbnail is drawn in the recording backend's call list.
 * It then checks that the slot scan reads the title, skill and half-size thumbnail back, and that
 * a refused save writes nothing.
 */
#include "host/host_services.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "common/file_io.h"
#include "console_rig.h"
#include "game_files/temp_dir.h"
#include "host/level_start_sound.h"
#include "host/menu/menu_actions.h"
#include "host/menu/save_slot_scan.h"
#include "level_start/level_start.h"
#include "menu_rig.h"

namespace vb {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;

// A path counts as present when reading it whole, within the test size limit, succeeds.
bool exists(const std::string& path) { return read_whole_file(path, test::kTestFileSizeLimit).ok(); }

// The program's own services over the rig, in a fresh working directory for saves/.
struct SavingConsole : test::ConsoleRig {
  // The directory is declared before the guard that enters it. Members are built in order and
  // destroyed in reverse, so the old working directory is restored before the temporary one is
  // removed.
  test::TempDir directory;
  test::ScopedWorkingDirectory here{directory.path()};

  // Replaces the rig's recorders with the program's own services, so that save and load really
  // write and read files under saves/.
  SavingConsole() { services = default_host_services(); }
};

TEST(ConsoleSaveAndLoad, SaveAndLoadTheRunningGameUnderTheTypedName) {
  SavingConsole c;
  // The first logged line is always the echoed command. With no active game the save is refused.
  EXPECT_THAT(c.run("save first"), ElementsAre("save first", "Can't save - no game is active"));
  EXPECT_FALSE(exists("saves/first.vbg"));

  // Starts map 1 at skill 3, as the checks after the load confirm.
  c.run("map 1 3");
  EXPECT_THAT(c.run("save first"), ElementsAre("save first", "Successfully saved game into \"saves/first.vbg\"."));
  EXPECT_TRUE(exists("saves/first.vbg"));
  EXPECT_FALSE(exists("saves/first.bmp"));  // no thumbnail for a console save

  // Moving to map 3 and turning spectator on makes the load observable: it has to bring back level
  // 1 and skill 3, and clear spectator.
  c.run("map 3 0");
  c.session.spectator = true;
  const std::vector<std::string> loaded = c.run("load first");
  EXPECT_THAT(loaded, Contains("Loading game from \"saves/first.vbg\"."));
  ASSERT_TRUE(c.session.game_active());
  EXPECT_EQ(c.session.level->level_index, 1u);
  EXPECT_EQ(c.session.current_world->skill, 3u);
  EXPECT_FALSE(c.session.spectator);

  // A missing save leaves the game that runs, as the load reports.
  const WorldState before = *c.session.current_world;
  // The loader's error code is reported by name.
  EXPECT_THAT(c.run("load second"), Contains("Failed to load saved game! Error: not_found"));
  ASSERT_TRUE(c.session.game_active());
  // The whole world is compared against the copy taken before the failed load.
  EXPECT_EQ(*c.session.current_world, before);
  EXPECT_EQ(c.session.level->level_index, 1u);
}

TEST(MenuSaveAndLoad, ASavedSlotWithItsThumbnailIsFoundByTheScanAndLoadsBack) {
  test::HostRig rig;
  test::TempDir directory;
  test::ScopedWorkingDirectory here(directory.path());
  const HostServices services = default_host_services();
  // A 480 x 360 grey screenshot, so the scan further down can confirm that the thumbnail is stored
  // at half that size.
  rig.video->screenshot = RgbaImage{480, 360, std::vector<std::uint8_t>(4 * 480 * 360, 0x80)};
  {
    test::CapturedStdout quiet;
    // Starts map 3 at skill 2; the scan and the later load both expect those values.
    console_change_map(rig.session, 3, 2, *level_start_audio_for(rig.audio));
  }

  MenuAction save;
  save.kind = MenuActionKind::save_slot;
  save.slot = save_slot_name(4);
  save.title = make_save_title("mine");
  EXPECT_FALSE(execute_menu_action(save, rig.session, rig.audio, rig.backend, services));
  EXPECT_THAT(rig.logged(), Contains("Successfully saved game into \"saves/game04.vbg\"."));
  // The thumbnail is the view with the status bar over it, not presented.
  const std::vector<std::string>& calls = rig.video->calls;
  // Gives the index of the first matching call, or the list's size when the call is absent. This
  // is why the third comparison below proves that a screenshot was taken at all.
  const auto at = [&](const std::string& call) { return std::find(calls.begin(), calls.end(), call) - calls.begin(); };
  EXPECT_LT(at("world_renderer.draw map 3"), at("hud_icons.flush"));
  EXPECT_LT(at("hud_icons.flush"), at("window.take_screenshot"));
  EXPECT_LT(at("window.take_screenshot"), std::ssize(calls));
  EXPECT_THAT(calls, ::testing::Not(Contains("window.present")));

  test::MenuRig menu;
  scan_save_slots(menu.menu);
  const SaveSlotInfo& slot = menu.menu.slots[4];
  ASSERT_TRUE(slot.valid);
  EXPECT_EQ(save_title_text(slot.summary.title), "mine");
  EXPECT_EQ(slot.summary.skill, 2u);
  // The thumbnail read back is 240 x 180, half of the 480 x 360 screenshot.
  ASSERT_TRUE(menu.menu.thumbnails[4].present);
  EXPECT_EQ(menu.menu.thumbnails[4].image.width, 240u);
  EXPECT_EQ(menu.menu.thumbnails[4].image.height, 180u);

  // A save that is refused writes no thumbnail.
  rig.session.spectator = true;
  save.slot = save_slot_name(5);
  execute_menu_action(save, rig.session, rig.audio, rig.backend, services);
  EXPECT_FALSE(exists("saves/game05.vbg"));
  EXPECT_FALSE(exists("saves/game05.bmp"));

  MenuAction load;
  load.kind = MenuActionKind::load_slot;
  load.slot = save_slot_name(4);
  // Skill is zeroed first so that the 2 seen afterwards can only come from the file.
  rig.session.current_world->skill = 0;
  execute_menu_action(load, rig.session, rig.audio, rig.backend, services);
  ASSERT_TRUE(rig.session.game_active());
  EXPECT_EQ(rig.session.level->level_index, 3u);
  EXPECT_EQ(rig.session.current_world->skill, 2u);
  EXPECT_FALSE(rig.session.spectator);
}

}  // namespace
}  // namespace vb
