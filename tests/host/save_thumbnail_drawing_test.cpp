/*
 * Tests that a save thumbnail draws the current map's view, then flushes the HUD icons, then takes
 * the window's screenshot without presenting it, and writes the same file the save library writes
 * from that picture. ThumbnailRig sets up a host session in a fresh temporary working directory
 * that has a saves folder. It gives the recording video back end a fixed 800 by 600 picture and
 * changes to map 3 before any test runs. Its at() helper turns a recorded call into a position, so
 * tests can compare call order.
 */
#include "host/save_thumbnail_drawing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "game_files/software_game.h"
#include "game_files/temp_dir.h"
#include "host/level_start_sound.h"
#include "host_rig.h"
#include "level_start/level_start.h"
#include "savegame/save_thumbnail.h"

namespace vb {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Fills a w by h RGBA picture with bytes i * 7 / 3 truncated to 8 bits, so two pictures of the
// same size match byte for byte; byte 3 is 7, and byte 110 is 256, which wraps to 0.
RgbaImage ramp(std::uint32_t w, std::uint32_t h) {
  RgbaImage out{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4)};
  for (std::size_t i = 0; i < out.pixels.size(); ++i) out.pixels[i] = static_cast<std::uint8_t>(i * 7 / 3);
  return out;
}

// The host's game with a texture set for every map, so that each map's drawing data prepares.
test::TestGameSetup drawable_game_setup() {
  test::TestGameSetup setup = test::host_game_setup();
  setup.material_table = test::material_block_text(1, {}, {});
  for (test::GameMap& map : setup.maps) map.ice_lines += "tekstury = 1\n";
  return setup;
}

struct ThumbnailRig : test::HostRig {
  // Members are built in order: the temporary directory exists before ScopedWorkingDirectory
  // switches into it, so the relative saves path lands inside it.
  test::TempDir directory;
  test::ScopedWorkingDirectory here{directory.path()};

  ThumbnailRig() : HostRig(drawable_game_setup()) {
    // The thumbnail is read back from saves/<name>.bmp relative to the working directory, so the
    // folder must exist.
    EXPECT_EQ(::mkdir("saves", 0755), 0);
    video->screenshot = ramp(800, 600);
    // Standard output is captured while the map changes and released at the end of the
    // constructor.
    test::CapturedStdout quiet;
    console_change_map(session, 3, 2, *level_start_audio_for(audio));
  }

  // Returns the index of the first recorded call equal to call, or the call count when it never
  // happened, so a missing call sorts after every recorded one.
  std::ptrdiff_t at(const std::string& call) const {
    return std::find(video->calls.begin(), video->calls.end(), call) - video->calls.begin();
  }
};

TEST(SaveThumbnailDrawing, DrawsTheViewThenTheBarThenWritesTheWindowsPictureUnpresented) {
  ThumbnailRig rig;
  ASSERT_TRUE(rig.session.game_active());
  draw_save_thumbnail(rig.session, rig.backend, "game03");
  EXPECT_LT(rig.at("world_renderer.draw map 3"), rig.at("hud_icons.flush"));
  EXPECT_LT(rig.at("hud_icons.flush"), rig.at("window.take_screenshot"));
  // Because a missing call gives the call count, this proves the screenshot was taken at all.
  EXPECT_LT(rig.at("window.take_screenshot"), std::ssize(rig.video->calls));
  EXPECT_THAT(rig.video->calls, Not(Contains("window.present")));

  // The file is the save library's thumbnail of exactly the window's picture.
  ConsoleLog log;
  // Writing the same ramp directly gives the reference file, so the files match only if the
  // thumbnail is built from the screenshot unchanged.
  write_save_thumbnail(log, ramp(800, 600), "direct");
  const IoResult<Bytes> drawn = read_whole_file("saves/game03.bmp", test::kTestFileSizeLimit);
  const IoResult<Bytes> direct = read_whole_file("saves/direct.bmp", test::kTestFileSizeLimit);
  ASSERT_TRUE(drawn.ok());
  ASSERT_TRUE(direct.ok());
  EXPECT_EQ(*drawn, *direct);
}

// The world calls of a thumbnail, a map handed over shown by its number only.
std::vector<std::string> world_calls(const test::RecordingState& video) {
  std::vector<std::string> calls = video.calls_starting_with("world_renderer.");
  for (std::string& call : calls) {
    // Cuts each load_map entry at " models", so the expectation holds whatever follows the map
    // number.
    if (call.starts_with("world_renderer.load_map")) call.erase(call.find(" models"));
  }
  return calls;
}

TEST(SaveThumbnailDrawing, TheFirstThumbnailOfALevelIsDrawnWithThatLevelsMap) {
  ThumbnailRig rig;
  // Drops the calls made by the map change, so only the thumbnail's own calls are compared.
  rig.video->calls.clear();
  draw_save_thumbnail(rig.session, rig.backend, "game03");
  EXPECT_THAT(world_calls(*rig.video), ElementsAre("world_renderer.load_map map 3", "world_renderer.draw map 3"));
  ASSERT_NE(rig.video->loaded_map, nullptr);  // map 3 was prepared
  EXPECT_EQ(rig.video->loaded_models, rig.session.level->level_models);

  rig.video->calls.clear();
  // A second thumbnail of the same level draws without loading the map again.
  draw_save_thumbnail(rig.session, rig.backend, "game03");
  EXPECT_THAT(world_calls(*rig.video), ElementsAre("world_renderer.draw map 3"));

  {
    test::CapturedStdout quiet;
    // Changing to map 1 makes the next thumbnail load that map before drawing.
    console_change_map(rig.session, 1, 2, *level_start_audio_for(rig.audio));
  }
  rig.video->calls.clear();
  draw_save_thumbnail(rig.session, rig.backend, "game01");
  EXPECT_THAT(world_calls(*rig.video), ElementsAre("world_renderer.load_map map 1", "world_renderer.draw map 1"));
  ASSERT_NE(rig.video->loaded_map, nullptr);
  EXPECT_EQ(rig.video->loaded_map->map_number, 1u);
}

TEST(SaveThumbnailDrawing, AnInvalidBackEndDrawsAndWritesNothing) {
  ThumbnailRig rig;
  rig.video->calls.clear();
  // With the back end marked invalid, no recorder call is made and no file is written.
  rig.backend.valid = false;
  draw_save_thumbnail(rig.session, rig.backend, "game03");
  EXPECT_TRUE(rig.video->calls.empty());
  EXPECT_FALSE(read_whole_file("saves/game03.bmp", test::kTestFileSizeLimit).ok());
  rig.backend.valid = true;  // the recorders go in their usual order
}

}  // namespace
}  // namespace vb
