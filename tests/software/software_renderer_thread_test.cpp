#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "backend_support.h"
#include "effects_hall.h"
#include "game_files/model_writer.h"
#include "mirror_room.h"

// The threaded world renderer with 2, 8 and 32 workers: each frame runs every worker between
// the two barriers, map changes rebuild what the workers share, and destruction joins them.
namespace vb {
namespace {

class ThreadedRenderer : public testing::TestWithParam<std::uint32_t> {};

TEST_P(ThreadedRenderer, DrawsWhatTheSingleThreadRendererDrawsAcrossMapChanges) {
  const std::uint32_t workers = GetParam();
  FrameDescription frame = test::flat_room_frame();
  test::Backend single(test::add_flat_room_scene, 320, 200, 1);
  single.draw(frame);
  const RgbaImage expected = single.screenshot();

  test::Backend threaded(test::add_flat_room_scene, 320, 200, workers, workers);
  ASSERT_NE(threaded.threaded(), nullptr);
  ASSERT_EQ(threaded.threaded()->worker_count(), workers);
  for (int pass = 0; pass < 2; ++pass) {
    frame.map_number = 1;
    for (int k = 0; k < 3; ++k) {
      frame.time = 0.5f + 0.1f * static_cast<float>(k);
      frame.dynamic_lights.assign(static_cast<std::size_t>(k), DynamicLight{{100, 100, 100}, 100, 1});
      const FrameStatistics statistics = threaded.draw(frame);
      EXPECT_EQ(statistics.visible_dynamic_lights, workers * static_cast<std::uint32_t>(k));
    }
    frame.time = 0.5f;
    frame.dynamic_lights.clear();
    threaded.draw(frame);
    EXPECT_EQ(threaded.screenshot().pixels, expected.pixels);
    frame.map_number = 0;  // drops the map; the next pass loads it again
    EXPECT_EQ(threaded.draw(frame), FrameStatistics{});
  }
}

TEST_P(ThreadedRenderer, AnimatesCausticsAndMarksWhileTheWorkersDraw) {
  test::Backend threaded(test::add_room_scene, 320, 200, GetParam(), GetParam());
  ASSERT_NE(threaded.threaded(), nullptr);
  FrameDescription frame = test::room_scene_frame();
  frame.level_marks = {0, 3};
  std::vector<std::uint8_t> first;
  for (int k = 0; k < 4; ++k) {
    frame.time = 0.75f + 0.05f * static_cast<float>(k);
    EXPECT_GT(threaded.draw(frame).visible_map_triangles, 0u);
    const RgbaImage image = threaded.screenshot();
    if (k == 0) first = image.pixels;
  }
  EXPECT_NE(threaded.screenshot().pixels, first);  // the water and the marks moved
}

// Every worker draws the mirror's reflection and surface, a pane of the translucent batch,
// particles and the fog volume of its own rectangle.
TEST_P(ThreadedRenderer, DrawsMirrorsEffectsAndFogVolumesLikeOneThread) {
  const std::uint32_t workers = GetParam();
  FrameDescription frame = test::mirror_room_frame(150);
  frame.particles = {ParticleSprite{{300, 256, 200}, 16, 1}, ParticleSprite{{320, 240, 60}, 16, 0.5f}};
  frame.decals.resize(2);
  test::Backend single(test::add_effects_room, 320, 200, 1);
  test::Backend threaded(test::add_effects_room, 320, 200, workers, workers);
  ASSERT_NE(threaded.threaded(), nullptr);
  // The fog blocks start at each rectangle's corner, so only the picture without them is the
  // same however the screen is split.
  for (test::Backend* backend : {&single, &threaded}) backend->settings->borrow_exclusive()->r_fog_enabled = false;
  single.draw(frame);
  for (int k = 0; k < 2; ++k) {
    const FrameStatistics statistics = threaded.draw(frame);
    EXPECT_GT(statistics.visible_mirror_triangles, 0u);
    EXPECT_GT(statistics.visible_semitransparent_triangles, 0u);
    EXPECT_EQ(statistics.decals, 2 * 2 * workers);  // by the reflection and the main pass of each worker
  }
  EXPECT_EQ(threaded.screenshot().pixels, single.screenshot().pixels);
  threaded.settings->borrow_exclusive()->r_fog_enabled = true;
  for (int k = 0; k < 2; ++k) EXPECT_GT(threaded.draw(frame).visible_local_fog_volumes, 0u);
}

TEST_P(ThreadedRenderer, DestroyingRightAfterConstructionEndsEveryWorker) {
  {
    // The libraries under the window may start threads of their own the first time (the
    // sanitizers' too); only the workers must be gone again.
    test::Backend warm_up(test::add_flat_room_scene, 320, 200, GetParam(), GetParam());
    destroy_video_backend(warm_up.backend);
  }
  const std::size_t before = test::thread_count();
  test::Backend threaded(test::add_flat_room_scene, 320, 200, GetParam(), GetParam());
  ASSERT_NE(threaded.threaded(), nullptr);
  destroy_video_backend(threaded.backend);
  EXPECT_EQ(test::thread_count(), before);
}

// The flat room with a model file: boxes of two frames.
void add_flat_room_with_models(test::SoftwareGame& game) {
  test::add_flat_room_scene(game);
  game.add_file("BOX.MDL", test::write_model_file(test::make_box_model(12, 3, 2)));
}

FrameDescription frame_with_models() {
  FrameDescription frame = test::flat_room_frame();
  const ShortFileName box = copy_upper_file_name("BOX.MDL");
  frame.level_models = {LevelModelEntry{box, 0}};
  for (int k = 0; k < 12; ++k) {
    ModelInstance instance;
    instance.model_file = box;
    instance.position = {150.0f + 25.0f * static_cast<float>(k % 6), 100.0f + 60.0f * static_cast<float>(k / 6), 140};
    instance.yaw = 0.4f * static_cast<float>(k);
    instance.pitch = 0.1f * static_cast<float>(k);
    instance.frames = {0, 1, 0.1f * static_cast<float>(k)};
    instance.burning = k % 3 == 0 ? 0.8f : 0.0f;
    instance.uniform_light = k % 4 == 1 ? 1 : 0;
    frame.models.push_back(instance);
  }
  ModelInstance held;
  held.model_file = box;
  held.position = vector_math::add(frame.camera_position, Vec3{20, 30, 10});
  held.view_model = 1;
  held.always_visible = 1;
  frame.models.push_back(held);
  frame.dynamic_lights = {DynamicLight{{200, 150, 120}, 3000, 1}, DynamicLight{{300, 200, 100}, 5000, 1}};
  return frame;
}

TEST_P(ThreadedRenderer, DrawsModelsAsTheSingleThreadRendererDoesUpToRounding) {
  const std::uint32_t workers = GetParam();
  FrameDescription frame = frame_with_models();
  test::Backend single(add_flat_room_with_models, 320, 200, 1);
  test::Backend threaded(add_flat_room_with_models, 320, 200, workers, workers);
  ASSERT_NE(threaded.threaded(), nullptr);
  FrameDescription without = frame;
  without.models.clear();
  single.draw(without);
  const std::vector<std::uint8_t> room = single.screenshot().pixels;
  for (int k = 0; k < 3; ++k) {
    frame.time = 0.5f + 0.2f * static_cast<float>(k);
    EXPECT_GT(single.draw(frame).visible_models, 0u);
    EXPECT_GT(threaded.draw(frame).visible_models, 0u);
    const std::vector<std::uint8_t> a = threaded.screenshot().pixels;
    const std::vector<std::uint8_t> b = single.screenshot().pixels;
    ASSERT_EQ(a.size(), b.size());
    // Textured, shaded triangles cut at the tile edges round a little otherwise than whole ones.
    std::size_t differ = 0;
    int most = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      const int d = std::abs(int{a[i]} - int{b[i]});
      differ += d != 0 ? 1 : 0;
      most = std::max(most, d);
    }
    EXPECT_LT(differ, a.size() / 50);
    EXPECT_LE(most, 32);
    // The models cover far more than that.
    std::size_t models = 0;
    for (std::size_t i = 0; i < a.size(); ++i) models += b[i] != room[i] ? 1 : 0;
    EXPECT_GT(models, a.size() / 10);
  }
}

INSTANTIATE_TEST_SUITE_P(Workers, ThreadedRenderer, testing::Values(2u, 8u, 32u));

// The models' frame with thousands of boxes more, in rows across the room: long to draw.
FrameDescription frame_with_a_crowd() {
  FrameDescription frame = frame_with_models();
  const ModelInstance box = frame.models.front();
  for (int k = 0; k < 1500; ++k) {
    ModelInstance instance = box;
    instance.position = {140.0f + 0.2f * static_cast<float>(k), 90.0f + static_cast<float>(k % 120), 140};
    instance.yaw = 0.01f * static_cast<float>(k);
    frame.models.push_back(instance);
  }
  return frame;
}

// A stop check that never says yes changes nothing of the frame, however often it is asked. One
// that says yes at its first ask is asked no more; its frame leaves the window as the frame before
// left it and counts fewer models than the whole frame (each worker looks at the flag before every
// model, so only the model in hand is finished). The crowd keeps the workers busy far longer than
// the first slice the drawing thread waits before it asks. The next frame without it is drawn
// whole again.
TEST(ThreadedRendererStop, AStopCheckGivesTheFrameUpBeforeItsModelsAndOneThatNeverFiresChangesNothing) {
  const FrameDescription frame = frame_with_a_crowd();
  test::Backend threaded(add_flat_room_with_models, 320, 200, 8, 8);
  ASSERT_NE(threaded.threaded(), nullptr);
  WorldRenderer& renderer = *threaded.backend.world_renderer;

  const FrameStatistics whole = threaded.draw(frame);
  EXPECT_FALSE(whole.given_up);
  EXPECT_GT(whole.visible_models, 1000u);
  const std::vector<std::uint8_t> picture = threaded.screenshot().pixels;

  renderer.set_draw_stop([] { return false; });
  threaded.backend.window->clear(RgbaColour{});
  EXPECT_EQ(threaded.draw(frame), whole);
  EXPECT_EQ(threaded.screenshot().pixels, picture);

  FrameDescription other = frame;
  other.models.clear();
  renderer.set_draw_stop({});
  threaded.draw(other);
  const std::vector<std::uint8_t> before = threaded.screenshot().pixels;
  ASSERT_NE(before, picture);
  int asked = 0;
  renderer.set_draw_stop([&asked] {
    ++asked;
    return true;
  });
  const FrameStatistics given_up = threaded.draw(frame);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(given_up.given_up);
  EXPECT_EQ(given_up.visible_map_triangles, whole.visible_map_triangles);  // drawn before the models
  EXPECT_LT(given_up.visible_models, whole.visible_models);
  EXPECT_EQ(threaded.screenshot().pixels, before);

  renderer.set_draw_stop({});
  EXPECT_EQ(threaded.draw(frame), whole);
  EXPECT_EQ(threaded.screenshot().pixels, picture);
}

// FNV-1a over a picture's bytes.
std::uint64_t picture_hash(const std::vector<std::uint8_t>& pixels) {
  std::uint64_t hash = 14695981039346656037u;
  for (const std::uint8_t byte : pixels) {
    hash ^= byte;
    hash *= 1099511628211u;
  }
  return hash;
}

// The effects hall (particles, snow, decals, sprites, a pane with a break, a mirror, a fog
// volume) drawn by the single-thread renderer and by 1, 2 and 8 workers, which all draw from the
// frame's shared effects. One worker, whose rectangle is the screen, draws the single-thread
// picture exactly, with the fog volumes and without. More workers cut triangles at their
// rectangles' edges, which rounds a few textured pixels otherwise (the same with every pass
// building its own effects), and the fog volumes' blocks start at each rectangle's corner: their
// pictures are compared without the volumes, pixel by pixel within that rounding.
TEST(ThreadedRendererEffects, EveryCountOfWorkersDrawsTheEffectsHallAsOneThreadDoes) {
  const auto hall = [](test::SoftwareGame& game) { test::add_effects_hall(game, test::kHallPrecipitationSnow); };
  test::Backend single(hall, 320, 200, 1);
  ASSERT_TRUE(single.single());
  test::Backend one(hall, 320, 200, 1);
  {
    auto window = std::dynamic_pointer_cast<SoftwareSystemWindow>(one.backend.window);
    ASSERT_NE(window, nullptr);
    one.backend.world_renderer = std::make_unique<SoftwareThreadedWorldRenderer>(
        one.settings, window, one.game.loader, one.game.log, load_renderer_tables(*one.game.loader),
        window->get_size(), worker_tiles(window->get_size(), 1).tiles);
  }
  test::Backend two(hall, 320, 200, 2, 2);
  test::Backend eight(hall, 320, 200, 8, 8);
  ASSERT_EQ(one.threaded()->worker_count(), 1u);
  ASSERT_EQ(two.threaded()->worker_count(), 2u);
  ASSERT_EQ(eight.threaded()->worker_count(), 8u);
  for (const bool fog : {false, true}) {
    for (test::Backend* backend : {&single, &one, &two, &eight}) backend->settings->borrow_exclusive()->r_fog_enabled = fog;
    for (int step = 0; step < 3; ++step) {
      const FrameDescription frame = test::effects_hall_frame(step);
      const FrameStatistics expected = single.draw(frame);
      EXPECT_GT(expected.visible_semitransparent_triangles, 1000u);
      const std::vector<std::uint8_t> picture = single.screenshot().pixels;
      EXPECT_EQ(one.draw(frame), expected);
      EXPECT_EQ(picture_hash(one.screenshot().pixels), picture_hash(picture)) << "step " << step << ", fog " << fog;
      for (test::Backend* backend : {&two, &eight}) {
        const std::size_t workers = backend->threaded()->worker_count();
        const FrameStatistics statistics = backend->draw(frame);
        EXPECT_EQ(statistics.decals, expected.decals * workers);
        if (fog) continue;
        const std::vector<std::uint8_t> drawn = backend->screenshot().pixels;
        ASSERT_EQ(drawn.size(), picture.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < drawn.size(); i += 4) {
          differ += std::equal(drawn.begin() + static_cast<std::ptrdiff_t>(i), drawn.begin() + static_cast<std::ptrdiff_t>(i + 4),
                               picture.begin() + static_cast<std::ptrdiff_t>(i))
                        ? 0
                        : 1;
        }
        EXPECT_LT(differ, drawn.size() / 4 / 500) << workers << " workers, step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace vb
