#include "demo_effects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "game_files/software_game.h"

namespace vb::demo {
namespace {

constexpr std::uint32_t kPageSide = 256;
constexpr float kPi = 3.14159265f;

struct Rgb {
  float r = 0, g = 0, b = 0;
};

Rgb operator*(const Rgb& c, float k) { return {c.r * k, c.g * k, c.b * k}; }
Rgb operator+(const Rgb& a, const Rgb& b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Rgb mix(const Rgb& a, const Rgb& b, float t) { return a * (1.0f - t) + b * t; }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// 0 at `from`, 1 at `to`, smooth between (either way round).
float smoothstep(float from, float to, float v) {
  const float t = clamp01((v - from) / (to - from));
  return t * t * (3.0f - 2.0f * t);
}

// A fixed pseudo-random value in [0, 1] for each whole lattice point and seed.
float lattice(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^
                    (seed + 1u) * 0xCB1AB31Fu;
  h = (h ^ (h >> 16)) * 0x7FEB352Du;
  h = (h ^ (h >> 15)) * 0x846CA68Bu;
  h ^= h >> 16;
  return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}

// Value noise: lattice values blended smoothly between the whole points.
float smooth_noise(float x, float y, std::uint32_t seed) {
  const float fx = std::floor(x), fy = std::floor(y);
  const auto ix = static_cast<std::int32_t>(fx), iy = static_cast<std::int32_t>(fy);
  const float tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
  const float top = lattice(ix, iy, seed) + (lattice(ix + 1, iy, seed) - lattice(ix, iy, seed)) * tx;
  const float bottom = lattice(ix, iy + 1, seed) + (lattice(ix + 1, iy + 1, seed) - lattice(ix, iy + 1, seed)) * tx;
  return top + (bottom - top) * ty;
}

// Three octaves of noise, in [0, 1].
float turbulence(float x, float y, std::uint32_t seed) {
  return (smooth_noise(x, y, seed) * 4.0f + smooth_noise(2 * x, 2 * y, seed + 7) * 2.0f +
          smooth_noise(4 * x, 4 * y, seed + 13)) /
         7.0f;
}

// Black through dark red and orange to pale yellow as the heat rises from 0 to 1.
Rgb fire_colour(float heat) {
  const Rgb ember{0.6f, 0.08f, 0.02f}, orange{1.0f, 0.55f, 0.1f}, pale{1.0f, 0.95f, 0.7f};
  const float h = clamp01(heat);
  if (h < 0.33f) return ember * (h / 0.33f);
  if (h < 0.66f) return mix(ember, orange, (h - 0.33f) / 0.33f);
  return mix(orange, pale, (h - 0.66f) / 0.34f);
}

// Pictures take the point (x, y), each from -1 to 1 across their rectangle, y downwards; they
// are 0 from the unit circle (or the rectangle's edge) on.
using Picture = std::function<Rgb(float x, float y)>;

float radius(float x, float y) { return std::hypot(x, y); }
// 1 well inside the rectangle, 0 at its edges.
float frame_fade(float x, float y) { return smoothstep(1.0f, 0.8f, std::max(std::abs(x), std::abs(y))); }

// A fireball growing and cooling into smoke over the frames (t from 0 to 1).
Rgb explosion(float x, float y, float t, std::uint32_t seed) {
  const float r = radius(x, y);
  const float n = turbulence(x * 2.5f + t * 3.0f, y * 2.5f - t * 2.0f, seed);
  const float edge = std::min((0.45f + 0.35f * std::sqrt(t)) * (0.75f + 0.4f * n), 0.95f);
  if (r >= edge) return {};
  const float inner = 1.0f - r / edge;
  const float heat = (0.35f + 0.9f * inner) * (0.55f + 0.6f * n) * (1.0f - 0.85f * t);
  const Rgb smoke = Rgb{0.3f, 0.29f, 0.28f} * (t * (0.5f + 0.5f * n));
  return (fire_colour(heat) + smoke) * smoothstep(0.0f, 0.25f, inner);
}

// A flame standing on the rectangle's bottom edge; `phase` (0 to 1) moves its tongues, `width`
// is its half width at the base.
Rgb flame(float x, float y, float phase, float width, std::uint32_t seed) {
  const float h = (1.0f - y) * 0.5f;  // 0 at the base, 1 at the top
  const float sway = 0.3f * (smooth_noise(h * 2.0f - phase * 6.0f, phase * 3.0f, seed) - 0.5f) * h;
  const float w = width * std::pow(std::max(1.0f - h, 0.0f), 0.5f) *
                  (0.7f + 0.3f * smooth_noise(h * 5.0f - phase * 9.0f, 1.3f, seed + 1));
  const float off = std::abs(x - sway);
  if (w <= 0 || off >= w) return {};
  const float across = 1.0f - off / w;
  const float flicker = turbulence(x * 2.0f, h * 4.0f - phase * 8.0f, seed + 2);
  const float heat = std::pow(across, 0.8f) * std::sqrt(std::max(1.0f - h, 0.0f)) * (0.6f + 0.7f * flicker) * 1.3f;
  return fire_colour(heat) * (smoothstep(0.0f, 0.15f, across) * smoothstep(0.0f, 0.08f, 1.0f - y));
}

// A soft, ragged cloud of `tint` spreading and thinning as t goes from 0 to 1.
Rgb cloud(float x, float y, float t, const Rgb& tint, std::uint32_t seed) {
  const float n = turbulence(x * 2.0f + 5.0f, y * 2.0f, seed);
  const float d = radius(x, y) / ((0.55f + 0.35f * t) * (0.8f + 0.4f * n));
  const float density = smoothstep(1.0f, 0.3f, d) * (0.5f + 0.5f * n) * (1.0f - 0.7f * t);
  return tint * (density * frame_fade(x, y));
}

// A round glow: a white-hot centre in `tint`.
Rgb orb(float x, float y, const Rgb& tint, float sharpness) {
  const float r2 = x * x + y * y;
  const float core = std::exp(-r2 * sharpness * 3.0f);
  return (tint * std::exp(-r2 * sharpness) + Rgb{1, 1, 1} * (0.6f * core)) * smoothstep(1.0f, 0.85f, std::sqrt(r2));
}

// A burst of six rays around a hot core: a muzzle flash.
Rgb flash_star(float x, float y, const Rgb& tint, float turn) {
  const float r = radius(x, y);
  const float rays = std::pow(0.5f + 0.5f * std::cos(6.0f * std::atan2(y, x) + turn), 6.0f) * std::exp(-r * 2.2f);
  const float core = std::exp(-r * r * 10.0f);
  return (mix(tint, Rgb{1, 1, 0.9f}, core) * (core + 0.9f * rays)) * smoothstep(1.0f, 0.8f, r);
}

// A point with a thin cross of light.
Rgb spark(float x, float y, const Rgb& tint) {
  const float core = std::exp(-(x * x + y * y) * 18.0f);
  const float cross = std::exp(-std::abs(x) * 10.0f) * std::exp(-y * y * 4.0f) + std::exp(-std::abs(y) * 10.0f) * std::exp(-x * x * 4.0f);
  return tint * ((core + 0.5f * cross) * frame_fade(x, y));
}

// A streak along the rectangle's height, its head (the leading end) at the top, fading to the
// tail; `thickness` is its half width across.
Rgb streak(float x, float y, const Rgb& tint, float thickness) {
  const float along = (y + 1.0f) * 0.5f;  // 0 at the head
  const float across = std::exp(-(x * x) / (thickness * thickness));
  return tint * (across * std::pow(1.0f - along, 0.7f) * smoothstep(0.0f, 0.12f, along) * smoothstep(1.0f, 0.9f, std::abs(x)));
}

// Spattered drops of `tint`: a ragged splash with a few drops around it.
float splatter(float x, float y, std::uint32_t seed) {
  const float r = radius(x, y);
  const float n = smooth_noise(x * 3.0f + 11.0f, y * 3.0f, seed);
  const float body = smoothstep(0.05f, -0.05f, r - (0.35f + 0.35f * n));
  float drops = 0;
  for (std::uint32_t i = 0; i < 5; ++i) {
    const float angle = 2 * kPi * lattice(static_cast<std::int32_t>(i), 3, seed);
    const float distance = 0.55f + 0.3f * lattice(static_cast<std::int32_t>(i), 5, seed);
    const float dx = x - distance * std::cos(angle), dy = y - distance * std::sin(angle);
    drops = std::max(drops, smoothstep(0.1f, 0.06f, std::hypot(dx, dy)));
  }
  return std::max(body, drops) * smoothstep(1.0f, 0.9f, r);
}

// ---------------------------------------------------------------------------------------------
// The sheet's layout: a rectangle of the page per picture.

struct Rect {
  std::uint32_t x, y, w, h;
};

// Frame k of a grid of cells of size w x h filling from (x, y) in rows of `per_row`.
Rect cell(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, std::uint32_t per_row, std::uint32_t k) {
  return {x + w * (k % per_row), y + h * (k / per_row), w, h};
}

// Page 30, quarter by quarter: the explosion's 16 frames (32 x 32) at the top left; 24 frames of
// fire and 8 of a torch's flame (16 x 32) at the top right; impact dust, a fiery trail and a
// smoke trail (16 x 16), smoke and exhaust clouds (32 x 32), blood and small things at the
// bottom left; muzzle flashes, glowing shots, streaks, sparks and the rain streak at the bottom
// right.
Rect explosion_cell(std::uint32_t k) { return cell(0, 0, 32, 32, 4, k); }
constexpr std::uint32_t kFireFrames = 24;
constexpr std::uint32_t kTorchFrames = 8;
Rect fire_cell(std::uint32_t k) { return cell(128, 0, 16, 32, 8, k); }
Rect torch_cell(std::uint32_t k) { return fire_cell(kFireFrames + k); }
Rect dust_cell(std::uint32_t k) { return cell(0, 128, 16, 16, 4, k); }
Rect fiery_trail_cell(std::uint32_t k) { return cell(64, 128, 16, 16, 4, k); }
Rect smoke_trail_cell(std::uint32_t k) { return cell(0, 192, 16, 16, 4, k); }
constexpr Rect kSmokePuff{64, 192, 32, 32};
constexpr Rect kDarkSwirl{96, 192, 32, 32};
constexpr Rect kPaleSwirl{0, 224, 32, 32};
constexpr Rect kEnergyPuff{32, 224, 32, 32};
Rect blood_cell(std::uint32_t k) { return cell(64, 224, 16, 16, 4, k); }
constexpr Rect kDroplet{64, 240, 16, 16};
constexpr Rect kBubble{80, 240, 16, 16};
constexpr Rect kSpark{96, 240, 16, 16};
constexpr Rect kSparkle{112, 240, 16, 16};
// The small cells of the bottom right quarter, eight to a row.
Rect small_cell(std::uint32_t k) { return cell(128, 128, 16, 16, 8, k); }
constexpr std::uint32_t kMuzzleFlashCells = 0;   // 7 cells, billboards 144..150
constexpr std::uint32_t kOrbCells = 8;           // 9 cells, billboards 151..159
constexpr std::uint32_t kStreakCells = 17;       // 7 cells: billboards 160, 137, 138, 161..164
constexpr std::uint32_t kSparkCells = 24;        // 2 cells: billboards 1 and 2
constexpr Rect kRainStreak{248, 224, 8, 32};

// Page 31: the snow flake where the renderers take it (texture 124, texels 0..15 x 32..47),
// the star beside it, the moon over the whole of texture 125 and the glow of lights over
// texture 126.
constexpr Rect kSnowFlake{0, 32, 16, 16};
constexpr Rect kStar{16, 32, 16, 16};
constexpr Rect kMoon{128, 0, 128, 128};
constexpr Rect kLightGlow{0, 128, 128, 128};

const std::array<Rgb, 7> kFlashTints{{{1.0f, 0.85f, 0.35f},
                                      {1.0f, 0.55f, 0.15f},
                                      {1.0f, 1.0f, 0.95f},
                                      {0.45f, 0.7f, 1.0f},
                                      {0.45f, 1.0f, 0.5f},
                                      {1.0f, 0.3f, 0.25f},
                                      {0.8f, 0.45f, 1.0f}}};
const Rgb kBloodRed{0.75f, 0.05f, 0.03f};

float frame_time(std::uint32_t k, std::uint32_t frames) { return static_cast<float>(k) / static_cast<float>(frames - 1); }

// ---------------------------------------------------------------------------------------------

class Page {
 public:
  Page() : pixels_(std::size_t{kPageSide} * kPageSide) {}

  void paint(const Rect& r, const Picture& picture) {
    for (std::uint32_t py = 0; py < r.h; ++py) {
      for (std::uint32_t px = 0; px < r.w; ++px) {
        const float x = (static_cast<float>(px) + 0.5f) / static_cast<float>(r.w) * 2.0f - 1.0f;
        const float y = (static_cast<float>(py) + 0.5f) / static_cast<float>(r.h) * 2.0f - 1.0f;
        pixels_[std::size_t{r.y + py} * kPageSide + r.x + px] = picture(x, y);
      }
    }
  }

  Bytes file() const {
    return test::rgba_bmp_file(kPageSide, kPageSide, [this](std::uint32_t x, std::uint32_t y) {
      const Rgb& c = pixels_[std::size_t{y} * kPageSide + x];
      const auto byte = [](float v) { return static_cast<std::uint32_t>(std::lround(clamp01(v) * 255.0f)); };
      return 0xFF000000u | byte(c.r) << 16 | byte(c.g) << 8 | byte(c.b);
    });
  }

 private:
  std::vector<Rgb> pixels_;
};

DemoBillboard on(const Rect& r, std::uint32_t half_width, std::uint32_t half_height,
                 std::uint32_t code = kEffectsSheetCode) {
  return {half_width, half_height, r.x, r.y, r.x + r.w, r.y + r.h, code};
}

std::array<DemoBillboard, kBillboardCount> make_billboards() {
  std::array<DemoBillboard, kBillboardCount> b{};
  const std::array<Rect, 3> sparks{kSpark, small_cell(kSparkCells), small_cell(kSparkCells + 1)};
  b[0] = on(kDroplet, 2, 2);
  b[1] = on(sparks[1], 2, 2);
  b[2] = on(sparks[2], 2, 2);
  b[3] = on(kBubble, 2, 2);
  b[4] = on(kDarkSwirl, 10, 10);
  b[5] = on(kPaleSwirl, 10, 10);
  b[6] = on(kSpark, 2, 2);
  for (std::uint32_t n = 7; n <= 21; ++n) b[n] = on(sparks[n % 3], 2, 2);
  for (std::uint32_t k = 0; k < 16; ++k) {
    b[22 + k] = on(dust_cell(k), 8, 8);  // impact dust
    b[38 + k] = on(dust_cell(k), 8, 8);
  }
  for (std::uint32_t n = 54; n <= 70; ++n) b[n] = on(kSmokePuff, 12, 12);
  for (std::uint32_t k = 0; k < kFireFrames; ++k) {
    b[71 + k] = on(fire_cell(k), 10, 20);   // burning bodies and debris
    b[113 + k] = on(fire_cell((k + 7) % kFireFrames), 10, 20);  // the map's long flames
  }
  b[kLightGlowBillboard] = on(kLightGlow, 24, 24, kGlowSheetCode);
  b[96] = b[kLightGlowBillboard];
  for (std::uint32_t k = 0; k < 16; ++k) b[97 + k] = on(torch_cell(k % kTorchFrames), 6, 12);  // the map's short flames
  // Muzzle flashes and shots of kinds 1..7, 10..19 and 24..29; kinds 19 and above are streaks.
  for (std::uint32_t k = 0; k < 7; ++k) b[144 + k] = on(small_cell(kMuzzleFlashCells + k), 6, 6);
  for (std::uint32_t k = 0; k < 9; ++k) b[151 + k] = on(small_cell(kOrbCells + k), 4, 4);
  const std::array<std::uint32_t, 7> streaks{160, 137, 138, 161, 162, 163, 164};
  for (std::uint32_t k = 0; k < streaks.size(); ++k) b[streaks[k]] = on(small_cell(kStreakCells + k), 2, 1);
  for (std::uint32_t k = 0; k < 4; ++k) b[139 + k] = on(blood_cell(k), 1, 1);  // drawn at scale 8
  b[143] = on(kSparkle, 3, 3);
  for (std::uint32_t k = 0; k < 8; ++k) b[165 + k] = on(smoke_trail_cell(k), 6, 6);
  for (std::uint32_t k = 0; k < 16; ++k) b[kFirstExplosionBillboard + k] = on(explosion_cell(k), 36, 36);
  for (std::uint32_t n = 189; n <= 212; ++n) b[n] = on(explosion_cell(n % 16), 36, 36);
  b[kRainStreakBillboard] = on(kRainStreak, 1, 1);  // 1 unit to each side, 40 units long
  b[kStarBillboard] = on(kStar, 2, 2, kGlowSheetCode);
  for (std::uint32_t k = 0; k < 16; ++k) b[215 + k] = on(fiery_trail_cell(k), 8, 8);
  b[231] = on(kEnergyPuff, 6, 6);
  return b;
}

}  // namespace

const std::array<DemoBillboard, kBillboardCount>& demo_billboards() {
  static const std::array<DemoBillboard, kBillboardCount> billboards = make_billboards();
  return billboards;
}

Bytes effects_page_file() {
  Page page;
  for (std::uint32_t k = 0; k < 16; ++k) {
    const float t = frame_time(k, 16);
    page.paint(explosion_cell(k), [t](float x, float y) { return explosion(x, y, t, 173); });
    page.paint(dust_cell(k), [t](float x, float y) {
      const Rgb flash = Rgb{1.0f, 0.9f, 0.6f} * (std::exp(-(x * x + y * y) * 12.0f) * clamp01(1.0f - 5.0f * t));
      return cloud(x, y, t, Rgb{0.62f, 0.55f, 0.45f}, 22) + flash;
    });
    page.paint(fiery_trail_cell(k), [t, k](float x, float y) {
      return cloud(x, y, t, fire_colour(1.0f - t) + Rgb{0.45f, 0.45f, 0.45f} * t, 215 + k % 3);
    });
  }
  for (std::uint32_t k = 0; k < kFireFrames; ++k) {
    page.paint(fire_cell(k), [k](float x, float y) { return flame(x, y, frame_time(k, kFireFrames + 1), 0.95f, 71); });
  }
  for (std::uint32_t k = 0; k < kTorchFrames; ++k) {
    page.paint(torch_cell(k), [k](float x, float y) { return flame(x, y, frame_time(k, kTorchFrames + 1), 0.7f, 97); });
  }
  for (std::uint32_t k = 0; k < 8; ++k) {
    page.paint(smoke_trail_cell(k), [k](float x, float y) { return cloud(x, y, frame_time(k, 8), Rgb{0.6f, 0.6f, 0.62f}, 165 + k); });
  }
  page.paint(kSmokePuff, [](float x, float y) { return cloud(x, y, 0.2f, Rgb{0.55f, 0.55f, 0.57f}, 54); });
  page.paint(kDarkSwirl, [](float x, float y) { return cloud(x, y, 0.3f, Rgb{0.4f, 0.38f, 0.36f}, 4); });
  page.paint(kPaleSwirl, [](float x, float y) { return cloud(x, y, 0.3f, Rgb{0.75f, 0.78f, 0.8f}, 5); });
  page.paint(kEnergyPuff, [](float x, float y) { return cloud(x, y, 0.1f, Rgb{0.4f, 0.6f, 1.0f}, 231); });
  for (std::uint32_t k = 0; k < 4; ++k) {
    page.paint(blood_cell(k), [k](float x, float y) { return kBloodRed * splatter(x * 1.4f, y * 1.4f, 139 + k); });
  }
  page.paint(kDroplet, [](float x, float y) {
    const float drop = std::exp(-(x * x * 6.0f + (y - 0.2f) * (y - 0.2f) * 4.0f));
    return (Rgb{0.55f, 0.75f, 1.0f} * drop + Rgb{1, 1, 1} * std::exp(-((x + 0.2f) * (x + 0.2f) + y * y) * 40.0f)) *
           frame_fade(x, y);
  });
  page.paint(kBubble, [](float x, float y) {
    const float ring = std::exp(-std::pow((radius(x, y) - 0.6f) / 0.12f, 2.0f));
    return Rgb{0.6f, 0.85f, 1.0f} * (0.9f * ring) + Rgb{1, 1, 1} * std::exp(-((x + 0.25f) * (x + 0.25f) + (y + 0.25f) * (y + 0.25f)) * 60.0f);
  });
  page.paint(kSpark, [](float x, float y) { return spark(x, y, Rgb{1.0f, 0.9f, 0.6f}); });
  page.paint(small_cell(kSparkCells), [](float x, float y) { return spark(x, y, Rgb{1.0f, 0.6f, 0.2f}); });
  page.paint(small_cell(kSparkCells + 1), [](float x, float y) { return spark(x, y, Rgb{0.6f, 0.8f, 1.0f}); });
  page.paint(kSparkle, [](float x, float y) {
    const float star = std::exp(-std::abs(x) * 12.0f) * (1.0f - std::abs(y)) + std::exp(-std::abs(y) * 12.0f) * (1.0f - std::abs(x));
    return Rgb{0.8f, 0.6f, 1.0f} * ((std::exp(-(x * x + y * y) * 12.0f) + star) * frame_fade(x, y));
  });
  for (std::uint32_t k = 0; k < kFlashTints.size(); ++k) {
    const Rgb tint = kFlashTints[k];
    const float turn = 0.4f * static_cast<float>(k);
    page.paint(small_cell(kMuzzleFlashCells + k), [tint, turn](float x, float y) { return flash_star(x, y, tint, turn); });
    page.paint(small_cell(kStreakCells + k), [tint](float x, float y) { return streak(x, y, tint, 0.35f); });
  }
  for (std::uint32_t k = 0; k < 9; ++k) {
    const Rgb tint = k < kFlashTints.size() ? kFlashTints[k] : Rgb{0.4f, 1.0f, 1.0f};
    page.paint(small_cell(kOrbCells + k), [tint](float x, float y) { return orb(x, y, tint, 4.0f); });
  }
  page.paint(kRainStreak, [](float x, float y) { return streak(x, y, Rgb{0.85f, 0.9f, 1.0f}, 0.45f) * 1.2f; });
  return page.file();
}

Bytes glow_page_file() {
  Page page;
  page.paint(kSnowFlake, [](float x, float y) {
    const float r = radius(x, y);
    const float arms = std::pow(std::abs(std::cos(3.0f * std::atan2(y, x))), 16.0f) * smoothstep(0.9f, 0.3f, r);
    return Rgb{0.95f, 0.97f, 1.0f} * std::min(std::exp(-r * r * 6.0f) + 0.6f * arms, 1.0f);
  });
  page.paint(kStar, [](float x, float y) { return spark(x, y, Rgb{1.0f, 1.0f, 0.95f}); });
  page.paint(kMoon, [](float x, float y) {
    constexpr float kRadius = 0.62f;
    const float r = radius(x, y);
    if (r >= kRadius) return Rgb{0.9f, 0.9f, 1.0f} * (0.18f * std::exp(-(r - kRadius) * 9.0f) * frame_fade(x, y));
    const float limb = 0.75f + 0.25f * std::sqrt(1.0f - (r / kRadius) * (r / kRadius));
    const float craters = smoothstep(0.55f, 0.75f, turbulence(x * 4.0f + 3.0f, y * 4.0f, 125));
    return Rgb{0.92f, 0.9f, 0.82f} * (limb * (1.0f - 0.3f * craters) * smoothstep(0.0f, 0.03f, kRadius - r));
  });
  page.paint(kLightGlow, [](float x, float y) {
    const float r2 = x * x + y * y;
    return Rgb{1.0f, 0.92f, 0.75f} * ((0.55f * std::exp(-r2 * 4.5f) + 0.3f * std::exp(-r2 * 40.0f)) *
                                      smoothstep(1.0f, 0.8f, std::sqrt(r2)));
  });
  return page.file();
}

Bytes marks_page_file() {
  Page page;
  const auto block = [](const MarksBlock& b) { return Rect{64 * b.column, 192 * b.row, 64, 64}; };
  page.paint(block(kWaterRingBlock), [](float x, float y) {
    const float r = radius(x, y);
    const float rings = std::exp(-std::pow((r - 0.75f) / 0.08f, 2.0f)) + 0.5f * std::exp(-std::pow((r - 0.45f) / 0.07f, 2.0f));
    return Rgb{0.85f, 0.9f, 1.0f} * (rings * smoothstep(1.0f, 0.92f, r));
  });
  // The decals are opaque wherever a colour byte reaches 9, clear elsewhere: each is drawn dark
  // on exact black.
  page.paint(block(kDecalBlocks[0]), [](float x, float y) {
    const float r = radius(x, y) * (0.9f + 0.25f * smooth_noise(x * 4.0f, y * 4.0f, 153));
    if (r < 0.16f) return Rgb{0.05f, 0.05f, 0.05f};
    if (r < 0.28f) return Rgb{0.32f, 0.31f, 0.29f} * (0.8f + 0.4f * lattice(static_cast<std::int32_t>(x * 40), static_cast<std::int32_t>(y * 40), 7));
    if (r < 0.5f) return Rgb{0.14f, 0.13f, 0.12f};
    return Rgb{};
  });
  page.paint(block(kDecalBlocks[1]), [](float x, float y) {
    return splatter(x, y, 154) > 0.5f ? Rgb{0.45f, 0.03f, 0.02f} : Rgb{};
  });
  page.paint(block(kDecalBlocks[2]), [](float x, float y) {
    // A boot's sole along the block's height, toes at the top: the ball and the heel, with treads.
    const float ball = std::pow(x / 0.3f, 2.0f) + std::pow((y + 0.3f) / 0.42f, 2.0f);
    const float heel = std::pow(x / 0.24f, 2.0f) + std::pow((y - 0.52f) / 0.24f, 2.0f);
    if (ball > 1.0f && heel > 1.0f) return Rgb{};
    const bool tread = static_cast<std::int32_t>((y + 1.0f) * 16.0f) % 3 == 0;
    return tread ? Rgb{0.3f, 0.28f, 0.26f} : Rgb{0.16f, 0.15f, 0.14f};
  });
  return page.file();
}

}  // namespace vb::demo
