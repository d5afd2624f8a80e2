// The program's cut-scene calls over a synthetic game directory with real clips: which clip of
// IC.STD each one plays, seen through the frames handed to the video frame drawer.

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_params.h"
#include "game_files/avi_clip.h"
#include "game_files/game_directory_builder.h"
#include "host/host_services.h"
#include "program/end_of_game_cutscene.h"
#include "sound/audio_processor.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "video_api/video_frame_drawer.h"

namespace vb {
namespace {

// Keeps the size of every picture it is handed.
class RecordingFrameDrawer final : public VideoFrameDrawer {
 public:
  std::vector<PixelSize> sizes;
  void set_frame(const PixelSize& size, std::span<const std::uint8_t>) override { sizes.push_back(size); }
  void draw() override {}
};

// A game whose IC.STD lists the given names; clips are told apart by their picture width.
class CutsceneCalls : public testing::Test {
 protected:
  CutsceneCalls() { EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
  ~CutsceneCalls() override {
    if (audio.console_log) close_audio_processor(audio);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }

  void clip(const std::string& name, int width) {
    const test::ClipSpec spec{.seconds = 0.2, .size = std::to_string(width) + "x16"};
    ASSERT_TRUE(test::write_avi_clip(game / name, spec)) << test::avi_clip_command(game / name, spec);
  }

  void open(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += "front_logo " + name + "\n";
    game.loose("IC.STD", text);
    test::CapturedStdout quiet;
    auto files = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(game));
    log = std::make_shared<ConsoleLog>();
    loader = create_game_data_loader(files, log);
    settings->borrow_exclusive()->snd_audio_enabled = false;
    audio = open_audio_processor(settings, log, files, *loader);
    cutscenes = load_game_params(*loader)->cutscenes;
  }

  // The picture widths that reached the drawer during `play`.
  template <class Play>
  std::vector<std::uint32_t> widths(Play play) {
    drawer.sizes.clear();
    {
      test::CapturedStdout quiet;
      play();
    }
    std::vector<std::uint32_t> seen;
    for (const PixelSize& size : drawer.sizes) {
      if (seen.empty() || seen.back() != size.width) seen.push_back(size.width);
    }
    return seen;
  }

  test::GameDirectoryBuilder game;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  std::shared_ptr<ConsoleLog> log;
  std::shared_ptr<GameDataLoader> loader;
  AudioProcessor audio;
  CutsceneList cutscenes;
  RecordingFrameDrawer drawer;
};

TEST_F(CutsceneCalls, TheNewGameServicePlaysTheClipBeforeTheLast) {
  clip("INTRO.AVI", 16);
  clip("NEW.AVI", 32);
  clip("END.AVI", 48);
  open({"INTRO.AVI", "NEW.AVI", "END.AVI"});
  const HostServices services = default_host_services();
  EXPECT_EQ(widths([&] { services.play_new_game_video(*loader, drawer, audio); }), std::vector<std::uint32_t>{32});
}

TEST_F(CutsceneCalls, TheEndOfTheGamePlaysTheLastClip) {
  clip("NEW.AVI", 32);
  clip("END.AVI", 48);
  open({"NEW.AVI", "END.AVI"});
  EXPECT_EQ(widths([&] { play_end_of_game_cutscene(*loader, drawer, audio, game.path(), cutscenes); }),
            std::vector<std::uint32_t>{48});
}

// A last name that could leave the game directory plays nothing.
TEST_F(CutsceneCalls, TheEndOfTheGameSkipsANameLeavingTheDirectory) {
  clip("NEW.AVI", 32);
  clip("END.AVI", 48);
  for (const std::string last : {"sub/END.AVI", "../END.AVI", "..", "END.AVI/.."}) {
    SCOPED_TRACE(last);
    if (audio.console_log) close_audio_processor(audio);
    open({"NEW.AVI", last});
    EXPECT_TRUE(widths([&] { play_end_of_game_cutscene(*loader, drawer, audio, game.path(), cutscenes); }).empty());
  }
}

}  // namespace
}  // namespace vb
