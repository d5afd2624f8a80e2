/*
 * Draws the demo's menu pages, widgets, confirmations, loading screen, console backdrop and item
 * pictures in code and stores each as a BMP in the game archive. A Canvas holds 32-bit ARGB pixels
 * row by row from the top-left corner and clips every write. It builds rectangles, outlines and
 * bitmap-font text from demo_glyph on top of set, and bmp() hands the pixels to
 * test::rgba_bmp_file. Each page function fills a Canvas and returns its BMP bytes.
 * add_demo_pictures files each result, with the font's glyph and table files, under the name the
 * game loads.
 */
#include "demo_pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "demo_font.h"
#include "game_files/software_game.h"

namespace vb::demo {
namespace {

constexpr std::uint32_t kTitleInk = 0xFF801810u;
constexpr std::uint32_t kBorder = 0xFF5A4030u;
constexpr std::uint32_t kPanel = 0xFFEAE2D2u;
constexpr std::uint32_t kMarkerKey = 0xFF0064FFu;  // the markers' transparent colour (0, 100, 255)
constexpr std::uint32_t kSwitchKey = 0xFFFF0000u;  // OPTION2.BMP's with English texts (255, 0, 0)
constexpr std::uint32_t kBlack = 0xFF000000u;      // MENU_A.BMP's, QUIT.BMP's and the item pictures'

// A picture drawn from its top-left corner down, as the BMP writer takes it.
class Canvas {
 public:
  // The pixel count is multiplied in std::size_t, so a large width times height is not computed in
  // 32 bits.
  Canvas(std::uint32_t width, std::uint32_t height, std::uint32_t colour)
      : width_(width), height_(height), pixels_(std::size_t{width} * height, colour) {}

  std::int32_t width() const { return static_cast<std::int32_t>(width_); }
  std::int32_t height() const { return static_cast<std::int32_t>(height_); }

  void set(std::int32_t x, std::int32_t y, std::uint32_t colour) {
    // Writes outside the picture are dropped, so rect and text may run past an edge (for example
    // centred text wider than the page gets a negative x) without harm.
    if (x < 0 || y < 0 || x >= width() || y >= height()) return;
    pixels_[static_cast<std::size_t>(y) * width_ + static_cast<std::size_t>(x)] = colour;
  }
  void rect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::uint32_t colour) {
    for (std::int32_t j = y; j < y + h; ++j) {
      for (std::int32_t i = x; i < x + w; ++i) set(i, j, colour);
    }
  }
  // All four bands lie inside the w x h box: outline(2, 2, 316, 196, 2) paints x 2..317 and y
  // 2..197, and the corners are painted twice.
  void outline(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, std::int32_t thickness,
               std::uint32_t colour) {
    rect(x, y, w, thickness, colour);
    rect(x, y + h - thickness, w, thickness, colour);
    rect(x, y, thickness, h, colour);
    rect(x + w - thickness, y, thickness, h, colour);
  }

  // Sums each glyph's advance, kept in its byte 7, then scales: two glyphs advancing 6 and 4 at
  // scale 2 give 20.
  static std::int32_t text_width(std::string_view text, std::int32_t scale) {
    std::int32_t width = 0;
    for (const char c : text) width += demo_glyph(c)[7];
    return width * scale;
  }
  // `y` is the top of the text's 7 rows.
  void text(std::int32_t x, std::int32_t y, std::string_view text, std::int32_t scale, std::uint32_t colour) {
    // Bytes 0..6 of a glyph are its rows, and bit 0x80 is the leftmost of 8 columns; each set bit
    // becomes a scale x scale square.
    for (const char c : text) {
      const FontGlyph glyph = demo_glyph(c);
      for (std::int32_t row = 0; row < 7; ++row) {
        for (std::int32_t column = 0; column < 8; ++column) {
          if ((glyph[static_cast<std::size_t>(row)] & (0x80u >> column)) != 0) {
            rect(x + column * scale, y + row * scale, scale, scale, colour);
          }
        }
      }
      // The pen moves by the glyph's own advance, not by 8, so narrow letters pack tightly.
      x += glyph[7] * scale;
    }
  }
  void centred_text(std::int32_t y, std::string_view line, std::int32_t scale, std::uint32_t colour) {
    // Integer halving puts an odd leftover pixel on the right.
    text((width() - text_width(line, scale)) / 2, y, line, scale, colour);
  }

  Bytes bmp() const {
    return test::rgba_bmp_file(width_, height_, [this](std::uint32_t x, std::uint32_t y) { return pixels_[y * width_ + x]; });
  }

