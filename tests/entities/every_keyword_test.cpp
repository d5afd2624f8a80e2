/*
 * Runs the parser over the long sample that uses every keyword and compares its dump and warnings
 * with every_keyword_expected.h, then checks that CR LF line ends parse to the same description as
 * LF.
 */
#include <gtest/gtest.h>

#include "entities/entities_description.h"
#include "every_keyword_expected.h"
#include "description_dump.h"
#include "support/capture_output.h"
#include "support/entities_samples.h"

namespace vb {
namespace {

TEST(EveryKeywordSample, ParsesToTheExpectedDumpAndWarnings) {
  const test::EntitiesWriter sample = test::every_keyword_sample();
  ASSERT_GT(sample.line_count(), 250u);
  test::CapturedStderr errors;
  const EntitiesDescription description = parse_entities_description(sample.text());
  EXPECT_EQ(errors.take(), test::kEveryKeywordWarnings);
  EXPECT_EQ(test::dump_entities_description(description), test::kEveryKeywordDump);
  // No tool type gets a first tool from this parse, even though the sample holds tools of several
  // types.
  for (const std::int32_t entry : description.first_tool_by_type) EXPECT_EQ(entry, -1);
}

TEST(EveryKeywordSample, CrLfLineEndsParseAlike) {
  const test::EntitiesWriter sample = test::every_keyword_sample();
  test::CapturedStderr errors;
  const EntitiesDescription lf = parse_entities_description(sample.text());
  const EntitiesDescription crlf = parse_entities_description(sample.crlf_text());
  errors.take();
  EXPECT_EQ(lf, crlf);
}

}  // namespace
}  // namespace vb
