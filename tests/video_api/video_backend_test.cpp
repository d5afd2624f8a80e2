/*
 * Checks how a VideoBackend record is torn down, plus two small helpers beside it. The recording
 * backend writes one entry into RecordingState::calls for each member it destroys, so the release
 * order under destroy_video_backend, scope exit and assignment can be compared as a list. The
 * window handle is shared: a copy kept outside the record delays its release until after the
 * drawers. HUD scaling and FrameStatistics addition are checked at a few fixed points.
 */
#include "video_api/video_backend.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support_video/recording_backend.h"

namespace vb {
namespace {

using test::RecordingState;
using ::testing::ElementsAre;

TEST(VideoBackend, DestroyReleasesTheWindowHandleFirstAndTheDrawersInRecordOrder) {
  auto state = std::make_shared<RecordingState>();
  VideoBackend backend = test::make_recording_backend(state);
  destroy_video_backend(backend);
  // The second call must add nothing; the list below holds each member exactly once.
  destroy_video_backend(backend);  // an invalid record is left alone

  EXPECT_FALSE(backend.valid);
  EXPECT_THAT(state->calls, ElementsAre("window.destroy", "pictures.destroy", "hud_icons.destroy",
                                        "text_printer.destroy", "world_renderer.destroy", "video_frames.destroy"));
}

TEST(VideoBackend, WindowHeldByADrawerOutlivesTheRecord) {
  auto state = std::make_shared<RecordingState>();
  WindowHandle kept;
  {
    VideoBackend backend = test::make_recording_backend(state);
    kept = backend.window;
  }
  EXPECT_THAT(state->calls, ElementsAre("pictures.destroy", "hud_icons.destroy", "text_printer.destroy",
                                        "world_renderer.destroy", "video_frames.destroy"));
  // Only dropping the last outside copy releases the window, so its entry comes after every
  // drawer's.
  kept.reset();
  EXPECT_EQ(state->calls.back(), "window.destroy");
}

TEST(VideoBackend, AssigningOverAValidRecordReleasesItsMembersInRecordOrder) {
  auto old_state = std::make_shared<RecordingState>();
  VideoBackend backend = test::make_recording_backend(old_state);
  backend = test::make_recording_backend(std::make_shared<RecordingState>());
  EXPECT_THAT(old_state->calls, ElementsAre("window.destroy", "pictures.destroy", "hud_icons.destroy",
                                            "text_printer.destroy", "world_renderer.destroy",
                                            "video_frames.destroy"));
}

TEST(VideoBackend, HudScaleFollowsTheWindowWidth) {
  // Width 0 still yields 1 rather than 0, and the step from 1 to 2 lies exactly at 1280.
  EXPECT_EQ(hud_scale_for_width(0), 1u);
  EXPECT_EQ(hud_scale_for_width(1279), 1u);
  EXPECT_EQ(hud_scale_for_width(1280), 2u);
  EXPECT_EQ(hud_scale_for_width(3840), 6u);
}

TEST(FrameStatistics, SumIsComponentWiseInLabelOrder) {
  FrameStatistics a;
  FrameStatistics b;
  a.room_visible_clusters = 1;
  a.decals = 7;
  b.room_visible_clusters = 2;
  b.visible_billboards = 5;
  // Index 0 is room_visible_clusters (1 + 2 = 3), index 5 visible_billboards and index 11 decals,
  // the order of kFrameStatisticsLabels.
  const auto sum = frame_statistics_values(a + b);
  EXPECT_EQ(sum[0], 3u);
  EXPECT_EQ(sum[5], 5u);
  EXPECT_EQ(sum[11], 7u);
  EXPECT_EQ(kFrameStatisticsLabels[5], "visible billboards: ");
}

}  // namespace
}  // namespace vb
