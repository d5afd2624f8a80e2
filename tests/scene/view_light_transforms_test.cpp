/*
 * Tests for view_light_transforms, which turns the settings and the frame into per-channel scale
 * and add values for the world, models and view models.
 */
#include "scene/view_light_transforms.h"

#include <gtest/gtest.h>

#include <limits>

namespace vb {
namespace {

TEST(ViewLightTransforms, ViewModesFullbrightAndBrightness) {
  Settings settings;
  settings.r_brightness_scale = 1.0f;
  FrameDescription frame;
  frame.view_mode = ViewMode::NightVision;
  ViewLightTransforms t = view_light_transforms(settings, frame);
  // In night vision the world adds 0.3 to green and scales red to 0, and view models scale green
  // by 1.3.
  EXPECT_FLOAT_EQ(t.world.add[1], 0.3f);
  EXPECT_FLOAT_EQ(t.world.scale[0], 0.0f);
  EXPECT_FLOAT_EQ(t.view_models.scale[1], 1.3f);
  frame.view_mode = ViewMode::InfraredVision;
  frame.colour_scale = {2.0f, 1.0f, 1.0f};
  settings.r_brightness_scale = 9.0f;  // clamped to 2.5
  t = view_light_transforms(settings, frame);
  // In infrared, world red is scaled by 1.5 times the clamped brightness times the frame's red
  // colour scale.
  EXPECT_FLOAT_EQ(t.world.scale[0], 1.5f * 2.5f * 2.0f);
  EXPECT_FLOAT_EQ(t.models.add[0], 2.5f * 2.0f);
  EXPECT_FLOAT_EQ(t.models.add[1], 0.4f * 2.5f);
  EXPECT_FLOAT_EQ(t.models.scale[1], 0.0f);
  settings.r_brightness_scale = 0.1f;  // raised to 0.5
  EXPECT_FLOAT_EQ(view_light_transforms(settings, frame).world.scale[0], 1.5f * 0.5f * 2.0f);
  settings.r_brightness_scale = std::numeric_limits<float>::quiet_NaN();  // taken as 2.5
  EXPECT_FLOAT_EQ(view_light_transforms(settings, frame).world.scale[0], 1.5f * 2.5f * 2.0f);
  // Fullbright overrides the view mode: every pair adds 1 and scales by 0.
  settings.r_fullbright = true;
  t = view_light_transforms(settings, frame);
  for (const LightTransform* pair : {&t.world, &t.models, &t.view_models}) {
    EXPECT_EQ(pair->add, (std::array<float, 3>{1, 1, 1}));
    EXPECT_EQ(pair->scale, (std::array<float, 3>{0, 0, 0}));
  }
}

}  // namespace
}  // namespace vb
