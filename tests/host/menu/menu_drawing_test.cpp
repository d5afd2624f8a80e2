/*
 * Checks draw_menu page by page through a recording backend that stores each picture and text call
 * as a string. It covers where the menu area lies, which pictures load, the animated row marker,
 * the slot lists, the option pages' values, the key bindings, and the message and confirmation
 * pages. MenuPicture builds a MenuRig with numbered text lines, so each expected text names the
 * line it comes from. The last tests press keys through the rig and compare two drawings. A
 * changed setting or a captured key must be drawn only on the line of the row the marker points
 * at.
 */
#include "host/menu/menu_drawing.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <sstream>

#include "menu_rig.h"
#include "session/settings_name_table.h"
#include "support_video/recording_backend.h"

namespace vb {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// TEXT.STD lines "L0" .. "L69".
std::vector<std::string> numbered_lines() {
  std::vector<std::string> lines;
  for (int i = 0; i < 70; ++i) lines.push_back("L" + std::to_string(i));
  return lines;
}

// Pairs a menu rig with the backend it draws on; the constructor's first drawing loads the
// pictures, so later drawings record only drawing calls.
struct MenuPicture {
  test::MenuRig rig;
  std::shared_ptr<test::RecordingState> state = std::make_shared<test::RecordingState>();
  VideoBackend backend = test::make_recording_backend(state);

  explicit MenuPicture(PixelSize window = {640, 480}, bool polish = false, std::vector<std::string> strings = numbered_lines())
      : rig(std::move(strings), polish, window) {
    draw();  // loads the pictures
  }

