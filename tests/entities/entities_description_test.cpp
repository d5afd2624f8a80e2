/*
 * Checks parse_entities_description and the tool type readers from the outside: each test builds a
 * text by hand or through test::EntitiesWriter, parses it with standard error captured, and
 * compares the resulting EntitiesDescription and the exact warning text. The cases cover which
 * lines end the parse, how numbers are bounded and wrapped, where repeated or rejected operation
 * blocks land, which keywords end an operation block, and which float tokens celnosc accepts.
 */
#include "entities/entities_description.h"

#include <string>

#include <gtest/gtest.h>

#include "game_files/entities_writer.h"
#include "support/capture_output.h"

namespace vb {
namespace {

// Parses with standard error captured; the warnings land in `warnings`.
EntitiesDescription parse_capturing(std::string_view text, std::string& warnings) {
  // The capture exists before the parse starts and is emptied by take() while still in scope, so
  // warnings gets the warnings of this one parse and nothing else.
  test::CapturedStderr errors;
  EntitiesDescription description = parse_entities_description(text);
  warnings = errors.take();
  return description;
}

TEST(EntitiesDescription, EmptyAndBlankTextsGiveTheEmptyDescription) {
  // Besides empty and whitespace-only text, a first line of eof, or of end followed by a word,
  // gives the empty description with no warning, so no entry after it is read.
  for (const char* text : {"", "\n\r\n \t\n", "eof\naktor 1\nnarzedzie 2\n", "end x\nplik_anim = a 1\n"}) {
    std::string warnings;
    EXPECT_EQ(parse_capturing(text, warnings), EntitiesDescription{}) << text;
    EXPECT_EQ(warnings, "");
  }
}

TEST(EntitiesDescription, AnimationNumbers) {
  struct Case {
    const char* text;
    std::int32_t gracz;
  };
  // The value needs an = token standing apart, and it is read as 32 bits and then taken as signed:
  // 4294967295 gives -1 and 2147483648 gives -2147483648. A later valid line overrides an earlier
  // one, an unreadable later value keeps the earlier one, and no case warns.
  for (const Case& c : {Case{"numer_animacji_gracz = 7", 7}, {"numer_animacji_gracz 7", -1},
                        {"numer_animacji_gracz =7", -1}, {"numer_animacji_gracz = -1", -1},
                        {"numer_animacji_gracz = 4 extra\nnumer_animacji_gracz = 5", 5},
                        {"numer_animacji_gracz = 5\nnumer_animacji_gracz = x", 5},
                        {"numer_animacji_gracz = 4294967295", -1}, {"numer_animacji_gracz\t=\t2147483648", -2147483647 - 1}}) {
    SCOPED_TRACE(c.text);
    std::string warnings;
    const EntitiesDescription d = parse_capturing(c.text, warnings);
    EXPECT_EQ(d.numer_animacji_gracz, c.gracz);
    EXPECT_EQ(warnings, "");
  }
}

TEST(EntitiesDescription, NumbersAreBoundedAndTheLastAllowedOneIsStored) {
  test::EntitiesWriter w;
  w.plik_anim("abc.ani", 255, 1).plik_anim("big.ani", 256, 2).plik_anim("big.ani", "4294967295", 2);
  w.narzedzie(64).narzedzie(65).narzedzie("99999999999");
  w.aktor({255}).aktor({256}).operacja(31).operacja(32).operacja("4294967295");
  std::string warnings;
  const EntitiesDescription d = parse_capturing(w.text(), warnings);
  // The highest kept index is 255, so the vector holds 256 entries and unnamed slots stay default,
  // as entry 254 shows; the stored file name comes back upper-cased.
  ASSERT_EQ(d.animation_files.size(), 256u);
  EXPECT_EQ(d.animation_files[255].file.text(), "ABC.ANI");
  EXPECT_EQ(d.animation_files[254], AnimationFileEntry{});
  // An invalid tool number reads as 0.
  EXPECT_EQ(d.tools.size(), 65u);
  ASSERT_EQ(d.actors.size(), 256u);
  // Compared as one string, so the count of each warning matters: two rejected animation numbers,
  // one tool number, two operation numbers and one actor number.
  EXPECT_EQ(warnings,
            "Too high animation number!\nToo high animation number!\n"
            "Too high tool number!\n"
            "Too high operation number!\nToo high operation number!\n"
            "Too high entity number!\n");
}

TEST(EntitiesDescription, OperationsAreStoredByNumber) {
  test::EntitiesWriter w;
  w.aktor({7}).operacja(2);
  w.part("stoper").line({"czas", 1});
  w.operacja(0).operacja(31).operacja(32);
  w.part("stoper").line({"czas", 2});
  w.operacja(2).line({"zabron_podnoszenia"});
  std::string warnings;
  const EntitiesDescription d = parse_capturing(w.text(), warnings);
  EXPECT_EQ(warnings, "Too high operation number!\n");
  ASSERT_EQ(d.actors.size(), 8u);
  // Index 31 is the highest accepted, so there are 32 slots; the stoper block after the rejected
  // operacja 32 lands in none of them, which the loop below checks.
  const auto& operations = d.actors[7].operations;
  ASSERT_EQ(operations.size(), 32u);
  EXPECT_EQ(operations[2].zabron_podnoszenia, 1);
  EXPECT_EQ(operations[2].stopwatch.present, 0) << "the later block replaces the operation";
  for (std::size_t i = 0; i < operations.size(); ++i) {
    if (i != 2) {
      EXPECT_EQ(operations[i], ActorOperation{}) << i;
    }
  }
}

TEST(EntitiesDescription, AnOperationBlockEndsAtAnActorKeyword) {
  test::EntitiesWriter w;
  w.aktor({1}).operacja(0).line({"panika", 6}).operacja(1);
  w.part("krajobraz").line({"anim_nr", 3});
  w.part("animacja_kierunkowa").line({"liczba_obr", 2});
  std::string warnings;
  const EntitiesDescription d = parse_capturing(w.text(), warnings);
  ASSERT_EQ(d.actors.size(), 2u);
  // panika is an actor keyword, so it closes operation 0 before any part is read and sets the
  // actor instead.
  EXPECT_EQ(d.actors[1].panika, 6u);
  ASSERT_EQ(d.actors[1].operations.size(), 2u);
  EXPECT_EQ(d.actors[1].operations[0], ActorOperation{});
  EXPECT_EQ(d.actors[1].operations[1].animation_kind, AnimationKind::krajobraz);
  EXPECT_EQ(d.actors[1].operations[1].directional_animation, AnimationPart{}) << "liczba_obr is a chain name only";
  EXPECT_EQ(warnings, "Unknown top-level token \"liczba_obr\"!\n");
}

TEST(EntitiesDescription, CelnoscTakesAWholeF32Token) {
  struct Case {
    const char* token;
    float celnosc;
  };
  // Only a whole token of the accepted form replaces the default of 100: an exponent and a minus
  // sign pass, while trailing letters, a comma, or a point without digits on both sides leave 100.
  for (const Case& c : {Case{"100", 100.0f}, {"0.5", 0.5f}, {"1e2", 100.0f}, {"75.5", 75.5f}, {"5x", 100.0f},
                        {"75,5", 100.0f}, {"-2", -2.0f}, {".5", 100.0f}, {"1.", 100.0f}}) {
    SCOPED_TRACE(c.token);
    std::string warnings;
    const EntitiesDescription d = parse_capturing(std::string("aktor 0\ncelnosc ") + c.token, warnings);
    ASSERT_EQ(d.actors.size(), 1u);
    EXPECT_EQ(d.actors[0].celnosc, c.celnosc);
  }
}

TEST(EntitiesDescription, AnimationEntryWithoutEqualsIsEntryZero) {
  std::string warnings;
  const EntitiesDescription d = parse_capturing("plik_anim abc.ani 3 12\nplik_anim =\n", warnings);
  EXPECT_EQ(d.animation_files, std::vector<AnimationFileEntry>(1));
}

TEST(ToolType, EveryNameReadsBackAndOthersAreReported) {
  // Index 0 is left out; every other type's name must parse back to that same type.
  for (std::size_t i = 1; i < kToolTypeCount; ++i) {
    const auto type = static_cast<ToolType>(i);
    EXPECT_EQ(parse_tool_type(tool_type_name(type)), type) << tool_type_name(type);
  }
  EXPECT_EQ(parse_tool_type("TLUMIK"), ToolType::tlumik);
  EXPECT_EQ(parse_tool_type("-1"), ToolType::kick);
  // Capture starts only here, so the warnings checked are those of the three unknown names below,
  // each printed as given, the empty one included.
  test::CapturedStderr errors;
  EXPECT_EQ(parse_tool_type("BRON_K"), ToolType::none);
  EXPECT_EQ(parse_tool_type("Apteczka"), ToolType::none);
  EXPECT_EQ(parse_tool_type(""), ToolType::none);
  EXPECT_EQ(errors.take(), "Unknown tool type BRON_K!\nUnknown tool type Apteczka!\nUnknown tool type !\n");
}

}  // namespace
}  // namespace vb
