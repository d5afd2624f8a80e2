/*
 * Checks the two-way mapping between KeyCode values and their setting names. parse_key_code reads
 * a name ignoring ASCII case. key_code_name gives the canonical spelling, or an empty string for a
 * code with no name. Mouse buttons and wheel directions have their own high code ranges beside the
 * keyboard scancodes. The round-trip test ties the two functions together, so a binding written by
 * name reads back as the same key.
 */
#include "session/key_code.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace vb {
namespace {

TEST(KeyCode, NamesParse) {
  struct Case {
    std::string name;
    std::optional<KeyCode> code;
  };
  // Mouse names take a decimal index from 0 to 31 with no leading zeros. Embedded NUL bytes, names
  // of 64 or more characters and unknown words all fail.
  const Case cases[] = {
      {"MOUSE3", 0x80000003u},
      {"mouse3", 0x80000003u},
      {"Mouse3", 0x80000003u},
      {"MOUSE0", 0x80000000u},
      {"mouse31", 0x8000001Fu},
      {"MOUSE32", std::nullopt},
      {"MOUSE03", std::nullopt},
      {"MOUSE00", std::nullopt},
      {"MOUSE", std::nullopt},
      {"MOUSE-1", std::nullopt},
      {"mousewheelup", 0xA0000000u},
      {"MouseWheelDown", 0xA0000001u},
      {"Left Shift", 225},
      {"left shift", 225},
      {"LEFT SHIFT", 225},
      {"Left  Shift", std::nullopt},  // spacing is made even by whoever joins the words
      {"w", 26},
      {"Space", 44},
      {"Return", 40},
      {"[", 47},
      {"-", 45},
      {"0", 39},
      {"", std::nullopt},
      {"NoSuchKey", std::nullopt},
      {std::string("W\0", 2), std::nullopt},
      {std::string("Space\0trailing", 14), std::nullopt},
      {std::string(65, 'W'), std::nullopt},
      {std::string(64, 'W'), std::nullopt},
      {std::string(100000, 'x'), std::nullopt},
  };
  for (const Case& c : cases) {
    // substr keeps the failure message short for the 100000-character case.
    EXPECT_EQ(parse_key_code(c.name), c.code) << '"' << c.name.substr(0, 80) << '"';
  }
}

TEST(KeyCode, CodesName) {
  struct Case {
    KeyCode code;
    std::string_view name;
  };
  // Codes without a name give an empty string, including mouse and wheel codes just past their
  // ranges.
  const Case cases[] = {
      {0, ""},
      {0x80000000u, "MOUSE0"},
      {0x80000001u, "MOUSE1"},
      {0x8000001Fu, "MOUSE31"},
      {0x80000020u, ""},
      {0xA0000000u, "MOUSEWHEELUP"},
      {0xA0000001u, "MOUSEWHEELDOWN"},
      {0xA0000002u, ""},
      {512, ""},
      {0xFFFFFFFFu, ""},
      {225, "Left Shift"},
      {26, "W"},
      {44, "Space"},
      {40, "Return"},
      {47, "["},
      {48, "]"},
      {45, "-"},
      {80, "Left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(key_code_name(c.code), c.name) << std::hex << c.code;
  }
}

// A binding written by name reads back as the same key; where SDL names two scancodes alike
// (Return and Return2), the first one.
TEST(KeyCode, EveryNamedCodeReadsBack) {
  std::map<std::string, KeyCode> first_code_of;
  for (KeyCode code = 1; code < kScancodeLimit; ++code) {
    const std::string name = key_code_name(code);
    if (name.empty()) continue;
    // try_emplace keeps the first code for a repeated name, so the parser must return the lowest
    // code that carries it.
    first_code_of.try_emplace(name, code);
    EXPECT_EQ(parse_key_code(name), first_code_of[name]) << name;
  }
  // Every mouse button index must round-trip through its name.
  for (std::uint32_t button = 0; button < kMouseButtonCount; ++button) {
    EXPECT_EQ(parse_key_code(key_code_name(mouse_button_key(button))), mouse_button_key(button));
  }
}

TEST(KeyCode, EqualIgnoringAsciiCaseOnly) {
  EXPECT_TRUE(equal_ignore_ascii_case("Left Shift", "LEFT shift"));
  EXPECT_TRUE(equal_ignore_ascii_case("", ""));
  EXPECT_FALSE(equal_ignore_ascii_case("abc", "abcd"));
  EXPECT_FALSE(equal_ignore_ascii_case("[", "{"));     // 0x5B and 0x7B differ only in bit 5
  EXPECT_FALSE(equal_ignore_ascii_case("@", "`"));
  EXPECT_FALSE(equal_ignore_ascii_case("\xC4", "\xE4"));  // bytes above 127 compare exactly
  EXPECT_TRUE(equal_ignore_ascii_case("\xC4z", "\xC4Z"));
}

}  // namespace
}  // namespace vb
