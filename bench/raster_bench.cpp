// The software rasterizer on one thread: fill rates of every filler, triangles and vertices per
// second, the sky, and how the fill rate compares with the memory bandwidth of a plain memset.
// After Google Benchmark's own output it prints one summary table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "load_average.h"
#include "raster/affine_fill.h"
#include "raster/depth_correct_fill.h"
#include "raster/sky_fill.h"
#include "raster/triangle_setup.h"
#include "raster/vertex_stages.h"

namespace vb {
namespace {

// The product is taken in size_t, so the sizes derived from it below, such as kPixels × 8 bytes,
// are size_t as well.
constexpr std::uint32_t kWidth = 1920;
constexpr std::uint32_t kHeight = 1080;
constexpr std::size_t kPixels = std::size_t{kWidth} * kHeight;

// One 1920×1080 frame with 32-bit colour and float depth. The target keeps raw pointers to the two
// vectors, so the vectors must never be resized. A pitch equal to the width means the rows are
// packed with no padding.
struct Screen {
  std::vector<std::uint32_t> colour = std::vector<std::uint32_t>(kPixels, 0);
  std::vector<float> depth = std::vector<float>(kPixels, 0.0f);
  RasterTarget target;
  Screen() {
    target.width = kWidth;
    target.height = kHeight;
    target.pitch = kWidth;
    target.colour = colour.data();
    target.colour_length = kPixels;
    target.depth = depth.data();
    target.depth_length = kPixels;
    target.fog_colour = {40, 50, 60, 0};
  }
};

// Built once on first use and shared by every benchmark, so each run starts on whatever the
// previous one left in the buffers. This is why fill_rate and triangle_rate clear the depth buffer
// before timing.
Screen& screen() {
  static Screen s;
  return s;
}

// One texture per Texture type, built on first use and kept until exit. The fixed seed 7 gives the
// same texels on every run, and the OR sets the highest bit of every texel. The first call for a
// type pays for the build inside whichever benchmark reaches it first.
template <class Texture>
const Texture& noise_texture() {
  static const auto texture = [] {
    auto t = std::make_unique<Texture>();
    std::mt19937 random(7);
    for (std::uint32_t& texel : t->texels) texel = random() | 0x80000000u;
    return t;
  }();
  return *texture;
}

// The two triangles of a full-screen quad at depth 10 with `step` texels per pixel.
std::array<RasterVertex, 4> screen_quad(float step) {
  auto corner = [step](float x, float y) {
    constexpr float z = 10;
    return RasterVertex{x * z, y * z, z, x * step, y * step, 0.9f, 0.8f, 0.7f, 0.3f};
  };
  // The corners run (0,0), (W,0), (W,H), (0,H), so the triangles 0-1-2 and 0-2-3 drawn by
  // fill_rate cover the whole screen once.
  return {corner(0, 0), corner(kWidth, 0), corner(kWidth, kHeight), corner(0, kHeight)};
}

using Fill = std::function<void(const RasterTarget&, const RasterVertex&, const RasterVertex&,
                                const RasterVertex&, SimdLevel)>;

// Adapts a filler that takes a texture to the common Fill signature by binding the shared noise
// texture of that type on every call. Colour fillers need no adapter and convert to Fill directly.
template <class Texture>
Fill textured(void (*fill)(const RasterTarget&, const RasterVertex&, const RasterVertex&,
                           const RasterVertex&, const Texture&, SimdLevel)) {
  return [fill](const RasterTarget& t, const RasterVertex& a, const RasterVertex& b,
                const RasterVertex& c, SimdLevel simd) { fill(t, a, b, c, noise_texture<Texture>(), simd); };
}

// The name goes into both the registered benchmark name and the summary lookup. When textured is
// true the filler is run at levels 0 and 3; otherwise only at level 0.
struct Filler {
  std::string name;
  Fill fill;
  bool textured;
};

// A fresh list on each call. main calls it once to register and once to print, and this order is
// also the order of the table's rows.
std::vector<Filler> fillers() {
  return {
      {"tex128_opaque", textured(fill_triangle_tex128_opaque), true},
      {"tex64_opaque", textured(fill_triangle_tex64_opaque), true},
      {"tex256_opaque", textured(fill_triangle_tex256_opaque), true},
      {"tex128_blend", textured(fill_triangle_tex128_blend), true},
      {"tex128_blend_nodepth", textured(fill_triangle_tex128_blend_nodepth), true},
      {"colour_opaque", fill_triangle_colour_opaque, false},
      {"colour_add", fill_triangle_colour_add, false},
      {"tex128_blend_depth_overwrite", textured(fill_triangle_tex128_blend_depth_overwrite), true},
      {"tex128_opaque_depth_overwrite", textured(fill_triangle_tex128_opaque_depth_overwrite), true},
      {"perspective_tex128_opaque", textured(fill_triangle_perspective_tex128_opaque), true},
      {"perspective_tex64_opaque", textured(fill_triangle_perspective_tex64_opaque), true},
      {"perspective_tex256_opaque", textured(fill_triangle_perspective_tex256_opaque), true},
      {"perspective_tex128_blend", textured(fill_triangle_perspective_tex128_blend), true},
      {"perspective_tex128_blend_nodepth", textured(fill_triangle_perspective_tex128_blend_nodepth), true},
      {"perspective_colour_opaque", fill_triangle_perspective_colour_opaque, false},
      {"perspective_colour_add", fill_triangle_perspective_colour_add, false},
  };
}

// Every level other than avx2 is named "scalar". These strings must match the literals the summary
// uses to look up rates.
const char* simd_name(SimdLevel simd) { return simd == SimdLevel::avx2 ? "avx2" : "scalar"; }

// Each iteration clears 4 bytes of colour and 4 bytes of depth per pixel, hence the factor of 8:
// 2,073,600 × 8 = 16,588,800 bytes. ClobberMemory keeps the stores from being optimised away.
void memset_bandwidth(benchmark::State& state) {
  Screen& s = screen();
  for (auto _ : state) {
    std::memset(s.colour.data(), 0, kPixels * sizeof(std::uint32_t));
    std::memset(s.depth.data(), 0, kPixels * sizeof(float));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kPixels * 8));
}

// Depth is cleared once, before timing, not on each iteration, so later iterations draw over the
// depth values the earlier ones wrote. At level 0 the step is 1.5 texels per pixel; at level 3 it
// is 1.5 × 8 = 12.
void fill_rate(benchmark::State& state, const Fill& fill, int level, SimdLevel simd) {
  Screen& s = screen();
  std::fill(s.depth.begin(), s.depth.end(), 0.0f);
  // 1.5 · 2^level texels per pixel: well inside the level's range of steps.
  const auto q = screen_quad(1.5f * static_cast<float>(1 << level));
  for (auto _ : state) {
    fill(s.target, q[0], q[1], q[2], simd);
    fill(s.target, q[0], q[2], q[3], simd);
    benchmark::ClobberMemory();
  }
  // The two triangles cover each pixel once, so every iteration counts as kPixels items.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}

// Right triangles of `area` pixels tiled over the screen, drawn through the set-up.
void triangle_rate(benchmark::State& state, int area) {
  Screen& s = screen();
  std::fill(s.depth.begin(), s.depth.end(), 0.0f);
  // A right triangle with two legs of length L has area L²/2, so L = √(2·area). For example, 64
  // pixels gives L ≈ 11.31.
  const float leg = std::sqrt(2.0f * static_cast<float>(area));
  std::vector<std::array<RasterVertex, 3>> triangles;
  std::mt19937 random(1);
  std::uniform_real_distribution<float> jitter(0.0f, 1.0f);
  // Triangles are laid on a grid of L×L cells, one per cell, up to 20,000. At 256 pixels, L ≈
  // 22.63 gives 84 × 47 = 3,948 triangles over the whole screen. At 4 pixels, L ≈ 2.83 gives about
  // 678 per row, so the cap is reached after about 30 rows.
  for (float y = 0; y + leg < kHeight && triangles.size() < 20000; y += leg) {
    for (float x = 0; x + leg < kWidth && triangles.size() < 20000; x += leg) {
      auto vertex = [&](float vx, float vy) {
        constexpr float z = 10;
        return RasterVertex{vx * z, vy * z, z, vx, vy, 1, 1, 1, 0};
      };
      // Each origin is shifted by up to half a pixel, so the triangles start at different
      // sub-pixel positions. The fixed seed 1 repeats the same shifts on every run.
      const float ox = x + jitter(random) * 0.5f, oy = y + jitter(random) * 0.5f;
      triangles.push_back({vertex(ox, oy), vertex(ox + leg, oy), vertex(ox, oy + leg)});
    }
  }
  const MipTexture128& texture = noise_texture<MipTexture128>();
  for (auto _ : state) {
    for (const auto& t : triangles) draw_triangle_tex128_opaque(s.target, t[0], t[1], t[2], texture);
    benchmark::ClobberMemory();
  }
  // Items are triangles, so the rate is in triangles per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * triangles.size()));
}

// 4,096 vertices at fixed-seed random positions within ±2000 on each axis, and 0, 4 or 16 lights.
// Each iteration runs the three stages in order, transform, lighting and fog, and counts one item
// per vertex.
void vertex_rate(benchmark::State& state, int light_count, SimdLevel simd) {
  constexpr std::size_t kCount = 4096;
  std::mt19937 random(2);
  std::uniform_real_distribution<float> position(-2000.0f, 2000.0f);
  std::vector<SceneVertex> vertices(kCount);
  for (SceneVertex& v : vertices) {
    v.x = position(random);
    v.y = position(random);
    v.z = position(random);
    v.light_red = static_cast<std::uint8_t>(random());
  }
  // With a light count of 0 the vector is empty, and that case times lighting with no point
  // lights.
  std::vector<PointLight> lights(light_count);
  for (PointLight& light : lights) {
    light.position = {position(random), position(random), position(random)};
    light.power = 200000;
    light.colour = {0.5f, 0.4f, 0.3f};
  }
  ViewMatrix matrix;
  matrix.columns = {{{1, 0, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 0}, {5, 6, 7, 0}}};
  std::vector<ViewPoint> points(kCount);
  std::vector<VertexColour> colours(kCount);
  const LightTransform transform{{0.1f, 0.1f, 0.1f}, {1, 1, 1}};
  for (auto _ : state) {
    transform_positions_to_view(vertices, points, matrix, simd);
    light_vertices(vertices, colours, transform, lights, simd);
    apply_vertex_distance_fog(vertices, colours, Vec3{1, 2, 3}, simd);
    benchmark::DoNotOptimize(colours.data());
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kCount));
}

// Every cell mask is set to all ones, and each iteration is counted as a full screen of pixels.
void sky_rate(benchmark::State& state, SimdLevel simd) {
  Screen& s = screen();
  SkyCellMask mask = make_sky_cell_mask(s.target);
  mask.masks.fill(0xFFFF);
  SkyDirectionBasis basis;
  // Across the 1920 columns, x moves from −1 to −1 + 1920/960 = 1. Down the 1080 rows, z moves
  // from −0.56 to about 0.565, while y stays at 1.
  basis.column_step = {1.0f / 960, 0, 0};
  basis.row_step = {0, 0, 1.0f / 960};
  basis.origin = {-1, 1, -0.56f};
  const SkyColours colours{{0.8f, 0.7f, 0.6f}, {1.2f, 1.1f, 1.0f}};
  float time = 0;
  for (auto _ : state) {
    draw_sky_two_layers(mask, noise_texture<MipTexture128>(), noise_texture<MipTexture128>(),
                        colours, basis, time, simd);
    // Time advances on each iteration, so no two timed frames see the same sky. Both layers sample
    // the same noise texture.
    time += 0.001f;
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPixels));
}