  MenuState& menu() { return rig.menu; }
  // The calls of one drawing.
  std::vector<std::string> draw() {
    state->calls.clear();
    draw_menu(rig.menu, *backend.pictures, *backend.text_printer);
    return state->calls;
  }
  std::vector<std::string> texts() {
    std::vector<std::string> out;
    for (const std::string& call : draw()) {
      // 24 is the length of "text_printer.queue_text ", so only the text's arguments remain.
      if (call.starts_with("text_printer")) out.push_back(call.substr(24));
    }
    return out;
  }
};

// Formats one queued text as recorded: position, quoted text and scale, then the highlight or
// normal colour, then the fixed rest.
std::string text(int x, int y, const std::string& t, int s = 1, bool highlight = false) {
  return std::to_string(x) + " " + std::to_string(y) + " \"" + t + "\" " + std::to_string(s) +
         (highlight ? " 80 0 0 255" : " 20 20 20 255") + " 200 120 120 0 0";
}

TEST(MenuArea, IsCentredAcrossAndThreeQuartersUp) {
  const auto area = [](PixelSize window) {
    test::MenuRig rig({}, false, window);
    return menu_area(rig.menu);
  };
  // The area is 320 wide at scale 1. At 640 by 480 its x is (640 − 320) / 2 = 160; at scale 2 it
  // is 640 wide, giving 320, and at scale 3 it gives 480.
  EXPECT_EQ(area({1280, 720}), (MenuArea{2, 320, 240}));
  EXPECT_EQ(area({640, 480}), (MenuArea{1, 160, 210}));
  EXPECT_EQ(area({1920, 1080}), (MenuArea{3, 480, 360}));
  // A window smaller than the area starts it outside, not at a wrapped-around place.
  EXPECT_EQ(area({300, 150}), (MenuArea{1, -10, -37}));
}

TEST(MenuPictures, LoadOnceWithTheirColourKeys) {
  for (const bool polish : {false, true}) {
    test::MenuRig rig({}, polish);
    auto state = std::make_shared<test::RecordingState>();
    VideoBackend backend = test::make_recording_backend(state);
    rig.menu.page = MenuPage::closed;
    draw_menu(rig.menu, *backend.pictures, *backend.text_printer);
    // Pictures load in this order, and the last five carry a colour key given as red, green and
    // blue; the Polish menu keys OPTION2 with another colour.
    EXPECT_THAT(state->calls,
                ElementsAre("pictures.load_picture MENU.BMP", "pictures.load_picture MENU_T.BMP",
                            "pictures.load_picture LOADG.BMP", "pictures.load_picture SAVEG.BMP",
                            "pictures.load_picture MENU_M2.BMP", "pictures.load_picture OPTION.BMP",
                            "pictures.load_picture KLAWISZ.BMP", "pictures.load_picture MODES.BMP",
                            "pictures.load_picture SOUND.BMP", "pictures.load_picture MENU_M4.BMP",
                            "pictures.load_picture HELP.BMP", "pictures.load_picture MENU_Z.BMP key 0 100 255",
                            "pictures.load_picture MENU_X.BMP key 0 100 255",
                            polish ? "pictures.load_picture OPTION2.BMP key 0 255 42"
                                   : "pictures.load_picture OPTION2.BMP key 255 0 0",
                            "pictures.load_picture MENU_A.BMP key 0 0 0", "pictures.load_picture QUIT.BMP key 0 0 0"));
    EXPECT_TRUE(rig.menu.pictures_loaded);
    state->calls.clear();
    draw_menu(rig.menu, *backend.pictures, *backend.text_printer);
    // With pictures_loaded set and the page closed, a second drawing makes no call at all.
    EXPECT_THAT(state->calls, IsEmpty());
  }
}

TEST(MenuMainPages, TheMarkerAnimatesBesideTheRow) {
  MenuPicture p;
  // With main_row 0 and time 0 the marker shows frame 0, the 24 by 24 region at (0, 24) of MENU_Z.
  EXPECT_THAT(p.draw(), ElementsAre("pictures.draw_picture MENU.BMP 160 210 1",
                                    "pictures.draw_picture_region MENU_Z.BMP 225 340 0 24 1 24 24"));
  MenuPicture big({1280, 720});
  big.menu().main_row = 2;
  big.menu().menu_time = 0.6f;  // frame 9: column 1 of the upper row
  EXPECT_THAT(big.draw(), ElementsAre("pictures.draw_picture MENU.BMP 320 240 2",
                                      "pictures.draw_picture_region MENU_Z.BMP 450 436 24 0 2 24 24"));
  // The skill page draws MENU_T and places the marker by skill_row instead of main_row.
  big.menu().page = MenuPage::skill;
  big.menu().skill_row = 0;
  big.menu().menu_time = 0.45f;  // frame 7
  // Frames up to 7 lie along the region row at y 24, 24 apart, so frame 7 starts at x 168.
  EXPECT_THAT(big.draw(), ElementsAre("pictures.draw_picture MENU_T.BMP 320 240 2",
                                      "pictures.draw_picture_region MENU_Z.BMP 450 488 168 24 2 24 24"));
}

TEST(MenuSlotPages, ListTheSlotsWithTheChosenOnesThumbnailAndDetails) {
  MenuPicture p;
  MenuState& m = p.menu();
  m.page = MenuPage::load;
  m.slots[0].valid = true;
  m.slots[0].summary.title = {'A', 'U', 'T', 'O', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  m.slots[0].summary.map_title = {'R', 'o', 'o', 'm'};
  m.slots[0].summary.skill = 3;
  m.slots[0].summary.killed_actors = 5;
  m.slots[0].summary.total_actors = 42;
  m.thumbnails[0].present = true;
  m.thumbnails[0].image = RgbaImage{240, 180, std::vector<std::uint8_t>(4 * 240 * 180)};
  const std::vector<std::string> calls = p.draw();
  // The load page's background is drawn at the area's corner.
  EXPECT_EQ(calls[0], "pictures.draw_picture LOADG.BMP 160 210 1");
  // The small marker on slot row 0; each row further down lowers it by 12.
  EXPECT_EQ(calls[1], "pictures.draw_picture_region MENU_X.BMP 352 366 0 12 1 12 12");
  // f = min(176 / 240, 110 / 180); the picture's top at 168.
  EXPECT_EQ(calls[2], "pictures.draw_image 240x180 170 268 " + test::recorded_number(110.0f / 180.0f));
  std::vector<std::string> texts;
  // Each text call loses its 24-character prefix.
  for (std::size_t i = 3; i < calls.size(); ++i) texts.push_back(calls[i].substr(24));
  // Fourteen slot lines, followed by three detail lines for the chosen slot.
  ASSERT_EQ(texts.size(), 14u + 3u);
  EXPECT_EQ(texts[0], text(368, 368, "AUTO             "));  // all 16 characters and a space
  EXPECT_EQ(texts[1], text(368, 356, "L16 "));
  // Slot rows run 12 apart, from 368 down to 260.
  EXPECT_EQ(texts[13], text(368, 260, "L16 "));
  EXPECT_EQ(texts[14], text(200, 254, "L13"));
  // The detail lines sit at x 200, 8 apart, below the thumbnail.
  EXPECT_EQ(texts[15], text(200, 246, "L65Room"));
  EXPECT_EQ(texts[16], text(200, 238, "L663L67 5L6842"));

  // An empty chosen slot: no picture and no details.
  m.slot_row = 1;
  const std::vector<std::string> empty = p.draw();
  EXPECT_EQ(empty[1], "pictures.draw_picture_region MENU_X.BMP 352 354 0 12 1 12 12");
  EXPECT_THAT(empty, Not(Contains(::testing::StartsWith("pictures.draw_image"))));
  // No thumbnail is drawn, and the details shrink to one text.
  EXPECT_EQ(empty.size(), 2u + 14u + 1u);
}

TEST(MenuSlotPages, TheSavePageLeavesOutTheAutosaveAndShowsTheTyping) {
  MenuPicture p({1280, 720});
  MenuState& m = p.menu();
  m.page = MenuPage::save;
  m.slot_row = 2;
  m.typing = true;
  m.typed_title = {'m', 'y'};
  m.menu_time = 0.25f;  // blink on
  std::vector<std::string> texts = p.texts();
  // Thirteen rows, because the autosave row is left out, plus the hint line.
  ASSERT_EQ(texts.size(), 13u + 1u);
  EXPECT_EQ(texts[0], text(736, 532, "L16 ", 2));          // slot 1
  // The slot being typed is highlighted, and its title ends in an underscore while the blink is
  // on.
  EXPECT_EQ(texts[1], text(736, 516, "my_", 2, true));     // slot 2, typed
  EXPECT_EQ(texts[13], text(400, 328, "L15", 2));
  m.menu_time = 0.5f;  // blink off
  texts = p.texts();
  // In the blink's off half the underscore becomes a space, so the width stays the same.
  EXPECT_EQ(texts[1], text(736, 516, "my ", 2, true));
  m.typing = false;
  EXPECT_EQ(p.texts().back(), text(400, 328, "L14", 2));
}

TEST(MenuSlotPages, TheDetailLineIsCutTo64Bytes) {
  std::vector<std::string> lines = numbered_lines();
  lines[66] = std::string(70, 'a');
  lines[67] = "b";
  MenuPicture p({640, 480}, false, lines);
  p.menu().page = MenuPage::load;
  p.menu().slots[4].valid = true;
  p.menu().slot_row = 4;
  p.menu().slots[4].summary.killed_actors = 7;
  p.menu().slots[4].summary.total_actors = 123;  // '0' + 12, then 3
  const std::vector<std::string> texts = p.texts();
  // The result is exactly 64 bytes: 59 of the 70 letters followed by five more characters.
  EXPECT_EQ(texts.back(), text(200, 238, std::string(59, 'a') + "0 7\x3c" "3"));
}

TEST(MenuOptionPages, ShowTheirValues) {
  MenuPicture p;
  MenuState& m = p.menu();
  m.page = MenuPage::options;
  m.options_row = 7;
  p.rig.change([](Settings& s) {
    s.in_mouse_sensitivity = 0.5f;  // level 17
    s.r_crosshair_kind = CrosshairKind::l_shaped;
  });
  const std::vector<std::string> calls = p.draw();
  // Row 7's marker sits at x 176 on this page; the crosshair preview is queued as text glyphs,
  // three dashes 3 apart and an I.
  EXPECT_THAT(calls, ElementsAre("pictures.draw_picture OPTION.BMP 160 210 1",
                                 "pictures.draw_picture_region MENU_Z.BMP 176 256 0 24 1 24 24",
                                 "pictures.draw_picture_region OPTION2.BMP 390 320 0 60 1 80 15",
                                 "pictures.draw_picture_region OPTION2.BMP 360 320 0 45 1 80 15",
                                 "text_printer.queue_text 401 293 \"-\" 1 20 20 20 255 200 120 120 0 0",
                                 "text_printer.queue_text 404 293 \"-\" 1 20 20 20 255 200 120 120 0 0",
                                 "text_printer.queue_text 407 293 \"-\" 1 20 20 20 255 200 120 120 0 0",
                                 "text_printer.queue_text 400 290 \"I\" 1 20 20 20 255 200 120 120 0 0"));

  m.page = MenuPage::controls;
  m.controls_row = 1;
  p.rig.change([](Settings& s) { s.in_invert_mouse_y_axis = true; });
  EXPECT_THAT(p.texts(), ElementsAre(text(198, 355, "key bindings..."), text(198, 343, "L20L40"),
                                     text(198, 331, "L19L40"), text(198, 319, "L23L40")));
  MenuPicture polish({640, 480}, true);
  polish.menu().page = MenuPage::controls;
  // The Polish menu writes that first line in Polish.
  EXPECT_EQ(polish.texts()[0], text(198, 355, "klawisz..."));
}

TEST(MenuOptionPages, TheSoundPageDrawsSwitchesAndLevels) {
  MenuPicture p;
  p.menu().page = MenuPage::sound;
  p.rig.change([](Settings& s) {
    s.snd_flip_stereo = true;
    s.snd_volume = 1.0f;
    s.snd_music_volume = 0.0f;
  });
  // Switches and levels are drawn from OPTION2 regions 80 by 15, on rows 15 apart from y 356
  // downward.
  EXPECT_THAT(p.draw(), ElementsAre("pictures.draw_picture SOUND.BMP 160 210 1",
                                    "pictures.draw_picture_region MENU_Z.BMP 176 351 0 24 1 24 24",
                                    "pictures.draw_picture_region OPTION2.BMP 390 356 0 135 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 390 341 0 135 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 390 326 0 60 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 394 326 0 45 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 390 311 0 60 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 360 311 0 45 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 326 296 0 45 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 390 296 0 60 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 390 281 0 135 1 80 15",
                                    "pictures.draw_picture_region OPTION2.BMP 390 266 0 135 1 80 15"));
}

TEST(MenuOptionPages, TheVideoPageWritesModesGaugesAndDrivers) {
  struct Case {
    std::uint32_t width;
    std::uint32_t height;
    const char* mode;
  };
  for (const Case& c : {Case{640, 0, "auto"}, Case{1920, 1080, "1920x1080"}, Case{800, 600, "800x600"},
                        Case{12345, 99, "2345x099"}}) {
    MenuPicture p;
    p.menu().page = MenuPage::video;
    p.rig.change([&](Settings& s) {
      s.r_screen_width = c.width;
      s.r_screen_height = c.height;
    });
    // A height of 0 shows auto. Otherwise 12345 by 99 gives 2345x099: the width keeps at most four
    // digits and the height is padded to at least three.
    EXPECT_EQ(p.texts()[5], text(324, 343, c.mode));
  }
  MenuPicture p({1280, 720});
  p.menu().page = MenuPage::video;
  p.menu().video_row = 3;
  p.rig.change([](Settings& s) {
    s.r_display_index = 258;  // its lowest byte
    s.r_mode = RenderMode::opengl_and_software;
    s.r_brightness_scale = 2.5f;
  });
  const std::vector<std::string> calls = p.draw();
  // Row 3 of the video page puts the marker at y 480 at scale 2.
  EXPECT_EQ(calls[1], "pictures.draw_picture_region MENU_X.BMP 352 480 0 12 2 12 12");
  std::vector<std::string> texts;
  for (const std::string& call : calls) {
    if (call.starts_with("text_printer")) texts.push_back(call.substr(24));
  }
  EXPECT_THAT(texts, ElementsAre(text(388, 554, "fullscreen", 2), text(648, 554, "L40", 2), text(388, 530, "display", 2),
                                 text(648, 530, "2", 2), text(388, 506, "mode", 2), text(648, 506, "auto", 2),
                                 text(388, 482, "vertical synchronization", 2), text(648, 482, "L40", 2),
                                 text(388, 458, "driver", 2), text(648, 458, "OpenGLAndSoftware", 2),
                                 text(388, 434, "gamma", 2), text(648, 434, "------I-------- 1.000", 2),
                                 text(388, 410, "world brightness", 2), text(648, 410, "----------------I 2.500", 2),
                                 text(344, 340, "changes will be applied after game restart", 2)));
  MenuPicture polish({640, 480}, true);
  polish.menu().page = MenuPage::video;
  const std::vector<std::string> polish_texts = polish.texts();
  // The Polish labels and the auto mode change, but their positions stay the same.
  EXPECT_EQ(polish_texts[4], text(194, 343, "rozdzielczosc"));
  EXPECT_EQ(polish_texts[5], text(324, 343, "automatyczny"));
  EXPECT_EQ(polish_texts.back(), text(172, 260, "zmiany zostana zastosowane po ponownym uruchomieniu gry"));
}

TEST(MenuOptionPages, TheGraphicsPageWritesItsFifteenRows) {
  MenuPicture p;
  p.menu().page = MenuPage::graphics;
  p.menu().graphics_row = 14;
  p.rig.change([](Settings& s) {
    s.r_fog_enabled = false;
    // Method 3 is written as SSAA on the antialiasing row.
    s.r_antialiasing_method = static_cast<AntialiasingMethod>(3);
  });
  const std::vector<std::string> calls = p.draw();
  EXPECT_EQ(calls[1], "pictures.draw_picture_region MENU_X.BMP 166 273 0 12 1 12 12");
  std::vector<std::string> texts;
  for (const std::string& call : calls) {
    if (call.starts_with("text_printer")) texts.push_back(call.substr(24));
  }
  // Fifteen rows of label and value, then the footer.
  ASSERT_EQ(texts.size(), 31u);
  EXPECT_EQ(texts[0], text(182, 372, "fog"));
  EXPECT_EQ(texts[1], text(348, 372, "L39"));
  EXPECT_EQ(texts[5], text(348, 358, "-------I------- 0.5000"));
  // Anisotropy 8 is padded by two_character_number to " 8".
  EXPECT_EQ(texts[21], text(348, 302, " 8"));
  EXPECT_EQ(texts[28], text(182, 274, "antialiasing"));
  EXPECT_EQ(texts[29], text(348, 274, "SSAA"));
  EXPECT_EQ(texts[30], text(166, 260, "some changes will be applied only after game restart"));

  p.rig.change([](Settings& s) {
    s.r_antialiasing_method = AntialiasingMethod::none;
    s.r_texture_anisotropy = 16;
    s.r_mirror_alpha = 0.0625f;
  });
  texts = p.texts();
  EXPECT_EQ(texts[29], text(348, 274, "L47"));
  EXPECT_EQ(texts[21], text(348, 302, "16"));
  EXPECT_EQ(texts[5], text(348, 358, "I-------------- 0.0625"));

  MenuPicture polish({1280, 720}, true);
  polish.menu().page = MenuPage::graphics;
  const std::vector<std::string> polish_texts = polish.texts();
  EXPECT_EQ(polish_texts[12], text(364, 480, "kregi wonde", 2));
  // The long Polish footer is split over two lines by a newline.
  EXPECT_EQ(polish_texts[30],
            text(332, 340, "niektore zmiany zostana zastosowane\ndopiero po ponownym uruchomieniu gry", 2));
}

TEST(MenuKeyBindingPage, ShowsTenRowsWithTheirKeys) {
  MenuPicture p;
  MenuState& m = p.menu();
  m.page = MenuPage::key_bindings;
  // Unbinding the zoom key leaves its key text empty.
  p.rig.change([](Settings& s) { s.in_key_zoom = kNoKey; });
  std::vector<std::string> texts = p.texts();
  // Ten rows of action and key, plus one dotted line.
  ASSERT_EQ(texts.size(), 21u);
  EXPECT_EQ(texts[0], text(198, 355, "attack"));
  EXPECT_EQ(texts[1], text(318, 355, "MOUSE1"));
  EXPECT_EQ(texts[3], text(318, 343, ""));  // unbound
  // The dotted line sits at the bottom, at y 235, one row below the last.
  EXPECT_EQ(texts[20], text(198, 235, ". . . . . . . . . . . . . . . . . . . . . . . . . . . . ."));

  // Scroll 25 shows rows 25 to 34; row 30 is the sixth visible row, at y 355 − 5 × 12 = 295.
  m.binding_scroll = 25;
  m.binding_row = 30;
  m.capturing = true;
  m.menu_time = 0.25f;
  const std::vector<std::string> calls = p.draw();
  EXPECT_EQ(calls[1], "pictures.draw_picture_region MENU_X.BMP 180 294 48 12 1 12 12");
  texts.clear();
  for (const std::string& call : calls) {
    if (call.starts_with("text_printer")) texts.push_back(call.substr(24));
  }
  ASSERT_EQ(texts.size(), 21u);
  EXPECT_EQ(texts[0], text(198, 355, "next weapon"));
  EXPECT_EQ(texts[10], text(198, 295, "acid protection suit", 1, true));
  // While capturing, in the blink's on half, the key shows as underscores, highlighted together
  // with its action.
  EXPECT_EQ(texts[11], text(318, 295, "___", 1, true));
  EXPECT_EQ(texts[18], text(198, 247, "jetpack"));
  // The dotted line now sits at the top, at y 367, one row above the first.
  EXPECT_EQ(texts[20], text(198, 367, ". . . . . . . . . . . . . . . . . . . . . . . . . . . . ."));

  MenuPicture polish({640, 480}, true);
  polish.menu().page = MenuPage::key_bindings;
  polish.menu().binding_scroll = 10;
  const std::vector<std::string> polish_texts = polish.texts();
  EXPECT_EQ(polish_texts[0], text(198, 355, "obrot w prawo"));
  // Scroll 10 leaves rows both above and below, so both dotted lines show.
  EXPECT_EQ(polish_texts.size(), 22u);  // both dotted lines
}

TEST(MenuMessagePages, WriteTheirTextsInTheMenusLanguage) {
  struct Case {
    MenuPage page;
    const char* picture;
    std::string english;
    std::string polish;
  };
  for (const Case& c :
       {Case{MenuPage::multiplayer, "MENU_M2.BMP", text(192, 330, "Multiplayer isn't implemented."),
             text(192, 330, "Multiplayer nie zostal zaimplementowany.")},
        Case{MenuPage::parental_lock, "MENU_M4.BMP", text(176, 330, "Parental lock/adult mode isn't implemented."),
             text(176, 330, "Tryb dla doroslych nie zostal zaimplementowany.")}}) {
    for (const bool polish : {false, true}) {
      MenuPicture p({640, 480}, polish);
      p.menu().page = c.page;
      // Message pages draw their picture and one text, with no marker.
      EXPECT_THAT(p.draw(), ElementsAre("pictures.draw_picture " + std::string(c.picture) + " 160 210 1",
                                        "text_printer.queue_text " + (polish ? c.polish : c.english)));
    }
  }
  MenuPicture help;
  help.menu().page = MenuPage::help;
  const std::vector<std::string> calls = help.draw();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0], "pictures.draw_picture HELP.BMP 160 210 1");
  EXPECT_TRUE(calls[1].starts_with("text_printer.queue_text 164 226 "));
}

