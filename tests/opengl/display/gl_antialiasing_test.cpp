/*
 * Tests the supersampling and FXAA wrappers and the factory that chooses between them.
 * PatternRenderer serves as the inner renderer: it draws a fixed full-screen shader pattern and
 * returns fixed statistics. GlSsaaWorldRenderer or GlFxaaWorldRenderer wraps it around an
 * offscreen target, and window screenshots then show what the wrapper's pass wrote. The
 * WrapperChoice fixture sets the method in shared settings before each
 * create_gl_window_world_renderer call. Its tests check the renderer type, the inner viewport, and
 * the fallback when the target's framebuffer is incomplete.
 */
#include "opengl/gl_antialiasing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include "data/log_lines.h"
#include "opengl/display/gl_test_window.h"
#include "opengl/gl_full_screen_triangle.h"
#include "opengl/gl_state.h"
#include "opengl/gl_world_renderer.h"

namespace vb {
namespace {

using test::kept_lines;
using test::pixel_at;
using test::rgb_of;
using test::Rgba;

// Fills the bound target with a pattern of the pixel's parity, or with one colour, and
// returns fixed statistics.
class PatternRenderer final : public WorldRenderer {
 public:
  // Pairs the shared full-screen-triangle vertex stage with the given fragment source; the vertex
  // array is generated here and bound in draw.
  explicit PatternRenderer(const char* fragment_source) {
    program_ = build_gl_program(kFullScreenTriangleVertexSource, fragment_source);
    glGenVertexArrays(1, &vertex_array_);
  }
  ~PatternRenderer() override {
    delete_gl_program(program_);
    delete_gl_vertex_array(vertex_array_);
  }
  // Only records what it was handed, so a test can compare it with what the wrapper passed in.
  void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) override {
    loaded_map = std::move(map);
    loaded_models = level_models.size();
  }
  // The three vertices cover the whole bound target. The fixed statistics let tests check that a
  // wrapper returns the inner renderer's figures unchanged.
  FrameStatistics draw(const FrameDescription&) override {
    apply_gl_state(gl_state_full_screen);
    glUseProgram(program_.program);
    glBindVertexArray(vertex_array_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    return FrameStatistics{.visible_map_triangles = 12, .decals = 3};
  }

  std::shared_ptr<const MapDrawingData> loaded_map;
  std::size_t loaded_models = 0;

 private:
  GlProgram program_;
  GLuint vertex_array_ = 0;
};

// Colour index is x parity plus twice y parity, so any 2x2 block holds all four colours once.
constexpr char kCheckerboardSource[] = R"(#version 330
out vec4 color;
void main() {
  ivec2 p = ivec2(gl_FragCoord.xy) & 1;
  vec3 colours[4] = vec3[4](vec3(0.0, 0.0, 0.0), vec3(40.0, 80.0, 120.0), vec3(100.0, 20.0, 60.0),
                            vec3(200.0, 100.0, 20.0));
  color = vec4(colours[p.x + 2 * p.y] / 255.0, 1.0);
}
)";

// White below the diagonal x = y (in target pixels), black on and above it: a staircase edge.
constexpr char kDiagonalEdgeSource[] = R"(#version 330
out vec4 color;
void main() {
  color = gl_FragCoord.x > gl_FragCoord.y ? vec4(1.0, 1.0, 1.0, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}
)";

// The target is twice the window in each axis, so a window pixel resolves one 2x2 block. Worked
// mean: red (0+40+100+200)/4 = 85, green (0+80+20+100)/4 = 50, blue (0+120+60+20)/4 = 50.
TEST(Supersampling, EachWindowPixelIsTheExactMeanOfItsTwoByTwoBlock) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 32});
  std::optional<GlOffscreenTarget> target = create_gl_offscreen_target(PixelSize{128, 64}, GL_NEAREST);
  ASSERT_TRUE(target.has_value());
  GlSsaaWorldRenderer renderer(PixelSize{64, 32}, *target, std::make_unique<PatternRenderer>(kCheckerboardSource));
  const FrameStatistics statistics = renderer.draw(FrameDescription{});
  EXPECT_EQ(statistics, (FrameStatistics{.visible_map_triangles = 12, .decals = 3}));

  const RgbaImage shot = window->take_screenshot();
  // Both corners and an interior pixel, so the edges of the resolve are covered as well as its
  // middle.
  for (const auto& [x, y] : {std::pair{0u, 0u}, std::pair{63u, 31u}, std::pair{17u, 9u}}) {
    EXPECT_EQ(rgb_of(pixel_at(shot, x, y)), (Rgba{85, 50, 50, 0})) << x << "," << y;
  }
}

TEST(Supersampling, TheInnerRendererIsHandedTheMapAsItIs) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 32});
  std::optional<GlOffscreenTarget> target = create_gl_offscreen_target(PixelSize{128, 64}, GL_NEAREST);
  ASSERT_TRUE(target.has_value());
  GlSsaaWorldRenderer renderer(PixelSize{64, 32}, *target, std::make_unique<PatternRenderer>(kCheckerboardSource));
  const auto map = std::make_shared<const MapDrawingData>();
  const std::vector<LevelModelEntry> models(2);
  renderer.load_map(map, models);
  // dynamic_cast on a reference throws if the inner renderer is of another type, failing the test.
  const auto& inner = dynamic_cast<const PatternRenderer&>(renderer.inner());
  EXPECT_EQ(inner.loaded_map, map);
  EXPECT_EQ(inner.loaded_models, 2u);
  // A null map with no models must also be forwarded, replacing the earlier map rather than
  // keeping it.
  renderer.load_map(nullptr, {});
  EXPECT_EQ(inner.loaded_map, nullptr);
}

