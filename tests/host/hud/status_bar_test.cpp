/*
 * Checks the calls that draw_status_bar queues on a recording HUD icon drawer for a given HudState
 * and window. The base row holds three groups: health, weapon with ammunition, and armour, each an
 * icon with its digits laid out leftward. Items in use stack from the armour group, and the
 * selector's columns and the key cards sit at the right. Everything scales with the drawer and
 * moves with the HUD position. Blinking follows the fraction of HudState::time, and parts that do
 * not fit the window are left out.
 */
#include "host/hud/status_bar.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support_video/recording_backend.h"

namespace vb {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A HUD drawer for a window of the given size; the bar's calls without the flush.
struct Bar {
  std::shared_ptr<test::RecordingState> state = std::make_shared<test::RecordingState>();
  std::unique_ptr<HudIconDrawer> drawer;

  explicit Bar(PixelSize window, HudPosition position = HudPosition::bottom) {
    state->window_size = window;
    // The HUD position is read from the shared settings, so it must be set before the drawer is
    // made.
    state->settings->borrow_exclusive()->r_hud_position = position;
    drawer = test::make_recording_hud_icon_drawer(state);
  }

  std::vector<std::string> draw(const HudState& hud) {
    state->calls.clear();
    draw_status_bar(*drawer, hud);
    // Each drawing ends with one flush; it is checked and removed, so the expectations list only
    // icons and digits.
    EXPECT_EQ(state->calls.back(), "hud_icons.flush");
    state->calls.pop_back();
    return state->calls;
  }
};

std::string icon(int x, int y, int n) { return "hud_icons.queue_icon " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(n); }
std::string digit(int x, int y, int d, bool red) {
  return "hud_icons.queue_digit " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(d) + " " +
         (red ? "1" : "0");
}

// Health 100, no weapon icon, no ammunition, armour 50: the base row alone.
HudState plain_hud() {
  HudState hud;
  // The fraction 0.75 lies in the second half of the game second, so blinking groups are drawn.
  hud.time = 10.75f;
  hud.health = 100;
  hud.armour = 50;
  return hud;
}

TEST(StatusBar, TheBaseRowAt640By480) {
  Bar bar({640, 480});
  HudState hud = plain_hud();
  hud.weapon_icon = 30;
  hud.ammo = 7;
  // At scale 1 the group icons sit 160 apart at x 161, 321 and 481. Digits run leftward 16 apart,
  // starting 18 left of the icon with the lowest digit first, so health 100 draws 0, 0, 1.
  EXPECT_THAT(bar.draw(hud), ElementsAre(icon(161, 4, 8), digit(143, 4, 0, false), digit(127, 4, 0, false),
                                         digit(111, 4, 1, false), icon(321, 4, 30), digit(303, 4, 7, false),
                                         icon(481, 4, 9), digit(463, 4, 0, false), digit(447, 4, 5, false)));
}

TEST(StatusBar, LowHealthAndAmmunitionBlinkInRedButArmourDoesNot) {
  Bar bar({640, 480});
  HudState hud = plain_hud();
  hud.health = 15;
  hud.health_low = true;
  hud.ammo = 0;
  hud.ammo_low = true;
  // The armour is low too, yet it only turns red and never blinks.
  hud.armour = 5;
  hud.armour_low = true;
  // Second half of a game second: shown.
  EXPECT_THAT(bar.draw(hud), ElementsAre(icon(161, 4, 8), digit(143, 4, 5, true), digit(127, 4, 1, true),
                                         icon(321, 4, 0), digit(303, 4, 0, true), icon(481, 4, 9),
                                         digit(463, 4, 5, true)));
  // First half, up to and including 0.5: the blinking groups are left out.
  for (const float time : {10.25f, 10.5f, 11.0f}) {
    // 11.0 has fraction 0, so it also falls in the hidden half; the icons stay and only the health
    // and ammunition digits go.
    hud.time = time;
    EXPECT_THAT(bar.draw(hud), ElementsAre(icon(161, 4, 8), icon(321, 4, 0), icon(481, 4, 9), digit(463, 4, 5, true)))
        << time;
  }
}

TEST(StatusBar, AtTheTopRowsStackDownward) {
  Bar bar({640, 480}, HudPosition::top);
  HudState hud = plain_hud();
  hud.active_items[0] = HudItemEntry{33, 12};
  hud.active_item_count = 1;
  const std::vector<std::string> calls = bar.draw(hud);
  // At the top the base row sits at y 444 in a 480-high window, and item rows step down by 32 from
  // it.
  EXPECT_EQ(calls[0], icon(161, 444, 8));
  EXPECT_THAT(std::vector<std::string>(calls.end() - 3, calls.end()),
              ElementsAre(icon(481, 412, 33), digit(463, 412, 2, false), digit(447, 412, 1, false)));
}

TEST(StatusBar, ItemsInUseStackAboveTheArmourWhileTheyFit) {
  HudState hud = plain_hud();
  for (std::uint8_t i = 0; i < 6; ++i) hud.active_items[i] = HudItemEntry{static_cast<std::uint8_t>(40 + i), i};
  hud.active_item_count = 6;
  Bar tall({640, 480});
  std::vector<std::string> items = tall.draw(hud);
  // Eight calls: the health icon and three digits, the weapon icon 0, and the armour icon and two
  // digits; plain_hud has no ammunition digits.
  items.erase(items.begin(), items.begin() + 8);  // the base row
  ASSERT_EQ(items.size(), 12u);
  for (int i = 0; i < 6; ++i) {
    // Item row i + 1 lies 32 (i + 1) above the base row, with its icon at the armour's x and its
    // one-digit amount at the armour's first digit.
    EXPECT_EQ(items[static_cast<std::size_t>(2 * i)], icon(481, 4 + 32 * (i + 1), 40 + i));
    EXPECT_EQ(items[static_cast<std::size_t>(2 * i + 1)], digit(463, 4 + 32 * (i + 1), i, false));
  }
  // A window 140 high holds rows 1..3 (the third ends at 132).
  Bar low({640, 140});
  // Three item rows of two calls each, on top of the base row's eight.
  EXPECT_EQ(low.draw(hud).size(), 8u + 6u);
}

HudState with_selector(std::vector<std::uint8_t> icons, std::uint8_t index) {
  HudState hud = plain_hud();
  std::copy(icons.begin(), icons.end(), hud.selector_icons.begin());
  hud.selector_count = static_cast<std::uint8_t>(icons.size());
  hud.selector_index = index;
  return hud;
}

std::vector<std::string> selector_calls(Bar& bar, const HudState& hud) {
  std::vector<std::string> calls = bar.draw(hud);
  // Drops plain_hud's eight base-row calls, leaving only the selector and the cards.
  calls.erase(calls.begin(), calls.begin() + 8);
  return calls;
}

TEST(StatusBar, TheSelectorsColumnsHoldTheEntriesBeforeAndAfterTheSelectedOne) {
  Bar bar({640, 480});
  EXPECT_THAT(selector_calls(bar, with_selector({50}, 0)), ElementsAre(icon(544, 4, 50)));
  // With two entries the other one goes to the left column, as the entry before the selected one,
  // wrapping around.
  EXPECT_THAT(selector_calls(bar, with_selector({50, 51}, 0)), ElementsAre(icon(544, 4, 50), icon(522, 36, 51)));
  // Five entries, the first selected: 4 and 3 up the left column, 1 and 2 up the right.
  EXPECT_THAT(selector_calls(bar, with_selector({50, 51, 52, 53, 54}, 0)),
              ElementsAre(icon(544, 4, 50), icon(522, 36, 54), icon(522, 68, 53), icon(566, 36, 51), icon(566, 68, 52)));
  // An index past the entries draws no selector.
  EXPECT_THAT(selector_calls(bar, with_selector({50, 51}, 2)), ElementsAre());
}

TEST(StatusBar, TheSelectorsColumnsAndTheCardsNeedRoom) {
  HudState hud = with_selector({50, 51, 52}, 1);
  hud.card_icons = {20, 0, 22};
  // 640 wide: the columns need 544 + 86 = 630; the cards need 192 rows.
  Bar fits({640, 192});
  // Cards go at x 608, 32 from the right edge, with one slot per card at y 68 + 32 k; the empty
  // middle card leaves its slot at 100 unused.
  EXPECT_THAT(selector_calls(fits, hud), ElementsAre(icon(544, 4, 51), icon(522, 36, 50), icon(566, 36, 52),
                                                     icon(608, 68, 20), icon(608, 132, 22)));
  Bar narrow({560, 480});  // xc = 476: 476 + 86 > 560
  // Without room for the columns only the selected entry remains, while the cards keep their place
  // 32 from the right edge, at 528.
  EXPECT_THAT(selector_calls(narrow, hud), ElementsAre(icon(476, 4, 51), icon(528, 68, 20), icon(528, 132, 22)));
  Bar short_window({640, 191});
  // One row short of 192: the cards go and the columns stay.
  EXPECT_THAT(selector_calls(short_window, hud), ElementsAre(icon(544, 4, 51), icon(522, 36, 50), icon(566, 36, 52)));
  // 2 entries in the left column need (32 x 2 + 64) = 128 rows.
  HudState four = with_selector({50, 51, 52, 53}, 0);
  Bar rows_127({640, 127});
  // When the left column lacks rows, the right column goes as well, and only the selected icon is
  // drawn.
  EXPECT_THAT(selector_calls(rows_127, four), ElementsAre(icon(544, 4, 50)));
}

TEST(StatusBar, IconNumbersOutsideThePictureAreNotDrawn) {
  Bar bar({640, 480});
  HudState hud = plain_hud();
  hud.weapon_icon = 64;
  hud.card_icons = {255, 0, 0};
  hud.active_items[0] = HudItemEntry{200, 3};
  hud.active_item_count = 1;
  const std::vector<std::string> calls = bar.draw(hud);
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains(::testing::HasSubstr("queue_icon 321"))));
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains(::testing::HasSubstr(" 200"))));
  EXPECT_THAT(calls, ::testing::Not(::testing::Contains(::testing::HasSubstr(" 255"))));
  // The amount is still drawn on the first item row, at y 36, without its icon.
  EXPECT_THAT(calls, ::testing::Contains(digit(463, 36, 3, false)));  // the amount still shows
}

TEST(StatusBar, ScalesWithTheDrawersScale) {
  Bar bar({1280, 720});  // scale 2
  HudState hud = plain_hud();
  hud.health = 7;
  hud.armour = 0;
  hud.card_icons = {20, 0, 0};
  // At scale 2 every offset doubles (322 = 2 × 161) and the card moves to 1216, 64 from the right
  // edge; an armour of 0 still draws its single digit.
  EXPECT_THAT(bar.draw(hud), ElementsAre(icon(322, 8, 8), digit(286, 8, 7, false), icon(642, 8, 0), icon(962, 8, 9),
                                         digit(926, 8, 0, false), icon(1216, 136, 20)));
}

}  // namespace
}  // namespace vb