TEST(MenuConfirmations, DrawTheirPictureInWindowPixelsWhenItLoaded) {
  MenuPicture missing;
  missing.menu().page = MenuPage::confirm_new_game;
  // A picture whose size cannot be read is not drawn; only the size query is recorded.
  EXPECT_THAT(missing.draw(), ElementsAre("pictures.get_picture_size MENU_A.BMP"));
  missing.menu().page = MenuPage::confirm_quit;
  EXPECT_THAT(missing.draw(), ElementsAre("pictures.get_picture_size QUIT.BMP"));

  test::MenuRig rig({}, false, {1280, 720});
  auto state = std::make_shared<test::RecordingState>();
  state->readable_pictures["MENU_A.BMP"] = PixelSize{200, 100};
  state->readable_pictures["QUIT.BMP"] = PixelSize{80, 160};
  VideoBackend backend = test::make_recording_backend(state);
  rig.menu.page = MenuPage::confirm_new_game;
  draw_menu(rig.menu, *backend.pictures, *backend.text_printer);
  // At scale 2 the 200-wide picture is drawn 400 wide and centred across: (1280 − 400) / 2 = 440.
  EXPECT_EQ(state->calls.back(), "pictures.draw_picture MENU_A.BMP 440 350 2");
  rig.menu.page = MenuPage::confirm_quit;
  rig.menu.quit_picture = 3;
  draw_menu(rig.menu, *backend.pictures, *backend.text_printer);
  // QUIT.BMP is cut into regions 20 high, so picture 3 starts at y 60; it is centred across at
  // (1280 − 160) / 2 = 560.
  EXPECT_EQ(state->calls.back(), "pictures.draw_picture_region QUIT.BMP 560 360 0 60 2 80 20");
}

