/*
 * Table-driven tests for the prefix parsers parse_u32, parse_u64, parse_i32 and parse_f32. Each
 * reads from the front of a string_view and advances the view past what it consumed. Every case
 * pins both the result and the view that is left, on failure too. The whole-token variants must
 * match the entire text, while parse_zero_padded_u32 also takes leading zeros and empty text. The
 * float tests cover the grammar, infinity and NaN spellings, ties to even, exponent saturation,
 * and a seeded comparison with strtof.
 */
#include "common/number_parse.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace vb {
namespace {

// Picks the parser, so that one table can hold cases for all three.
enum class Parser { u32, u64, i32 };

struct IntegerCase {
  Parser parser;
  std::string text;
  std::optional<std::int64_t> value;  // u64 cases above 2^63 are written as their bits
  std::string remaining;
};

// Widens every result to int64 so the table has one value type. The cast at the u64 branch maps
// values above 2^63 to negative numbers.
std::optional<std::int64_t> run_integer_parser(Parser parser, std::string_view& view) {
  switch (parser) {
    case Parser::u32:
      if (auto v = parse_u32(view)) return *v;
      return std::nullopt;
    case Parser::u64:
      if (auto v = parse_u64(view)) return static_cast<std::int64_t>(*v);
      return std::nullopt;
    case Parser::i32:
      if (auto v = parse_i32(view)) return *v;
      return std::nullopt;
  }
  // Reached only for an enum value outside the three listed.
  return std::nullopt;
}

TEST(ParseInteger, PrefixTable) {
  const std::optional<std::int64_t> none;
  // A leading zero is a complete number: "007" reads 0 and leaves "07". On failure the view is not
  // restored. "-" and "-x" lose their sign and "4294967296" is consumed whole, while a text that
  // starts with "+", a space or a letter is left untouched.
  const IntegerCase cases[] = {
      {Parser::u32, "0", 0, ""},
      {Parser::u32, "007", 0, "07"},
      {Parser::u32, "12ab", 12, "ab"},
      {Parser::u32, "4294967295", 4294967295, ""},
      {Parser::u32, "4294967295 x", 4294967295, " x"},
      {Parser::u32, "4294967296", none, ""},
      {Parser::u32, "42949672950", none, ""},   // the tenth digit already overflows
      {Parser::u32, "5000000000123", none, "123"},  // stops at the digit that overflows
      {Parser::u32, "+5", none, "+5"},
      {Parser::u32, " 5", none, " 5"},
      {Parser::u32, "-5", none, "-5"},
      {Parser::u32, "", none, ""},
      {Parser::u32, "x", none, "x"},
      {Parser::u64, "18446744073709551615", static_cast<std::int64_t>(18446744073709551615ull), ""},
      {Parser::u64, "18446744073709551616", none, ""},
      {Parser::u64, "4294967296.", 4294967296, "."},
      {Parser::u64, "01", 0, "1"},
      {Parser::i32, "-2147483648", -2147483648, ""},
      {Parser::i32, "-2147483649", none, ""},
      {Parser::i32, "2147483647", 2147483647, ""},
      {Parser::i32, "2147483648", none, ""},
      {Parser::i32, "-0", 0, ""},
      {Parser::i32, "-012", 0, "12"},
      {Parser::i32, "-", none, ""},
      {Parser::i32, "-x", none, "x"},
      {Parser::i32, "--1", none, "-1"},
      {Parser::i32, "+1", none, "+1"},
      {Parser::i32, "-12-3", -12, "-3"},
  };
  for (const IntegerCase& c : cases) {
    std::string_view view = c.text;
    // The parser's enum value and the text label the failing case.
    EXPECT_EQ(run_integer_parser(c.parser, view), c.value) << static_cast<int>(c.parser) << " " << c.text;
    EXPECT_EQ(view, c.remaining) << static_cast<int>(c.parser) << " " << c.text;
  }
}

TEST(ParseInteger, WholeTokens) {
  EXPECT_EQ(parse_whole_token_u32("0"), 0u);
  EXPECT_EQ(parse_whole_token_u32("4294967295"), 4294967295u);
  // Unlike the prefix parser, "07" is rejected here rather than read as 0 with text left over.
  for (const char* bad : {"", "07", "+5", "-5", "12a", "4294967296", " 1"}) {
    EXPECT_EQ(parse_whole_token_u32(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(parse_whole_token_u64("0"), 0u);
  EXPECT_EQ(parse_whole_token_u64("18446744073709551615"), 18446744073709551615u);
  for (const char* bad : {"", "07", "+5", "-5", "12a", "18446744073709551616", "99999999999999999999"}) {
    EXPECT_EQ(parse_whole_token_u64(bad), std::nullopt) << bad;
  }
  EXPECT_EQ(parse_whole_token_i32("-12"), -12);
  EXPECT_EQ(parse_whole_token_i32("0"), 0);
  // Written this way because the literal 2147483648 does not fit in an int, so negating it would
  // not give an int.
  EXPECT_EQ(parse_whole_token_i32("-2147483648"), -2147483647 - 1);
  for (const char* bad : {"", "007", "+5", "12a", "-", "2147483648"}) {
    EXPECT_EQ(parse_whole_token_i32(bad), std::nullopt) << bad;
  }
  // Leading zeros do not count toward overflow: the 14-character "00004294967295" is accepted,
  // while "04294967296" is too large.
  EXPECT_EQ(parse_zero_padded_u32("007"), 7u);
  EXPECT_EQ(parse_zero_padded_u32("000"), 0u);
  EXPECT_EQ(parse_zero_padded_u32(""), 0u);
  EXPECT_EQ(parse_zero_padded_u32("00004294967295"), 4294967295u);
  for (const char* bad : {"0x7", "7a", "04294967296", "-1", "0 "}) {
    EXPECT_EQ(parse_zero_padded_u32(bad), std::nullopt) << bad;
  }
}

// Exponent bits all set with a zero fraction: positive infinity.
constexpr std::uint32_t kInfinity = 0x7F800000u;
constexpr std::uint32_t kSign = 0x80000000u;

struct FloatCase {
  std::string text;
  std::optional<std::uint32_t> bits;
  std::string remaining;
};

// ASSERT_EQ returns from this helper, so a presence mismatch skips the cases after it.
void expect_f32_cases(const std::vector<FloatCase>& cases) {
  for (const FloatCase& c : cases) {
    std::string_view view = c.text;
    const auto value = parse_f32(view);
    // Labels are cut at 60 characters because some texts are over 65536 characters long.
    const auto label = c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text;
    ASSERT_EQ(value.has_value(), c.bits.has_value()) << label;
    if (value) {
      EXPECT_EQ(std::bit_cast<std::uint32_t>(*value), *c.bits) << std::hex << label;
    }
    EXPECT_EQ(view, c.remaining) << label;
  }
}

std::uint32_t bits_of(float value) { return std::bit_cast<std::uint32_t>(value); }

TEST(ParseF32, GrammarAndViewAdvance) {
  const std::optional<std::uint32_t> none;
  // A leading digit is required: ".5" fails and is left whole, though "-.5" loses its sign. Values
  // too large become infinity and values too small become zero, each keeping its sign, and "1e-40"
  // lands on a subnormal.
  expect_f32_cases({
      {"1", bits_of(1.0f), ""},
      {"-0", kSign, ""},
      {"1.5e3", bits_of(1500.0f), ""},
      {"1.e2", bits_of(100.0f), ""},
      {"1.", none, ""},
      {"1.x", bits_of(1.0f), "x"},
      {"1..", bits_of(1.0f), "."},
      {"1ex", bits_of(1.0f), "x"},
      {"1E+x", bits_of(1.0f), "x"},
      {"1e", none, ""},
      {"1e-", none, ""},
      {"2.5e-1 rest", bits_of(0.25f), " rest"},
      {"007.50", bits_of(7.5f), ""},
      {".5", none, ".5"},
      {"-.5", none, ".5"},
      {"-", none, ""},
      {"+1", none, "+1"},
      {" 1", none, " 1"},
      {"", none, ""},
      {"-12,5", bits_of(-12.0f), ",5"},
      {"0.000", 0, ""},
      {"-0e99999", kSign, ""},
      {"1e40", kInfinity, ""},
      {"-1e40", kSign | kInfinity, ""},
      {"1e-50", 0, ""},
      {"-1e-50", kSign, ""},
      {"3.4028235e38", 0x7F7FFFFFu, ""},
      {"1e38", bits_of(1e38f), ""},
      {"1e-45", 1, ""},
      {"1e-40", 0x000116C2u, ""},
      {"0.1", bits_of(0.1f), ""},
  });
}

TEST(ParseF32, InfinityAndNan) {
  const std::optional<std::uint32_t> none;
  // Matching is case-insensitive, and "infinity" is taken whole only when complete: "infinit"
  // reads as "inf" and leaves "init". NaN reads as 0x7F800001 plus the sign, and "(1)" is left
  // unread.
  expect_f32_cases({
      {"INF", kInfinity, ""},
      {"Infinity", kInfinity, ""},
      {"-iNfInItY!", kSign | kInfinity, "!"},
      {"infinit", kInfinity, "init"},
      {"infx", kInfinity, "x"},
      {"nan", 0x7F800001u, ""},
      {"-nan", 0xFF800001u, ""},
      {"NaN(1)", 0x7F800001u, "(1)"},
      {"in", none, "in"},
      {"-na", none, "na"},
  });
}

TEST(ParseF32, RoundsToNearestEven) {
  // The 200 zeros push a deciding digit far past any kept digits, or shift the point by 200 places
  // while the exponent cancels the shift.
  const std::string zeros(200, '0');
  // 2^-150, half the smallest subnormal, exactly.
  const std::string half_subnormal =
      "7.00649232162408535461864791644958065640130970938257885878534141944895541342930300743319094"
      "181060791015625e-46";
  // Half-way between the largest finite f32 and 2^128.
  const std::string half_past_max = "340282356779733661637539395458142568448";
  expect_f32_cases({
      {"16777217", bits_of(16777216.0f), ""},
      {"16777219", bits_of(16777220.0f), ""},
      // A nonzero digit far past the kept digits still breaks the tie.
      {"16777217." + zeros + "1", bits_of(16777218.0f), ""},
      {"16777217" + zeros + "e-200", bits_of(16777216.0f), ""},
      {"0." + zeros + "16777217e208", bits_of(16777216.0f), ""},
      {half_subnormal, 0, ""},
      {"-" + half_subnormal, kSign, ""},
      {half_subnormal.substr(0, half_subnormal.size() - 5) + "6e-46", 1, ""},
      {half_subnormal.substr(0, 80) + "e-46", 0, ""},
      // 1.5 subnormal steps exactly: ties to even gives 2; a hair above rounds up too.
      {"2.101947696487225606385594374934874196920392912814773657635602425834686624028790902229957"
       "282543182373046875e-45",
       2, ""},
      {"2.101947696487225606385594374934875e-45", 2, ""},
      {"2.101947696487225606385594374934874e-45", 1, ""},
      {half_past_max, kInfinity, ""},
      {half_past_max.substr(0, half_past_max.size() - 1) + "7", 0x7F7FFFFFu, ""},
      {"1.1754942e-38", 0x007FFFFFu, ""},
      {"1.17549435e-38", 0x00800000u, ""},
  });
}

TEST(ParseF32, ExponentSaturatesAt65536) {
  // First significant digit at 10^-65537; a saturated exponent of 65536 makes it 0.1.
  const std::string tiny = "0." + std::string(65536, '0') + "1";
  // The exponent is clamped to 65536 before scaling. So e99999999999999999999 acts as e65536, and
  // 10^-65537 times 10^65536 gives 0.1. In the last case, 10^65540 times a clamped 10^-65536 gives
  // 10000.
  expect_f32_cases({
      {tiny + "e99999999999999999999", bits_of(0.1f), ""},
      {tiny + "e65536", bits_of(0.1f), ""},
      {tiny + "e65535", bits_of(0.01f), ""},
      {"1e-99999999999999999999x", 0, "x"},
      {"1e+99999999999999999999", kInfinity, ""},
      {"1" + std::string(65540, '0') + "e-99999", bits_of(10000.0f), ""},
  });
}

// Random decimal texts of every length and scale agree with the C library's correctly rounded
// conversion.
TEST(ParseF32, AgreesWithStrtof) {
  // The fixed seed makes the same texts each run.
  std::mt19937_64 random(12345);
  for (int i = 0; i < 20000; ++i) {
    std::string text;
    const int digit_count = 1 + static_cast<int>(random() % 40);
    // With -1, or when point_after equals digit_count, no point is written, because d never
    // reaches those values. Every text therefore starts with a digit, which the parser requires.
    const int point_after = random() % 2 ? 1 + static_cast<int>(random() % digit_count) : -1;
    for (int d = 0; d < digit_count; ++d) {
      if (d == point_after) text.push_back('.');
      text.push_back(static_cast<char>('0' + random() % 10));
    }
    text.push_back('e');
    // Exponents run from -60 to 39, so with up to 40 digits some texts overflow to infinity and
    // some underflow to zero or a subnormal.
    text.append(std::to_string(static_cast<int>(random() % 100) - 60));
    std::string_view view = text;
    const auto value = parse_f32(view);
    ASSERT_TRUE(value) << text;
    EXPECT_TRUE(view.empty()) << text;
    EXPECT_EQ(bits_of(*value), bits_of(std::strtof(text.c_str(), nullptr))) << text;
  }
}

}  // namespace
}  // namespace vb
