/*
 * Checks parse_sound_descriptions against SoundDescriptions values built by hand. The defaults are
 * empty file entries and roles of −1. "odglos i name number" fills file slot i, and "role = value"
 * sets the role named in kSoundRoleNames. Each parameterised case names the only fields its line
 * may change.
 */
#include "data/sound_descriptions.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/std_text.h"

namespace vb {
namespace {

// Empty text gives exactly the defaults.
TEST(SoundDescriptions, DefaultHasNoFilesAndEveryRoleUnset) {
  const SoundDescriptions sounds;
  for (const auto& entry : sounds.files) EXPECT_EQ(entry, SoundFileEntry{});
  for (const auto role : sounds.roles) EXPECT_EQ(role, -1);
  EXPECT_EQ(parse_sound_descriptions(""), sounds);
}

// Role numbers follow kSoundRoleNames, so a role's index and its name stay paired; the last name
// is role 51.
TEST(SoundDescriptions, RoleNamesAreInFieldOrder) {
  EXPECT_EQ(kSoundRoleNames[static_cast<std::size_t>(SoundRole::menu_standard)], "menu_standard");
  EXPECT_EQ(static_cast<std::size_t>(SoundRole::menu_standard), 12u);
  EXPECT_EQ(static_cast<std::size_t>(SoundRole::podnies_bron_a), 21u);
  EXPECT_EQ(static_cast<std::size_t>(SoundRole::przeciwnik_rana_1), 44u);
  EXPECT_EQ(static_cast<std::size_t>(SoundRole::przeciwnik_wolanie_4), 51u);
  EXPECT_EQ(kSoundRoleNames.back(), "przeciwnik_wolanie_4");
}

struct Case {
  std::string_view line;
  std::function<void(SoundDescriptions&)> expect;  // changes from the defaults
};

void PrintTo(const Case& c, std::ostream* out) { *out << '"' << c.line << '"'; }

class SoundDescriptionLine : public testing::TestWithParam<Case> {};

TEST_P(SoundDescriptionLine, ChangesOnlyWhatItReads) {
  SoundDescriptions expected;
  GetParam().expect(expected);
  EXPECT_EQ(parse_sound_descriptions(GetParam().line), expected) << GetParam().line;
}

// Sets one expected file slot in the same {name, number} form that the parsed entries are compared
// in.
void set_file(SoundDescriptions& s, std::size_t i, std::string_view name, std::uint32_t number) {
  s.files[i] = {copy_upper_file_name(name), number};
}

// Slots run from 0 to 127 and reject leading zeros; x and 07 both store the number 0, a missing
// name stores nothing, and the name is cut to 12 characters. Role lines need "=" and exact case.
// They take a leading number before stray letters (007 gives 0, 7x gives 7), refuse 2147483648 and
// accept tabs.
INSTANTIATE_TEST_SUITE_P(
    Lines, SoundDescriptionLine,
    testing::Values(
        Case{"odglos 3 step.wav 2", [](SoundDescriptions& s) { set_file(s, 3, "STEP.WAV", 2); }},
        Case{"odglos 127 a.wav 4294967295", [](SoundDescriptions& s) { set_file(s, 127, "A.WAV", 4294967295u); }},
        Case{"odglos 128 a.wav 1", [](SoundDescriptions&) {}},
        Case{"odglos 03 a.wav 1", [](SoundDescriptions&) {}},
        Case{"odglos 3x a.wav 1", [](SoundDescriptions&) {}},
        Case{"odglos 5 b.wav x", [](SoundDescriptions& s) { set_file(s, 5, "B.WAV", 0); }},
        Case{"odglos 5 b.wav 07", [](SoundDescriptions& s) { set_file(s, 5, "B.WAV", 0); }},
        Case{"odglos 6", [](SoundDescriptions&) {}},
        Case{"odglos 0 long_name_of_sound.wav 1",
             [](SoundDescriptions& s) { set_file(s, 0, "LONG_NAME_OF", 1); }},
        Case{"Odglos 3 a.wav 1", [](SoundDescriptions&) {}},
        Case{"boh_krok_lewy = 7", [](SoundDescriptions& s) { s.roles[6] = 7; }},
        Case{"boh_krok_lewy 7", [](SoundDescriptions&) {}},
        Case{"boh_krok_lewy = 7x", [](SoundDescriptions& s) { s.roles[6] = 7; }},
        Case{"boh_krok_lewy = -2", [](SoundDescriptions& s) { s.roles[6] = -2; }},
        Case{"boh_krok_lewy = 007", [](SoundDescriptions& s) { s.roles[6] = 0; }},
        Case{"boh_krok_lewy = x7", [](SoundDescriptions&) {}},
        Case{"boh_krok_lewy =", [](SoundDescriptions&) {}},
        Case{"boh_krok_lewy = 2147483648", [](SoundDescriptions&) {}},
        Case{"BOH_KROK_LEWY = 7", [](SoundDescriptions&) {}},
        Case{"boh_krok = 7", [](SoundDescriptions&) {}},
        Case{"boh_do_wody = 1", [](SoundDescriptions& s) { s.roles[0] = 1; }},
        Case{"przeciwnik_wolanie_4\t=\t99", [](SoundDescriptions& s) { s.roles[51] = 99; }}));

// menu_standard = x keeps 9, and the last odglos line replaces the name but, having no number,
// keeps the 1 from before.
TEST(SoundDescriptions, LaterLinesOverride) {
  const auto sounds = parse_sound_descriptions(test::std_text(
      {"menu_standard = 4", "odglos 4 menu.wav 1", "menu_standard = 9", "menu_standard = x", "odglos 4 other.wav"},
      "\r\n"));
  EXPECT_EQ(sounds.role(SoundRole::menu_standard), 9);
  EXPECT_EQ(sounds.files[4], (SoundFileEntry{copy_upper_file_name("OTHER.WAV"), 1}));
}

// Every name gets a distinct value, 100 plus its index, so a name read into the wrong slot fails.
TEST(SoundDescriptions, EveryRoleIsReadByItsName) {
  std::string text;
  for (std::size_t i = 0; i < kSoundRoleCount; ++i) {
    text += std::string(kSoundRoleNames[i]) + " = " + std::to_string(100 + i) + "\n";
  }
  const auto sounds = parse_sound_descriptions(text);
  for (std::size_t i = 0; i < kSoundRoleCount; ++i) EXPECT_EQ(sounds.roles[i], static_cast<std::int32_t>(100 + i));
}

}  // namespace
}  // namespace vb