TEST(MenuStrings, ATableWithTooFewLinesLeavesTheirTextsEmpty) {
  MenuPicture p({640, 480}, false, {"only", "two"});
  p.menu().page = MenuPage::controls;
  // Lines missing from the table come out empty, while the first line, written by the menu itself,
  // still shows.
  EXPECT_THAT(p.texts(), ElementsAre(text(198, 355, "key bindings..."), text(198, 343, ""), text(198, 331, ""),
                                     text(198, 319, "")));
}

// The names of the settings whose values differ.
std::vector<std::string> changed_settings(const Settings& before, const Settings& after) {
  std::vector<std::string> names;
  for (const SettingEntry& entry : settings_name_table()) {
    // Settings are compared by their value text, so any difference that the text shows counts as a
    // change.
    if (setting_value_text(before, entry) != setting_value_text(after, entry)) names.emplace_back(entry.name);
  }
  return names;
}

// The calls that one drawing has and the other has not, both ways.
std::vector<std::string> changed_calls(std::vector<std::string> before, std::vector<std::string> after) {
  std::sort(before.begin(), before.end());
  std::sort(after.begin(), after.end());
  std::vector<std::string> changed;
  // Sorting makes the comparison ignore order, so calls that only changed place do not count as
  // changes.
  std::set_symmetric_difference(before.begin(), before.end(), after.begin(), after.end(), std::back_inserter(changed));
  return changed;
}

