/*
 * Tests typing a setting's name into the console, with or without a value. Each table case runs
 * one line and then checks the replies and a predicate on the stored settings. A name alone prints
 * "name is value". A name and a value parse the value by the setting's type and store it, and a
 * refused value leaves the old one. The last tests check printing then re-typing a value, an
 * unbound key's reply, and that no borrow of the settings outlives a change.
 */
#include "host/console/console_variables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "console_rig.h"

namespace vb {
namespace {

using test::ConsoleRig;

struct VariableCase {
  const char* line;
  std::vector<std::string> replies;  // nothing is echoed
  // The predicate runs on the settings after the line. By default it accepts anything, for cases
  // that only check the reply.
  std::function<bool(const Settings&)> holds = [](const Settings&) { return true; };
};

class ConsoleVariable : public ::testing::TestWithParam<VariableCase> {};

TEST_P(ConsoleVariable, PrintsOrStoresByTheSettingsType) {
  ConsoleRig c;
  EXPECT_EQ(c.run(GetParam().line), GetParam().replies);
  EXPECT_TRUE(GetParam().holds(c.settings())) << GetParam().line;
  // A setting line is remembered for Up like any command line.
  EXPECT_EQ(c.console.previous_line, GetParam().line);
}

// Reply for a value that does not parse as the setting's type, such as "-1" or "01" for a boolean,
// 2^32 for a u32, 2^64 for a u64, or ".5" and "1.5x" for a float. The old value is kept in each
// case.
constexpr const char* kBadValue = "Failed to parse setting value!";
// Reply when a float word parses but is inf or nan. The old value is kept.
constexpr const char* kNotFinite = "Expected a finite value!";

// A boolean takes any plain number up to 4294967295, and only zero stores false. A float reads
// only its own word, so "2 3" stores 2. A key binding takes every remaining word, so "Left \t
// Shift" is one key name. An unknown key keeps the old binding. Binding kick to the key already
// used for moving forward leaves both bound to it.
INSTANTIATE_TEST_SUITE_P(
    Lines, ConsoleVariable,
    ::testing::Values(
        // Replies at the defaults, under the name as the table spells it.
        VariableCase{"r_vsync", {"r_vsync is 1"}},
        VariableCase{"r_max_fps", {"r_max_fps is 240"}},
        VariableCase{"r-max-fps", {"r_max_fps is 240"}},
        VariableCase{"r_gamma", {"r_gamma is 1"}},
        VariableCase{"r_brightness_scale", {"r_brightness_scale is 1.125"}},
        VariableCase{"r_mode", {"r_mode is Random"}},
        VariableCase{"in_key_move_forward", {"in_key_move_forward is W"}},
        VariableCase{"in_key_attack", {"in_key_attack is MOUSE1"}},
        // Booleans: any plain number, stored as 0 or 1.
        VariableCase{"r_vsync 0", {}, [](const Settings& s) { return !s.r_vsync; }},
        VariableCase{"r_vsync 2", {}, [](const Settings& s) { return s.r_vsync; }},
        VariableCase{"r_show_fps 4294967295", {}, [](const Settings& s) { return s.r_show_fps; }},
        VariableCase{"r_vsync -1", {kBadValue}, [](const Settings& s) { return s.r_vsync; }},
        VariableCase{"r_vsync 01", {kBadValue}, [](const Settings& s) { return s.r_vsync; }},
        VariableCase{"r_vsync yes", {kBadValue}, [](const Settings& s) { return s.r_vsync; }},
        // u32 and u64, up to their largest value.
        VariableCase{"r_max_fps 1000", {}, [](const Settings& s) { return s.r_max_fps == 1000; }},
        VariableCase{"r_max_fps 4294967296", {kBadValue}, [](const Settings& s) { return s.r_max_fps == 240; }},
        VariableCase{"g_debug_bounding_boxes_hierarchy_level_to_show 18446744073709551615", {},
                     [](const Settings& s) { return s.g_debug_bounding_boxes_hierarchy_level_to_show == UINT64_MAX; }},
        VariableCase{"g_debug_bounding_boxes_hierarchy_level_to_show 18446744073709551616", {kBadValue},
                     [](const Settings& s) { return s.g_debug_bounding_boxes_hierarchy_level_to_show == 0; }},
        // Floats: finite values only, the whole word.
        VariableCase{"r_gamma 1.5", {}, [](const Settings& s) { return s.r_gamma == 1.5f; }},
        VariableCase{"r_gamma 2 3", {}, [](const Settings& s) { return s.r_gamma == 2.0f; }},
        VariableCase{"r_gamma inf", {kNotFinite}, [](const Settings& s) { return s.r_gamma == 1.0f; }},
        VariableCase{"r_gamma nan", {kNotFinite}, [](const Settings& s) { return s.r_gamma == 1.0f; }},
        VariableCase{"r_gamma 1.5x", {kBadValue}, [](const Settings& s) { return s.r_gamma == 1.0f; }},
        VariableCase{"r_gamma .5", {kBadValue}, [](const Settings& s) { return s.r_gamma == 1.0f; }},
        // Enumerations by name, any letter case.
        VariableCase{"r_mode opengl", {}, [](const Settings& s) { return s.r_mode == RenderMode::opengl; }},
        VariableCase{"r_mode OpenGLAndSoftware", {},
                     [](const Settings& s) { return s.r_mode == RenderMode::opengl_and_software; }},
        VariableCase{"r_mode gl", {kBadValue}, [](const Settings& s) { return s.r_mode == RenderMode::random; }},
        // Key bindings: all remaining words, whatever the blanks between them.
        VariableCase{"in_key_move_forward Left \t   Shift ", {},
                     [](const Settings& s) { return s.in_key_move_forward == 225; }},
        VariableCase{"in_key_move_forward mouse2", {},
                     [](const Settings& s) { return s.in_key_move_forward == mouse_button_key(2); }},
        VariableCase{"in_key_move_forward Nosuch Key", {"Unknown key!"},
                     [](const Settings& s) { return s.in_key_move_forward == 26; }},
        // No other binding is unbound, unlike the menu.
        VariableCase{"in_key_kick W", {},
                     [](const Settings& s) { return s.in_key_kick == 26 && s.in_key_move_forward == 26; }}));

TEST(ConsoleVariable, AValueSetCanBePrintedAndTypedBack) {
  ConsoleRig c;
  c.run("r_gamma 0.3");
  const std::vector<std::string> reply = c.run("r_gamma");
  // 0.3f prints with enough digits to read back as the same float.
  EXPECT_THAT(reply, ::testing::ElementsAre("r_gamma is 0.30000002"));
  c.run("r_gamma 5");
  // The line is rebuilt from the reply: its first 7 bytes are "r_gamma", and skipping the 11 bytes
  // of "r_gamma is " keeps the value.
  c.run(reply[0].substr(0, 7) + " " + reply[0].substr(11));
  EXPECT_EQ(c.settings().r_gamma, 0.3f);

  c.run("in_key_move_up mouse0");
  // "0" is read as a key name, not a mouse button number, and prints back as "0".
  c.run("in_key_move_up 0");  // a scancode name
  EXPECT_THAT(c.run("in_key_move_up"), ::testing::ElementsAre("in_key_move_up is 0"));
}

TEST(ConsoleVariable, AnUnboundKeyPrintsNothingAfterIs) {
  ConsoleRig c;
  // The exclusive borrow is a temporary, released at the end of this statement before the line
  // runs.
  c.session.settings->borrow_exclusive()->in_key_zoom = kNoKey;
  EXPECT_THAT(c.run("in_key_zoom"), ::testing::ElementsAre("in_key_zoom is "));
}

TEST(ConsoleVariable, HoldsTheSettingsOnlyForTheOneChange) {
  ConsoleRig c;
  c.run("r_gamma 1.25");
  // After a store, no borrow of the settings is left held.
  EXPECT_FALSE(c.session.settings->is_borrowed());
  // A reader's shared borrow would make the exclusive one a program error: none is held.
  c.run("r_gamma");
  EXPECT_FALSE(c.session.settings->is_borrowed());
}

}  // namespace
}  // namespace vb
