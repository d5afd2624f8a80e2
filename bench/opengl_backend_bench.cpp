// Both back ends over the same frame descriptions of the generated level: the OpenGL world
// renderer on the GL driver the environment gives (Mesa's llvmpipe with all its threads on
// a machine without a GPU; the display the environment names, else SDL's offscreen driver)
// and the software renderer with 8 workers, at 1280x720 and 1920x1080. Prints, after Google
// Benchmark's own output, milliseconds per frame (median) of each, the ratio software ÷
// OpenGL, the OpenGL map load (the first frame of the map: geometry, texture array with its
// mip levels, upload) and the OpenGL draw calls per frame. Each OpenGL frame ends with a
// one-pixel read so that its time includes the driver's work. The load average is printed
// with it: on a shared machine both figures move with it.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backend_bench_scene.h"
#include "opengl/gl_api.h"
#include "opengl/gl_system_window.h"
#include "opengl/gl_world_renderer.h"
#include "software/renderer_frame_steps.h"
#include "software/screen_split.h"
#include "software/threaded_world_renderer.h"
#include "video_api/world_map_handover.h"

namespace vb {
namespace {

// Frames drawn after the map's first frame and before timing; they are not measured, and their
// draw calls are not counted.
constexpr int kWarmUpFrames = 5;
constexpr std::uint32_t kSoftwareWorkers = 8;
// Length of the walk; timed frames wrap round it modulo 256.
constexpr int kFrameCount = 256;

enum class Backend { OpenGl, Software };

// One back end at one size: every timed frame's milliseconds, the map-load time, the mean draw
// calls per timed frame and the statistics of the last timed frame.
struct Result {
  std::vector<double> frame_ms;
  double map_load_ms = 0;
  double draw_calls_per_frame = 0;
  FrameStatistics statistics;
};

// Results outlive the benchmark runs so that print_table, called after RunSpecifiedBenchmarks, can
// read them.
std::map<std::string, Result>& results() {
  static std::map<std::string, Result> all;
  return all;
}

std::string key(Backend backend, std::uint32_t width, std::uint32_t height) {
  return std::string(backend == Backend::OpenGl ? "opengl/" : "software/") + std::to_string(width) + "x" +
         std::to_string(height);
}

// Nearest-rank percentile on a sorted copy, so the caller's vector keeps its order: with 60 values
// and p = 0.5 the index is 0.5 × 59 + 0.5 = 30, the 31st smallest. An empty vector gives 0.
double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
  return values[std::min(index, values.size() - 1)];
}

double now_ms() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Reads the first field of /proc/loadavg, the one-minute load average; if the file can't be read,
// the result stays 0.
double load_average() {
  std::ifstream file("/proc/loadavg");
  double load = 0;
  file >> load;
  return load;
}

// Draw calls counted by wrapping the process-wide entry points once they are loaded.
std::uint64_t g_draw_calls = 0;
// The driver's own entry points, saved before the wrappers replace them.
PFNGLDRAWELEMENTSPROC g_draw_elements = nullptr;
PFNGLDRAWELEMENTSBASEVERTEXPROC g_draw_elements_base_vertex = nullptr;
PFNGLDRAWARRAYSPROC g_draw_arrays = nullptr;

// Each wrapper counts the call and then forwards it unchanged to the saved entry point.
void APIENTRY counted_draw_elements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++g_draw_calls;
  g_draw_elements(mode, count, type, indices);
}
void APIENTRY counted_draw_elements_base_vertex(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                                GLint base) {
  ++g_draw_calls;
  g_draw_elements_base_vertex(mode, count, type, indices, base);
}
void APIENTRY counted_draw_arrays(GLenum mode, GLint first, GLsizei count) {
  ++g_draw_calls;
  g_draw_arrays(mode, first, count);
}

