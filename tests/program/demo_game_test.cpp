#include "demo_game.h"

#include <gtest/gtest.h>

#include "data/game_resources.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "program/frame_ticks.h"
#include "software/software_model.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support/temp_dir.h"

namespace vb {
namespace {

struct Demo {
  Demo() {
    written = demo::write_demo_game(directory.path());
    files = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(directory.path()));
  }
  test::TempDir directory;
  bool written = false;
  std::shared_ptr<GameFilesystem> files;
};

TEST(DemoGame, ItsModelsLoadIntoTheSoftwareRenderer) {
  Demo demo;
  ASSERT_TRUE(demo.written);
  for (const char* name : {demo::kHeroModel, demo::kEnemyModel}) {
    SCOPED_TRACE(name);
    const IoResult<SoftwareModel> model = load_software_model(*demo.files, copy_upper_file_name(name));
    ASSERT_TRUE(model) << io_error_name(model.error());
    EXPECT_EQ(model->frame_count, 2u);
    EXPECT_EQ(model->triangles.size(), 12u);
    // 28 wide and 56 high around the centre in the first frame.
    EXPECT_EQ(model->frame_boxes[0].min[0], -14.0f);
    EXPECT_EQ(model->frame_boxes[0].max[2], 28.0f);
    EXPECT_EQ(model->skin.base_size(), 64u);
  }
}

// Starts the asked level as the main loop does, without a loading screen.
class LevelChanges final : public FrameTickActions {
 public:
  explicit LevelChanges(GameSession& session) : session_(session) {}
  void change_level(std::uint32_t map, std::uint32_t skill, const PlayerState& carried) override {
    SilentLevelStartAudio audio;
    go_to_map(session_, map, skill, &carried, audio);
  }
  void end_game() override { ADD_FAILURE() << "the demo has no end of the game"; }

 private:
  GameSession& session_;
};

TEST(DemoGame, TheFarEndOfTheFirstMapLeadsToTheSecond) {
  Demo demo;
  ASSERT_TRUE(demo.written);
  test::CapturedStdout quiet;
  GameSession session;
  session.settings = std::make_shared<SharedSettings>();
  session.log = std::make_shared<ConsoleLog>();
  session.loader = create_game_data_loader(demo.files, session.log);
  session.resources = load_game_resources(*session.loader);
  SilentLevelStartAudio audio;
  go_to_map(session, 1, 1, nullptr, audio);
  ASSERT_TRUE(session.game_active());

  LevelChanges changes(session);
  EXPECT_FALSE(run_frame_ticks(session, 5, false, changes).autosave);  // the start is no exit
  ASSERT_EQ(session.level->level_index, 1u);

  // Standing on the floor inside the exit.
  const auto& min = demo::kExitToSecondMapMin;
  const auto& max = demo::kExitToSecondMapMax;
  session.current_world->player.position = Vec3{static_cast<float>(min[0] + max[0]) / 2,
                                                static_cast<float>(min[1] + max[1]) / 2, static_cast<float>(max[2])};
  bool changed = false;
  for (int frame = 0; frame < 3 && !changed; ++frame) changed = run_frame_ticks(session, 1, false, changes).autosave;
  EXPECT_TRUE(changed);
  ASSERT_TRUE(session.level_present());
  EXPECT_EQ(session.level->level_index, 2u);
  EXPECT_EQ(session.current_world->skill, 1u);
}

}  // namespace
}  // namespace vb
