/*
 * Tests the console's line editing, name completion, and panel drawing through ConsoleRig. Typing,
 * keys, and Tab go through the rig into the console state. The tests then read its line,
 * previous_line, log, slide and clock. update_console moves the slide and clock, and
 * console_panel_bottom and draw_console turn those into screen rows and recorded picture and text
 * calls.
 */
#include "host/console/console.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console_rig.h"
#include "host/console/console_commands.h"

namespace vb {
namespace {

using ::testing::ElementsAre;
using test::ConsoleRig;

TEST(ConsoleEditing, BlankLinesRunNothingAndKeepThePreviousLine) {
  ConsoleRig c;
  // A line is run first so previous_line is not empty and the blank lines can be seen to leave it
  // alone.
  c.run("quit");
  for (const char* blank : {"", "   ", "\t \t"}) {
    // A blank line logs nothing.
    EXPECT_TRUE(c.run(blank).empty()) << '"' << blank << '"';
    EXPECT_EQ(c.console.line, "");
    EXPECT_EQ(c.console.previous_line, "quit");
  }
}

TEST(ConsoleEditing, UpBringsBackThePreviousLineAndDiscardsTheTyping) {
  ConsoleRig c;
  c.type("abc");
  c.key(kConsoleUpKey);
  // With no line run yet, Up still throws away the typing and leaves the input empty.
  EXPECT_EQ(c.console.line, "");  // nothing executed yet
  c.run("nosuch  word");
  c.type("typed");
  c.key(kConsoleUpKey);
  EXPECT_EQ(c.console.line, "nosuch  word");
  c.key(kConsoleUpKey);
  // Only one previous line is kept, so pressing Up again gives the same text.
  EXPECT_EQ(c.console.line, "nosuch  word");
}

TEST(ConsoleEditing, BackspaceRemovesOneByteAndOtherKeysNothing) {
  ConsoleRig c;
  c.type("a\xC3\xA9");  // "a" and a two-byte character
  c.key(kConsoleBackspaceKey);
  // Backspace removes a single byte, leaving half of the two-byte character.
  EXPECT_EQ(c.console.line, "a\xC3");
  c.key(kConsoleBackspaceKey);
  c.key(kConsoleBackspaceKey);
  // Backspace on an empty line does nothing.
  c.key(kConsoleBackspaceKey);  // on an empty line
  EXPECT_EQ(c.console.line, "");
  c.type("x");
  c.key(4);   // A
  c.key(41);  // Escape never reaches the console; here it does nothing
  EXPECT_EQ(c.console.line, "x");
}

TEST(ConsoleEditing, TypedTextStopsAtItsFirstNulAndAt32Bytes) {
  ConsoleRig c;
  // An explicit length of 5 keeps the NUL inside the view, so "cd" is what gets dropped.
  c.type(std::string_view("ab\0cd", 5));
  c.type(std::string(40, 'x'));
  // The 32-byte cap applies to each piece of typed text, not to the whole line: 2 bytes plus 32 of
  // the 40 gives a 34-byte line.
  EXPECT_EQ(c.console.line, "ab" + std::string(32, 'x'));
}

struct CompletionCase {
  const char* line;
  // Each candidate is listed with a leading blank. A line of 32 dashes follows whenever anything
  // was listed.
  std::vector<std::string> listed;  // without the dash line
  const char* completed;
};

class ConsoleCompletion : public ::testing::TestWithParam<CompletionCase> {};

TEST_P(ConsoleCompletion, ListsTheCandidatesAndKeepsTheirCommonPrefix) {
  ConsoleRig c;
  c.console.line = GetParam().line;
  c.key(kConsoleTabKey);
  std::vector<std::string> expected = GetParam().listed;
  if (!expected.empty()) expected.push_back(std::string(32, '-'));
  EXPECT_EQ(c.logged(), expected);
  EXPECT_EQ(c.console.line, GetParam().completed);
}

// "Map" finds nothing because matching is case-sensitive.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleCompletion,
    ::testing::Values(
        CompletionCase{"give", {" give_all"}, "give_all"},
        // Dashes read as underscores; the three debug_s commands share "debug_s".
        CompletionCase{"debug-s",
                       {" debug_search_route", " debug_set_navigation_target", " debug_show_nearby_navigation_graph_nodes"},
                       "debug_s"},
        CompletionCase{"r_show_f", {" r_show_fps"}, "r_show_fps"},
        // Only the first word counts; the rest of the line and the blanks before it go.
        CompletionCase{"map 3", {" map"}, "map"},
        CompletionCase{"  in_key_turn_l  x", {" in_key_turn_left"}, "in_key_turn_left"},
        // A command and settings alike.
        CompletionCase{"in_key_we", {" in_key_weapon_a", " in_key_weapon_b", " in_key_weapon_c", " in_key_weapon_d",
                                     " in_key_weapon_e", " in_key_weapon_f", " in_key_weapon_g", " in_key_weapon_h",
                                     " in_key_weapon_i", " in_key_weapon_j", " in_key_weapon_kick"},
                       "in_key_weapon_"},
        // No candidate: nothing is logged and the line stays.
        CompletionCase{"zzz top", {}, "zzz top"},
        CompletionCase{"Map", {}, "Map"}));

TEST(ConsoleCompletion, AnEmptyLineListsEveryCommandThenEverySetting) {
  ConsoleRig c;
  // The completion list is captured from standard output.
  test::CapturedStdout out;
  c.key(kConsoleTabKey);
  const std::string printed = out.take();
  std::vector<std::string> lines;
  // The captured text is split at each newline into separate lines.
  for (std::size_t at = 0; at < printed.size();) {
    const std::size_t end = printed.find('\n', at);
    lines.push_back(printed.substr(at, end - at));
    at = end + 1;
  }
  // 15 commands, then 102 settings, then the dash line. So index 14 is the last command, 15 the
  // first setting, 116 the last setting and 117 the dashes.
  ASSERT_EQ(lines.size(), 15u + 102u + 1u);
  EXPECT_EQ(lines[0], " map");
  EXPECT_EQ(lines[14], " debug_reset_nearby_navigation_graph_nodes_visualization");
  EXPECT_EQ(lines[15], " g_blood_enabled");
  EXPECT_EQ(lines[116], " snd_volume");
  EXPECT_EQ(lines[117], std::string(32, '-'));
  EXPECT_EQ(c.console.line, "");
}

TEST(ConsolePanel, SlidesAQuarterSecondEachWay) {
  ConsoleRig c;
  c.console.open = true;
  // 0.125 s opens the panel halfway, so a full slide takes 0.25 s.
  update_console(c.console, 0.125f);
  EXPECT_EQ(c.console.slide, 0.5f);
  // The bottom row is 480 − 336 × slide: at 0.5 that is 312, and fully open it is 144.
  EXPECT_EQ(console_panel_bottom(c.console), 312);  // the upper 168 rows of 480
  update_console(c.console, 0.5f);
  // Half a second would overshoot, so the slide stops at 1.
  EXPECT_EQ(c.console.slide, 1.0f);
  EXPECT_EQ(console_panel_bottom(c.console), 144);
  c.console.open = false;
  update_console(c.console, 0.0625f);
  // Closing runs at the same rate: 1 − 0.0625 × 4 = 0.75.
  EXPECT_EQ(c.console.slide, 0.75f);
  update_console(c.console, 1.0f);
  EXPECT_EQ(c.console.slide, 0.0f);
  EXPECT_EQ(console_panel_bottom(c.console), 480);
  // The clock sums every step, clamped or not: 0.125 + 0.5 + 0.0625 + 1.0 = 1.6875.
  EXPECT_EQ(c.console.clock, 1.6875f);
}

TEST(ConsolePanel, HiddenItLoadsItsPictureAndDrawsNothing) {
  ConsoleRig c;
  draw_console(c.console, *c.backend.pictures, *c.backend.text_printer);
  EXPECT_THAT(c.video->calls, ElementsAre("pictures.load_picture SHELL.BMP"));
}

TEST(ConsolePanel, DrawsThePictureTwiceOverTheWidthWithTheInputAndTheNewestLines) {
  ConsoleRig c;
  // The picture is made readable at 320 by 150.
  c.video->readable_pictures["SHELL.BMP"] = PixelSize{320, 150};
  console_log_line(c.log(), "older");
  console_log_line(c.log(), "newest");
  c.console.line = "map 1";
  c.console.slide = 0.5f;
  c.console.clock = 0.3f;  // trunc(1.2) = 1: cursor shown
  const std::uint64_t lines = c.log().next_line - c.log().first_line;
  draw_console(c.console, *c.backend.pictures, *c.backend.text_printer);

  // Four calls come before the log lines, then one text call per logged line, newest first.
  ASSERT_EQ(c.video->calls.size(), 4u + lines);
  // The panel starts at row 312, the bottom given by a half slide.
  EXPECT_EQ(c.video->calls[2], "pictures.draw_picture_region SHELL.BMP 0 312 0 0 2 320 300");
  EXPECT_EQ(c.video->calls[3], "text_printer.queue_text 4 312 \":map 1_\" 2 230 230 140 255 100 50 0 0 1");
  // Log lines sit 16 rows apart below the input line.
  EXPECT_EQ(c.video->calls[4], "text_printer.queue_text 4 328 \"newest\" 2 150 200 150 255 100 50 0 0 1");
  EXPECT_EQ(c.video->calls[5], "text_printer.queue_text 4 344 \"older\" 2 150 200 150 255 100 50 0 0 1");

  c.video->calls.clear();
  // The clock × 4 truncates to 2 here, one step on from the 1 above, so the cursor is drawn as a
  // blank.
  c.console.clock = 0.5f;  // trunc(2): the cursor is a blank
  draw_console(c.console, *c.backend.pictures, *c.backend.text_printer);
  EXPECT_EQ(c.video->calls[3], "text_printer.queue_text 4 312 \":map 1 \" 2 230 230 140 255 100 50 0 0 1");
}

TEST(ConsolePanel, WithoutItsPictureUsesA320By400RegionAndShowsTheNewest64Lines) {
  ConsoleRig c;
  // 70 lines is more than the 64 shown.
  for (int i = 0; i < 70; ++i) console_log_line(c.log(), "line " + std::to_string(i));
  c.console.slide = 1.0f;
  draw_console(c.console, *c.backend.pictures, *c.backend.text_printer);
  const std::vector<std::string> texts = c.video->calls_starting_with("text_printer.queue_text");
  EXPECT_THAT(c.video->calls_starting_with("pictures.draw"),
              ElementsAre("pictures.draw_picture_region SHELL.BMP 0 144 0 0 2 320 400"));
  // 65 texts: the input line plus 64 log lines.
  ASSERT_EQ(texts.size(), 65u);
  EXPECT_THAT(texts[1], ::testing::HasSubstr("4 160 \"line 69\""));
  // Rows are 144 + 16 × index, so text 64 lands at 144 + 1024 = 1168. The 6 oldest lines, 0 to 5,
  // are not shown.
  EXPECT_THAT(texts[64], ::testing::HasSubstr("4 1168 \"line 6\""));
}

TEST(ConsolePanel, ALongInputLineIsShownWhole) {
  ConsoleRig c;
  c.console.line = std::string(5000, 'q');
  c.console.slide = 1.0f;
  draw_console(c.console, *c.backend.pictures, *c.backend.text_printer);
  // The one text call at the panel's top row is the input line.
  const std::vector<std::string> texts = c.video->calls_starting_with("text_printer.queue_text 4 144 \":");
  ASSERT_EQ(texts.size(), 1u);
  // All 5000 bytes are kept and followed by the blank cursor, because the clock is still 0.
  EXPECT_THAT(texts[0], ::testing::HasSubstr(":" + std::string(5000, 'q') + " \""));
}

}  // namespace
}  // namespace vb
