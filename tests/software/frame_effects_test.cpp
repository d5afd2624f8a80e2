#include "software/frame_effects.h"

#include <gtest/gtest.h>

#include "effects_hall.h"
#include "pass_harness.h"
#include "render_support.h"
#include "software/screen_split.h"

// The frame's decals and effects built once and drawn by every rectangle give the pictures and
// counts of passes that each build their own, however the screen is split.
namespace vb {
namespace {

constexpr std::uint32_t kWidth = 320;
constexpr std::uint32_t kHeight = 200;

// One rectangle of the screen drawn as a worker draws it, from the frame's effects or not.
test::DrawnPicture draw_rectangle(test::LoadedSoftwareMap& map, const FrameDescription& frame, const Settings& settings,
                            const ScreenRect& rect, const FrameEffects* effects) {
  test::DrawnPicture picture;
  picture.width = rect.width;
  picture.height = rect.height;
  picture.pixels.assign(std::size_t{rect.width} * rect.height, 0);
  RenderThreadScratch scratch;
  VisibilityPair visibility{init_cluster_visibility(map.data->room_cluster_bsp),
                            init_cluster_visibility(map.data->room_cluster_bsp)};
  const WorldFrameInputs inputs{settings, *map.tables.game_params, map.tables.billboards, map.caustics,
                                *map.texture_set, *map.data,        map.models,           frame,
                                effects};
  const ColourView view{rect.width, rect.height, rect.width, picture.pixels.data(), picture.pixels.size()};
  picture.statistics =
      draw_world_subrect(scratch, inputs, view, SubRectPlacement{rect.x, rect.y, kWidth, kHeight}, visibility);
  return picture;
}

FrameEffects prepared_effects(test::LoadedSoftwareMap& map, const FrameDescription& frame, const Settings& settings) {
  FrameEffects effects;
  const WorldFrameInputs inputs{settings, *map.tables.game_params, map.tables.billboards, map.caustics,
                                *map.texture_set, *map.data,        map.models,           frame};
  prepare_frame_effects(effects, inputs);
  return effects;
}

struct SettingsCase {
  const char* what;
  void (*change)(Settings&);
};

TEST(FrameEffects, RectanglesDrawFromTheFrameWhatTheirPassesBuildThemselves) {
  const SettingsCase settings_cases[] = {
      {"everything on", [](Settings&) {}},
      {"fog off", [](Settings& s) { s.r_fog_enabled = false; }},
      {"mirrors, decals and dynamic lights off",
       [](Settings& s) {
         s.r_mirrors_enabled = false;
         s.r_decals_enabled = false;
         s.r_dynamic_lights_enabled = false;
       }},
      {"rain, snow and water circles off",
       [](Settings& s) {
         s.r_rain_snow_enabled = false;
         s.r_water_circle_decals_enabled = false;
       }},
  };
  // Each walk step once with everything on, a few with one group of settings off; the last has
  // so many particles that the frame's list leaves a pass no room, so every main pass builds
  // its own.
  const struct {
    int step;
    std::size_t settings;
    std::uint32_t particles;
  } frames[] = {{0, 0, 600}, {1, 1, 600}, {2, 2, 600}, {1, 3, 600}, {2, 0, 16200}};
  for (const std::uint32_t precipitation : {test::kHallPrecipitationSnow, test::kHallPrecipitationRain}) {
    test::SoftwareGame game;
    test::add_effects_hall(game, precipitation);
    game.finish();
    test::LoadedSoftwareMap map = test::load_software_map(game, test::effects_hall_frame(0));
    ASSERT_NE(map.data, nullptr);
    for (const auto& f : frames) {
      const FrameDescription frame = test::effects_hall_frame(f.step, f.particles);
      const SettingsCase& c = settings_cases[f.settings];
      Settings settings;
      c.change(settings);
      const FrameEffects effects = prepared_effects(map, frame, settings);
      ASSERT_TRUE(effects.ready);
      EXPECT_FALSE(effects.translucent_order.empty());
      if (settings.r_decals_enabled) {
        EXPECT_FALSE(effects.decal_lists.indices.empty());
      }
      for (const std::uint32_t split : {1u, 3u, 8u}) {
        std::vector<ScreenRect> blocks;
        split_screen_rect(ScreenRect{0, 0, kWidth / 8, kHeight / 8}, split, blocks);
        for (const ScreenRect& b : blocks) {
          const ScreenRect rect{8 * b.x, 8 * b.y, 8 * b.width, 8 * b.height};
          const test::DrawnPicture own = draw_rectangle(map, frame, settings, rect, nullptr);
          const test::DrawnPicture shared = draw_rectangle(map, frame, settings, rect, &effects);
          const std::string where = std::string(c.what) + ", precipitation " + std::to_string(precipitation) +
                                    ", step " + std::to_string(f.step) + ", rectangle at " + std::to_string(rect.x) +
                                    "," + std::to_string(rect.y) + " of " + std::to_string(split);
          ASSERT_EQ(shared.pixels, own.pixels) << where;
          ASSERT_EQ(shared.statistics, own.statistics) << where;
          if (split == 1) {
            EXPECT_GT(own.statistics.visible_semitransparent_triangles, 1000u) << where;
            EXPECT_GT(own.statistics.visible_billboards, 5u) << where;
          }
        }
      }
    }
  }
}

// Where the frame's triangles would pass the vertex limit after the pass's own, the builders
// would stop early: the pass builds its own list then, as it always did.
TEST(FrameEffects, APassWithoutRoomForTheFramesTrianglesBuildsItsOwn) {
  for (const std::size_t own : {0u, 800u}) {
    test::PhaseHarness harness;
    harness.settings.r_decals_enabled = false;
    for (std::uint32_t i = 0; i < 16200; ++i) {
      harness.frame.particles.push_back(ParticleSprite{{static_cast<float>(i % 100), 200, 0}, 2, 1});
    }
    FrameEffects effects;
    prepare_frame_effects(effects, WorldFrameInputs{harness.settings, harness.game_params, {}, {}, harness.material,
                                                    harness.map, harness.models, harness.frame});
    ASSERT_TRUE(effects.ready);
    ASSERT_EQ(effects.translucent_lists.vertices.size(), 64800u);
    harness.effects = &effects;
    MeshLists& lists = harness.scratch.lists.translucent_lists;
    lists.vertices.assign(own, test::light_vertex(0, 100, 0, 1, 2, 3));
    const bool fits = own + 64800 + kLargestEffectAppend <= 65535;
    harness.run([&](detail::PassContext& context) {
      detail::draw_effects(context);
      EXPECT_EQ(context.frame_effects != nullptr, fits) << own;
    });
    EXPECT_EQ(lists.vertices.size(), fits ? own : 65532u) << own;
  }
}

}  // namespace
}  // namespace vb
