/*
 * Table test of gl_anisotropy_limit feeding applied_texture_anisotropy: the renderer string, the
 * driver's offer and its reported maximum give a limit, and the setting is applied within it. The
 * rows show the setting capped by the maximum rounded down (2.5 gives 2), and 1 for a zero
 * setting, a maximum of 1 or less, NaN, no offer, or llvmpipe; an empty renderer string is treated
 * like hardware.
 */
#include "opengl/gl_anisotropy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string_view>

namespace vb {
namespace {

constexpr std::string_view kLlvmpipe = "llvmpipe (LLVM 15.0.6, 256 bits)";
constexpr std::string_view kRadeon = "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)";

TEST(TextureAnisotropy, TheSettingWithinWhatTheDriverOffersAndNoneOnLlvmpipe) {
  struct Case {
    std::string_view renderer;
    bool offered;
    float driver_max;
    std::uint32_t setting;
    std::uint32_t applied;
  };
  const Case cases[] = {
      {kLlvmpipe, true, 16.0f, 8, 1},
      {kLlvmpipe, true, 16.0f, 16, 1},
      {kRadeon, true, 16.0f, 8, 8},
      {kRadeon, true, 16.0f, 16, 16},
      {kRadeon, true, 16.0f, 40, 16},  // a settings file may hold more than the menu offers
      {kRadeon, true, 4.0f, 8, 4},
      {kRadeon, true, 2.5f, 8, 2},
      {kRadeon, true, 64.0f, 40, 40},
      {kRadeon, true, 16.0f, 1, 1},
      {kRadeon, true, 16.0f, 0, 1},
      {kRadeon, false, 16.0f, 8, 1},
      {kRadeon, true, 1.0f, 8, 1},
      {kRadeon, true, 0.0f, 8, 1},
      {kRadeon, true, std::nanf(""), 8, 1},
      {"", true, 16.0f, 8, 8},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(applied_texture_anisotropy(c.setting, gl_anisotropy_limit(c.renderer, c.offered, c.driver_max)),
              c.applied)
        << c.renderer << " offered " << c.offered << " max " << c.driver_max << " setting " << c.setting;
  }
}

}  // namespace
}  // namespace vb