 private:
  std::uint32_t width_;
  std::uint32_t height_;
  std::vector<std::uint32_t> pixels_;
};

// The menu's positions count up from the bottom of its 320 x 200 pictures; a label 14 pixels
// high beside a 24-pixel marker whose bottom is at `b` has its top on this row.
constexpr std::int32_t label_top(std::int32_t b) { return 200 - (b + 5) - 14; }

// A page of the menu: paper with a faint grain, a border and the title over a rule.
Canvas menu_page(std::string_view title) {
  Canvas page(320, 200, kMenuPaper);
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 320; ++x) {
      // The expression gives 0, 1 or 2, so a pixel is darkened by 0, 3 or 6 in red, green and blue
      // alike while alpha stays.
      const std::uint32_t grain = static_cast<std::uint32_t>((x * 7 + y * 13 + (x * y) % 5) % 3) * 0x00030303u;
      page.set(x, y, kMenuPaper - grain);
    }
  }
  page.outline(2, 2, 316, 196, 2, kBorder);
  page.centred_text(6, title, 2, kTitleInk);
  // The rule sits below the scale-2 title, which covers rows 6..19.
  page.rect(20, 24, 280, 1, kBorder);
  return page;
}

Bytes main_page() {
  Canvas page = menu_page("VARNEL BRAKON");
  // Marker bottoms run 130, 114, ..., 50, so the first label's top is label_top(130) = 200 - 135 -
  // 14 = 51 and the labels go down the page.
  for (std::int32_t r = 0; r < 6; ++r) page.text(95, label_top(130 - 16 * r), kMainMenuLabels[r], 2, kMenuInk);
  page.centred_text(184, "a demo game made from code", 1, kBorder);
  return page.bmp();
}

Bytes skill_page() {
  Canvas page = menu_page("Choose your skill");
  // The bottom is counted by 3 - r, so the first label is highest: r = 0 gives bottom 124 and top
  // 57, r = 3 gives bottom 67 and top 114.
  for (std::int32_t r = 0; r < 4; ++r) page.text(95, label_top(67 + 19 * (3 - r)), kSkillLabels[r], 2, kMenuInk);
  return page.bmp();
}

Bytes options_page() {
  Canvas page = menu_page("Options");
  constexpr std::array<std::string_view, 8> kRows = {"Controls",     "Video",     "Sound",         "Mouse speed",
                                                     "HUD position", "Crosshair", "Parental lock", "Graphics"};
  // Bottoms run from 151 for the first row down to 46 for the last, 15 apart.
  for (std::int32_t r = 0; r < 8; ++r) page.text(46, label_top(46 + 15 * (7 - r)), kRows[static_cast<std::size_t>(r)], 2, kMenuInk);
  return page.bmp();
}

Bytes sound_page() {
  Canvas page = menu_page("Sound");
  constexpr std::array<std::string_view, 7> kRows = {"Sound",        "Ambient sounds", "Sound volume", "Ambient volume",
                                                     "Music volume", "Voices",         "Flip stereo"};
  // Bottoms run from 141 for the first row down to 51 for the last.
  for (std::int32_t r = 0; r < 7; ++r) page.text(46, label_top(51 + 15 * (6 - r)), kRows[static_cast<std::size_t>(r)], 2, kMenuInk);
  return page.bmp();
}

// The load and save pages: a frame for the slot's picture and a panel behind the slot list.
Bytes slots_page(std::string_view title) {
  Canvas page = menu_page(title);
  page.rect(8, 30, 180, 114, kPanel);
  page.outline(8, 30, 180, 114, 1, kBorder);
  page.rect(204, 28, 112, 126, kPanel);
  page.outline(204, 28, 112, 126, 1, kBorder);
  return page.bmp();
}

Bytes help_page() {
  Canvas page = menu_page("Help");
  constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kKeys = {{
      {"W S A D", "walk and step aside"},
      {"Shift", "run"},
      {"Space", "jump, swim up"},
      {"C", "crouch, swim down"},
      {"Mouse, arrows", "look around"},
      {"Left button", "fire"},
      {"X", "kick"},
      {"1 to 0", "choose a weapon"},
      {"Enter", "use the item"},
      {"[ ]", "choose an item"},
      {"L", "flashlight"},
      {"`", "console"},
      {"Esc", "menu"},
      {"F6 / F7", "save / load"},
  }};
  for (std::size_t i = 0; i < kKeys.size(); ++i) {
    // Scale-1 text is 7 rows high, so rows 10 apart leave a 3-row gap; the 14 rows run from y 34
    // to 164.
    const auto y = static_cast<std::int32_t>(34 + 10 * i);
    page.text(40, y, kKeys[i].first, 1, kTitleInk);
    page.text(130, y, kKeys[i].second, 1, kMenuInk);
  }
  return page.bmp();
}

