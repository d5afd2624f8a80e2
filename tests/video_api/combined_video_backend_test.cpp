/*
 * Checks how a pair of back ends made by combine_video_backends or create_combined_video_backend
 * behaves: drawing calls go to both halves in turn, the first half first. Queries go to the first
 * half, except a picture size it lacks. Frame statistics are summed, destruction goes member by
 * member, and an optional activation runs before each call that reaches the first half. Halves
 * gives each half its own RecordingState so the two call lists can be compared apart. Tests that
 * need the interleaved order give both halves one shared state instead.
 */
#include "video_api/combined_video_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "support_video/recording_backend.h"

namespace vb {
namespace {

using test::RecordingState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An activation that shows among the calls of `state`.
HalfActivation recorded_activation(std::shared_ptr<RecordingState> state) {
  // The state is moved into the lambda, so the activation keeps the recording alive for as long as
  // the combined back end holds it.
  return [state = std::move(state)] { state->calls.push_back("activate"); };
}

// Two separate recording states, one for each half, created fresh for every test that builds a
// Halves.
struct Halves {
  std::shared_ptr<RecordingState> first = std::make_shared<RecordingState>();
  std::shared_ptr<RecordingState> second = std::make_shared<RecordingState>();

  VideoBackend combine() {
    VideoBackend gl = test::make_recording_backend(first);
    VideoBackend software = test::make_recording_backend(second);
    // Both arguments are emptied by the combination, as DestroyReleasesBothHalvesMemberByMember
    // checks: they come back not valid and with a null window, so the returned back end is the
    // only owner of the halves.
    return combine_video_backends(gl, software);
  }
  // Drops whatever the halves recorded while being made and combined, so later expectations hold
  // only the calls under test.
  void forget_calls() {
    first->calls.clear();
    second->calls.clear();
  }
};

TEST(CombinedVideoBackend, EveryDrawingCallReachesBothHalvesUnchanged) {
  Halves halves;
  VideoBackend backend = halves.combine();
  ASSERT_TRUE(backend.valid);
  // Without this, calls recorded during combining would precede the expected list below.
  halves.forget_calls();

  const ShortFileName name = copy_upper_file_name("MENU.BMP");
  const std::array<std::uint8_t, 8> frame_pixels{1, 2, 3, 4, 5, 6, 7, 8};
  backend.window->clear(RgbaColour{1, 2, 3, 4});
  backend.pictures->load_picture(name, ColourBytes{9, 8, 7});
  // A 2 x 1 image of 8 bytes is 2 * 1 * 4 RGBA bytes; the recording notes it as "2x1".
  backend.pictures->draw_image(RgbaImage{2, 1, std::vector<std::uint8_t>(8)}, -3, 4, 1.5f);
  backend.pictures->draw_picture(name, 5, 6, 2.0f);
  backend.pictures->draw_picture_alpha(name, 5, 6, 77, 2.0f);
  backend.pictures->draw_picture_region(name, 1, 2, 3, 4, 0.5f, 6, 7);
  backend.pictures->draw_picture_region_alpha(name, 1, 2, 3, 4, 0.5f, 6, 7, 8);
  backend.hud_icons->queue_icon(10, 20, 63);
  backend.hud_icons->queue_digit(30, 40, 15, true);
  backend.hud_icons->flush();
  backend.text_printer->queue_text(7, 8, "Hi", TextStyle{2, {255, 0, 0, 255}, {0, 0, 0, 128}, 1});
  backend.text_printer->flush();
  MapDrawingData prepared;
  prepared.map_number = 3;
  // The map is shared as const and handed to both halves; the check at the end compares pointers,
  // so both halves must receive the very same record.
  const auto map = std::make_shared<const MapDrawingData>(std::move(prepared));
  const std::vector<LevelModelEntry> models{LevelModelEntry{copy_upper_file_name("BOX.3DO"), 1}};
  backend.world_renderer->load_map(map, models);
  FrameDescription frame;
  frame.map_number = 3;
  // Two decals make the frame differ from a default one, so the whole-frame comparison below would
  // catch a half that got a copy with changes.
  frame.decals.resize(2);
  backend.world_renderer->draw(frame);
  backend.video_frames->set_frame(PixelSize{2, 1}, frame_pixels);
  backend.video_frames->draw();
  backend.window->present();

  // Each half records the same list, in call order, with floats printed in their shortest form
  // (2.0f as 2), the bool as 1 and the colour key after "key".
  const std::vector<std::string> expected{
      "window.clear 1 2 3 4",
      "pictures.load_picture MENU.BMP key 9 8 7",
      "pictures.draw_image 2x1 -3 4 1.5",
      "pictures.draw_picture MENU.BMP 5 6 2",
      "pictures.draw_picture_alpha MENU.BMP 5 6 77 2",
      "pictures.draw_picture_region MENU.BMP 1 2 3 4 0.5 6 7",
      "pictures.draw_picture_region_alpha MENU.BMP 1 2 3 4 0.5 6 7 8",
      "hud_icons.queue_icon 10 20 63",
      "hud_icons.queue_digit 30 40 15 1",
      "hud_icons.flush",
      "text_printer.queue_text 7 8 \"Hi\" 2 255 0 0 255 0 0 0 128 1",
      "text_printer.flush",
      "world_renderer.load_map map 3 models 1",
      "world_renderer.draw map 3",
      "video_frames.set_frame 2x1 8",
      "video_frames.draw",
      "window.present",
  };
  EXPECT_EQ(halves.first->calls, expected);
  EXPECT_EQ(halves.second->calls, expected);
  for (const auto& half : {halves.first, halves.second}) {
    EXPECT_EQ(half->last_frame, frame);
    EXPECT_EQ(half->loaded_map, map);  // the one record, not a copy
    EXPECT_EQ(half->loaded_models, models);
    // The recording keeps the bytes handed to set_frame; its call line shows only their count, 8.
    EXPECT_EQ(half->video_frame_pixels, std::vector<std::uint8_t>(frame_pixels.begin(), frame_pixels.end()));
  }
}

// Because both halves write to one list, each call shows up twice in a row: the first half
// finishes before the second is called.
TEST(CombinedVideoBackend, HalvesAreCalledInTurnOpenGlFirst) {
  // One state for both halves shows the order of the calls.
  auto shared = std::make_shared<RecordingState>();
  VideoBackend gl = test::make_recording_backend(shared);
  VideoBackend software = test::make_recording_backend(shared);
  VideoBackend backend = combine_video_backends(gl, software);
  shared->calls.clear();
  // Each half reports 1 decal for the frame, so the combined draw must return 1 + 1 = 2.
  shared->statistics.decals = 1;
  backend.hud_icons->flush();
  EXPECT_EQ(backend.world_renderer->draw(FrameDescription{}).decals, 2u);
  EXPECT_THAT(shared->calls, ElementsAre("hud_icons.flush", "hud_icons.flush", "world_renderer.draw map 0",
                                         "world_renderer.draw map 0"));
}

// Each half has its own window size and screenshot, so the answer shows which half was asked; the
// second half must record no call at all.
TEST(CombinedVideoBackend, QueriesAreAnsweredByTheFirstHalf) {
  Halves halves;
  halves.first->window_size = PixelSize{1920, 1080};
  halves.second->window_size = PixelSize{640, 480};
  halves.first->screenshot = RgbaImage{1, 1, {10, 20, 30, 255}};
  halves.second->screenshot = RgbaImage{1, 1, {99, 99, 99, 255}};
  VideoBackend backend = halves.combine();
  halves.forget_calls();

  EXPECT_EQ(backend.window->get_size(), (PixelSize{1920, 1080}));
  EXPECT_EQ(backend.window->take_screenshot().pixels, (std::vector<std::uint8_t>{10, 20, 30, 255}));
  EXPECT_THAT(halves.first->calls, ElementsAre("window.get_size", "window.take_screenshot"));
  EXPECT_THAT(halves.second->calls, IsEmpty());
  // The status bar lays itself out by the OpenGL window's HUD data.
  EXPECT_EQ(backend.hud_icons->data.window_width, 1920u);
  // These are the values the first half's drawer holds for its 1920 wide window, not those of the
  // 640 wide second half.
  EXPECT_EQ(backend.hud_icons->data.hud_scale, 3u);
}

// BOTH.BMP is readable by both halves and takes the first half's 4 x 4, not 8 x 8. SOFT.BMP only
// by the second, giving 2 x 3, and NONE.BMP by neither, giving no size.
TEST(CombinedVideoBackend, APictureSizeComesFromTheSecondHalfOnlyWhenTheFirstLacksIt) {
  Halves halves;
  halves.first->readable_pictures = {{"BOTH.BMP", PixelSize{4, 4}}};
  halves.second->readable_pictures = {{"BOTH.BMP", PixelSize{8, 8}}, {"SOFT.BMP", PixelSize{2, 3}}};
  VideoBackend backend = halves.combine();
  for (const char* name : {"BOTH.BMP", "SOFT.BMP", "NONE.BMP"}) {
    // Every name is loaded into both halves, without a colour key, before any size is asked.
    backend.pictures->load_picture(copy_upper_file_name(name), {});
  }

  EXPECT_EQ(backend.pictures->get_picture_size(copy_upper_file_name("BOTH.BMP")), (PixelSize{4, 4}));
  EXPECT_EQ(backend.pictures->get_picture_size(copy_upper_file_name("SOFT.BMP")), (PixelSize{2, 3}));
  EXPECT_EQ(backend.pictures->get_picture_size(copy_upper_file_name("NONE.BMP")), std::nullopt);
}

TEST(CombinedVideoBackend, StatisticsAreTheSumOfBothRenderers) {
  Halves halves;
  // Twelve fields per half; each combined field is the sum of the two, for example 1 + 100 = 101
  // and 12 + 1200 = 1212.
  halves.first->statistics = FrameStatistics{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  halves.second->statistics = FrameStatistics{100, 200, 300, 400, 500, 600, 700, 800, 900, 1000, 1100, 1200};
  VideoBackend backend = halves.combine();
  EXPECT_EQ(backend.world_renderer->draw(FrameDescription{}),
            (FrameStatistics{101, 202, 303, 404, 505, 606, 707, 808, 909, 1010, 1111, 1212}));
}

TEST(CombinedVideoBackend, DestroyReleasesBothHalvesMemberByMember) {
  auto shared = std::make_shared<RecordingState>();
  VideoBackend first = test::make_recording_backend(shared);
  VideoBackend second = test::make_recording_backend(shared);
  VideoBackend backend = combine_video_backends(first, second);
  EXPECT_FALSE(first.valid);
  EXPECT_FALSE(second.valid);
  EXPECT_EQ(first.window, nullptr);
  // Combining itself calls nothing on either half, not even destroy on the emptied inputs.
  EXPECT_THAT(shared->calls, IsEmpty());

  // Members are destroyed in declaration order, window through video_frames, each on the first
  // half and then on the second, and the back end is then marked not valid.
  destroy_video_backend(backend);
  EXPECT_FALSE(backend.valid);
  EXPECT_THAT(shared->calls,
              ElementsAre("window.destroy", "window.destroy", "pictures.destroy", "pictures.destroy",
                          "hud_icons.destroy", "hud_icons.destroy", "text_printer.destroy", "text_printer.destroy",
                          "world_renderer.destroy", "world_renderer.destroy", "video_frames.destroy",
                          "video_frames.destroy"));
}

// The OpenGL half draws into whatever context is current: the pair makes its own current
// before each call that reaches it, the queries included, and before destroying it.
TEST(CombinedVideoBackend, TheFirstHalfIsActivatedBeforeEachCallThatReachesItAndBeforeItsDestruction) {
  auto shared = std::make_shared<RecordingState>();
  VideoBackend first = test::make_recording_backend(shared);
  VideoBackend second = test::make_recording_backend(shared);
  // The activation is recorded into the same shared list as the calls, so its position relative to
  // each call can be checked.
  VideoBackend backend = combine_video_backends(first, second, recorded_activation(shared));
  EXPECT_THAT(shared->calls, ElementsAre("activate"));  // whatever runs next finds the first half's context

  const ShortFileName name = copy_upper_file_name("MENU.BMP");
  const std::array<std::uint8_t, 4> pixels{1, 2, 3, 4};
  // `both` says whether the second half also receives the call; the window queries stay with the
  // first half only.
  struct Case {
    std::string call;  // as each half records it
    bool both;
    std::function<void()> run;
  };
  // get_picture_size is marked as reaching both because no readable picture is set up here: the
  // first half has no size for MENU.BMP, so the second half is asked as well.
  const Case cases[] = {
      {"window.present", true, [&] { backend.window->present(); }},
      {"window.take_screenshot", false, [&] { backend.window->take_screenshot(); }},
      {"window.get_size", false, [&] { backend.window->get_size(); }},
      {"window.clear 1 2 3 4", true, [&] { backend.window->clear(RgbaColour{1, 2, 3, 4}); }},
      {"pictures.load_picture MENU.BMP", true, [&] { backend.pictures->load_picture(name, std::nullopt); }},
      {"pictures.get_picture_size MENU.BMP", true, [&] { backend.pictures->get_picture_size(name); }},
      {"pictures.draw_image 1x1 0 0 1", true,
       [&] { backend.pictures->draw_image(RgbaImage{1, 1, {1, 2, 3, 4}}, 0, 0, 1.0f); }},
      {"pictures.draw_picture MENU.BMP 1 2 1", true, [&] { backend.pictures->draw_picture(name, 1, 2, 1.0f); }},
      {"pictures.draw_picture_alpha MENU.BMP 1 2 3 1", true,
       [&] { backend.pictures->draw_picture_alpha(name, 1, 2, 3, 1.0f); }},
      {"pictures.draw_picture_region MENU.BMP 1 2 3 4 1 5 6", true,
       [&] { backend.pictures->draw_picture_region(name, 1, 2, 3, 4, 1.0f, 5, 6); }},
      {"pictures.draw_picture_region_alpha MENU.BMP 1 2 3 4 1 5 6 7", true,
       [&] { backend.pictures->draw_picture_region_alpha(name, 1, 2, 3, 4, 1.0f, 5, 6, 7); }},
      {"hud_icons.queue_icon 1 2 3", true, [&] { backend.hud_icons->queue_icon(1, 2, 3); }},
      {"hud_icons.queue_digit 1 2 3 0", true, [&] { backend.hud_icons->queue_digit(1, 2, 3, false); }},
      {"hud_icons.flush", true, [&] { backend.hud_icons->flush(); }},
      {"text_printer.queue_text 1 2 \"a\" 1 0 0 0 0 0 0 0 0 0", true,
       [&] { backend.text_printer->queue_text(1, 2, "a", TextStyle{1, {0, 0, 0, 0}, {0, 0, 0, 0}, 0}); }},
      {"text_printer.flush", true, [&] { backend.text_printer->flush(); }},
      {"world_renderer.load_map map none models 0", true, [&] { backend.world_renderer->load_map(nullptr, {}); }},
      {"world_renderer.draw map 0", true, [&] { backend.world_renderer->draw(FrameDescription{}); }},
      {"video_frames.set_frame 1x1 4", true, [&] { backend.video_frames->set_frame(PixelSize{1, 1}, pixels); }},
      {"video_frames.draw", true, [&] { backend.video_frames->draw(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    // Clearing before each case leaves only that call's records, whatever earlier cases added.
    shared->calls.clear();
    c.run();
    // Exactly one activation, before the first half's record.
    std::vector<std::string> expected{"activate", c.call};
    if (c.both) expected.push_back(c.call);  // the second half is not activated
    EXPECT_EQ(shared->calls, expected);
  }

  shared->calls.clear();
  destroy_video_backend(backend);
  // One activation before each member pair, and none between the first and second half of a pair.
  EXPECT_THAT(shared->calls,
              ElementsAre("activate", "window.destroy", "window.destroy", "activate", "pictures.destroy",
                          "pictures.destroy", "activate", "hud_icons.destroy", "hud_icons.destroy", "activate",
                          "text_printer.destroy", "text_printer.destroy", "activate", "world_renderer.destroy",
                          "world_renderer.destroy", "activate", "video_frames.destroy", "video_frames.destroy"));
}

// Runs all four combinations of working and failing halves through create_combined_video_backend.
// Both working gives a valid pair; a failing first half leaves the second alone; a failing second
// half gives a back end that is not valid. In that case the first half, already made, is activated
// once and destroyed.
TEST(CombinedVideoBackend, CreationFallsBackToTheSecondAloneAndNeedsItWhenTheFirstCameUp) {
  struct Case {
    bool first_works;
    bool second_works;
    bool valid;
    std::vector<std::string> first_calls;   // by the end of the test
    std::vector<std::string> second_calls;
  };
  const std::vector<std::string> destroyed{"window.destroy",         "pictures.destroy",       "hud_icons.destroy",
                                           "text_printer.destroy",   "world_renderer.destroy", "video_frames.destroy"};
  // One activation followed by the six member destructions in declaration order, which is what a
  // first half that came up receives when the second fails.
  std::vector<std::string> activated_and_destroyed{"activate"};
  activated_and_destroyed.insert(activated_and_destroyed.end(), destroyed.begin(), destroyed.end());
  const Case cases[] = {
      {true, true, true, {"activate", "activate", "hud_icons.flush"}, {"hud_icons.flush"}},
      {false, true, true, {}, {"hud_icons.flush"}},
      {true, false, false, activated_and_destroyed, {}},
      {false, false, false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "first " << c.first_works << ", second " << c.second_works);
    Halves halves;
    int second_created = 0;
    const auto make = [](const std::shared_ptr<RecordingState>& state, bool works) {
      // A failing half is a default VideoBackend, which create_combined_video_backend treats as
      // not valid.
      return works ? test::make_recording_backend(state) : VideoBackend{};
    };
    VideoBackend backend = create_combined_video_backend(
        [&] { return make(halves.first, c.first_works); },
        [&] {
          ++second_created;
          return make(halves.second, c.second_works);
        },
        [&](const VideoBackend& first) {
          // The activation maker must only ever see a first half that came up.
          EXPECT_TRUE(first.valid);
          return recorded_activation(halves.first);
        });
    // The second maker runs exactly once in every case, whether or not the first half came up.
    EXPECT_EQ(second_created, 1);
    ASSERT_EQ(backend.valid, c.valid);
    // A flush only on a valid back end shows which halves end up serving calls.
    if (backend.valid) backend.hud_icons->flush();
    EXPECT_EQ(halves.first->calls, c.first_calls);
    EXPECT_EQ(halves.second->calls, c.second_calls);
  }
}

}  // namespace
}  // namespace vb
