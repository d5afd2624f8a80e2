#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "common/f32_math.h"
#include "data/billboards_description.h"
#include "data/game_resources.h"
#include "demo_game.h"
#include "demo_run.h"
#include "demo_tables.h"
#include "game_files/map_files_writer.h"
#include "game_files/temp_dir.h"
#include "level_start/level_start.h"
#include "level_start/level_start_audio.h"
#include "scene/frame_builder.h"
#include "scene/rain_snow.h"
#include "scene/texture_set_pages.h"
#include "software/render_support.h"
#include "support/capture_output.h"
#include "support/game_filesystem_setup.h"
#include "world/world_tick.h"

namespace vb {
namespace {

// The demo with a game started on its first map, as the main loop starts it, and its tables
// read by the game's own readers.
class DemoEffects : public ::testing::Test {
 protected:
  DemoEffects() {
    test::CapturedStdout quiet;
    written_ = demo::write_demo_game(directory_.path());
    files_ = std::make_shared<GameFilesystem>(test::open_quiet_filesystem(directory_.path()));
    session_.settings = std::make_shared<SharedSettings>();
    session_.log = log_;
    session_.loader = create_game_data_loader(files_, log_);
    session_.resources = load_game_resources(*session_.loader);
  }

  void start_first_map() {
    test::CapturedStdout quiet;
    SilentLevelStartAudio audio;
    go_to_map(session_, session_.resources.game_params->start_map, 1, nullptr, audio);
    ASSERT_TRUE(session_.game_active());
    for (int t = 0; t < 10; ++t) {  // settle on the floor
      world_tick(session_.resources, *session_.level, PlayerCommand{}, *session_.current_world,
                 session_.navigation.route_search);
    }
  }

  std::vector<BillboardDescription> billboards() {
    const IoResult<Bytes> text = read_resource(*files_, copy_upper_file_name("BLIKI.STD"), kMaxTextResourceSize);
    if (!text) return {};
    return parse_billboards_description(std::string_view(reinterpret_cast<const char*>(text->data()), text->size()));
  }

  // The set's pages as both renderers take them: read, checked and given their alpha.
  std::map<std::uint32_t, BmpImage> texture_pages() {
    std::map<std::uint32_t, BmpImage> pages;
    const MaterialBlock* set = session_.resources.material_table->find_block(demo::kTextureSet);
    if (set == nullptr) return pages;
    read_texture_set_pages(*files_, *log_, *set, [&](std::uint32_t p, const BmpImage& page) { pages.emplace(p, page); });
    return pages;
  }

  test::LoadedSoftwareMap load_map(const FrameDescription& frame) {
    test::CapturedStdout quiet;
    return test::load_software_map(*session_.loader, *log_, frame);
  }

  std::vector<std::string> complaints() const { return test::complaint_lines(*log_); }