// The checks let this run once per benchmark run: without them, a second call would save the
// wrapper as the driver's entry point, and the wrapper would then call itself without end.
// render_opengl calls it only after the window has opened.
void count_draw_calls() {
  if (glDrawElements != counted_draw_elements) {
    g_draw_elements = glDrawElements;
    glDrawElements = counted_draw_elements;
  }
  if (glDrawElementsBaseVertex != counted_draw_elements_base_vertex) {
    g_draw_elements_base_vertex = glDrawElementsBaseVertex;
    glDrawElementsBaseVertex = counted_draw_elements_base_vertex;
  }
  if (glDrawArrays != counted_draw_arrays) {
    g_draw_arrays = glDrawArrays;
    glDrawArrays = counted_draw_arrays;
  }
}

// Reading a pixel back into client memory makes glReadPixels wait until the queued rendering is
// done, so the timed span covers the driver's work and not only the submission.
void wait_for_gl() {
  std::uint8_t pixel[4];
  glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
}

// The 256 frame descriptions are built once and shared by every back end and size, so all of them
// draw the same walk.
const std::vector<FrameDescription>& walk() {
  static const std::vector<FrameDescription> frames = [] {
    std::vector<FrameDescription> all;
    for (int step = 0; step < kFrameCount; ++step) all.push_back(bench_frame(step));
    return all;
  }();
  return frames;
}

void measure(benchmark::State& state, Result& result, BenchGame& game, WorldRenderer& renderer, bool gl) {
  const std::vector<FrameDescription>& frames = walk();
  std::size_t step = 0;
  const double load_start = now_ms();
  std::uint32_t held_map = 0;
  // Frame 0 carries the map: its hand-over and draw are timed together as the map load, with the
  // GL wait so that the upload is included.
  hand_over_frame_map(renderer, held_map, *game.loader, *game.log, frames[step]);
  renderer.draw(frames[step++]);
  if (gl) wait_for_gl();
  result.map_load_ms = now_ms() - load_start;
  // step continues from 1, so the warm-up draws frames 1 to 5 and timing starts at frame 6.
  for (int k = 0; k < kWarmUpFrames; ++k) renderer.draw(frames[step++ % frames.size()]);
  // Counting from here leaves out the draw calls of the map load and the warm-up.
  const std::uint64_t calls_before = g_draw_calls;
  std::uint64_t frames_drawn = 0;
  for (auto _ : state) {
    const double start = now_ms();
    result.statistics = renderer.draw(frames[step++ % frames.size()]);
    if (gl) wait_for_gl();
    result.frame_ms.push_back(now_ms() - start);
    ++frames_drawn;
  }
  // Software runs leave draw_calls_per_frame at 0; frames_drawn > 0 avoids a division by zero when
  // no iteration ran.
  if (gl && frames_drawn > 0) {
    result.draw_calls_per_frame = static_cast<double>(g_draw_calls - calls_before) / static_cast<double>(frames_drawn);
  }
  state.counters["ms_median"] = percentile(result.frame_ms, 0.5);
}

void render_opengl(benchmark::State& state, std::uint32_t width, std::uint32_t height) {
  BenchGame& game = bench_game();
  auto settings = std::make_shared<SharedSettings>();
  std::shared_ptr<GlSystemWindow> window = open_gl_system_window(settings, PixelSize{width, height}, false, *game.log);
  if (!window) {
    state.SkipWithError("no OpenGL 3.3 window");
    return;
  }
  count_draw_calls();
  Result& result = results()[key(Backend::OpenGl, width, height)];
  // Resets the entry, so a rerun under the same key doesn't add to earlier frame times.
  result = Result{};
  {
    // The braces end the renderer's life before the window's, which is released when the function
    // returns.
    GlWorldRenderer renderer(settings, game.loader, game.log, 1, PixelSize{width, height});
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
    measure(state, result, game, renderer, true);
  }
}

