#include "opengl/gl_model_passes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "game_files/model_writer.h"
#include "opengl/display/gl_test_window.h"
#include "opengl/gl_world_renderer.h"
#include "software/room_scene.h"
#include "support_video/world_frame_drawing.h"

namespace vb {
namespace {

constexpr PixelSize kSize{64, 48};
const ShortFileName kModelName = copy_upper_file_name("SLIDE.3DO");

// A model of two frames: one square, drawn from both sides, at clip x −1..0 in frame 0 and
// 0..1 in frame 1 (the item's matrix is the identity), with a red skin.
GlModel upload_sliding_square() {
  GlModel model;
  model.vertices_per_frame = 4;
  model.frame_count = 2;
  model.triangle_count = 4;
  const std::vector<float> texcoords{0, 0, 1, 0, 1, 1, 0, 1};
  std::vector<ModelVertexNormal> vertices;
  for (const float left : {-1.0f, 0.0f}) {
    for (const auto& [x, y] : {std::pair{0.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}}) {
      vertices.push_back(ModelVertexNormal{left + x, y, 0, 0, 0, 127, 0});
    }
    const float right = left + 1;
    model.frame_bounds.push_back(GlFrameBounds{{left, -1, 0}, {right, 1, 0}});
  }
  const std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};

  glGenVertexArrays(1, &model.vao);
  glBindVertexArray(model.vao);
  model.texcoord_buffer = create_gl_buffer(GL_ARRAY_BUFFER, 0, GL_STATIC_DRAW);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(texcoords.size() * 4), texcoords.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, nullptr);
  model.vertex_buffer = create_gl_buffer(GL_ARRAY_BUFFER, 0, GL_STATIC_DRAW);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * 16), vertices.data(), GL_STATIC_DRAW);
  for (GLuint location : {1u, 2u}) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 3, GL_FLOAT, GL_FALSE, 16, nullptr);
  }
  for (GLuint location : {3u, 4u}) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, 3, GL_BYTE, GL_TRUE, 16, reinterpret_cast<const void*>(12));
  }
  model.index_buffer = create_gl_buffer(GL_ELEMENT_ARRAY_BUFFER, 0, GL_STATIC_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * 2), indices.data(), GL_STATIC_DRAW);
  glBindVertexArray(0);

  GlTexture skin = create_gl_texture(GL_TEXTURE_2D);
  const std::uint8_t red[16] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
  set_gl_texture_filters(GL_TEXTURE_2D, GL_NEAREST);
  model.textures.push_back(skin);
  return model;
}

void release(GlModel& model) {
  delete_gl_vertex_array(model.vao);
  delete_gl_buffer(model.texcoord_buffer);
  delete_gl_buffer(model.vertex_buffer);
  delete_gl_buffer(model.index_buffer);
  for (GlTexture& texture : model.textures) delete_gl_texture(texture);
}

ModelDrawItem item_of(std::uint32_t frame0, std::uint32_t frame1, float mix) {
  ModelDrawItem item;
  item.model_name = kModelName;
  item.frame0 = frame0;
  item.frame1 = frame1;
  item.frame_mix = mix;
  item.mvp = GlMatrix{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  item.sh_red = {0, 0, 0, 1};
  item.sh_green = {0, 0, 0, 1};
  item.sh_blue = {0, 0, 0, 1};
  return item;
}

// The pixel at x of the middle row, within 1 per channel.
void expect_colour(const RgbaImage& shot, std::uint32_t x, const test::Rgba& expected) {
  const test::Rgba actual = test::rgb_of(test::pixel_at(shot, x, kSize.height / 2));
  EXPECT_TRUE(test::near_rgb(actual, expected))
      << "x " << x << ": " << int{actual[0]} << " " << int{actual[1]} << " " << int{actual[2]};
}

// What the driver was handed during a draw: the model draws, and for each fence not yet
// deleted, the draws issued before it. A wait that found a fence passed makes its draws known
// done; `stuck` makes every wait time out instead, as a driver too slow to catch up.
struct DriverLedger {
  std::size_t draws = 0;
  std::size_t known_done = 0;
  std::size_t fences_made = 0;
  std::map<GLsync, std::size_t> live_fences;
  bool stuck = false;
};
DriverLedger ledger;

PFNGLDRAWELEMENTSPROC real_draw_elements = nullptr;
PFNGLFENCESYNCPROC real_fence_sync = nullptr;
PFNGLCLIENTWAITSYNCPROC real_client_wait_sync = nullptr;
PFNGLDELETESYNCPROC real_delete_sync = nullptr;

void APIENTRY counted_draw_elements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++ledger.draws;
  real_draw_elements(mode, count, type, indices);
}