// The target matches the window size, so only the FXAA pass, not any scaling, can change pixels.
// Pixel (2, 20) has x < y and stays black; (60, 2) stays white; (16, 16) lies on the diagonal and
// must come out strictly between.
TEST(Fxaa, AFlatImagePassesUnchangedAndAnEdgeIsSoftened) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 32});
  std::optional<GlOffscreenTarget> target = create_gl_offscreen_target(PixelSize{64, 32}, GL_LINEAR);
  ASSERT_TRUE(target.has_value());
  GlFxaaWorldRenderer renderer(PixelSize{64, 32}, *target, std::make_unique<PatternRenderer>(kDiagonalEdgeSource));
  EXPECT_EQ(renderer.draw(FrameDescription{}).decals, 3u);

  const RgbaImage shot = window->take_screenshot();
  EXPECT_EQ(rgb_of(pixel_at(shot, 2, 20)), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 60, 2)), (Rgba{255, 255, 255, 0}));
  EXPECT_EQ(rgb_of(pixel_at(shot, 63, 0)), (Rgba{255, 255, 255, 0}));  // the border reads inside the image
  const Rgba edge = pixel_at(shot, 16, 16);
  EXPECT_GT(edge[0], 0);
  EXPECT_LT(edge[0], 255);
}

struct WrapperChoice : ::testing::Test {
  // The setting is written before the factory call, so each call builds for the method just set.
  std::unique_ptr<WorldRenderer> make(AntialiasingMethod method, PixelSize window_size) {
    settings->borrow_exclusive()->r_antialiasing_method = method;
    test::CapturedStdout quiet;
    return create_gl_window_world_renderer(settings, data.loader, data.log, 1, window_size);
  }

  test::GameDirectoryBuilder game;
  test::TestGameData data{game};
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();
};

TEST_F(WrapperChoice, TheSettingChoosesThePlainRendererOrAWrapperAroundOneOfItsTargetSize) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 32});
  // Casts through GlFilteredWorldRenderer, so one lambda reads the inner viewport of either
  // wrapper.
  const auto inner_viewport = [](const WorldRenderer& renderer) {
    return dynamic_cast<const GlWorldRenderer&>(dynamic_cast<const GlFilteredWorldRenderer&>(renderer).inner())
        .viewport_size;
  };
  auto plain = make(AntialiasingMethod::none, PixelSize{64, 32});
  ASSERT_NE(dynamic_cast<GlWorldRenderer*>(plain.get()), nullptr);
  EXPECT_EQ(dynamic_cast<GlWorldRenderer&>(*plain).viewport_size, (PixelSize{64, 32}));
  // An enumerator value outside the known methods yields the plain renderer.
  EXPECT_EQ(
      dynamic_cast<GlWorldRenderer*>(make(static_cast<AntialiasingMethod>(7), PixelSize{64, 32}).get()) != nullptr,
      true);

  auto ssaa = make(AntialiasingMethod::ssaa, PixelSize{64, 32});
  ASSERT_NE(dynamic_cast<GlSsaaWorldRenderer*>(ssaa.get()), nullptr);
  // Supersampling doubles both sides: 64 x 32 becomes 128 x 64.
  EXPECT_EQ(inner_viewport(*ssaa), (PixelSize{128, 64}));

  auto fxaa = make(AntialiasingMethod::fxaa, PixelSize{64, 32});
  ASSERT_NE(dynamic_cast<GlFxaaWorldRenderer*>(fxaa.get()), nullptr);
  EXPECT_EQ(inner_viewport(*fxaa), (PixelSize{64, 32}));

  // The wrapped renderer draws into the window all the same: no map, the dark brown clear.
  window->clear(RgbaColour{255, 255, 255, 255});
  // The window is first cleared white, so the expected colour proves the wrapper's output reached
  // the window.
  EXPECT_EQ(ssaa->draw(FrameDescription{}), FrameStatistics{});
  EXPECT_EQ(rgb_of(pixel_at(window->take_screenshot(), 10, 10)), (Rgba{32, 16, 8, 0}));
}

TEST_F(WrapperChoice, AnIncompleteFramebufferFallsBackToThePlainRendererWithOneLine) {
  VB_OPEN_GL_TEST_WINDOW(window, PixelSize{64, 32});
  // Twice 9000 is wider than any texture the renderer offers (16384 at most).
  auto renderer = make(AntialiasingMethod::ssaa, PixelSize{9000, 16});
  ASSERT_NE(dynamic_cast<GlWorldRenderer*>(renderer.get()), nullptr);
  // The fallback keeps the requested size rather than the doubled one.
  EXPECT_EQ(dynamic_cast<GlWorldRenderer&>(*renderer).viewport_size, (PixelSize{9000, 16}));
  EXPECT_EQ(std::ranges::count(kept_lines(*data.log),
                               "Anti-aliasing framebuffer is incomplete! Drawing without anti-aliasing."),
            1);
}

}  // namespace
}  // namespace vb