// The window y of a queued text or a drawn picture.
int call_y(const std::string& call) {
  std::istringstream in(call);
  std::string operation;
  std::string picture;
  int x = 0;
  int y = 0;
  in >> operation;
  // Picture calls name their picture before x and y; queued texts do not.
  if (operation != "text_printer.queue_text") in >> picture;
  in >> x >> y;
  return y;
}

// The y of the row marker in a drawing.
int marker_y(const std::vector<std::string>& calls) {
  for (const std::string& call : calls) {
    // The first call that names either marker picture.
    if (call.find("MENU_Z.BMP") != std::string::npos || call.find("MENU_X.BMP") != std::string::npos) {
      return call_y(call);
    }
  }
  ADD_FAILURE() << "no marker";
  // Returns 0 after recording the failure, so the caller can go on.
  return 0;
}

// The marker line nearest to y.
int nearest_line(const std::vector<int>& lines, int y) {
  // On a tie, min_element keeps the earlier line.
  return *std::min_element(lines.begin(), lines.end(), [y](int a, int b) { return std::abs(a - y) < std::abs(b - y); });
}

// Every row of the pages with settings, under each of Left, Right and Enter: what the key
// changes in the settings is drawn on the line of the row the marker points at and nowhere
// else, and a key that changes nothing changes nothing drawn.
TEST(MenuRows, WhatAKeyChangesIsDrawnOnTheChosenRow) {
  std::vector<std::string> undrawn;
  std::size_t drawn_changes = 0;
  // The five pages that hold settings; the key binding page is checked by the next test.
  for (const MenuPage page : {MenuPage::options, MenuPage::controls, MenuPage::video, MenuPage::sound,
                              MenuPage::graphics}) {
    // The rows' lines, found by moving the marker down until it comes back to the first.
    std::vector<int> lines;
    MenuPicture walk;
    walk.menu().page = page;
    // The walk ends when the marker wraps back to the first row's line, so lines holds each row
    // once, in order.
    for (int y = marker_y(walk.draw()); lines.empty() || y != lines.front(); y = marker_y(walk.draw())) {
      lines.push_back(y);
      walk.rig.key(menu_key::down);
    }
    for (std::size_t row = 0; row < lines.size(); ++row) {
      for (const std::uint32_t key : {menu_key::left, menu_key::right, menu_key::enter}) {
        MenuPicture p;
        p.menu().page = page;
        // Each case starts from a fresh menu that is moved down to the row.
        for (std::size_t i = 0; i < row; ++i) p.rig.key(menu_key::down);
        const std::vector<std::string> before = p.draw();
        const Settings settings_before = p.rig.values();
        p.rig.key(key);
        if (p.menu().page != page) continue;  // the row opens another page
        const std::vector<std::string> changed = changed_settings(settings_before, p.rig.values());
        const std::vector<std::string> calls = changed_calls(before, p.draw());
        const std::string where = "page " + std::to_string(static_cast<int>(page)) + " row " + std::to_string(row) +
                                  " key " + std::to_string(key);
        if (changed.empty()) {
          // A key that changes no setting must leave the drawing exactly as it was.
          EXPECT_THAT(calls, IsEmpty()) << where;
          continue;
        }
        // One setting, but for the mode row's width and height.
        const std::vector<std::string> mode{"r_screen_height", "r_screen_width"};
        EXPECT_TRUE(changed.size() == 1 || changed == mode) << where;
        if (calls.empty()) {
          // A change that leaves no drawn trace is collected and checked after all pages.
          undrawn.insert(undrawn.end(), changed.begin(), changed.end());
          continue;
        }
        ++drawn_changes;
        if (changed == std::vector<std::string>{"r_crosshair_kind"}) {
          // The preview's glyphs spread around its centre, which stands level with the middle
          // of the row's big marker (24 units high).
          int sum = 0;
          // The average over all changed calls, old and new, gives the preview's centre.
          for (const std::string& call : calls) sum += call_y(call);
          const int centre = sum / static_cast<int>(calls.size()) - 12;
          EXPECT_EQ(nearest_line(lines, centre), lines[row]) << where;
          continue;
        }
        // Every changed call must lie nearest to the chosen row's line.
        for (const std::string& call : calls) EXPECT_EQ(nearest_line(lines, call_y(call)), lines[row]) << where << ": " << call;
      }
    }
  }
  // Only the HUD position is not shown on its page (it is shown by the HUD itself).
  EXPECT_THAT(undrawn, ElementsAre("r_hud_position", "r_hud_position", "r_hud_position"));
  // 94 cases across the five pages and three keys both change a setting and redraw it.
  EXPECT_EQ(drawn_changes, 94u);
}