void render_software(benchmark::State& state, std::uint32_t width, std::uint32_t height) {
  BenchGame& game = bench_game();
  auto settings = std::make_shared<SharedSettings>();
  SDL_Window* sdl_window =
      SDL_CreateWindow("bench", 0, 0, static_cast<int>(width), static_cast<int>(height), SDL_WINDOW_HIDDEN);
  if (sdl_window == nullptr) {
    state.SkipWithError("no window");
    return;
  }
  auto window = std::make_shared<SoftwareSystemWindow>(settings, sdl_window);
  // The picture is split into tiles for the 8 workers from the window's actual size.
  const WorkerTiles tiles = worker_tiles(window->get_size(), kSoftwareWorkers);
  Result& result = results()[key(Backend::Software, width, height)];
  result = Result{};
  {
    SoftwareThreadedWorldRenderer renderer(settings, window, game.loader, game.log,
                                           load_renderer_tables(*game.loader), window->get_size(),
                                           tiles.tiles);
    measure(state, result, game, renderer, false);
  }
}

// FNV-1a over the bytes of a picture's rows.
std::uint64_t pixel_hash(const std::uint8_t* bytes, std::size_t count, std::uint64_t hash = 14695981039346656037u) {
  for (std::size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211u;
  }
  return hash;
}

// Fixed step and size, so hashes printed before and after a change refer to the same picture.
constexpr int kHashedStep = 100;
constexpr std::uint32_t kHashWidth = 640;
constexpr std::uint32_t kHashHeight = 480;

std::uint64_t opengl_frame_hash(Scene scene) {
  BenchGame& game = bench_game(scene);
  auto settings = std::make_shared<SharedSettings>();
  const PixelSize size{kHashWidth, kHashHeight};
  std::shared_ptr<GlSystemWindow> window = open_gl_system_window(settings, size, false, *game.log);
  if (!window) return 0;
  GlWorldRenderer renderer(settings, game.loader, game.log, 1, size);
  glViewport(0, 0, static_cast<GLsizei>(kHashWidth), static_cast<GLsizei>(kHashHeight));
  std::uint32_t held_map = 0;
  hand_over_frame_map(renderer, held_map, *game.loader, *game.log, scene_frame(scene, kHashedStep));
  renderer.draw(scene_frame(scene, kHashedStep));
  // 640 × 480 × 4 = 1,228,800 bytes, four per RGBA pixel.
  std::vector<std::uint8_t> pixels(std::size_t{kHashWidth} * kHashHeight * 4);
  glReadPixels(0, 0, kHashWidth, kHashHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixel_hash(pixels.data(), pixels.size());
}

std::uint64_t software_frame_hash(Scene scene) {
  BenchGame& game = bench_game(scene);
  auto settings = std::make_shared<SharedSettings>();
  SDL_Window* sdl_window = SDL_CreateWindow("bench", 0, 0, static_cast<int>(kHashWidth),
                                            static_cast<int>(kHashHeight), SDL_WINDOW_HIDDEN);
  if (sdl_window == nullptr) return 0;
  auto window = std::make_shared<SoftwareSystemWindow>(settings, sdl_window);
  const WorkerTiles tiles = worker_tiles(window->get_size(), kSoftwareWorkers);
  {
    SoftwareThreadedWorldRenderer renderer(settings, window, game.loader, game.log,
                                           load_renderer_tables(*game.loader), window->get_size(),
                                           tiles.tiles);
    std::uint32_t held_map = 0;
    hand_over_frame_map(renderer, held_map, *game.loader, *game.log, scene_frame(scene, kHashedStep));
    renderer.draw(scene_frame(scene, kHashedStep));
  }
  const std::optional<SurfacePixels> surface = window->surface();
  if (!surface) return 0;
  // Starts from pixel_hash's default value and chains row by row, so the result equals one pass
  // over all rows' pixel bytes laid end to end.
  std::uint64_t hash = 14695981039346656037u;
  for (std::uint32_t y = 0; y < surface->height; ++y) {
    // Each row hashes width × 4 bytes from row(y), so any bytes past a row's pixels stay out of
    // the hash.
    hash = pixel_hash(reinterpret_cast<const std::uint8_t*>(surface->row(y)), std::size_t{surface->width} * 4, hash);
  }
  return hash;
}

// One frame of each scene in both back ends, hashed: a change that must not alter the picture
// is checked by comparing these lines before and after it.
void print_frame_hashes() {
  std::printf("\nframe hashes, step %d of each scene's walk at %ux%u:\n", kHashedStep, kHashWidth, kHashHeight);
  for (const Scene scene : {Scene::rooms, Scene::models, Scene::effects, Scene::mirror}) {
    // A 0 on either side means that back end's window or surface could not be had.
    std::printf("%-8s opengl 0x%016llx software 0x%016llx\n", scene_name(scene),
                static_cast<unsigned long long>(opengl_frame_hash(scene)),
                static_cast<unsigned long long>(software_frame_hash(scene)));
  }
}

// Missing results print as 0, and the ratio prints as 0 when the OpenGL time is 0; 30 ms software
// and 10 ms OpenGL give 3.00.
void print_table(double load_before) {
  std::printf("\nOpenGL and software back ends, %u x %u rooms (%zu map triangles), %u software workers, load "
              "average %.2f before, %.2f after\n",
              kRoomsX, kRoomsY, bench_game().triangles, kSoftwareWorkers, load_before, load_average());
  std::printf("%-10s %10s %10s %10s %12s %12s %10s %10s\n", "size", "gl ms", "sw ms", "sw / gl", "gl map load",
              "draw calls", "gl tris", "sw tris");
  for (const auto& [width, height] : {std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
    const auto gl = results().find(key(Backend::OpenGl, width, height));
    const auto sw = results().find(key(Backend::Software, width, height));
    const double gl_ms = gl == results().end() ? 0 : percentile(gl->second.frame_ms, 0.5);
    const double sw_ms = sw == results().end() ? 0 : percentile(sw->second.frame_ms, 0.5);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::printf("%-10s %10.2f %10.2f %10.2f %12.1f %12.1f %10u %10u\n", size.c_str(), gl_ms, sw_ms,
                gl_ms > 0 ? sw_ms / gl_ms : 0.0, gl == results().end() ? 0.0 : gl->second.map_load_ms,
                gl == results().end() ? 0.0 : gl->second.draw_calls_per_frame,
                gl == results().end() ? 0u : gl->second.statistics.visible_map_triangles,
                sw == results().end() ? 0u : sw->second.statistics.visible_map_triangles);
  }
  std::printf("ms: median per frame; gl map load: the map's first frame, ms; draw calls: OpenGL draws per frame;\n"
              "tris: visible map triangles of the last frame as each back end counts them.\n");
}

}  // namespace
}  // namespace vb