  test::TempDir directory_;
  bool written_ = false;
  std::shared_ptr<GameFilesystem> files_;
  std::shared_ptr<ConsoleLog> log_ = std::make_shared<ConsoleLog>();
  GameSession session_;
};

struct PageRect {
  std::uint32_t x0, y0, x1, y1;  // pixels from the page's top left corner, x1 and y1 exclusive
};

// The share of a rectangle's pixels that change what lies behind them under the renderers'
// blend (premultiplied alpha: the colour is added, the background kept by 1 - alpha).
double ink_share(const BmpImage& page, const PageRect& r) {
  std::uint32_t inked = 0;
  for (std::uint32_t y = r.y0; y < r.y1; ++y) {
    for (std::uint32_t x = r.x0; x < r.x1; ++x) {
      const std::uint8_t* p = page.pixels.data() + (std::size_t{page.height - 1 - y} * page.width + x) * 4;
      if (std::max({p[0], p[1], p[2], p[3]}) >= 16) ++inked;
    }
  }
  return static_cast<double>(inked) / static_cast<double>((r.x1 - r.x0) * (r.y1 - r.y0));
}

// Every billboard's rectangle lies inside one 128 x 128 quarter of a page the set holds (the
// renderers take its texture coordinates within the quarter that holds its top left corner),
// and shows something there once the page has its alpha.
TEST_F(DemoEffects, EveryBillboardShowsAPictureInsideOneQuarterOfItsPage) {
  ASSERT_TRUE(written_);
  const std::vector<BillboardDescription> described = billboards();
  ASSERT_EQ(described.size(), 232u);
  const std::map<std::uint32_t, BmpImage> pages = texture_pages();
  EXPECT_THAT(complaints(), ::testing::IsEmpty());
  for (std::uint32_t n = 0; n < described.size(); ++n) {
    SCOPED_TRACE(n);
    const std::array<std::uint32_t, 8>& v = described[n].values;
    EXPECT_GT(v[0], 0u);
    EXPECT_GT(v[1], 0u);
    ASSERT_TRUE(v[7] == 997 || v[7] == 998) << v[7];
    const std::uint32_t page = v[7] == 997 ? 30 : 31;  // the layers 120 + quarter and 124 + quarter
    const PageRect r{v[2], v[3], v[4], v[5]};
    ASSERT_LT(r.x0, r.x1);
    ASSERT_LT(r.y0, r.y1);
    ASSERT_LE(r.x1, 256u);
    ASSERT_LE(r.y1, 256u);
    EXPECT_EQ(r.x0 / 128, (r.x1 - 1) / 128);
    EXPECT_EQ(r.y0 / 128, (r.y1 - 1) / 128);
    const auto found = pages.find(page);
    ASSERT_NE(found, pages.end()) << "page " << page;
    EXPECT_GE(ink_share(found->second, r), 0.05);
  }
  // Pictures the renderers take by place: the snow flake (texels 0..15 x 32..47 of texture 124),
  // the single sky picture (the whole of texture 125) and the stars (billboard 214, within
  // texture 124).
  const auto glow = pages.find(31);
  ASSERT_NE(glow, pages.end());
  EXPECT_GE(ink_share(glow->second, PageRect{0, 32, 16, 48}), 0.2);
  EXPECT_GE(ink_share(glow->second, PageRect{128, 0, 256, 128}), 0.2);
  EXPECT_LE(described[214].values[4], 128u);
  EXPECT_LE(described[214].values[5], 128u);
}

// The animations step through pictures of their own, frame after frame.
TEST_F(DemoEffects, AnimatedEffectsChangeTheirPictureEveryFrame) {
  ASSERT_TRUE(written_);
  const std::vector<BillboardDescription> described = billboards();
  ASSERT_EQ(described.size(), 232u);
  struct Animation {
    const char* name;
    std::uint32_t first, frames;
  };
  for (const Animation& a : {Animation{"impact dust", 22, 16}, Animation{"burning", 71, 24}, Animation{"short flame", 97, 16},
                             Animation{"long flame", 113, 24}, Animation{"blood drop", 139, 4},
                             Animation{"smoke trail", 165, 8}, Animation{"explosion", 173, 16},
                             Animation{"fiery trail", 215, 16}}) {
    SCOPED_TRACE(a.name);
    for (std::uint32_t k = a.first; k + 1 < a.first + a.frames; ++k) {
      const auto rect = [&](std::uint32_t n) {
        const auto& v = described[n].values;
        return std::array<std::uint32_t, 5>{v[2], v[3], v[4], v[5], v[7]};
      };
      EXPECT_NE(rect(k), rect(k + 1)) << k;
    }
  }
}

// Decals and water rings come from the blocks the renderers cut out of page 32: in a set of 35
// pages, textures 153..155 (bullet hole, blood, footprint) hold an opaque mark on a clear
// ground, and texture 151 (the ring) adds light without covering anything.
TEST_F(DemoEffects, DecalsAndWaterRingsFindTheirTextures) {
  ASSERT_TRUE(written_);
  FrameDescription frame;
  frame.map_number = 1;
  test::LoadedSoftwareMap map = load_map(frame);
  ASSERT_TRUE(map.data);
  EXPECT_THAT(complaints(), ::testing::IsEmpty());
  ASSERT_GT(map.data->texture_count, 155u);
  const auto level0 = [&](std::uint32_t texture) {
    const auto& texels = map.data->map_textures[texture].texels;
    return std::vector<std::uint32_t>(texels.begin(), texels.begin() + 128 * 128);
  };
  for (const std::uint32_t decal : {153u, 154u, 155u}) {
    SCOPED_TRACE(decal);
    const std::vector<std::uint32_t> texels = level0(decal);
    const auto opaque = std::count_if(texels.begin(), texels.end(), [](std::uint32_t t) { return (t >> 24) == 255; });
    EXPECT_GT(opaque, 128 * 128 / 25);
    EXPECT_LT(opaque, 128 * 128 * 3 / 4);
    // A decal covers u, v 0..0.5 of its texture: one 64 x 64 block, clear at its corners.
    for (const std::uint32_t corner : {0u, 63u, 63u * 128u, 63u * 128u + 63u}) EXPECT_EQ(texels[corner] >> 24, 0u) << corner;
  }
  const std::vector<std::uint32_t> ring = level0(151);
  EXPECT_TRUE(std::all_of(ring.begin(), ring.end(), [](std::uint32_t t) { return (t >> 24) == 0; }));
  const auto lit = std::count_if(ring.begin(), ring.end(), [](std::uint32_t t) { return (t & 0xFFu) >= 32; });
  EXPECT_GT(lit, 128 * 128 / 25);
}

// The picture of a frame of the demo's first map, drawn by the software world renderer, with
// and without some of what the frame holds; what differs is reported where it lies.
struct Difference {
  std::uint32_t changed = 0;
  std::uint32_t darkened = 0;  // pixels with a channel darker than without
  double centre_x = 0, centre_y = 0;
};

Difference compare(const test::DrawnPicture& with, const test::DrawnPicture& without) {
  Difference d;
  for (std::uint32_t y = 0; y < with.height; ++y) {
    for (std::uint32_t x = 0; x < with.width; ++x) {
      const std::uint32_t a = with.pixels[y * with.width + x], b = without.pixels[y * with.width + x];
      if ((a & 0xFFFFFFu) == (b & 0xFFFFFFu)) continue;
      ++d.changed;
      d.centre_x += x;
      d.centre_y += y;
      for (int shift = 0; shift < 24; shift += 8) {
        if (((a >> shift) & 0xFFu) < ((b >> shift) & 0xFFu)) {
          ++d.darkened;
          break;
        }
      }
    }
  }
  if (d.changed > 0) {
    d.centre_x /= d.changed;
    d.centre_y /= d.changed;
  }
  return d;
}

constexpr std::uint32_t kWidth = 160;
constexpr std::uint32_t kHeight = 120;

// The point `distance` units ahead of the frame's camera.
Vec3 ahead(const FrameDescription& frame, float distance) {
  const float p = frame.camera_pitch, yaw = frame.camera_yaw;
  const Vec3 direction{-f32_cos(p) * f32_sin(yaw), f32_cos(p) * f32_cos(yaw), f32_sin(p)};
  return vector_math::add(frame.camera_position, vector_math::scale(direction, distance));
}

// The billboard numbers of the sprites of `frame` that `before` does not have.
std::vector<std::uint8_t> added_sprites(const FrameDescription& frame, const FrameDescription& before) {
  std::multiset<std::uint8_t> earlier;
  for (const SpriteInstance& sprite : before.sprites) earlier.insert(sprite.sprite);
  std::vector<std::uint8_t> added;
  for (const SpriteInstance& sprite : frame.sprites) {
    const auto found = earlier.find(sprite.sprite);
    if (found != earlier.end()) {
      earlier.erase(found);
    } else {
      added.push_back(sprite.sprite);
    }
  }
  return added;
}

// An effect of the world in front of the player: the frame lists its sprites, and the software
// renderer adds them to the picture around the middle of the screen.
TEST_F(DemoEffects, EffectsInFrontOfThePlayerAreDrawnWhereTheyAre) {
  ASSERT_TRUE(written_);
  start_first_map();
  const WorldState start = *session_.current_world;
  const FrameDescription plain = prepare_frame_view(session_);  // the map's own lights may have sprites
  test::LoadedSoftwareMap map = load_map(plain);
  ASSERT_TRUE(map.data);
  EXPECT_THAT(complaints(), ::testing::IsEmpty());
  const Settings settings;
  const test::DrawnPicture background = test::draw_picture(map, plain, settings, kWidth, kHeight);
  const Vec3 at = ahead(plain, 80);

  struct Case {
    const char* name;
    std::function<void(WorldState&)> add;
    std::uint8_t sprite;         // the billboard the frame shows
    std::uint32_t least_changed;  // pixels
  };
  const Case cases[] = {
      {"an explosion", [&](WorldState& w) { allocate_pool_slot(w.impact_puffs, ImpactPuff{1, at, 6}); }, 176, 400},
      {"a bullet's dust", [&](WorldState& w) { allocate_pool_slot(w.impact_puffs, ImpactPuff{0, at, 2}); }, 23, 40},
      // A flame is drawn 24 units above where it burns.
      {"burning debris",
       [&](WorldState& w) { allocate_pool_slot(w.debris, Debris{{at[0], at[1], at[2] + 24}, {}, 10, 0}); }, 76, 100},
      {"smoke", [&](WorldState& w) { allocate_pool_slot(w.smoke_puffs, Particle{at, {}, 3}); }, 54, 40},
      {"blood", [&](WorldState& w) { allocate_pool_slot(w.blood_drops, Particle{at, {}, 2}); }, 140, 20},
      {"sparks", [&](WorldState& w) { allocate_pool_slot(w.sparks, Particle{at, {}, 2}); }, 6, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    *session_.current_world = start;
    c.add(*session_.current_world);
    const FrameDescription frame = prepare_frame_view(session_);
    EXPECT_THAT(added_sprites(frame, plain), ::testing::ElementsAre(c.sprite));
    const test::DrawnPicture drawn = test::draw_picture(map, frame, settings, kWidth, kHeight);
    EXPECT_EQ(drawn.statistics.visible_billboards, background.statistics.visible_billboards + 1);
    const Difference d = compare(drawn, background);
    EXPECT_GE(d.changed, c.least_changed);
    EXPECT_EQ(d.darkened, 0u);  // the effects add light
    EXPECT_NEAR(d.centre_x, kWidth / 2.0, 8.0);
    EXPECT_NEAR(d.centre_y, kHeight / 2.0, 8.0);
  }
}

// Rain and snow falling in front of the player: streaks (billboard 213) and flakes (texture
// 124) brighten the picture where they fall.
TEST_F(DemoEffects, RainAndSnowAreDrawn) {
  ASSERT_TRUE(written_);
  start_first_map();
  const FrameDescription frame = prepare_frame_view(session_);
  test::LoadedSoftwareMap map = load_map(frame);
  ASSERT_TRUE(map.data);
  // Paths 400 units long through the space ahead of the player, at every phase.
  const Vec3 at = ahead(frame, 120);
  const Vec3 fall{0.235f, 0.235f, 0.943f};
  std::mt19937 random(34);
  std::uniform_real_distribution<float> spread(-80, 80);
  std::vector<SurfacePoint> paths;
  for (std::uint32_t i = 0; i < 2000; ++i) {
    const Vec3 through{at[0] + spread(random), at[1] + spread(random), at[2] + spread(random) / 2};
    paths.push_back(test::make_surface_point({through[0] - 200 * fall[0], through[1] - 200 * fall[1], through[2] - 200 * fall[2]},
                                             400, i * 7919u % 400u));
  }
  map.data->rain_snow_tree = build_rain_snow_tree(paths);
  for (const std::uint32_t kind : {2u, 1u}) {
    SCOPED_TRACE(kind == 2 ? "rain" : "snow");
    map.data->record.precipitation = kind;
    Settings settings;
    settings.r_rain_snow_enabled = false;
    const test::DrawnPicture dry = test::draw_picture(map, frame, settings, kWidth, kHeight);
    settings.r_rain_snow_enabled = true;
    const test::DrawnPicture wet = test::draw_picture(map, frame, settings, kWidth, kHeight);
    const Difference d = compare(wet, dry);
    EXPECT_GE(d.changed, 100u);
    EXPECT_EQ(d.darkened, 0u);
  }
}

}  // namespace
}  // namespace vb
