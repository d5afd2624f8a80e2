/*
 * Lays out and queues the status bar from a HudState. Health, weapon with ammunition, and armour
 * sit on the first row at the quarter, half and three-quarter marks. Items in use are stacked
 * under armour, the inventory selector sits at 17/20 of the width, and the key cards are at the
 * right edge. Rows come from BarLayout, and flush is called once at the end, after everything is
 * queued.
 */
#include "host/hud/status_bar.h"

#include <algorithm>

#include "common/f32_math.h"

namespace vb {

namespace {

struct BarLayout {
  std::int32_t W = 0;
  std::int32_t H = 0;
  std::int32_t S = 1;
  std::int32_t y0 = 0;
  std::int32_t dir = 1;

  // Row k is 32·S pixels from the first row, per step. At the bottom (dir 1, y growing upward)
  // rows climb from 4·S. At the top (dir −1) they descend from H − 36·S.
  std::int32_t row(std::int32_t k) const { return y0 + dir * 32 * S * k; }
};

// Icons outside the HUD picture's range are dropped.
void queue_icon_in_range(HudIconDrawer& drawer, std::int32_t x, std::int32_t y, std::uint32_t icon) {
  if (icon < kHudIconCount) drawer.queue_icon(x, y, icon);
}

// The digits of v from the last to the first, the last one ending at the right edge.
void queue_number(HudIconDrawer& drawer, const BarLayout& bar, std::uint32_t v, std::int32_t right, std::int32_t y,
                  bool red) {
  std::int32_t x = right - 16 * bar.S;
  // do/while queues one digit even for 0. With v = 105, the digits 5, 0, 1 land at right − 16S,
  // right − 32S and right − 48S.
  do {
    drawer.queue_digit(x, y, v % 10, red);
    v /= 10;
    x -= 16 * bar.S;
  } while (v != 0);
}

}  // namespace

void draw_status_bar(HudIconDrawer& drawer, const HudState& hud) {
  HudPosition position = HudPosition::bottom;
  if (drawer.data.settings) position = drawer.data.settings->borrow()->r_hud_position;

  BarLayout bar;
  bar.W = static_cast<std::int32_t>(drawer.data.window_width);
  bar.H = static_cast<std::int32_t>(drawer.data.window_height);
  bar.S = static_cast<std::int32_t>(drawer.data.hud_scale);
  if (position == HudPosition::top) {
    bar.y0 = bar.H - 36 * bar.S;
    bar.dir = -1;
  } else {
    bar.y0 = 4 * bar.S;
    bar.dir = 1;
  }
  const std::int32_t W = bar.W;
  const std::int32_t H = bar.H;
  const std::int32_t S = bar.S;
  const std::int32_t Q = W / 4;
  const std::int32_t M = W / 2;

  // A blinking group is hidden in the first half of every game second.
  const bool blink_hidden = !(f32_fmod(hud.time, 1.0f) > 0.5f);

  queue_icon_in_range(drawer, Q + S, bar.y0, kHealthIcon);
  if (!(hud.health_low && blink_hidden)) queue_number(drawer, bar, hud.health, Q - S, bar.y0, hud.health_low);

  queue_icon_in_range(drawer, M + S, bar.y0, hud.weapon_icon);
  if (hud.ammo >= 0 && !(hud.ammo_low && blink_hidden)) {
    queue_number(drawer, bar, static_cast<std::uint32_t>(hud.ammo), M - S, bar.y0, hud.ammo_low);
  }

  queue_icon_in_range(drawer, W - Q + S, bar.y0, kArmourIcon);
  queue_number(drawer, bar, hud.armour, W - Q - S, bar.y0, hud.armour_low);

  const std::int32_t items = std::min<std::int32_t>(hud.active_item_count, static_cast<std::int32_t>(kHudActiveItemCapacity));
  for (std::int32_t i = 0; i < items; ++i) {
    const std::int32_t y = bar.row(i + 1);
    // Rows that would leave the window are skipped.
    if (y < 0 || y + 32 * S > H) continue;
    const HudItemEntry& item = hud.active_items[static_cast<std::size_t>(i)];
    queue_icon_in_range(drawer, W - Q + S, y, item.icon);
    queue_number(drawer, bar, item.amount, W - Q - S, y, false);
  }

  const std::int32_t n = std::min<std::int32_t>(hud.selector_count, static_cast<std::int32_t>(kHudSelectorCapacity));
  const std::int32_t p = hud.selector_index;
  if (n > 0 && p < n) {
    const std::int32_t xc = 17 * W / 20;
    queue_icon_in_range(drawer, xc, bar.y0, hud.selector_icons[static_cast<std::size_t>(p)]);
    // a icons go after the selected one and b before it. n = 5 gives 2 and 2, and n = 4 gives 1
    // after and 2 before.
    const std::int32_t a = (n - 1) / 2;
    const std::int32_t b = (n - 1) - a;
    // The neighbours are drawn only when they fit the window.
    if (xc + 86 * S <= W && (32 * b + 64) * S <= H) {
      for (std::int32_t j = 1; j <= b; ++j) {
        // Wraps around: with p = 0 and n = 4, j = 1 picks entry 3.
        const auto entry = static_cast<std::size_t>(((p - j) % n + n) % n);
        queue_icon_in_range(drawer, xc - 22 * S, bar.row(j), hud.selector_icons[entry]);
      }
      for (std::int32_t j = 1; j <= a; ++j) {
        const auto entry = static_cast<std::size_t>((p + j) % n);
        queue_icon_in_range(drawer, xc + 22 * S, bar.row(j), hud.selector_icons[entry]);
      }
    }
  }

  // Cards go on rows 2..4, and only when the window is at least 192·S tall.
  if (192 * S <= H) {
    for (std::int32_t k = 0; k < 3; ++k) {
      const std::uint8_t card = hud.card_icons[static_cast<std::size_t>(k)];
      if (card != 0) queue_icon_in_range(drawer, W - 32 * S, bar.row(k + 2), card);
    }
  }
  drawer.flush();
}

}  // namespace vb
