#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "raster/polygon_batch.h"
#include "raster/polygon_clip.h"
#include "raster/sky_fill.h"
#include "raster_fixtures.h"
#include "support/png_pictures.h"

// One picture of the whole rasterizer: a fogged tiled floor and a brick wall drawn as polygon
// batches (clipped, split and perspective triangles alike) under a two-layer sky, compared with a
// reviewed golden picture. Run with VB_UPDATE_GOLDEN=1 to rewrite the golden files on purpose.
namespace vb {
namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 240;
constexpr std::uint32_t kClear = 0x00FF00FFu;  // shows any pixel nothing covered

std::string golden_path(const std::string& name) {
  return std::string(VB_RASTER_GOLDEN_DIR) + "/" + name;
}

// The camera 40 units above the floor looking along +y, turned a little to the right; z grows
// downward in world space, forwards in view space.
ViewMatrix camera_matrix() {
  constexpr float kFocal = 160.0f;
  const float yaw = 0.3f;
  const float s = std::sin(yaw), c = std::cos(yaw);
  // view = (f·right + cx·forward, f·down + cy·forward, forward), right = (c, −s, 0) in world x/y,
  // forward = (s, c, 0), down = world z.
  ViewMatrix m;
  const float right[3] = {c, -s, 0};
  const float forward[3] = {s, c, 0};
  const float down[3] = {0, 0, 1};
  for (int axis = 0; axis < 3; ++axis) {
    m.columns[axis] = {kFocal * right[axis] + 160.0f * forward[axis],
                       kFocal * down[axis] + 120.0f * forward[axis], forward[axis], 0};
  }
  // The eye at world (0, 0, −40).
  m.columns[3] = {0, 40.0f * kFocal, 0, 0};
  return m;
}

SceneVertex world_vertex(float x, float y, float z, float u, float v, float layer,
                         std::uint8_t light) {
  return test::light_vertex(x, y, z, light, light, light, u, v, layer);
}

std::vector<MipTexture128> world_textures() {
  std::vector<MipTexture128> textures(2);
  // Texture 0: floor tiles, 32 texels, with grout; texture 1: bricks.
  auto tiles = test::make_texture<MipTexture128>([](std::uint32_t level, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t span = 32u >> level;
    if (span == 0 || x % span == 0 || y % span == 0) return 0xFF202020u;
    return ((x / span + y / span) % 2) ? 0xFF9A8C70u : 0xFF5A6878u;
  });
  auto bricks = test::make_texture<MipTexture128>([](std::uint32_t level, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t h = 16u >> level;
    const std::uint32_t w = 32u >> level;
    if (h == 0 || w == 0) return 0xFF604030u;
    const std::uint32_t row = y / h;
    const std::uint32_t shifted = x + (row % 2) * (w / 2);
    if (y % h == 0 || shifted % w == 0) return 0xFFC0C0B0u;
    return 0xFF3040A0u + ((row * 7 + shifted / w * 13) % 5) * 0x00080808u;
  });
  textures[0] = *tiles;
  textures[1] = *bricks;
  return textures;
}

void draw_sky(const RasterTarget& target, const ViewMatrix& matrix, const ClipPlanes& planes) {
  static const auto clouds = test::make_texture<MipTexture128>([](std::uint32_t, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t v = 120 + static_cast<std::uint32_t>(40 * std::sin(x * 0.098f) * std::cos(y * 0.147f));
    return v | v << 8 | (v / 2 + 60) << 16;
  });
  static const auto haze = test::make_texture<MipTexture128>([](std::uint32_t, std::uint32_t x, std::uint32_t y) {
    const std::uint32_t v = 25 + static_cast<std::uint32_t>(20 * std::sin((x + 2 * y) * 0.049f));
    return v | v << 8 | v << 16;
  });
  SkyCellMask mask = make_sky_cell_mask(target);
  // The sky polygon: a quad far above, stored counter-clockwise as seen from below.
  const Vec3 corners[4] = {{-300000, -2000, -600}, {-300000, 300000, -600},
                           {300000, 300000, -600}, {300000, -2000, -600}};
  PointClipScratch scratch;
  for (int i = 0; i < 4; ++i) {
    scratch.first[i] = transform_point_to_view(matrix, corners[i][0], corners[i][1], corners[i][2]);
  }
  const std::uint64_t count = clip_point_polygon_5_planes(planes, scratch);
  ASSERT_GE(count, 3u);
  auto screen = [&](std::uint64_t i) {
    const ViewPoint& p = scratch.second[i];
    return SkyScreenPoint{p.x / p.z, p.y / p.z};
  };
  for (std::uint64_t j = 2; j < count; ++j) mark_sky_cells(mask, screen(0), screen(j), screen(j - 1));
  // Rays through the pixels: the inverse of the camera's rotation and focal length.
  const float yaw = 0.3f;
  const float s = std::sin(yaw), c = std::cos(yaw);
  SkyDirectionBasis basis;
  basis.column_step = {c / 160.0f, -s / 160.0f, 0};
  basis.row_step = {0, 0, 1.0f / 160.0f};
  for (int k = 0; k < 3; ++k) {
    const float right[3] = {c, -s, 0};
    const float forward[3] = {s, c, 0};
    const float down[3] = {0, 0, 1};
    basis.origin[k] = forward[k] - right[k] - 0.75f * down[k];
  }
  const SkyColours colours{{0.9f, 0.7f, 0.5f}, {1.3f, 1.1f, 0.9f}};
  draw_sky_two_layers(mask, *clouds, *haze, colours, basis, 12.3f / 128.0f);
}

struct Picture {
  std::vector<std::uint8_t> rgb;       // kWidth × kHeight × 3
  std::vector<std::uint8_t> coverage;  // 0 nothing, 127 sky, 255 world geometry
};

Picture render(SimdLevel simd) {
  test::TestTarget target(kWidth, kHeight, kClear);
  target.target.fog_colour = {150, 140, 130, 0};
  const ViewMatrix matrix = camera_matrix();
  const ClipPlanes planes = view_clip_planes(kWidth, kHeight);
  draw_sky(target.target, matrix, planes);

  const auto textures = world_textures();
  std::vector<SceneVertex> vertices;
  std::vector<std::uint16_t> indices;
  auto quad = [&](const SceneVertex& a, const SceneVertex& b, const SceneVertex& c,
                  const SceneVertex& d) {
    const auto base = static_cast<std::uint16_t>(vertices.size());
    for (const SceneVertex* v : {&a, &b, &c, &d}) vertices.push_back(*v);
    for (const std::uint16_t k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
  };
  // The floor (z = 0, below the eye), in 9 × 4 tiles of 400 units reaching behind the camera.
  for (int j = -1; j < 3; ++j) {
    for (int i = -3; i < 6; ++i) {
      const float x0 = i * 400.0f, y0 = j * 400.0f, x1 = x0 + 400, y1 = y0 + 400;
      const std::uint8_t light = static_cast<std::uint8_t>(150 + 25 * ((i + j + 4) % 4));
      quad(world_vertex(x0, y0, 0, x0 * 0.5f, y0 * 0.5f, 0, light),
           world_vertex(x0, y1, 0, x0 * 0.5f, y1 * 0.5f, 0, light),
           world_vertex(x1, y1, 0, x1 * 0.5f, y1 * 0.5f, 0, light),
           world_vertex(x1, y0, 0, x1 * 0.5f, y0 * 0.5f, 0, light));
    }
  }
  // The far floor, up to where the fog has swallowed it (big triangles: perspective fill).
  quad(world_vertex(-30000, 1200, 0, -15000, 600, 0, 170),
       world_vertex(-30000, 30000, 0, -15000, 15000, 0, 170),
       world_vertex(30000, 30000, 0, 15000, 15000, 0, 170),
       world_vertex(30000, 1200, 0, 15000, 600, 0, 170));
  // A wall across the view at y = 700, from x = −900 to 150, 300 units high.
  quad(world_vertex(-900, 700, -300, 0, 0, 1, 230), world_vertex(150, 700, -300, 1050, 0, 1, 230),
       world_vertex(150, 700, 0, 1050, 300, 1, 120), world_vertex(-900, 700, 0, 0, 300, 1, 120));
  // A wall on the right receding from y = 250 to 3000, facing the camera's side.
  quad(world_vertex(420, 250, 0, 0, 300, 1, 110), world_vertex(420, 3000, 0, 2750, 300, 1, 110),
       world_vertex(420, 3000, -200, 2750, 100, 1, 240), world_vertex(420, 250, -200, 0, 100, 1, 240));
  PolygonBatch batch;
  batch.camera = Vec3{0, 0, -40};
  batch.matrix = matrix;
  batch.planes = planes;
  batch.textures = textures;
  batch.vertices = vertices;
  batch.indices = indices;
  batch.light_transform = LightTransform{{0.05f, 0.05f, 0.05f}, {1.2f, 1.2f, 1.2f}};
  const PointLight lamp{{-200, 500, -150}, 60000, 0, {0.6f, 0.5f, 0.2f}};
  batch.lights = std::span(&lamp, 1);
  BatchScratch scratch;
  draw_polygon_batch_tex128_opaque(target.target, batch, scratch, simd);

  Picture picture;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    for (std::uint32_t x = 0; x < kWidth; ++x) {
      const std::uint32_t pixel = target.pixel(x, y);
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 16));
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel >> 8));
      picture.rgb.push_back(static_cast<std::uint8_t>(pixel));
      const bool geometry = target.depth(x, y) > 0;
      picture.coverage.push_back(geometry ? 255 : pixel == kClear ? 0 : 127);
    }
  }
  EXPECT_TRUE(target.canaries_intact());
  return picture;
}

