// Which entries of the game parameters' cut-scene list play when; most files are missing, so a
// playback shows only as its opening line.

#include "cutscene/cutscene_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "cutscene_fixture.h"
#include "data/game_data_loader.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "support/std_text.h"

namespace vb {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::IsEmpty;

// Builds a game directory whose IC.STD lists cut-scene names, then opens the front end and a
// loader over it. It plays list entries while stdout is captured and reads back the files they
// opened.
class CutsceneLists : public testing::Test {
 protected:
  // IC.STD with one front_logo line per name (none at all without names), then the loader.
  void open(const std::vector<std::string>& names) {
    // With no names the file is left out entirely rather than written empty.
    if (!names.empty()) {
      std::string text;
      for (const std::string& name : names) text += "front_logo " + name + "\n";
      front.game.loose("IC.STD", text);
    }
    // IC.STD is written before the front end opens, and the filesystem and loader are created
    // after that, over the directory as it then stands.
    front.open();
    auto files = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(front.game));
    loader = create_game_data_loader(files, front.log);
  }

  std::string clip(const std::string& name, const test::ClipSpec& spec) {
    const std::string path = front.game / name;
    test::make_clip(path, spec);
    return path;
  }

  template <class Play>
  std::vector<std::string> logged(Play play) {
    test::CapturedStdout out;
    play(*loader, drawer, front.audio);
    return test::split_lines(out.take());
  }

  // The files whose playback began, in order.
  std::vector<std::string> opened(const std::vector<std::string>& lines) const {
    std::vector<std::string> paths;
    const std::string prefix = "Opening video file \"" + front.game.path() + "/";
    for (const std::string& line : lines) {
      // Strips the prefix and the last two characters, the closing quote and the period of
      // `Opening video file "<dir>/NAME.AVI".`, which leaves NAME.AVI.
      if (line.starts_with(prefix)) paths.push_back(line.substr(prefix.size(), line.size() - prefix.size() - 2));
    }
    return paths;
  }

  std::vector<std::string> opened_by(void (*play)(GameDataLoader&, VideoFrameDrawer&, AudioProcessor&)) {
    return opened(logged(play));
  }

  test::SdlEvents events;
  test::FrontEnd front;
  std::shared_ptr<GameDataLoader> loader;
  test::TestFrameDrawer drawer;
};

TEST_F(CutsceneLists, EntriesPlayByTheirPlaceInTheList) {
  struct Case {
    std::vector<std::string> names;
    std::vector<std::string> intro, new_game, end_game;
  };
  // The last name is the end-game video and the one before it the new-game video; all earlier
  // names are intros. Five names give A to C as intros, D for a new game and E for the end, while
  // one name gives only the end video.
  const Case cases[] = {
      {{"A.AVI", "B.AVI", "C.AVI", "D.AVI", "E.AVI"}, {"A.AVI", "B.AVI", "C.AVI"}, {"D.AVI"}, {"E.AVI"}},
      {{"A.AVI", "B.AVI", "C.AVI"}, {"A.AVI"}, {"B.AVI"}, {"C.AVI"}},
      {{"A.AVI", "B.AVI"}, {}, {"A.AVI"}, {"B.AVI"}},
      {{"A.AVI"}, {}, {}, {"A.AVI"}},
      {{}, {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.names));
    // Rebuilds the front end in place so each case starts from a fresh game directory and audio
    // state; open then replaces the loader.
    front.~FrontEnd();
    new (&front) test::FrontEnd();
    open(c.names);
    EXPECT_THAT(opened_by(play_intro_videos), ElementsAreArray(c.intro));
    EXPECT_THAT(opened_by(play_new_game_video), ElementsAreArray(c.new_game));
    EXPECT_THAT(opened_by(play_end_game_video), ElementsAreArray(c.end_game));
  }
}

TEST_F(CutsceneLists, EscapeDuringTheFirstIntroStartsTheSecond) {
  open({"A.AVI", "B.AVI", "NEW.AVI", "END.AVI"});
  clip("A.AVI", {.seconds = 1});
  clip("B.AVI", {.seconds = 0.4});
  // Escape arrives as A shows its second picture, so A stops and B, a shorter clip, still plays
  // through to its end.
  drawer.on_picture = [](std::uint32_t pictures) {
    if (pictures == 2) test::SdlEvents::push_key(SDL_SCANCODE_ESCAPE);
  };
  test::StreamConsumer consumer{front};
  // Stepping the consumer on each draw stands in for the mixer: it takes audio from the ring so
  // the clock moves and pictures become due.
  drawer.on_draw = [&] { consumer.step(); };
  const std::vector<std::string> lines = logged(play_intro_videos);
  EXPECT_THAT(opened(lines), ElementsAre("A.AVI", "B.AVI"));
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "A key was pressed - abort video playback"), 1);
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "End of stream reached."), 1);  // B to its end
  EXPECT_EQ(consumer.streams_started, 2u);
  EXPECT_GT(drawer.pictures, 2u);
}

