// A save file whose camera numbers no game of its own writes (hand-made or damaged) is loaded
// from the console of the running game under X: the game goes on drawing frames and still
// ends on the quit event.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include "demo_run.h"
#include "support_program/saved_game.h"

namespace vb::test {
namespace {

using namespace std::chrono_literals;

constexpr float kPi = 3.14159265f;

TEST(OddCameraSaveUnderX, TheGameGoesOnAndQuitsAfterLoadingIt) {
  struct Case {
    const char* what;
    std::function<void(CameraControllerState&)> change;
    bool refused;  // the load is refused; else the game plays it on
  };
  const Case cases[] = {
      {"yaw 2^28", [](CameraControllerState& c) { c.yaw = 268435456.0f; }, false},
      {"yaw 1e38", [](CameraControllerState& c) { c.yaw = 1e38f; }, false},
      {"yaw -1e38", [](CameraControllerState& c) { c.yaw = -1e38f; }, false},
      {"yaw speed 1e38", [](CameraControllerState& c) { c.yaw_speed = 1e38f; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DemoRun run({"--map", "1"});
    ASSERT_TRUE(run.display.display()) << "Xvfb did not start";
    ASSERT_TRUE(run.wait_for_level()) << run.game->output();
    ASSERT_TRUE(run.focus_window());
    ASSERT_TRUE(run.open_console()) << "the console does not open";

    const auto save = [&](const std::string& name) -> std::optional<SaveFile> {
      run.enter_console_line("save " + name);
      if (!run.game->wait_for_output("Successfully saved game into \"saves/" + name + ".vbg\".\n", 30s)) {
        return std::nullopt;
      }
      return read_save(run.work / ("saves/" + name + ".vbg"));
    };
    std::optional<SaveFile> odd = save("base");
    ASSERT_TRUE(odd) << run.game->output();
    c.change(odd->camera);
    const SaveByteBuffer buffer = write_save_file(*odd);
    run.work.write("saves/odd.vbg", Bytes(buffer.bytes().begin(), buffer.bytes().end()));

    run.enter_console_line("load odd");
    ASSERT_TRUE(run.game->wait_for_output("Loading game from \"saves/odd.vbg\".\n", 30s)) << run.game->output();
    // The view turns only while the console is closed: a game that hangs there never draws
    // the closed console.
    const bool went_on = run.close_console() && run.open_console();
    EXPECT_TRUE(went_on) << "no frame came after the load";
    if (went_on && c.refused) {
      EXPECT_NE(run.game->output().find("Failed to deserialize game state!"), std::string::npos) << run.game->output();
    } else if (went_on) {
      const std::optional<SaveFile> after = save("after");
      EXPECT_TRUE(after) << run.game->output();
      if (after) {
        EXPECT_GE(after->camera.yaw, -kPi);
        EXPECT_LE(after->camera.yaw, kPi);
      }
    }
    run.game->signal(SIGINT);
    EXPECT_EQ(run.game->wait_for_exit(30s), 0) << "the game did not end on the quit event";
  }
}

}  // namespace
}  // namespace vb::test
