/*
 * Checks when hand_over_frame_map passes a frame's map to the world renderer. OneMapGame builds a
 * software game in which only map 1 exists. Each step() names a map in a fresh FrameDescription,
 * hands it over and returns the renderer calls recorded during that step. The held number tracks
 * the last map named, so naming it again makes no call, even when its load failed.
 */
#include "video_api/world_map_handover.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/software_fixture.h"
#include "support_video/recording_backend.h"

namespace vb {
namespace {

// A game whose map 1 is one room with a wall; no other map exists.
struct OneMapGame {
  test::SoftwareGame game;
  std::shared_ptr<test::RecordingState> state = std::make_shared<test::RecordingState>();
  std::unique_ptr<WorldRenderer> renderer = test::make_recording_world_renderer(state);
  std::uint32_t held = 0;

  OneMapGame() {
    test::LevelBuilder level;
    level.begin_object({0, 0, 0}, {256, 256, 256});
    level.add_rectangle({8, 0, 0}, {8, 64, 64}, test::Facing::minus_x, 1);
    test::MapFileSet map = test::map_file_set(level);
    map.ice_lines = "tekstury = 7\n";
    game.add_file("TXTAB.STD", test::material_block_text(7, {"PAGE.BMP"}, {}));
    game.ice_std += "etap 0\n";
    game.add_map(1, map);
    game.finish();
  }

  // Hands over the map of a frame naming `map`; the recorded calls of that step.
  std::vector<std::string> step(std::uint32_t map) {
    // Clearing first leaves only this step's calls in the returned list.
    state->calls.clear();
    FrameDescription frame;
    frame.map_number = map;
    frame.level_models = {LevelModelEntry{copy_upper_file_name("BOX.3DO"), 0}};
    hand_over_frame_map(*renderer, held, *game.loader, *game.log, frame);
    return state->calls;
  }
};

TEST(WorldMapHandover, AMapIsHandedOverOnceUntilAnotherIsNamedAndFailuresAreNotRetried) {
  OneMapGame one;
  const std::vector<std::string> load_1{"world_renderer.load_map map 1 models 1"};
  const std::vector<std::string> no_map{"world_renderer.load_map map none models 1"};
  const std::vector<std::string> nothing;
  struct Step {
    std::uint32_t map;
    const std::vector<std::string>& calls;
    std::size_t map_zero_lines;  // "Can't load map 0!" so far
    std::size_t map_9_lines;     // "Map with index 9 not found!" so far
  };
  // A failed map is still handed over, as none with the models, and logged once. It is not retried
  // while it stays named, but naming it again after another map retries and logs again, as the 9,
  // 1, 9 steps show.
  const Step steps[] = {
      {1, load_1, 0, 0},  {1, nothing, 0, 0}, {0, no_map, 1, 0},  {0, nothing, 1, 0},  {9, no_map, 1, 1},
      {9, nothing, 1, 1}, {1, load_1, 1, 1},  {9, no_map, 1, 2},  {1, load_1, 1, 2},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const Step& s = steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + ", map " + std::to_string(s.map));
    EXPECT_EQ(one.step(s.map), s.calls);
    // held follows the named map whether or not its load succeeded.
    EXPECT_EQ(one.held, s.map);
    EXPECT_EQ(one.game.count("Can't load map 0!"), s.map_zero_lines);
    EXPECT_EQ(one.game.count("Map with index 9 not found!"), s.map_9_lines);
  }
  // The renderer ends holding map 1 from the last step, with the single BOX.3DO entry.
  ASSERT_NE(one.state->loaded_map, nullptr);
  EXPECT_EQ(one.state->loaded_map->map_number, 1u);
  EXPECT_EQ(one.state->loaded_models, (std::vector<LevelModelEntry>{{copy_upper_file_name("BOX.3DO"), 0}}));
}

}  // namespace
}  // namespace vb
