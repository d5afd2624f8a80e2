/*
 * Feeds text to parse_material_properties and checks the resulting list. A line "material N name"
 * opens record N and grows the list to N + 1, with default records in the gaps, and the property
 * lines after it set fields of that open record. The tests pin down which numbers are taken
 * (leading zeros, signs, the 32-bit and 65535 limits), that keys match only in their exact case,
 * and that find_by_name returns the first record in list order.
 */
#include "data/material_properties.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/std_text.h"

namespace vb {
namespace {

TEST(MaterialProperties, ListReachesTheHighestNumberWithDefaultsInGaps) {
  const auto table = parse_material_properties(test::std_text({"material 5 stone", "kruchosc 1"}));
  ASSERT_EQ(table.materials.size(), 6u);
  for (std::size_t i = 0; i < 5; ++i) EXPECT_EQ(table.materials[i], MaterialProperty{}) << i;
  EXPECT_EQ(table.materials[5].name, "stone");
  EXPECT_TRUE(table.materials[5].kruchosc);
}

// Material 2 is opened with the name "stone", then the case's lines follow.
struct PropertyCase {
  std::vector<std::string_view> lines;
  std::function<void(MaterialProperty&)> expect;  // changes from a default record named "stone"
};

// gtest uses this to name a failing case by its lines.
void PrintTo(const PropertyCase& c, std::ostream* out) {
  for (const auto line : c.lines) *out << line << " | ";
}

class MaterialPropertyLines : public testing::TestWithParam<PropertyCase> {};

TEST_P(MaterialPropertyLines, SetTheOpenMaterial) {
  std::string text = "material 2 stone\n";
  for (const auto line : GetParam().lines) (text += line) += '\n';
  MaterialProperty expected;
  expected.name = "stone";
  GetParam().expect(expected);
  const auto table = parse_material_properties(text);
  // Only material 2 is opened, so the list ends at index 2.
  ASSERT_EQ(table.materials.size(), 3u) << text;
  EXPECT_EQ(table.materials[2], expected) << text;
}

// Leading zeros are taken for chropowatosc, gladka_krawedz and glos_stopa_lewa but not for
// slady_stop; swiatlo_odbite takes 4294967295 but not 4294967296, and slad_wodny drops −1; a
// trailing letter, a missing value or a capitalised key changes nothing; kolizja_mur takes its two
// numbers one by one, so a bad 05 leaves the 3 from the line before.
INSTANTIATE_TEST_SUITE_P(
    Lines, MaterialPropertyLines,
    testing::Values(
        PropertyCase{{"kruchosc 7", "gladka_krawedz 0"}, [](MaterialProperty& m) { m.kruchosc = true; }},
        PropertyCase{{"gladka_krawedz 0001", "kruchosc x"}, [](MaterialProperty& m) { m.gladka_krawedz = true; }},
        PropertyCase{{"chropowatosc 007"}, [](MaterialProperty& m) { m.chropowatosc = 7; }},
        PropertyCase{{"slady_stop 007"}, [](MaterialProperty&) {}},
        PropertyCase{{"slady_stop -3"}, [](MaterialProperty& m) { m.slady_stop = -3; }},
        PropertyCase{{"swiatlo_odbite 4294967295", "boh_krok_tarcie 0", "slad_wodny 12"},
                     [](MaterialProperty& m) {
                       m.swiatlo_odbite = 4294967295u;
                       m.boh_krok_tarcie = 0;
                       m.slad_wodny = 12;
                     }},
        PropertyCase{{"swiatlo_odbite 4294967296", "slad_wodny -1", "boh_krok_tarcie 5x"}, [](MaterialProperty&) {}},
        PropertyCase{{"glos_stopa_lewa 000", "glos_stopa_prawa 31"}, [](MaterialProperty& m) {
                       // 000 is taken as 0 here, while −1 and a missing value are dropped in the
                       // next case.
                       m.glos_stopa_lewa = 0;
                       m.glos_stopa_prawa = 31;
                     }},
        PropertyCase{{"glos_stopa_lewa -1", "glos_stopa_prawa"}, [](MaterialProperty&) {}},
        PropertyCase{{"kolizja_mur 4 -7"}, [](MaterialProperty& m) { m.kolizja_mur = {4, -7}; }},
        PropertyCase{{"kolizja_mur x 9"}, [](MaterialProperty& m) { m.kolizja_mur = {-1, 9}; }},
        PropertyCase{{"kolizja_mur 3", "kolizja_mur 05 2147483648"}, [](MaterialProperty& m) { m.kolizja_mur = {3, -1}; }},
        PropertyCase{{"Kruchosc 1", "chropowatosc", "unknown 5"}, [](MaterialProperty&) {}}));

// A missing name gives empty names, and only the first word is kept. A later line with the same
// number renames the record, and a lower number never shrinks the list. 5x, 05 or no number opens
// nothing.
TEST(MaterialProperties, MaterialLines) {
  struct Case {
    std::vector<std::string_view> lines;
    std::vector<std::string> names;  // names of the resulting records, by number
  };
  const Case cases[] = {
      {{"material 3"}, {"", "", "", ""}},
      {{"material 0 a b"}, {"a"}},
      {{"material 1 a", "material 1 b"}, {"", "b"}},
      {{"material 2 a", "material 0 b"}, {"b", "", "a"}},
      {{"material 5x a"}, {}},
      {{"material 05 a"}, {}},
      {{"material"}, {}},
  };
  for (const auto& c : cases) {
    std::string text;
    for (const auto line : c.lines) (text += line) += '\n';
    const auto table = parse_material_properties(text);
    std::vector<std::string> names;
    for (const auto& m : table.materials) names.push_back(m.name);
    EXPECT_EQ(names, c.names) << text;
  }
}

// A bad material line closes the open record: slad_wodny 9 and kruchosc 1 after "material 5x b"
// reach neither record, and lines before any material go nowhere.
TEST(MaterialProperties, PropertiesWithoutAValidMaterialAreIgnored) {
  const auto table = parse_material_properties(test::std_text(
      {"kruchosc 1", "material 1 a", "slad_wodny 4", "material 5x b", "slad_wodny 9", "kruchosc 1", "material 0 c"}));
  ASSERT_EQ(table.materials.size(), 2u);
  EXPECT_EQ(table.materials[0].name, "c");
  EXPECT_FALSE(table.materials[0].kruchosc);
  EXPECT_EQ(table.materials[1].slad_wodny, 4u);
  EXPECT_FALSE(table.materials[1].kruchosc);
}

// A number from the file must not size the list beyond the bound.
TEST(MaterialProperties, NumberAboveBoundIsIgnoredLikeABadNumber) {
  // The numbers above 65535 are dropped like bad ones, so the kruchosc and slad_wodny after them
  // reach no record; these lines end in CR LF.
  const auto table = parse_material_properties(test::std_text(
      {"material 1 a", "material 65536 huge", "kruchosc 1", "material 18446744073709551615 max", "slad_wodny 3",
       "material 99999999999999999999 over"},
      "\r\n"));
  ASSERT_EQ(table.materials.size(), 2u);
  EXPECT_EQ(table.materials[1].name, "a");
  EXPECT_FALSE(table.materials[1].kruchosc);
  EXPECT_EQ(table.materials[1].slad_wodny, 0u);

  // 65535 is the highest number taken, giving 65536 records.
  const auto at_bound = parse_material_properties("material 65535 last\n");
  ASSERT_EQ(at_bound.materials.size(), 65536u);
  EXPECT_EQ(at_bound.materials.back().name, "last");
}

// Record 1 "stone" is found before record 3, though it was opened later, because the search goes
// by list order; the match is case-sensitive and whole.
TEST(MaterialProperties, FindByNameTakesTheFirstRecordWithTheSameBytes) {
  const auto table = parse_material_properties(
      test::std_text({"material 3 stone", "slad_wodny 3", "material 1 stone", "slad_wodny 1", "material 2 Stone"}));
  const auto* found = table.find_by_name("stone");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->slad_wodny, 1u);
  EXPECT_EQ(table.find_by_name("STONE"), nullptr);
  EXPECT_EQ(table.find_by_name("ston"), nullptr);
  // The gap record 0 has an empty name.
  EXPECT_EQ(table.find_by_name(""), &table.materials[0]);
}

}  // namespace
}  // namespace vb
