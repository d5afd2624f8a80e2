/*
 * Tests the scanners that pop lines and tokens off the front of a string_view, and the word
 * joining. It also tests the 12-byte upper-case ShortFileName key, and UTF-8 decoding and
 * encoding. The helpers drain a copy of the view by calling a scanner until it returns nothing.
 * Lines end only at \n, with a \r kept unless it comes just before \n, and blank lines are
 * skipped. Tokens split only on spaces and tabs.
 */
#include "common/text_scan.h"

#include <vector>

#include <gtest/gtest.h>

#include "common/short_file_name.h"
#include "common/utf8.h"

namespace vb {
namespace {

// The view is taken by value, so the caller's text is left as it was; each piece is copied into a
// string.
std::vector<std::string> all_lines(std::string_view text) {
  std::vector<std::string> lines;
  while (auto line = next_text_line(text)) lines.emplace_back(*line);
  return lines;
}

std::vector<std::string> all_tokens(std::string_view text) {
  std::vector<std::string> tokens;
  while (auto token = next_text_token(text)) tokens.emplace_back(*token);
  return tokens;
}

using Strings = std::vector<std::string>;

TEST(NextTextLine, LineEnds) {
  // In "a\r\n\r\nb", each \r before a \n is dropped and the blank line between is skipped. A lone
  // \r, or one at the very end, stays in the line.
  EXPECT_EQ(all_lines("a\r\n\r\nb"), (Strings{"a", "b"}));
  EXPECT_EQ(all_lines("a\rb\n"), (Strings{"a\rb"}));
  EXPECT_EQ(all_lines("\n\r\n\n"), Strings{});
  EXPECT_EQ(all_lines("last\r"), (Strings{"last\r"}));
  EXPECT_EQ(all_lines("x\n\ny"), (Strings{"x", "y"}));
}

TEST(NextTextToken, SeparatorsAreSpaceAndTabOnly) {
  EXPECT_EQ(all_tokens("\t x  y\t"), (Strings{"x", "y"}));
  // \r and \f are ordinary bytes inside a token.
  EXPECT_EQ(all_tokens("a\rb\fc"), (Strings{"a\rb\fc"}));
  EXPECT_EQ(all_tokens("   "), Strings{});
}

TEST(JoinRemainingWords, JoinsWithSingleSpaces) {
  std::string_view view = "  go \t on  ";
  EXPECT_EQ(join_remaining_words(view), "go on");
  // Joining consumes the whole view.
  EXPECT_TRUE(view.empty());
  std::string_view blank = " \t ";
  EXPECT_EQ(join_remaining_words(blank), "");
}

TEST(CopyUpperFileName, UpperCasesAndPads) {
  const ShortFileName key = copy_upper_file_name("zmap01.lam");
  // All 12 bytes are compared, so the zero padding after a 10-character name is checked too.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(key.bytes.data()), 12),
            std::string("ZMAP01.LAM\0\0", 12));
  EXPECT_EQ(key.text(), "ZMAP01.LAM");
  // The 13-character name keeps only its first 12 bytes. A byte above 0x7F such as \xE9 is not
  // changed by upper-casing.
  EXPECT_EQ(copy_upper_file_name("abcdefghi.xyz").text(), "ABCDEFGHI.XY");
  EXPECT_EQ(copy_upper_file_name("a_\xE9.std").text(), "A_\xE9.STD");
  EXPECT_EQ(copy_upper_file_name("ic.std"), copy_upper_file_name("IC.STD"));
}

TEST(DecodeUtf8, Table) {
  struct Case {
    std::string bytes;
    std::uint32_t code_point;
    std::size_t advance;
  };
  // Bad input still moves the view: a cut-short sequence and the invalid lead byte \xF8 each
  // return 0 and consume 1 byte. Empty input returns 0 and consumes nothing.
  const Case cases[] = {
      {"A", 'A', 1},
      {"\xC3\xA9", 0xE9, 2},
      {"\xE2\x82\xAC", 0x20AC, 3},
      {"\xF0\x9F\x98\x80", 0x1F600, 4},
      {"\xC3", 0, 1},  // cut short: view emptied
      {"\xF8zz", 0, 1},
      {"\x80\x41", 0x01, 2},  // stray continuation starts a two-byte sequence
      {"", 0, 0},
  };
  for (const Case& c : cases) {
    std::string_view view = c.bytes;
    EXPECT_EQ(decode_utf8(view), c.code_point) << c.bytes;
    EXPECT_EQ(c.bytes.size() - view.size(), c.advance) << c.bytes;
  }
}

// Each length's first and last code point: the encoder's bytes, which the decoder reads back.
TEST(AppendUtf8, LengthBoundariesRoundTrip) {
  struct Case {
    std::uint32_t code_point;
    std::string bytes;
  };
  const Case cases[] = {
      {0x00, std::string(1, '\0')}, {0x7F, "\x7F"},         {0x80, "\xC2\x80"},         {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},     {0xFFFF, "\xEF\xBF\xBF"}, {0x10000, "\xF0\x90\x80\x80"}, {0x10FFFF, "\xF4\x8F\xBF\xBF"},
  };
  // Encoding after "x" checks that the function appends, and decoding the same bytes must consume
  // exactly them.
  for (const Case& c : cases) {
    std::string text = "x";
    append_utf8(text, c.code_point);
    EXPECT_EQ(text, "x" + c.bytes) << c.code_point;
    std::string_view view = c.bytes;
    EXPECT_EQ(decode_utf8(view), c.code_point);
    EXPECT_TRUE(view.empty());
  }
}

}  // namespace
}  // namespace vb