GLsync APIENTRY counted_fence_sync(GLenum condition, GLbitfield flags) {
  const GLsync fence = real_fence_sync(condition, flags);
  ++ledger.fences_made;
  ledger.live_fences[fence] = ledger.draws;
  return fence;
}

GLenum APIENTRY counted_client_wait_sync(GLsync fence, GLbitfield flags, GLuint64 timeout) {
  if (ledger.stuck) return GL_TIMEOUT_EXPIRED;
  const GLenum result = real_client_wait_sync(fence, flags, timeout);
  if (result == GL_ALREADY_SIGNALED || result == GL_CONDITION_SATISFIED) {
    ledger.known_done = std::max(ledger.known_done, ledger.live_fences.at(fence));
  }
  return result;
}

void APIENTRY counted_delete_sync(GLsync fence) {
  ledger.live_fences.erase(fence);
  real_delete_sync(fence);
}

// The counting entry points, over a fresh ledger, for its lifetime.
struct CountingDriver {
  explicit CountingDriver(bool stuck) {
    ledger = DriverLedger{};
    ledger.stuck = stuck;
    real_draw_elements = std::exchange(glDrawElements, counted_draw_elements);
    real_fence_sync = std::exchange(glFenceSync, counted_fence_sync);
    real_client_wait_sync = std::exchange(glClientWaitSync, counted_client_wait_sync);
    real_delete_sync = std::exchange(glDeleteSync, counted_delete_sync);
  }
  ~CountingDriver() {
    glDrawElements = real_draw_elements;
    glFenceSync = real_fence_sync;
    glClientWaitSync = real_client_wait_sync;
    glDeleteSync = real_delete_sync;
  }
  CountingDriver(const CountingDriver&) = delete;
  CountingDriver& operator=(const CountingDriver&) = delete;
};

struct ModelPassesDisplayTest : ::testing::Test {
  test::GameDirectoryBuilder game;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();

  // Its construction's log lines (the missing billboards) kept off the output.
  std::unique_ptr<GlWorldRenderer> quiet_renderer(const test::TestGameData& data) {
    test::CapturedStdout quiet;
    return std::make_unique<GlWorldRenderer>(settings, data.loader, data.log, 1, kSize);
  }
};