int main(int argc, char** argv) {
  // The offscreen driver is set only when neither a video driver nor a display is named, so a
  // driver the user picked stays.
  const bool has_display = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  if (std::getenv("SDL_VIDEODRIVER") == nullptr && !has_display) setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // The last argument 0 leaves an already set LIBGL_ALWAYS_SOFTWARE as it is.
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
  // Without SDL video no window can open, so the program ends with status 1.
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  // Taken before any benchmark is registered or run, for the table's "before" figure.
  const double load_before = vb::load_average();
  for (const auto& size_pair : {std::pair{1280u, 720u}, std::pair{1920u, 1080u}}) {
    const std::uint32_t width = size_pair.first;
    const std::uint32_t height = size_pair.second;
    // Fixed iteration counts: 60 frames at 1280x720 and 40 at 1920x1080.
    const int iterations = width == 1280 ? 60 : 40;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Each size registers OpenGL before software; the lambdas capture the size by value, since the
    // loop variables end with the loop.
    benchmark::RegisterBenchmark(("opengl/" + size).c_str(),
                                 [width, height](benchmark::State& state) { vb::render_opengl(state, width, height); })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("software/" + size).c_str(), [width, height](benchmark::State& state) {
      vb::render_software(state, width, height);
    })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  // The table and the hashes come after Google Benchmark's own output; the hashes open their own
  // windows at 640 × 480.
  vb::print_table(load_before);
  vb::print_frame_hashes();
  benchmark::Shutdown();
  SDL_Quit();
  return 0;
}
