/*
 * Tests for mark_kruchosc_textures and mark_slad_wodny_textures. Each gives one bit per quarter of
 * every texture set, and a bit is set when that quarter's material text matches, byte for byte,
 * the name of a material with the property. flagged lists the set bits below a limit.
 */
#include "scene/texture_flag_bits.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

MaterialProperty material(std::string name, bool kruchosc, std::uint32_t slad_wodny = 0) {
  MaterialProperty m;
  m.name = std::move(name);
  m.kruchosc = kruchosc;
  m.slad_wodny = slad_wodny;
  return m;
}

TextureSet record(std::array<std::string, 4> names) {
  TextureSet set;
  set.material_texts = std::move(names);
  return set;
}

std::vector<std::uint32_t> flagged(const TextureFlagBits& bits, std::uint32_t limit) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t t = 0; t < limit; ++t) {
    if (bits.test(t)) out.push_back(t);
  }
  return out;
}

TEST(TextureFlagBits, QuartersOfMaterialsWithThePropertyAreFlaggedByExactName) {
  MaterialProperties materials;
  materials.materials = {material("", false),     material("szklo", true, 0), material("woda", false, 3),
                         material("Kafel", true), material("woda", true),     material("", true, 1)};
  // Nine sets make 36 quarters, which take two 32-bit words.
  std::vector<TextureSet> records(9, record({"beton", "beton", "beton", "beton"}));
  records[0] = record({"szklo", "SZKLO", "woda", ""});
  records[1] = record({"kafel", "Kafel", "szklo ", "Kafel"});
  records[8] = record({"beton", "beton", "beton", "woda"});

  const TextureFlagBits kruchosc = mark_kruchosc_textures(records, materials);
  EXPECT_EQ(kruchosc.words.size(), 2u);
  // Exact bytes: case and spaces count; "woda" matches twice, once with the flag; the empty
  // name matches the empty-named material that has it.
  EXPECT_EQ(flagged(kruchosc, 64), (std::vector<std::uint32_t>{0, 2, 3, 5, 7, 35}));

  // A nonzero slad_wodny counts as the property: "woda" with 3 marks quarters 2 and 35, and the
  // empty name with 1 marks quarter 3.
  const TextureFlagBits slad = mark_slad_wodny_textures(records, materials);
  EXPECT_EQ(flagged(slad, 64), (std::vector<std::uint32_t>{2, 3, 35}));
  EXPECT_EQ(slad.words[1] >> 4, 0u);  // bits 36..63 stay clear
}

TEST(TextureFlagBits, NumbersPastTheSetAreNeverFlagged) {
  MaterialProperties materials;
  materials.materials = {material("a", true)};
  const std::vector<TextureSet> records(8, record({"a", "a", "a", "a"}));
  const TextureFlagBits bits = mark_kruchosc_textures(records, materials);
  // Eight sets fill exactly one word. test is false for any number past it, including the largest,
  // and no sets give no words.
  ASSERT_EQ(bits.words, (std::vector<std::uint32_t>{0xFFFFFFFFu}));
  EXPECT_TRUE(bits.test(31));
  EXPECT_FALSE(bits.test(32));
  EXPECT_FALSE(bits.test(1000));
  EXPECT_FALSE(bits.test(0xFFFFFFFFu));
  EXPECT_TRUE(mark_kruchosc_textures({}, materials).words.empty());
}

}  // namespace
}  // namespace vb