TEST_F(ModelPassesDisplayTest, ATwoFrameModelIsDrawnBetweenItsFramesWithItsLight) {
  VB_OPEN_GL_TEST_WINDOW(window, kSize);
  test::TestGameData data(game);
  const std::unique_ptr<GlWorldRenderer> made = quiet_renderer(data);
  GlWorldRenderer& renderer = *made;
  GlModelCache cache;
  cache.emplace(kModelName, upload_sliding_square());

  struct Case {
    const char* name;
    ModelDrawItem item;
    const GlTexture* override_texture;
    test::Rgba left;    // x 8 of 64: clip −0.75
    test::Rgba middle;  // x 32: clip 0
    test::Rgba right;   // x 56: clip 0.75
  };
  ModelDrawItem lit = item_of(0, 1, 0.5f);
  lit.sh_red = {0, 0, 0, 0.5f};
  lit.sh_green = {0, 0, 1, 0};  // the normal (0, 0, 1) takes the direction term whole
  lit.sh_blue = {0, 0, 0, 1};
  const Case cases[] = {
      {"frame 0", item_of(0, 1, 0), nullptr, test::kRed, test::kBlack, test::kBlack},
      {"frame 1", item_of(0, 1, 1), nullptr, test::kBlack, test::kRed, test::kRed},
      {"half way", item_of(0, 1, 0.5f), nullptr, test::kBlack, test::kRed, test::kBlack},
      {"frames past the model were clamped to 0 by the collection", item_of(0, 0, 1), nullptr, test::kRed,
       test::kBlack, test::kBlack},
      {"white override, spherical-harmonics light", lit, &renderer.white_texture, test::kBlack,
       test::Rgba{128, 255, 255, 0}, test::kBlack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    glViewport(0, 0, static_cast<GLsizei>(kSize.width), static_cast<GLsizei>(kSize.height));
    window->clear(RgbaColour{0, 0, 0, 255});
    glClear(GL_DEPTH_BUFFER_BIT);
    FrameStatistics statistics;
    const std::vector<ModelDrawItem> items{c.item};
    gl_draw_model_items(cache, items, renderer.programs.model, c.override_texture, false, statistics);
    EXPECT_EQ(statistics.visible_models, 1u);
    EXPECT_EQ(statistics.visible_model_triangles, 4u);
    const RgbaImage shot = window->take_screenshot();
    expect_colour(shot, 8, c.left);
    expect_colour(shot, 33, c.middle);
    expect_colour(shot, 56, c.right);
  }

  // A missing model is skipped and not counted.
  FrameStatistics statistics;
  ModelDrawItem missing = item_of(0, 1, 0);
  missing.model_name = copy_upper_file_name("GONE.3DO");
  gl_draw_model_items(cache, std::vector<ModelDrawItem>{missing}, renderer.programs.model, nullptr, false, statistics);
  EXPECT_EQ(statistics, FrameStatistics{});
  release(cache.at(kModelName));
}

TEST_F(ModelPassesDisplayTest, ViewModelsAreDrawnOverTheSceneAndTheListIsEmptied) {
  VB_OPEN_GL_TEST_WINDOW(window, kSize);
  test::TestGameData data(game);
  const std::unique_ptr<GlWorldRenderer> made = quiet_renderer(data);
  GlWorldRenderer& renderer = *made;
  GlModelCache cache;
  cache.emplace(kModelName, upload_sliding_square());

  glViewport(0, 0, static_cast<GLsizei>(kSize.width), static_cast<GLsizei>(kSize.height));
  window->clear(RgbaColour{0, 0, 0, 255});
  // A scene nearer than the model everywhere: depth 0 left in the depth buffer.
  glClearDepth(0.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glClearDepth(1.0);

  const ModelPassTargets targets{cache, renderer.programs, renderer.white_texture, renderer.caustics_texture, {}, 0,
                                 ViewMode::Normal, {1, 1, 1}, false};
  std::vector<ModelDrawItem> view_items{item_of(0, 1, 1)};
  FrameStatistics statistics;
  gl_draw_view_models(targets, view_items, statistics);
  EXPECT_TRUE(view_items.empty());
  EXPECT_EQ(statistics.visible_models, 1u);
  const RgbaImage shot = window->take_screenshot();
  expect_colour(shot, 56, test::kRed);
  expect_colour(shot, 8, test::kBlack);
  release(cache.at(kModelName));
}

// With a stop check, a crowd reaches the driver in fenced batches of 256 and each new fence
// first waits for the one two batches back. Whenever the check is asked, the draws not known
// done are at most those after that fence: the two batches still in flight and the one being
// filled, 3 x 256. So a frame given up leaves the driver little to finish, and no fence
// outlives the call, however it ends.
TEST_F(ModelPassesDisplayTest, ACrowdWithAStopCheckKeepsAtMostThreeBatchesUnfinished) {
  VB_OPEN_GL_TEST_WINDOW(window, kSize);
  test::TestGameData data(game);
  const std::unique_ptr<GlWorldRenderer> made = quiet_renderer(data);
  GlModelCache cache;
  cache.emplace(kModelName, upload_sliding_square());
  const std::vector<ModelDrawItem> crowd(3000, item_of(0, 1, 0.5f));
  constexpr std::size_t kMostUnfinished = 3 * 256;

  struct Case {
    const char* name;
    std::size_t stopping_ask;  // 0: never
    bool stuck;
  };
  const Case cases[] = {
      {"drawn whole", 0, false},
      {"given up between models", 2500, false},
      {"given up while waiting for a driver that never catches up", 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t asked = 0;
    std::size_t most_unfinished = 0;
    const DrawStop stop = [&] {
      most_unfinished = std::max(most_unfinished, ledger.draws - ledger.known_done);
      return ++asked == c.stopping_ask;
    };
    FrameStatistics statistics;
    {
      const CountingDriver driver(c.stuck);
      gl_draw_model_items(cache, crowd, made->programs.model, nullptr, false, statistics, &stop);
    }
    EXPECT_LE(most_unfinished, kMostUnfinished) << "draws not known done when the stop check was asked";
    EXPECT_EQ(statistics.given_up, c.stopping_ask != 0);
    if (c.stopping_ask == 0) {
      EXPECT_EQ(statistics.visible_models, crowd.size());
    } else {
      EXPECT_EQ(asked, c.stopping_ask);
      EXPECT_LT(statistics.visible_models, crowd.size());
    }
    EXPECT_TRUE(ledger.live_fences.empty()) << ledger.live_fences.size() << " of " << ledger.fences_made;
  }
  release(cache.at(kModelName));
}


// A square of 60 units facing the camera of the room scene (both windings), at model y −30..30
// in frame 0 and 30..90 in frame 1, with a grey skin.
ModelFile sliding_square_model() {
  ModelFile model;
  model.corner_count = 4;
  model.frame_count = 2;
  model.triangles = {{{0, 2, 4}}, {{0, 4, 6}}, {{0, 4, 2}}, {{0, 6, 4}}};
  model.triangle_count = 4;
  model.tex_coords = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (const float shift : {0.0f, 60.0f}) {
    for (const auto& [y, z] : {std::pair{-30.0f, -30.0f}, {30.0f, -30.0f}, {30.0f, 30.0f}, {-30.0f, 30.0f}}) {
      model.frame_vertices.push_back({{0, y + shift, z}, 0});
    }
    for (std::uint32_t t = 0; t < model.triangle_count; ++t) model.frame_triangle_words.push_back(t);
  }
  model.textures.push_back(test::make_model_texture({{{8, 8}, {4, 4}, {2, 2}, {1, 1}}}));
  return model;
}

// The room scene with SQUARE.MOD among its files.
void add_square_room(test::SoftwareGame& game) {
  test::add_room_scene(game);
  game.add_file("SQUARE.MOD", test::write_model_file(sliding_square_model()));
  game.finish();
}

// The room scene's frame with the square between its frames at `mix`, and a model missing.
FrameDescription square_room_frame(float mix) {
  FrameDescription frame = test::room_scene_frame();
  frame.level_models = {LevelModelEntry{copy_upper_file_name("SQUARE.MOD"), 0}};
  ModelInstance square;
  square.model_file = copy_upper_file_name("SQUARE.MOD");
  square.position = {200, 250, 120};
  square.frames = FrameBlend{0, 1, mix};
  ModelInstance missing = square;
  missing.model_file = copy_upper_file_name("NONE.MOD");
  frame.models = {square, missing};
  return frame;
}

// The room scene with the square, drawn by a renderer of its own into a 160 x 100 window,
// mirrors off.
struct ModelPassesFrameTest : ::testing::Test {
  void SetUp() override {
    add_square_room(game);
    settings->borrow_exclusive()->r_mirrors_enabled = false;
    window = test::open_gl_test_window(PixelSize{160, 100}, settings);
    if (!window) GTEST_SKIP() << "no OpenGL 3.3 window can be opened here";
    test::CapturedStdout quiet;
    renderer = std::make_unique<GlWorldRenderer>(settings, game.loader, game.log, 1, PixelSize{160, 100});
  }

  test::SoftwareGame game;
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
  std::shared_ptr<GlSystemWindow> window;
  std::unique_ptr<GlWorldRenderer> renderer;
  std::uint32_t held_map = 0;
};

TEST_F(ModelPassesFrameTest, ATwoFrameModelAndParticlesInAFrameOfTheRoomScene) {
  const auto draw = [&](float mix, RgbaImage& shot) {
    FrameDescription frame = square_room_frame(mix);
    frame.particles.resize(2);
    FrameStatistics statistics;
    {
      test::CapturedStdout quiet;
      statistics = test::draw_world_frame(*renderer, held_map, *game.loader, *game.log, frame);
    }
    shot = window->take_screenshot();
    return statistics;
  };
  RgbaImage first;
  RgbaImage second;
  const FrameStatistics statistics = draw(0, first);
  ASSERT_TRUE(renderer->map_data.has_value());
  EXPECT_EQ(statistics.visible_models, 1u);
  EXPECT_EQ(statistics.visible_model_triangles, 4u);
  EXPECT_EQ(statistics.visible_semitransparent_triangles, 4u);  // two particles, two triangles each
  EXPECT_TRUE(renderer->model_draw_items.empty());
  EXPECT_TRUE(renderer->view_model_draw_items.empty());
  draw(1, second);

  // Frame 1 stands 60 units further along y: pixels change on both sides of the square.
  std::uint32_t changed = 0;
  for (std::size_t i = 0; i < first.pixels.size(); i += 4) {
    if (std::abs(int{first.pixels[i]} - int{second.pixels[i]}) > 8) ++changed;
  }
  EXPECT_GT(changed, 200u);
}

// A frame whose stop check gives it up at its first model leaves nothing collected behind: the
// next frame, drawn whole, draws and counts the held square once, as one after a whole frame
// does.
TEST_F(ModelPassesFrameTest, AFrameGivenUpLeavesNoModelForTheNextFrame) {
  FrameDescription frame = square_room_frame(0);
  ModelInstance held = frame.models.front();
  held.position = vector_math::add(frame.camera_position, Vec3{40, 0, 0});
  held.view_model = 1;
  held.always_visible = 1;
  frame.models.push_back(held);
  const auto draw = [&] {
    test::CapturedStdout quiet;
    return test::draw_world_frame(*renderer, held_map, *game.loader, *game.log, frame);
  };
  const FrameStatistics whole = draw();
  ASSERT_EQ(whole.visible_models, 2u);
  const RgbaImage whole_shot = window->take_screenshot();

  int asked = 0;
  renderer->set_draw_stop([&asked] { return ++asked == 1; });
  const FrameStatistics given_up = draw();
  EXPECT_TRUE(given_up.given_up);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(given_up.visible_models, 0u);
  EXPECT_TRUE(renderer->model_draw_items.empty());
  EXPECT_TRUE(renderer->view_model_draw_items.empty());

  renderer->set_draw_stop({});
  EXPECT_EQ(draw(), whole);
  EXPECT_EQ(window->take_screenshot().pixels, whole_shot.pixels);
}

// A crowd is culled and lit one instance at a time before any model is drawn: the stop check is
// asked every 64 instances there, so that a quit that comes while a crowd is collected is
// answered within 64 instances, not once all are.
TEST_F(ModelPassesFrameTest, TheStopCheckIsAskedBetweenTheInstancesOfACrowdBeingCollected) {
  constexpr std::size_t kCrowd = 3000;
  constexpr std::size_t kYesAt = 10;
  FrameDescription frame = square_room_frame(0);
  frame.models.assign(kCrowd, frame.models.front());
  const auto draw = [&] {
    test::CapturedStdout quiet;
    return test::draw_world_frame(*renderer, held_map, *game.loader, *game.log, frame);
  };
  ASSERT_EQ(draw().visible_models, kCrowd);

  std::size_t asked = 0;
  std::size_t collected_at_yes = 0;
  renderer->set_draw_stop([&] {
    if (++asked != kYesAt) return false;
    collected_at_yes = renderer->model_draw_items.size();
    return true;
  });
  const FrameStatistics given_up = draw();
  EXPECT_TRUE(given_up.given_up);
  EXPECT_EQ(asked, kYesAt);
  EXPECT_LE(collected_at_yes, (kYesAt - 1) * 64) << "instances collected when the check said yes";
  EXPECT_EQ(given_up.visible_models, 0u);
  EXPECT_TRUE(renderer->model_draw_items.empty());
  EXPECT_TRUE(renderer->view_model_draw_items.empty());
}

}  // namespace
}  // namespace vb
