/*
 * Draws the menu for one frame. draw_menu loads the menu pictures once, copies the settings, and
 * builds a MenuCanvas that maps the 320 x 200 menu units onto window pixels at the GUI scale and
 * derives the marker animation and cursor blink from menu_time. Pages described by menu_row_page
 * are drawn generically from their layout and rows, while the slot, key binding, confirmation,
 * help and unimplemented pages have their own code. Pictures go straight to the PictureDrawer,
 * while every text is only queued on the TextPrinter, taken from a TEXT.STD string or the built-in
 * English or Polish words.
 */
#include "host/menu/menu_drawing.h"

#include <algorithm>
#include <array>
#include <span>
#include <string_view>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "host/hud/crosshair.h"
#include "host/hud/gui_scale.h"
#include "host/menu/menu_pages.h"
#include "host/menu/menu_value_edits.h"
#include "session/key_code.h"
#include "session/settings_name_table.h"

namespace vb {

namespace {

// A menu picture's name and the colour key it is loaded with; nullopt loads it without one.
struct Picture {
  const char* name;
  std::optional<ColourBytes> key;
};

// Keys given to load_picture: the marker key for both marker sheets and black for the two
// confirmation pictures.
constexpr ColourBytes kMarkerKey{0, 100, 255};
constexpr ColourBytes kBlackKey{0, 0, 0};

// The strings of TEXT.STD the menu shows.
namespace line {
constexpr std::size_t load_title = 13;
constexpr std::size_t save_title = 14;
constexpr std::size_t save_title_typing = 15;
constexpr std::size_t empty_slot = 16;
constexpr std::size_t off = 39;
constexpr std::size_t on = 40;
constexpr std::size_t antialiasing_none = 47;
constexpr std::size_t slot_level = 65;
constexpr std::size_t slot_skill = 66;
constexpr std::size_t slot_first_count = 67;
constexpr std::size_t slot_second_count = 68;
}  // namespace line

// The size is the menu scale; the two styles share everything but the first colour, dark grey here
// and dark red for highlighted text.
constexpr TextStyle normal_style(std::int32_t s) {
  return TextStyle{static_cast<std::uint32_t>(s), {20, 20, 20, 255}, {200, 120, 120, 0}, 0};
}
constexpr TextStyle highlight_style(std::int32_t s) {
  return TextStyle{static_cast<std::uint32_t>(s), {80, 0, 0, 255}, {200, 120, 120, 0}, 0};
}

// Regions of OPTION2.BMP.
struct Region {
  std::uint32_t x;
  std::uint32_t y;
  std::uint32_t width;
  std::uint32_t height;
};
// All four regions share the 80 x 15 size, so a level bar and a switch take the same room on a
// row.
constexpr Region kLevelStrip{0, 45, 80, 15};
constexpr Region kLevelFrame{0, 60, 80, 15};
constexpr Region kSwitchOff{0, 120, 80, 15};
constexpr Region kSwitchOn{0, 135, 80, 15};

// Pairs of English and Polish text; words() picks the Polish one when the menu's language flag is
// set.
constexpr Words kMultiplayerText{"Multiplayer isn't implemented.", "Multiplayer nie zostal zaimplementowany."};
constexpr Words kParentalLockText{"Parental lock/adult mode isn't implemented.",
                                  "Tryb dla doroslych nie zostal zaimplementowany."};
constexpr Words kAutoMode{"auto", "automatyczny"};
constexpr Words kHelpCaption{"F1 help  F2 HUD  F3 video  F5 crosshair  F6 save  F7 load  F10 quit",
                             "F1 pomoc  F2 HUD  F3 obraz  F5 celownik  F6 zapis  F7 odczyt  F10 wyjscie"};

// Drawn above the key binding list while it is scrolled past its first row, and below it by the
// second check in draw_key_bindings_page.
constexpr std::string_view kDottedLine = ". . . . . . . . . . . . . . . . . . . . . . . . . . . . .";

// Saturates instead of wrapping, so a coordinate worked out in 64 bits for an extreme window or
// scale stops at the int32 limits.
std::int32_t clamp_to_i32(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

// Both load_menu_pictures and the drawing calls name pictures through here, so the loaded and
// drawn names match.
ShortFileName picture_name(const char* name) { return copy_upper_file_name(name); }

// One call's view of the menu: its area, the drawers, the settings read once, the texts.
class MenuCanvas {
 public:
  MenuCanvas(const MenuState& menu, PictureDrawer& pictures, TextPrinter& text, const Settings& settings)
      : menu_(menu), pictures_(pictures), text_(text), settings_(settings), area_(menu_area(menu)) {
    // Sixteen animation frames per unit of menu_time: at 0.7 the phase is 11.2, which is frame 11,
    // so the column is 11 % 8 = 3 and the row is 0, since 11 % 16 is not below 8; frames 0 to 7 of
    // each 16 use row 1.
    const float phase = f32_trunc(menu.menu_time * 16.0f);
    const std::uint32_t frame = saturating_f32_to_u32(phase);
    column_ = frame % 8;
    row_ = frame % 16 < 8 ? 1 : 0;
    // The blink state flips every quarter unit: 0.6 gives 2 (off) and 0.8 gives 3 (on).
    blink_ = saturating_f32_to_u32(f32_trunc(menu.menu_time * 4.0f)) % 2 != 0;
  }

  const MenuState& menu() const { return menu_; }
  const Settings& settings() const { return settings_; }
  bool blink() const { return blink_; }
  std::int32_t s() const { return area_.scale; }

  // Menu units to pixels: with x0 = 160 and scale 2, unit 40 lands on pixel 240.
  std::int32_t x(std::int32_t a) const { return clamp_to_i32(std::int64_t{area_.x0} + std::int64_t{a} * area_.scale); }
  std::int32_t y(std::int32_t b) const { return clamp_to_i32(std::int64_t{area_.y0} + std::int64_t{b} * area_.scale); }

  std::string_view words(const Words& w) const { return menu_.language_flag ? w.polish : w.english; }
  // Empty when no string table is loaded, so the lines that use it then show nothing.
  std::string_view string_line(std::size_t n) const { return menu_.strings ? menu_.strings->text(n) : std::string_view(); }
  // A label with a TEXT.STD line uses that line; one set to kNoTextLine falls back to its built-in
  // words.
  std::string_view label(const MenuLabel& l) const { return l.line != kNoTextLine ? string_line(l.line) : words(l.words); }
  std::string_view on_off(bool on) const { return string_line(on ? line::on : line::off); }

  void picture(const char* name, std::int32_t a, std::int32_t b) const {
    pictures_.draw_picture(picture_name(name), x(a), y(b), static_cast<float>(s()));
  }
  void region(const char* name, std::int32_t a, std::int32_t b, const Region& r) const {
    pictures_.draw_picture_region(picture_name(name), x(a), y(b), r.x, r.y, static_cast<float>(s()), r.width, r.height);
  }
  // Marker frames are 24-unit cells (12-unit for the small sheet), picked by the animation's
  // column and row.
  void big_marker(std::int32_t a, std::int32_t b) const { region("MENU_Z.BMP", a, b, Region{24 * column_, 24 * row_, 24, 24}); }
  void small_marker(std::int32_t a, std::int32_t b) const {
    region("MENU_X.BMP", a, b, Region{12 * column_, 12 * row_, 12, 12});
  }
  void text(std::int32_t a, std::int32_t b, std::string_view t, bool highlight = false) const {
    text_.queue_text(x(a), y(b), t, highlight ? highlight_style(s()) : normal_style(s()));
  }
  // The strip of level l shows through the frame from 64 units left of it.
  void level_bar(std::int32_t a, std::int32_t b, float value, bool frame_first) const {
    // The strip moves 2 units per level: level 0 starts it 64 units left of the frame, and level
    // 32 lines it up with the frame.
    const auto l = static_cast<std::int32_t>(level_index(value));
    // frame_first puts the frame under the strip; otherwise the strip is drawn first and the frame
    // covers it.
    if (frame_first) region("OPTION2.BMP", a, b, kLevelFrame);
    region("OPTION2.BMP", a - 64 + 2 * l, b, kLevelStrip);
    if (!frame_first) region("OPTION2.BMP", a, b, kLevelFrame);
  }

  PictureDrawer& pictures() const { return pictures_; }
  TextPrinter& printer() const { return text_; }

 private:
  const MenuState& menu_;
  PictureDrawer& pictures_;
  TextPrinter& text_;
  const Settings& settings_;
  MenuArea area_;
  std::uint32_t column_ = 0;
  std::uint32_t row_ = 0;
  bool blink_ = false;
};

void load_menu_pictures(MenuState& menu, PictureDrawer& pictures) {
  // pictures_loaded makes this a one-time load per menu state.
  if (menu.pictures_loaded) return;
  // The switch sheet's key follows the language flag: green when it is set and red otherwise.
  const ColourBytes switch_key = menu.language_flag ? ColourBytes{0, 255, 42} : ColourBytes{255, 0, 0};
  const std::array<Picture, 16> list = {{
      {"MENU.BMP", std::nullopt},
      {"MENU_T.BMP", std::nullopt},
      {"LOADG.BMP", std::nullopt},
      {"SAVEG.BMP", std::nullopt},
      {"MENU_M2.BMP", std::nullopt},
      {"OPTION.BMP", std::nullopt},
      {"KLAWISZ.BMP", std::nullopt},
      {"MODES.BMP", std::nullopt},
      {"SOUND.BMP", std::nullopt},
      {"MENU_M4.BMP", std::nullopt},
      {"HELP.BMP", std::nullopt},
      {"MENU_Z.BMP", kMarkerKey},
      {"MENU_X.BMP", kMarkerKey},
      {"OPTION2.BMP", switch_key},
      {"MENU_A.BMP", kBlackKey},
      {"QUIT.BMP", kBlackKey},
  }};
  for (const Picture& picture : list) pictures.load_picture(picture_name(picture.name), picture.key);
  menu.pictures_loaded = true;
}

// A fixed-size text field up to its first NUL.
template <std::size_t N>
std::string_view field_text(const std::array<std::uint8_t, N>& field) {
  // With no NUL the whole field is the text.
  const auto end = std::find(field.begin(), field.end(), 0);
  return std::string_view(reinterpret_cast<const char*>(field.data()), static_cast<std::size_t>(end - field.begin()));
}

// The field without its trailing NULs (a NUL inside it ends the text when it is printed).
template <std::size_t N>
std::string_view field_without_trailing_nuls(const std::array<std::uint8_t, N>& field) {
  // A field holding a, b, NUL, c, NUL, NUL gives the four bytes up to c; an all-NUL field gives an
  // empty view.
  std::size_t length = N;
  while (length > 0 && field[length - 1] == 0) --length;
  return std::string_view(reinterpret_cast<const char*>(field.data()), length);
}

// The slot's second detail line, at most 64 bytes: each text of the table is cut so that the
// characters after it still fit.
std::string slot_detail_line(const MenuCanvas& c, const SaveSummary& slot) {
  // The reserved counts are the characters still to come: 5 after the skill text (the digit and
  // two two-character numbers), 4 after the first count and 2 after the second. A 70-character
  // skill text is cut to 59, the digit makes 60, the first count text gets no room, and the
  // numbers end the line at 64.
  constexpr std::size_t kLimit = 64;
  std::string out;
  const auto append_cut = [&](std::string_view text, std::size_t reserved) {
    const std::size_t room = kLimit - std::min(kLimit, out.size() + reserved);
    out.append(text.substr(0, room));
  };
  append_cut(c.string_line(line::slot_skill), 5);
  out += static_cast<char>('0' + slot.skill);
  append_cut(c.string_line(line::slot_first_count), 4);
  out += two_character_number(slot.killed_actors);
  append_cut(c.string_line(line::slot_second_count), 2);
  out += two_character_number(slot.total_actors);
  return out;
}

void draw_slots_page(const MenuCanvas& c) {
  const MenuState& menu = c.menu();
  const bool saving = menu.page == MenuPage::save;
  c.picture(saving ? "SAVEG.BMP" : "LOADG.BMP", 0, 0);
  // The row is clamped for drawing only, and slot 0 sits 4 units further out: row 0 puts the
  // marker at 156 and row 13 at 48.
  const auto row = static_cast<std::int32_t>(std::min<std::uint32_t>(menu.slot_row, kSaveSlotCount - 1));
  c.small_marker(192, 48 + 8 * (13 - row) + (row == 0 ? 4 : 0));

  const SaveSlotInfo& current = menu.slots[static_cast<std::size_t>(row)];
  const SaveThumbnail& thumbnail = menu.thumbnails[static_cast<std::size_t>(row)];
  // Nonzero sides keep the divisions defined. The factor fits the thumbnail into 176 x 110 units
  // and keeps its aspect: 320 x 200 pixels at scale 2 gives f = min(1.1, 1.1) = 1.1, a 352 x 220
  // pixel image.
  if (current.valid && thumbnail.present && thumbnail.image.width != 0 && thumbnail.image.height != 0) {
    const float w = static_cast<float>(thumbnail.image.width);
    const float h = static_cast<float>(thumbnail.image.height);
    const float s = static_cast<float>(c.s());
    const float f = std::min(176.0f * s / w, 110.0f * s / h);
    // The image starts trunc(f * h) pixels before unit 168 along y, so its far edge lands there
    // whatever its height.
    c.pictures().draw_image(thumbnail.image, c.x(10), clamp_to_i32(std::int64_t{c.y(168)} - saturating_f32_to_i32(f32_trunc(f * h))),
                            f);
  }

  // The save page starts at 1, leaving slot 0 unlisted there.
  for (std::uint32_t i = saving ? 1 : 0; i < kSaveSlotCount; ++i) {
    const bool typed_row = menu.typing && i == menu.slot_row;
    std::string slot_text;
    if (typed_row) {
      // The row being typed shows the typed title instead of the slot's stored one.
      slot_text = field_without_trailing_nuls(menu.typed_title);
    } else if (menu.slots[i].valid) {
      slot_text = field_without_trailing_nuls(menu.slots[i].summary.title);
    } else {
      slot_text = c.string_line(line::empty_slot);
    }
    // The typed row ends in a blinking underscore and every other row ends in a space, so the text
    // keeps its length.
    slot_text += typed_row && c.blink() ? '_' : ' ';
    const auto index = static_cast<std::int32_t>(i);
    // Slot i sits at 154 - 8i, and slot 0 is 4 units further out: 158 for slot 0 and 146 for slot
    // 1, each 2 units from its marker.
    c.text(208, 154 - 8 * index + (i == 0 ? 4 : 0), slot_text, typed_row);
  }

  // The load page shows its title; the save page switches to the typing title while a title is
  // being typed.
  const std::size_t title = !saving ? line::load_title : menu.typing ? line::save_title_typing : line::save_title;
  c.text(40, 44, c.string_line(title));
  if (current.valid) {
    // The map title is cut at its first NUL, unlike the slot titles, which keep bytes past an
    // inner NUL.
    c.text(40, 36, std::string(c.string_line(line::slot_level)) + std::string(field_text(current.summary.map_title)));
    c.text(40, 28, slot_detail_line(c, current.summary));
  }
}

void draw_key_bindings_page(const MenuCanvas& c) {
  const MenuState& menu = c.menu();
  // Clamped so the visible window of rows never runs past the table.
  const auto scroll = static_cast<std::int32_t>(std::min<std::uint32_t>(menu.binding_scroll, kKeyBindingRows - kVisibleBindingRows));
  c.picture("KLAWISZ.BMP", 0, 0);
  // The marker's offset is the cursor's place among the visible rows, 12 units per row, 1 unit
  // from its text line.
  c.small_marker(20, 144 - 12 * (static_cast<std::int32_t>(menu.binding_row) - scroll));
  for (std::int32_t i = scroll; i < scroll + static_cast<std::int32_t>(kVisibleBindingRows); ++i) {
    const auto row = static_cast<std::size_t>(i);
    const std::int32_t y = 145 - 12 * (i - scroll);
    const bool capturing_row = menu.capturing && row == menu.binding_row;
    c.text(38, y, c.words(kKeyBindingRowTable[row].label), capturing_row);
    // The row being captured shows a blinking ___ instead of its key's name.
    const std::string key = capturing_row ? std::string(c.blink() ? "___" : "   ")
                                          : key_code_name(c.settings().*kKeyBindingRowTable[row].binding);
    c.text(158, y, key, capturing_row);
  }
  if (scroll > 0) c.text(38, 157, kDottedLine);
  if (scroll + 10 <= 34) c.text(38, 25, kDottedLine);
}

// Three digits, or four when the value is 1000 or more (thousands modulo 10).
std::string mode_number(std::uint32_t v) {
  std::string out;
  if (v >= 1000) out += static_cast<char>('0' + v / 1000 % 10);
  out += static_cast<char>('0' + v / 100 % 10);
  out += static_cast<char>('0' + v / 10 % 10);
  out += static_cast<char>('0' + v % 10);
  return out;
}

// `length` dashes with "I" at the clamped position, a space, then the value's digits as
// d.ddd (`fraction_digits` 3) or d.dddd (4).
std::string gauge(std::int32_t marker, std::int32_t length, float value, std::uint32_t fraction_digits) {
  std::string out(static_cast<std::size_t>(length), '-');
  out[static_cast<std::size_t>(std::clamp(marker, 0, length - 1))] = 'I';
  out += ' ';
  std::uint32_t unit = 1;
  for (std::uint32_t i = 0; i < fraction_digits; ++i) unit *= 10;
  const std::uint32_t number = saturating_f32_to_u32(f32_trunc(value * static_cast<float>(unit)));
  out += static_cast<char>('0' + number / unit % 10);
  out += '.';
  for (std::uint32_t d = unit / 10; d != 0; d /= 10) out += static_cast<char>('0' + number / d % 10);
  return out;
}

std::int32_t gauge_marker(float value, float low, float steps) {
  // Value 0.35 with low 0 and 10 steps gives floor(3.5) = 3; gauge clamps a marker that falls
  // outside the dashes.
  return saturating_f32_to_i32(f32_floor((value - low) * steps));
}

// The row's value as a text; empty for the rows whose value is not a text.
std::string value_text(const MenuCanvas& c, const MenuRow& row) {
  const Settings& s = c.settings();
  switch (row.kind) {
    case MenuRowKind::on_off:
      return std::string(c.on_off(s.*row.flag));
    case MenuRowKind::graded: {
      const Gauge& g = row.gauge;
      const float value = s.*row.amount;
      // One dash per step plus one: 0 to 1 in 10 steps gives 11 dashes and markers 0 to 10.
      const auto length = static_cast<std::int32_t>((g.highest - g.lowest) * g.steps) + 1;
      return gauge(gauge_marker(value, g.lowest, g.steps), length, value, g.fraction_digits);
    }
    case MenuRowKind::display:
      return std::string(1, static_cast<char>('0' + static_cast<std::uint8_t>(s.r_display_index)));
    case MenuRowKind::display_mode:
      // A zero width or height stands for the automatic mode.
      return s.r_screen_width != 0 && s.r_screen_height != 0
                 ? mode_number(s.r_screen_width) + "x" + mode_number(s.r_screen_height)
                 : std::string(c.words(kAutoMode));
    case MenuRowKind::render_mode: {
      const std::span<const std::string_view> modes = enum_value_names(SettingType::render_mode);
      const auto mode = static_cast<std::size_t>(s.r_mode);
      // A mode number past the name table gives an empty text.
      return mode < modes.size() ? std::string(modes[mode]) : std::string();
    }
    case MenuRowKind::anisotropy:
      return two_character_number(s.r_texture_anisotropy);
    case MenuRowKind::antialiasing:
      switch (s.r_antialiasing_method) {
        case AntialiasingMethod::none:
          return std::string(c.string_line(line::antialiasing_none));
        case AntialiasingMethod::fxaa:
          return "FXAA";
        default:
          return "SSAA";  // also for a value of no method
      }
    default:
      return {};
  }
}

// The crosshair preview has its own place in the options picture, away from the rows.
constexpr std::int32_t kCrosshairPreviewX = 240;
constexpr std::int32_t kCrosshairPreviewY = 88;

// A row's label and value on the line at y.
void draw_row(const MenuCanvas& c, const MenuPageLayout& layout, const MenuRow& row, std::int32_t y) {
  const Settings& s = c.settings();
  // A joined layout prints the label and value as one text at label_x and draws no pictures for
  // the value.
  if (layout.joined) {
    if (row.label.drawn()) c.text(layout.label_x, y, std::string(c.label(row.label)) + value_text(c, row));
    return;
  }
  if (row.label.drawn()) c.text(layout.label_x, y, c.label(row.label));
  switch (row.kind) {
    case MenuRowKind::level:
      // strip_first flips the drawing order of level_bar.
      c.level_bar(layout.value_x, y, s.*row.amount, !row.strip_first);
      break;
    case MenuRowKind::crosshair:
      // The preview goes to its fixed place, not to the row's line.
      draw_crosshair(c.printer(), static_cast<std::uint8_t>(s.r_crosshair_kind), c.x(kCrosshairPreviewX),
                     c.y(kCrosshairPreviewY), normal_style(c.s()));
      break;
    case MenuRowKind::on_off:
      // Pages with switch pictures show the on or off region; the others print the on/off text.
      if (layout.switch_pictures) {
        c.region("OPTION2.BMP", layout.value_x, y, s.*row.flag ? kSwitchOn : kSwitchOff);
      } else {
        c.text(layout.value_x, y, value_text(c, row));
      }
      break;
    case MenuRowKind::graded:
    case MenuRowKind::display:
    case MenuRowKind::display_mode:
    case MenuRowKind::render_mode:
    case MenuRowKind::anisotropy:
    case MenuRowKind::antialiasing:
      c.text(layout.value_x, y, value_text(c, row));
      break;
    default:
      break;  // the rows that open a page, start a game or move the HUD show no value
  }
}

void draw_row_page(const MenuCanvas& c, const MenuRowPage& page) {
  const MenuPageLayout& layout = page.layout;
  c.picture(layout.picture, 0, 0);
  const auto last = static_cast<std::uint32_t>(page.rows.size() - 1);
  // The cursor is clamped for drawing only; the menu state keeps its value.
  const auto at = static_cast<std::int32_t>(std::min(c.menu().*page.cursor, last));
  // Rows step by spacing from their tops: marker_top 150, spacing 12 and cursor 2 put the marker
  // at 126.
  const std::int32_t marker_y = layout.marker_top - layout.spacing * at;
  if (layout.marker == MenuMarker::big) {
    c.big_marker(layout.marker_x, marker_y);
  } else {
    c.small_marker(layout.marker_x, marker_y);
  }
  for (std::size_t k = 0; k < page.rows.size(); ++k) {
    draw_row(c, layout, page.rows[k], layout.text_top - layout.spacing * static_cast<std::int32_t>(k));
  }
  // Only the English text decides whether a note exists; words() may then print the Polish one.
  if (!layout.note.english.empty()) c.text(layout.note_x, layout.note_y, c.words(layout.note));
}

void draw_confirm_new_game(const MenuCanvas& c) {
  const ShortFileName name = picture_name("MENU_A.BMP");
  const std::optional<PixelSize> size = c.pictures().get_picture_size(name);
  // Nothing is drawn while the picture's size is unknown.
  if (!size) return;
  const std::int64_t s = c.s();
  // These are window pixels, not menu units: a 1280 x 720 window with a 200 x 50 picture at scale
  // 2 gives x 440 and y 450 - 50 = 400, centring the picture on five eighths of the height.
  const std::int64_t x = (std::int64_t{c.menu().window_width} - std::int64_t{size->width} * s) / 2;
  const std::int64_t y = 5 * std::int64_t{c.menu().window_height} / 8 - std::int64_t{size->height} * s / 2;
  c.pictures().draw_picture(name, clamp_to_i32(x), clamp_to_i32(y), static_cast<float>(s));
}

void draw_confirm_quit(const MenuCanvas& c) {
  const ShortFileName name = picture_name("QUIT.BMP");
  const std::optional<PixelSize> size = c.pictures().get_picture_size(name);
  if (!size) return;
  const std::int64_t s = c.s();
  // QUIT.BMP holds eight strips and quit_picture picks one: a 160-pixel-high picture has 20-pixel
  // strips, and strip 3 starts at 60.
  const std::uint32_t strip = size->height / 8;
  const std::int64_t x = (std::int64_t{c.menu().window_width} - std::int64_t{size->width} * s) / 2;
  // The strip's top is at half the window's height.
  c.pictures().draw_picture_region(name, clamp_to_i32(x), static_cast<std::int32_t>(c.menu().window_height / 2), 0,
                                   strip * c.menu().quit_picture, static_cast<float>(s), size->width, strip);
}

}  // namespace

MenuArea menu_area(const MenuState& menu) {
  // With scale 3 in a 1280 x 720 window, x0 = (1280 - 960) / 2 = 160 and y0 = (720 - 600) * 3 / 4
  // = 90.
  const std::uint32_t s = gui_scale(PixelSize{menu.window_width, menu.window_height});
  const std::int64_t width = menu.window_width;
  const std::int64_t height = menu.window_height;
  MenuArea area;
  area.scale = static_cast<std::int32_t>(s);
  area.x0 = clamp_to_i32((width - 320 * std::int64_t{s}) / 2);
  area.y0 = clamp_to_i32((height - 200 * std::int64_t{s}) * 3 / 4);
  return area;
}

std::string two_character_number(std::uint32_t value) {
  if (value < 10) return std::string{' ', static_cast<char>('0' + value)};
  return std::string{static_cast<char>('0' + value / 10), static_cast<char>('0' + value % 10)};
}

void draw_menu(MenuState& menu, PictureDrawer& pictures, TextPrinter& text) {
  load_menu_pictures(menu, pictures);
  // One copy under a short borrow: the whole frame draws from a single snapshot, and no borrow
  // stays held while drawing.
  const Settings settings = *menu.settings->borrow();
  const MenuCanvas c(menu, pictures, text, settings);
  // Row pages come first, so the switch only sees the pages menu_row_page does not describe.
  if (const MenuRowPage* page = menu_row_page(menu.page)) {
    draw_row_page(c, *page);
    return;
  }
  switch (menu.page) {
    case MenuPage::load:
    case MenuPage::save:
      draw_slots_page(c);
      break;
    case MenuPage::multiplayer:
      c.picture("MENU_M2.BMP", 0, 0);
      c.text(32, 120, c.words(kMultiplayerText));
      break;
    case MenuPage::key_bindings:
      draw_key_bindings_page(c);
      break;
    case MenuPage::parental_lock:
      c.picture("MENU_M4.BMP", 0, 0);
      c.text(16, 120, c.words(kParentalLockText));
      break;
    case MenuPage::confirm_new_game:
      draw_confirm_new_game(c);
      break;
    case MenuPage::confirm_quit:
      draw_confirm_quit(c);
      break;
    case MenuPage::help:
      c.picture("HELP.BMP", 0, 0);
      c.text(4, 16, c.words(kHelpCaption));
      break;
    // The closed page and any other page draw nothing.
    default:
      break;
  }
}

}  // namespace vb
