#include "demo_game.h"

#include <gtest/gtest.h>

#include "demo_entities.h"
#include "game_files/temp_dir.h"
#include "software/software_model.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"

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
  for (const char* name : demo::kDemoModels) {
    SCOPED_TRACE(name);
    const IoResult<SoftwareModel> model = load_software_model(*demo.files, copy_upper_file_name(name));
    ASSERT_TRUE(model) << io_error_name(model.error());
    EXPECT_GE(model->frame_count, 1u);
    EXPECT_EQ(model->triangles.size() % 12, 0u);  // boxes of two triangles a face
    EXPECT_EQ(model->skin.base_size(), 64u);  // its second texture level
  }
  // The trooper stands 56 high on its feet and lies down in its third frame.
  const IoResult<SoftwareModel> trooper = load_software_model(*demo.files, copy_upper_file_name(demo::kTrooperModel));
  ASSERT_TRUE(trooper);
  ASSERT_EQ(trooper->frame_count, 3u);
  EXPECT_EQ(trooper->frame_boxes[0].min[2], -56.0f);
  EXPECT_EQ(trooper->frame_boxes[0].max[2], 0.0f);
  EXPECT_GT(trooper->frame_boxes[2].min[2], -16.0f);
}

}  // namespace
}  // namespace vb