// 16 frames of a turning gem, 8 to a row: the menu shows the top row first.
Bytes marker_sheet(std::int32_t size) {
  // The ground is the marker key colour, so only the gem shows.
  Canvas sheet(static_cast<std::uint32_t>(8 * size), static_cast<std::uint32_t>(2 * size), kMarkerKey);
  const float half = static_cast<float>(size) * 0.42f;
  for (std::int32_t frame = 0; frame < 16; ++frame) {
    const std::int32_t left = size * (frame % 8);
    const std::int32_t top = size * (frame / 8);
    // The angle grows by pi/8 a frame, so the 16 frames make one full turn; the sign of the cosine
    // says which face is turned forward.
    const float turn = std::cos(static_cast<float>(frame) * 0.39269908f);
    // Near edge-on (frames 4 and 12) the cosine is about 0; the floor of 1 keeps the division
    // below finite and leaves a sliver.
    const float across = std::max(std::abs(turn) * half, 1.0f);
    const std::uint32_t face = turn >= 0 ? 0xFFE08020u : 0xFFB03010u;
    for (std::int32_t y = 0; y < size; ++y) {
      for (std::int32_t x = 0; x < size; ++x) {
        const float dx = std::abs(static_cast<float>(x) + 0.5f - static_cast<float>(size) / 2) / across;
        const float dy = std::abs(static_cast<float>(y) + 0.5f - static_cast<float>(size) / 2) / half;
        // A pixel is inside the diamond when its scaled distances sum to at most 1.
        if (dx + dy > 1.0f) continue;
        // The outer quarter of the diamond is a dark rim; inside it, the upper half is lightened
        // by 0x20 per channel.
        sheet.set(left + x, top + y, dx + dy > 0.75f ? 0xFF402010u : (y < size / 2 ? face + 0x00202020u : face));
      }
    }
  }
  return sheet.bmp();
}

// OPTION2.BMP, 80 x 150; the menu cuts it by rows counted from its bottom: the slider's knob
// (its strip at 45, the knob on the strip's right, drawn at 2 pixels a level step), the
// slider's track (at 60) and the switch off (120) and on (135).
Bytes widgets_picture() {
  Canvas widgets(80, 150, kSwitchKey);
  // Converts a strip counted from the bottom into the top row of its 15 rows: row_of(45) = 90.
  const auto row_of = [](std::int32_t from_bottom) { return 150 - from_bottom - 15; };
  const std::int32_t knob = row_of(45);
  // The knob is drawn at the strip's right end, x 65..74.
  widgets.rect(65, knob + 1, 10, 13, kBorder);
  widgets.rect(66, knob + 2, 8, 11, 0xFFE08020u);
  const std::int32_t track = row_of(60);
  widgets.outline(0, track, 80, 15, 1, kBorder);
  widgets.rect(2, track + 7, 76, 1, kBorder);
  for (const bool on : {false, true}) {
    // The off switch's strip starts at row 15 and the on switch's at row 0.
    const std::int32_t top = row_of(on ? 135 : 120);
    widgets.rect(0, top, 60, 15, kBorder);
    widgets.rect(1, top + 1, 58, 13, on ? 0xFF50A040u : 0xFF908070u);
    const std::string_view word = on ? "ON" : "OFF";
    // The word is centred in the 60-pixel switch, not the 80-pixel picture.
    widgets.text((60 - Canvas::text_width(word, 1)) / 2, top + 4, word, 1, 0xFFF8F0E0u);
  }
  return widgets.bmp();
}

// A panel with a line of text on the black (transparent) ground of the confirmation pictures.
void message_panel(Canvas& canvas, std::int32_t top, std::int32_t height, std::string_view line) {
  canvas.rect(0, top, canvas.width(), height, kBorder);
  canvas.rect(2, top + 2, canvas.width() - 4, height - 4, kPanel);
  // Scale-2 text is 14 rows high, so the text's top sits at (height - 14) / 2 below the panel's
  // top: 5 for a 24-row strip.
  canvas.text((canvas.width() - Canvas::text_width(line, 2)) / 2, top + (height - 14) / 2, line, 2, kMenuInk);
}

