/*
 * Feeds text to parse_material_table and checks the blocks it keeps, looked up by number with
 * find_block. "blok N" starts a block, and "mipmapa" adds a texture set of up to four names.
 * "set_..._data k" lines fill material kinds, counting the sets before the line, and "material i
 * name" fills a text of the latest set. de_kolory and do_kolory take names after "=" and a number.
 * texture_set and block build the expected values.
 */
#include "data/material_table.h"

#include <functional>

#include <gtest/gtest.h>

#include "support/std_text.h"

namespace vb {
namespace {

using Kinds = std::array<std::int32_t, kMaterialKindCount>;

// The expectations write names in either case for the same mipmapa line, as both compare equal
// once passed through copy_upper_file_name.
TextureSet texture_set(std::string_view a, std::string_view b, std::string_view c, std::string_view d) {
  return TextureSet{{copy_upper_file_name(a), copy_upper_file_name(b), copy_upper_file_name(c), copy_upper_file_name(d)}, {}};
}

// The static default keeps the caller's comparisons running after a missing block has been
// reported, without a null dereference.
const MaterialBlock& block(const MaterialTable& table, std::uint32_t number) {
  static const MaterialBlock missing;
  const auto* found = table.find_block(number);
  EXPECT_NE(found, nullptr) << "no block " << number;
  return found ? *found : missing;
}

// A kind's value is its number plus 4 for each set before the latest. One set then 2 gives 2, and
// two sets then 1 gives 1 + 4 = 5. With no set, the number stands as written.
TEST(MaterialTable, KindValuesCountTheSetsBeforeTheLine) {
  const auto table = parse_material_table(test::std_text(
      {"blok 1", "mipmapa a b c d", "set_woda_data 2", "mipmapa e f g h", "set_lawa_data 1"}));
  ASSERT_EQ(table.blocks.size(), 1u);
  const auto& b = block(table, 1);
  EXPECT_EQ(b.texture_sets, (std::vector<TextureSet>{texture_set("A", "B", "C", "D"), texture_set("E", "F", "G", "H")}));
  EXPECT_EQ(b.material_kinds[kMaterialWoda], 2);
  EXPECT_EQ(b.material_kinds[kMaterialLawa], 5);
  EXPECT_EQ(b.material_kinds[kMaterialSzyba], -1);
}

// One block per case, built from "blok 1" and the case's lines; expect() edits a default block.
struct BlockCase {
  std::vector<std::string_view> lines;
  std::function<void(MaterialBlock&)> expect;
};

void PrintTo(const BlockCase& c, std::ostream* out) {
  for (const auto line : c.lines) *out << line << " | ";
}

class MaterialBlockLines : public testing::TestWithParam<BlockCase> {};

TEST_P(MaterialBlockLines, GiveTheBlock) {
  std::string text = "blok 1\n";
  for (const auto line : GetParam().lines) (text += line) += '\n';
  MaterialBlock expected;
  GetParam().expect(expected);
  EXPECT_EQ(block(parse_material_table(text), 1), expected) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MaterialBlockLines,
    testing::Values(
        BlockCase{{"set_szyba_data 3"}, [](MaterialBlock& b) {
                    // With no set_szyba_panc_data line, set_szyba_data fills kMaterialSzybaPanc
                    // too.
                    b.material_kinds[kMaterialSzyba] = 3;
                    b.material_kinds[kMaterialSzybaPanc] = 3;
                  }},
        BlockCase{{"set_szyba_data 3", "set_szyba_panc_data 9"}, [](MaterialBlock& b) {
                    b.material_kinds[kMaterialSzyba] = 3;
                    b.material_kinds[kMaterialSzybaPanc] = 9;
                  }},
        BlockCase{{"set_wentyl_data 1", "set_niebo_data 2", "set_kwas_data 0003"}, [](MaterialBlock& b) {
                    // Each of these lines fills two kinds, as the pairs of 2, 1 and 3 show, and
                    // 0003 is read as 3.
                    b.material_kinds = Kinds{-1, -1, -1, 2, 1, 1, 2, 3, -1, 3, -1, -1, -1};
                  }},
        BlockCase{{"mipmapa a", "set_film_data", "set_okno_data x", "set_lustro_data 000"}, [](MaterialBlock& b) {
                    // One name fills the first slot only; a missing value, a bad value and 000 all
                    // give 0.
                    b.texture_sets = {texture_set("A", "", "", "")};
                    b.material_kinds[kMaterialFilm] = 0;
                    b.material_kinds[kMaterialOkno] = 0;
                    b.material_kinds[kMaterialLustro] = 0;
                  }},
        BlockCase{{"mipmapa a b c d", "mipmapa e f g h", "set_woda_data 1", "set_Woda_data 9"},
                  [](MaterialBlock& b) {
                    b.texture_sets = {texture_set("a", "b", "c", "d"), texture_set("e", "f", "g", "h")};
                    // 1 + 4 for the two sets; set_Woda_data is not a key.
                    b.material_kinds[kMaterialWoda] = 5;
                  }},
        BlockCase{{"mipmapa a b c d", "material 0 stone", "material 3 Glass x", "material 04 lost", "material 1",
                   "material 2 first", "material 002 second"},
                  [](MaterialBlock& b) {
                    b.texture_sets = {texture_set("a", "b", "c", "d")};
                    // Slots 0 to 3 take the first word with its case kept. 002 overwrites slot 2,
                    // while 04 is past the four slots, and material 1 with no name leaves slot 1
                    // empty.
                    b.texture_sets[0].material_texts = {"stone", "", "second", "Glass"};
                  }},
        BlockCase{{"material 0 before_any_set", "material 4 x"}, [](MaterialBlock&) {}},
        BlockCase{{"de_kolory = a.bmp"}, [](MaterialBlock& b) {
                    // The name after "=" fills the first slot, and the second stays empty with the
                    // number 0.
                    b.de_kolory = {copy_upper_file_name("A.BMP"), {}, 0};
                  }},
        BlockCase{{"do_kolory = a.bmp b.bmp 0012", "de_kolory = c d x"}, [](MaterialBlock& b) {
                    // 0012 is read as 12, and a bad number gives 0 while both names are kept.
                    b.do_kolory = {copy_upper_file_name("A.BMP"), copy_upper_file_name("B.BMP"), 12};
                    b.de_kolory = {copy_upper_file_name("C"), copy_upper_file_name("D"), 0};
                  }},
        BlockCase{{"de_kolory a.bmp b.bmp 1", "do_kolory ="}, [](MaterialBlock&) {}}));

// Leading zeros and the full 32-bit range are taken. 7x and a bare blok add no block, and without
// any blok line there is none.
TEST(MaterialTable, BlockNumbers) {
  struct Case {
    std::vector<std::string_view> lines;
    std::vector<std::uint32_t> numbers;
  };
  const Case cases[] = {
      {{"blok 007"}, {7}},
      {{"blok 0"}, {0}},
      {{"blok 4294967295"}, {4294967295u}},
      {{"blok 7", "blok 7x", "blok 9"}, {7, 9}},
      {{"blok", "mipmapa a b c d"}, {}},
      {{"mipmapa a b c d"}, {}},
  };
  for (const auto& c : cases) {
    std::string text;
    for (const auto line : c.lines) (text += line) += '\n';
    const auto table = parse_material_table(text);
    EXPECT_EQ(table.blocks.size(), c.numbers.size()) << text;
    for (const auto number : c.numbers) EXPECT_NE(table.find_block(number), nullptr) << text << number;
  }
}

// A repeated number keeps the first block's content and drops the second's.
TEST(MaterialTable, FirstBlockOfANumberWins) {
  const auto table = parse_material_table(
      test::std_text({"blok 7", "mipmapa first", "set_woda_data 1", "blok 7", "mipmapa second", "mipmapa x"}));
  const auto& b = block(table, 7);
  EXPECT_EQ(b.texture_sets, std::vector<TextureSet>{texture_set("FIRST", "", "", "")});
  EXPECT_EQ(b.material_kinds[kMaterialWoda], 1);
}

// After a bad number the same block number stays current with fresh content, which the first
// block of that number then outlives.
TEST(MaterialTable, BadBlockNumberStartsFreshContentUnderTheSameNumber) {
  // blok x keeps 3 as the current number with new content, which is dropped because block 3
  // already exists, so woda stays −1.
  const auto table = parse_material_table(
      test::std_text({"blok 3", "mipmapa a", "blok x", "mipmapa b", "set_woda_data 0", "blok 4", "mipmapa c"}));
  ASSERT_EQ(table.blocks.size(), 2u);
  EXPECT_EQ(block(table, 3).texture_sets, std::vector<TextureSet>{texture_set("a", "", "", "")});
  EXPECT_EQ(block(table, 3).material_kinds[kMaterialWoda], -1);
  EXPECT_EQ(block(table, 4).texture_sets, std::vector<TextureSet>{texture_set("c", "", "", "")});
}

// The lines before blok 5 give its first set and lustro 2; the second set makes okno 1 + 4 = 5.
TEST(MaterialTable, LinesBeforeTheFirstBlockBelongToIt) {
  const auto table = parse_material_table(
      test::std_text({"mipmapa a b c d", "set_lustro_data 2", "blok 5", "mipmapa e f g h", "set_okno_data 1"}, "\r\n"));
  const auto& b = block(table, 5);
  EXPECT_EQ(b.texture_sets.size(), 2u);
  EXPECT_EQ(b.material_kinds[kMaterialLustro], 2);
  EXPECT_EQ(b.material_kinds[kMaterialOkno], 5);
}

// kMaterialSzybaPanc copies each block's own szyba value, and niebo in block 2 leaves block 1's
// slot 6 at −1.
TEST(MaterialTable, FallbacksApplyToEveryBlock) {
  const auto table = parse_material_table(
      test::std_text({"blok 1", "set_szyba_data 1", "blok 2", "set_szyba_data 2", "set_niebo_data 0"}));
  EXPECT_EQ(block(table, 1).material_kinds[kMaterialSzybaPanc], 1);
  EXPECT_EQ(block(table, 2).material_kinds[kMaterialSzybaPanc], 2);
  EXPECT_EQ(block(table, 2).material_kinds[6], 0);
  EXPECT_EQ(block(table, 1).material_kinds[6], -1);
}

TEST(MaterialTable, MissingBlockIsNothing) {
  const auto table = parse_material_table("blok 1\n");
  EXPECT_EQ(table.find_block(2), nullptr);
  EXPECT_EQ(MaterialTable{}.find_block(0), nullptr);
}

}  // namespace
}  // namespace vb