// Keeps each run's rate for the summary.
class CollectingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      for (const char* counter : {"items_per_second", "bytes_per_second"}) {
        const auto found = run.counters.find(counter);
        // The benchmarks here take no arguments, so benchmark_name() is exactly the registered
        // name that main looks up.
        if (found != run.counters.end()) rates[run.benchmark_name()] = found->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace
}  // namespace vb

int main(int argc, char** argv) {
  using namespace vb;
  // Scalar is always measured. AVX2 is measured only when best_simd_level reports it.
  const SimdLevel best = best_simd_level();
  std::vector<SimdLevel> levels = {SimdLevel::scalar};
  if (best == SimdLevel::avx2) levels.push_back(SimdLevel::avx2);

  benchmark::RegisterBenchmark("memset/colour+depth", memset_bandwidth);
  for (const Filler& filler : fillers()) {
    // Textured fillers run at levels 0 and 3, and colour fillers only at level 0. The level-3
    // cells of colour rows therefore stay empty in the table.
    for (const int level : filler.textured ? std::vector<int>{0, 3} : std::vector<int>{0}) {
      for (const SimdLevel simd : levels) {
        benchmark::RegisterBenchmark(
            ("fill/" + filler.name + "/level" + std::to_string(level) + "/" + simd_name(simd)).c_str(),
            [fill = filler.fill, level, simd](benchmark::State& state) { fill_rate(state, fill, level, simd); });
      }
    }
  }
  for (const int area : {4, 16, 64, 256}) {
    benchmark::RegisterBenchmark(("triangles/" + std::to_string(area) + "px").c_str(),
                                 [area](benchmark::State& state) { triangle_rate(state, area); });
  }
  for (const int lights : {0, 4, 16}) {
    for (const SimdLevel simd : levels) {
      benchmark::RegisterBenchmark(
          ("vertices/" + std::to_string(lights) + "lights/" + simd_name(simd)).c_str(),
          [lights, simd](benchmark::State& state) { vertex_rate(state, lights, simd); });
    }
  }
  for (const SimdLevel simd : levels) {
    benchmark::RegisterBenchmark((std::string("sky/two_layers/") + simd_name(simd)).c_str(),
                                 [simd](benchmark::State& state) { sky_rate(state, simd); });
  }

  benchmark::Initialize(&argc, argv);
  CollectingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // A benchmark that was filtered out or errored has no entry and reads as 0.
  auto rate = [&](const std::string& name) {
    const auto found = reporter.rates.find(name);
    return found == reporter.rates.end() ? 0.0 : found->second;
  };
  std::printf("\nSoftware rasterizer, one thread, %ux%u; load average %s\n", kWidth, kHeight,
              load_average().c_str());
  const double memset_rate = rate("memset/colour+depth");
  std::printf("memset of colour+depth: %.2f GB/s\n\n", memset_rate / 1e9);
  std::printf("%-34s %12s %12s %12s %12s\n", "fill rate (Mpixels/s)", "L0 scalar", "L0 avx2",
              "L3 scalar", "L3 avx2");
  for (const Filler& filler : fillers()) {
    std::printf("%-34s", filler.name.c_str());
    for (const int level : {0, 3}) {
      for (const char* simd : {"scalar", "avx2"}) {
        const double r = rate("fill/" + filler.name + "/level" + std::to_string(level) + "/" + simd);
        // A rate of 0 prints as "-". The other rows below print 0.0 instead.
        if (r > 0) {
          std::printf(" %12.1f", r / 1e6);
        } else {
          std::printf(" %12s", "-");
        }
      }
    }
    std::printf("\n");
  }
  std::printf("\n%-34s", "triangles per second (millions)");
  for (const int area : {4, 16, 64, 256}) std::printf("  %dpx %.2f", area, rate("triangles/" + std::to_string(area) + "px") / 1e6);
  std::printf("\n%-34s %12s %12s\n", "vertices per second (millions)", "scalar", "avx2");
  for (const int lights : {0, 4, 16}) {
    std::printf("%-34s %12.1f %12.1f\n", (std::to_string(lights) + " lights").c_str(),
                rate("vertices/" + std::to_string(lights) + "lights/scalar") / 1e6,
                rate("vertices/" + std::to_string(lights) + "lights/avx2") / 1e6);
  }
  std::printf("%-34s %12.1f %12.1f\n", "sky, two layers (Mpixels/s)", rate("sky/two_layers/scalar") / 1e6,
              rate("sky/two_layers/avx2") / 1e6);
  // The ratio uses the best SIMD level found at start-up. For example, 1,000 Mpixels/s × 8 bytes =
  // 8 GB/s against a memset bandwidth of 16 GB/s gives 0.50. It is skipped when the memset
  // benchmark did not run.
  const std::string best_fill =
      std::string("fill/tex128_opaque/level0/") + simd_name(best);
  if (memset_rate > 0) {
    std::printf("\nratio (affine tex128_opaque level-0 fill rate x 8 bytes) / memset bandwidth: %.2f (goal 0.5)\n",
                rate(best_fill) * 8.0 / memset_rate);
  }
  return 0;
}