Bytes confirm_new_game() {
  Canvas canvas(260, 40, kBlack);
  message_panel(canvas, 0, 40, "New game? Y / N");
  return canvas.bmp();
}

// Eight strips of 24 rows; the menu shows one of them, another each time.
Bytes confirm_quit() {
  constexpr std::array<std::string_view, 8> kLines = {"Quit the demo? Y/N",   "Leaving so soon? Y/N", "Really quit? Y/N",
                                                      "Back to the desk? Y/N", "Give up? Y/N",         "End it here? Y/N",
                                                      "Quit now? Y/N",        "Had enough? Y/N"};
  // Eight 24-row strips make the picture 192 rows high, one panel per strip with no gap.
  Canvas canvas(260, 8 * 24, kBlack);
  for (std::size_t i = 0; i < kLines.size(); ++i) message_panel(canvas, static_cast<std::int32_t>(24 * i), 24, kLines[i]);
  return canvas.bmp();
}

Bytes loading_screen() {
  Canvas canvas(320, 200, 0xFF182028u);
  // A slightly lighter line every fourth row gives scanlines.
  for (std::int32_t y = 0; y < 200; y += 4) canvas.rect(0, y, 320, 1, 0xFF1C2630u);
  canvas.centred_text(70, "VARNEL BRAKON", 3, 0xFFE0C080u);
  canvas.centred_text(120, "Loading...", 2, 0xFFC0C8D0u);
  return canvas.bmp();
}

Bytes console_backdrop() {
  Canvas canvas(320, 200, 0xFF101818u);
  for (std::int32_t y = 0; y < 200; ++y) {
    for (std::int32_t x = 0; x < 320; ++x) {
      if ((x + y) % 16 == 0) canvas.set(x, y, 0xFF142020u);
    }
  }
  return canvas.bmp();
}

// The picture shown over the view when a key card is picked up or a secret found (black is
// transparent).
Bytes item_picture(std::string_view line, std::uint32_t colour) {
  Canvas canvas(160, 100, kBlack);
  // A dark frame 2 pixels wide around the card, whose body takes the given colour.
  canvas.rect(30, 10, 100, 60, 0xFF202020u);
  canvas.rect(32, 12, 96, 56, colour);
  canvas.rect(40, 20, 30, 20, 0xFFE0D060u);  // the card's chip
  canvas.rect(32, 48, 96, 6, 0xFF303030u);   // its stripe
  canvas.text((160 - Canvas::text_width(line, 1)) / 2, 80, line, 1, 0xFFF0F0F0u);
  return canvas.bmp();
}

Bytes secret_picture() {
  Canvas canvas(160, 100, kBlack);
  canvas.centred_text(40, "A secret!", 2, 0xFFF0D040u);
  return canvas.bmp();
}

}  // namespace

void add_demo_pictures(test::GameDirectoryBuilder& game) {
  // Every picture goes into the archive rather than as a loose file; the entry's last two fields
  // are left empty.
  const auto add = [&game](const char* name, Bytes contents) { game.archived(test::HalEntry{name, std::move(contents), {}, {}}); };
  add("ZFONT.DAT", font_glyph_file());
  add("ZFONT.TAB", font_table_file());
  add("MENU.BMP", main_page());
  add("MENU_T.BMP", skill_page());
  add("LOADG.BMP", slots_page("Load game"));
  add("SAVEG.BMP", slots_page("Save game"));
  add("MENU_M2.BMP", menu_page("Multiplayer").bmp());
  add("OPTION.BMP", options_page());
  add("KLAWISZ.BMP", menu_page("Controls").bmp());
  add("MODES.BMP", menu_page("Video").bmp());
  add("SOUND.BMP", sound_page());
  add("MENU_M4.BMP", menu_page("Settings").bmp());
  add("HELP.BMP", help_page());
  add("MENU_Z.BMP", marker_sheet(24));
  add("MENU_X.BMP", marker_sheet(12));
  add("OPTION2.BMP", widgets_picture());
  add("MENU_A.BMP", confirm_new_game());
  add("QUIT.BMP", confirm_quit());
  add("MENU_W.BMP", loading_screen());
  add("SHELL.BMP", console_backdrop());
  add("MENU_KA.BMP", item_picture("Key card A", 0xFFC03030u));
  add("MENU_KB.BMP", item_picture("Key card B", 0xFF3060C0u));
  add("MENU_KC.BMP", item_picture("Key card C", 0xFF30A040u));
  add("MENU_S.BMP", secret_picture());
}

}  // namespace vb::demo