TEST_F(CutsceneLists, AQuitRequestEndsTheWholeIntroAndReachesTheMainLoop) {
  open({"A.AVI", "B.AVI", "C.AVI", "NEW.AVI", "END.AVI"});
  clip("A.AVI", {.seconds = 1});
  clip("B.AVI", {.seconds = 0.4});
  drawer.on_picture = [](std::uint32_t pictures) {
    if (pictures == 2) test::SdlEvents::push_quit();
  };
  test::StreamConsumer consumer{front};
  drawer.on_draw = [&] { consumer.step(); };
  const std::vector<std::string> lines = logged(play_intro_videos);
  EXPECT_THAT(opened(lines), ElementsAre("A.AVI"));
  // The quit stays queued, so it is logged once for A and once more for each of B and C, which
  // stop before opening. SDL_QUIT is left waiting for the main loop.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Quit is requested - abort video playback"), 3);
  EXPECT_THAT(test::SdlEvents::waiting(), ElementsAre(SDL_QUIT));
  EXPECT_EQ(drawer.pictures, 2u);
}

TEST_F(CutsceneLists, NamesThatCouldLeaveTheGameDirectoryAreNotPlayed) {
  const std::vector<std::string> unsafe = {"../OUT.AVI", "/tmp/OUT.AVI", "sub/IN.AVI", "..", "."};
  std::vector<std::string> names = unsafe;
  names.insert(names.end(), {"NEW.AVI", "END.AVI"});
  open(names);
  // OUT.AVI really exists one level above the game directory, so the refusal does not come from a
  // missing file.
  clip("../OUT.AVI", {.seconds = 0.2});
  const std::vector<std::string> lines = logged(play_intro_videos);
  EXPECT_THAT(opened(lines), IsEmpty());
  for (const std::string& name : unsafe) {
    EXPECT_THAT(lines, Contains("Cut-scene name \"" + name + "\" is not a file of the game directory, skipped."));
  }
  EXPECT_EQ(drawer.pictures, 0u);
}

// The directory and the name are joined with exactly one slash, even when the directory already
// ends in one. Names that merely begin with dots are kept, and a backslash counts as an ordinary
// character.
TEST(CutscenePath, JoinsOnlyNamesOfTheDirectoryItself) {
  EXPECT_EQ(cutscene_path("Data", "INTRO.AVI"), "Data/INTRO.AVI");
  EXPECT_EQ(cutscene_path("/games/Data/", "..intro.avi"), "/games/Data/..intro.avi");
  EXPECT_EQ(cutscene_path("Data", "a\\b.avi"), "Data/a\\b.avi");
  // The seven-character view keeps the embedded NUL inside the name, and such a name is refused
  // like the ones with path parts.
  const std::string_view unsafe[] = {"",           ".",          "..", "/INTRO.AVI", "../INTRO.AVI", "sub/INTRO.AVI",
                                     "INTRO.AVI/", std::string_view("IN\0.AVI", 7)};
  for (const std::string_view name : unsafe) {
    EXPECT_EQ(cutscene_path("Data", name), std::nullopt) << name;
  }
}

TEST_F(CutsceneLists, TheEndOfTheGameStopsEverySoundAndTheMusicBeforeItsCutscene) {
  open({"NEW.AVI", "END.AVI"});
  // A sound playing on channel 7, and music waiting in a ring whose producer the test keeps.
  front.audio.playing_sounds[7] = {.sound_index = 1, .playing = true};
  auto [music_producer, music_consumer] = AudioSampleRingRef::create();
  front.audio.pending_music = {.pending = true, .ring = std::move(music_consumer)};
  const std::vector<std::string> lines = logged(play_end_game_video);
  EXPECT_THAT(opened(lines), ElementsAre("END.AVI"));
  EXPECT_TRUE(front.audio.playing_sounds.empty());
  EXPECT_FALSE(front.audio.pending_music.pending);
  // A count of one means only the test's producer side still holds the ring.
  EXPECT_EQ(music_producer.references(), 1u);  // the waiting music ring was let go
  const std::vector<MixerCommand> sent = front.sent();
  ASSERT_FALSE(sent.empty());
  // The stop for channel 7 is the first command the mixer receives.
  EXPECT_EQ(sent.front().kind, MixerCommandKind::StopChannel);
  EXPECT_EQ(sent.front().id, 7u);
}

TEST_F(CutsceneLists, ANamedCutscenePlaysFromTheGameDirectory) {
  open({});
  // The clip is written after the loader exists and is looked up only when it is played.
  clip("ONE.AVI", {.seconds = 0.3});
  test::StreamConsumer consumer{front};
  drawer.on_draw = [&] { consumer.step(); };
  // Adapts the four-argument call to the three arguments that logged passes.
  const std::vector<std::string> lines = logged([](GameDataLoader& l, VideoFrameDrawer& d, AudioProcessor& a) {
    play_named_cutscene(l, d, a, "ONE.AVI");
  });
  EXPECT_THAT(opened(lines), ElementsAre("ONE.AVI"));
  EXPECT_THAT(lines, Contains("End of stream reached."));
  EXPECT_GT(drawer.pictures, 0u);
}

}  // namespace
}  // namespace vb