// Every key binding row: a key captured there shows as the key of that row and of no other.
TEST(MenuRows, ACapturedKeyIsDrawnOnTheChosenBindingRow) {
  // Pressed after Enter as the key to capture.
  constexpr std::uint32_t kUnboundKey = 100;
  std::vector<int> lines;
  {
    MenuPicture walk;
    walk.menu().page = MenuPage::key_bindings;
    // There are kKeyBindingRows rows in all, more than are visible at once.
    for (std::size_t row = 0; row < kKeyBindingRows; ++row) {
      const int y = marker_y(walk.draw());
      // Moving past the visible rows scrolls the page, so only distinct marker lines are kept, and
      // there must be kVisibleBindingRows of them.
      if (std::find(lines.begin(), lines.end(), y) == lines.end()) lines.push_back(y);
      walk.rig.key(menu_key::down);
    }
  }
  ASSERT_EQ(lines.size(), kVisibleBindingRows);
  for (std::size_t row = 0; row < kKeyBindingRows; ++row) {
    MenuPicture p;
    p.menu().page = MenuPage::key_bindings;
    for (std::size_t i = 0; i < row; ++i) p.rig.key(menu_key::down);
    const std::vector<std::string> before = p.draw();
    const Settings settings_before = p.rig.values();
    p.rig.key(menu_key::enter);
    p.rig.key(kUnboundKey);
    const std::vector<std::string> after = p.draw();
    // Exactly one binding changes.
    EXPECT_EQ(changed_settings(settings_before, p.rig.values()).size(), 1u) << row;
    const std::vector<std::string> calls = changed_calls(before, after);
    ASSERT_EQ(calls.size(), 2u) << row;  // the key text, before and after
    // Both the old and the new key text lie on the marker's line after the capture.
    for (const std::string& call : calls) EXPECT_EQ(nearest_line(lines, call_y(call)), marker_y(after)) << row << call;
  }
}

TEST(TwoCharacterNumber, PadsSmallValuesWithASpace) {
  EXPECT_EQ(two_character_number(0), " 0");
  EXPECT_EQ(two_character_number(8), " 8");
  EXPECT_EQ(two_character_number(10), "10");
  EXPECT_EQ(two_character_number(99), "99");
  // The tens digit is added to '0' without a limit, so 10 becomes ':', the character after '9'.
  EXPECT_EQ(two_character_number(100), ":0");
}

}  // namespace
}  // namespace vb
