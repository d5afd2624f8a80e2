/*
 * Tests the readers of single part blocks inside an operation. Each reader is handed a reader
 * standing on the part's keyword line and reads the lines below it until one does not belong to
 * the block, leaving the reader on that line or with no line. The cases cover which lines stay
 * inside a block, how values are read by position along a line, and two rules only some parts
 * follow: the semicolon end of the alarm block and the clamped debris count.
 */
#include "entities/part_block.h"

#include <string>

#include <gtest/gtest.h>

#include "entities/actor_operation.h"
#include "value_tokens.h"

namespace vb {
namespace {

// A reader standing on the first line of the text, as the operation loop hands it over.
struct ReaderOver {
  std::string text;
  DescriptionReader reader;
  // Members are initialized in declaration order, so text is set before the reader is made from
  // it.
  explicit ReaderOver(std::string t) : text(std::move(t)), reader(make_description_reader(text)) {}
};

TEST(PartBlock, SingleValuesFollowTheTokenTable) {
  for (const test::ValueToken& row : test::kValueTokens) {
    SCOPED_TRACE(row.token);
    ReaderOver u32("stoper\nczas " + std::string(row.token) + " nowa_op 3\nnext");
    const StopwatchPart stopwatch = parse_stopwatch_part(u32.reader);
    EXPECT_EQ(stopwatch.czas, row.as_u32.value_or(0));
    EXPECT_EQ(stopwatch.nowa_op, 3u);  // the chain goes on after an invalid value
    EXPECT_EQ(u32.reader.line, "next");

    ReaderOver i32("ruch_obiektu\nszybkosc " + std::string(row.token) + "\n");
    EXPECT_EQ(parse_object_movement_part(i32.reader).szybkosc, row.as_i32.value_or(0));
  }
}

TEST(PartBlock, KeywordOnTheLastLineGivesDefaultsAndNoLine) {
  ReaderOver last("jesli_zyje extra words");
  // Extra words on the keyword line are not read, and with no line after it every field keeps its
  // default.
  EXPECT_EQ(parse_if_alive_part(last.reader), IfAlivePart{});
  EXPECT_FALSE(last.reader.has_line);
}

TEST(PartBlock, BlankAndRemLinesStayInsideTheBlockOtherLinesEndIt) {
  ReaderOver block("swiatlo\n\n \t \nrem x\r\nmoc 5\r\n\tdelta\t 2 9\nremx\nmoc 7\n");
  const LightPart light = parse_light_part(block.reader);
  EXPECT_EQ(light.moc, 5u);
  EXPECT_EQ(light.delta, 2u);
  EXPECT_EQ(block.reader.line, "remx");

  // A capital letter, a missing space, a comment mark, a bare number, another keyword or a CR
  // inside the line each end the block at once, before the moc 9 line is read.
  for (const char* ending : {"Moc 7", "moc7", "// moc 7", "7", "operacja 1", "moc\r 7"}) {
    SCOPED_TRACE(ending);
    ReaderOver other("zarowka\n" + std::string(ending) + "\nmoc 9\n");
    EXPECT_EQ(parse_bulb_part(other.reader).moc, 0u);
    EXPECT_EQ(other.reader.line, ending);
  }
}

TEST(PartBlock, ChainsAreReadStrictlyByPosition) {
  struct Case {
    const char* line;
    std::int32_t x, y, z;
  };
  // As the cases show, each slot takes one token as its name; if it matches, the next token is the
  // value, and if not, that one token is dropped and the next slot tries the token after it. So
  // add_z standing where add_y belongs is lost, and 7 then fails as the name of add_z.
  const Case cases[] = {
      {"add_x 5 add_y -3 add_z 0", 5, -3, 0},
      {"add_x 5 add_z 7", 5, 0, 0},
      {"add_x 5 x add_z 7", 5, 0, 7},
      {"add_x q add_y 2", 0, 2, 0},
      {"add_x 5 add_y", 5, 0, 0},
      {"add_x\t5\t\tadd_y  6 add_z 7 add_z 8", 5, 6, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ReaderOver block(std::string("pozycja_wzgledna\n") + c.line);
    const RelativePositionPart part = parse_relative_position_part(block.reader);
    EXPECT_EQ((std::array{part.add_x, part.add_y, part.add_z}), (std::array{c.x, c.y, c.z}));
  }

  ReaderOver alive("jesli_zyje\nczas 90 nowa_op 3 nowa_op 4\nczas 91 nowa_op 5 6\n");
  // Both slots after czas are named nowa_op: the second line sets czas to 91 and the first nowa_op
  // to 5, while 6 fails as a name, so the second slot keeps 4.
  EXPECT_EQ(parse_if_alive_part(alive.reader), (IfAlivePart{91, 5, 4}));
}

TEST(AreaAlarm, OdglosReadsTheNumberAtTheTokenStart) {
  struct Case {
    const char* token;
    std::int32_t odglos;
  };
  // Unlike the whole-token readers, odglos keeps the number at the start of the token: -5x gives
  // -5 and 007 stops after its first 0, while a token with no number, or one past the i32 range,
  // keeps -1.
  for (const Case c : {Case{"12", 12}, {"007", 0}, {"-5", -5}, {"-5x", -5}, {"x5", -1}, {"-", -1},
                       {"2147483648", -1}, {"-2147483648", -2147483647 - 1}}) {
    SCOPED_TRACE(c.token);
    ReaderOver block(std::string("alarmuj_okolice\nodglos ") + c.token + "\n");
    EXPECT_EQ(parse_area_alarm_part(block.reader).odglos, c.odglos);
  }
}

TEST(AreaAlarm, ALineEndingInSemicolonEndsTheBlock) {
  ReaderOver odglos("alarmuj_okolice\nodglos 12;\nczas 5\n");
  EXPECT_EQ(parse_area_alarm_part(odglos.reader), (AreaAlarmPart{0, 12}));
  EXPECT_EQ(odglos.reader.line, "czas 5");

  ReaderOver rem("alarmuj_okolice\nrem x;\n\nczas 5\n");
  EXPECT_EQ(parse_area_alarm_part(rem.reader), AreaAlarmPart{});
  EXPECT_EQ(rem.reader.line, "czas 5");

  // A semicolon ends the block only as the last character of the line, so czas 30; with a trailing
  // space stays inside, leaves czas at 0, and odglos 4 is still read.
  ReaderOver not_last("alarmuj_okolice\nczas 30; \nodglos 4\n");
  EXPECT_EQ(parse_area_alarm_part(not_last.reader), (AreaAlarmPart{0, 4}));
  EXPECT_FALSE(not_last.reader.has_line);

  ReaderOver at_end("alarmuj_okolice\nczas 3;");
  EXPECT_EQ(parse_area_alarm_part(at_end.reader).czas, 0u);
  EXPECT_FALSE(at_end.reader.has_line);

  // Only the alarm block knows this end.
  ReaderOver other("zarowka\nmoc 3;\nmoc 4\n");
  EXPECT_EQ(parse_bulb_part(other.reader).moc, 4u);
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

TEST(PetrolExplosion, TheDebrisCountIsClampedWhenRead) {
  struct Case {
    const char* count;
    std::int32_t expected;
  };
  // Values above 4096 read as kMaxDebrisCount, negative counts pass through unchanged, and the
  // slot after it is read as usual.
  const Case cases[] = {{"12", 12}, {"4096", 4096}, {"4097", kMaxDebrisCount}, {"2147483647", kMaxDebrisCount},
                        {"-5", -5}};
  for (const Case& c : cases) {
    const std::string text = std::string("wybuch_benzyny\nplomienie 3 ") + c.count + " 7 0\nnext";
    DescriptionReader reader = make_description_reader(text);
    const PetrolExplosionPart part = parse_petrol_explosion_part(reader);
    EXPECT_EQ(part.plomienie[1], c.expected) << c.count;
    EXPECT_EQ(part.plomienie[2], 7) << c.count;
  }
}

}  // namespace
}  // namespace vb