std::string netpbm(const char* magic, const std::vector<std::uint8_t>& data) {
  return std::string(magic) + "\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) +
         "\n255\n" + std::string(data.begin(), data.end());
}

// The pixel bytes of a PNG, decoded by ImageMagick into `format` (ppm or pgm).
std::vector<std::uint8_t> read_png(const std::string& path, const std::string& format,
                                   std::size_t channels) {
  const std::string bytes = test::read_png_as(path, format);
  const std::size_t size = std::size_t{kWidth} * kHeight * channels;
  if (bytes.size() < size) return {};
  return std::vector<std::uint8_t>(bytes.end() - static_cast<std::ptrdiff_t>(size), bytes.end());
}

TEST(GoldenPicture, FloorWallAndSkyMatchTheReviewedPicture) {
  const Picture picture = render(best_simd_level());
  const std::string colour_path = golden_path("floor_wall_sky.png");
  const std::string coverage_path = golden_path("floor_wall_sky_coverage.png");
  const char* update = std::getenv("VB_UPDATE_GOLDEN");
  if (update != nullptr && std::string(update) == "1") {
    ASSERT_TRUE(test::write_png(colour_path, netpbm("P6", picture.rgb))) << colour_path;
    ASSERT_TRUE(test::write_png(coverage_path, netpbm("P5", picture.coverage))) << coverage_path;
    GTEST_SKIP() << "golden pictures rewritten: review " << colour_path;
  }
  const auto golden_rgb = read_png(colour_path, "ppm", 3);
  const auto golden_coverage = read_png(coverage_path, "pgm", 1);
  ASSERT_EQ(golden_rgb.size(), picture.rgb.size()) << "cannot read " << colour_path;
  ASSERT_EQ(golden_coverage.size(), picture.coverage.size()) << "cannot read " << coverage_path;
  EXPECT_EQ(picture.coverage, golden_coverage);
  int off = 0;
  for (std::size_t i = 0; i < picture.rgb.size(); ++i) {
    if (std::abs(int{picture.rgb[i]} - int{golden_rgb[i]}) > 1) ++off;
  }
  EXPECT_EQ(off, 0) << "channels differing by more than 1";
  // Both instruction sets draw the same picture.
  const Picture plain = render(SimdLevel::scalar);
  EXPECT_EQ(plain.rgb, picture.rgb);
  EXPECT_EQ(plain.coverage, picture.coverage);
}

}  // namespace
}  // namespace vb
