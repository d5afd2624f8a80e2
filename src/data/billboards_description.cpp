/*
 * Builds billboard records from the "blik" lines of a keyword table, indexed by the number each
 * line starts with. The vector grows to the highest number seen, and a later line with the same
 * number replaces the earlier record.
 */
#include "data/billboards_description.h"

#include "common/number_parse.h"
#include "common/text_scan.h"
#include "data/detail/table_scan.h"

namespace vb {

std::vector<BillboardDescription> parse_billboards_description(std::string_view text) {
  std::vector<BillboardDescription> billboards;
  detail::for_each_keyword_line(text, [&](std::string_view keyword, std::string_view rest) {
    if (keyword != "blik") return;
    const auto number_token = next_text_token(rest);
    const auto number = number_token ? detail::parse_record_number(*number_token) : std::nullopt;
    if (!number) return;
    BillboardDescription billboard;
    for (auto& value : billboard.values) {
      const auto token = next_text_token(rest);
      // A missing or non-numeric value becomes 0 without dropping the line: "blik 3 5 x" gives 5,
      // then seven zeros.
      value = token ? parse_whole_token_u32(*token).value_or(0) : 0;
    }
    // On an empty vector, "blik 4 ..." resizes to 5, leaving records 0 to 3 all zero.
    if (*number >= billboards.size()) billboards.resize(*number + 1);
    billboards[*number] = billboard;
  });
  return billboards;
}

}  // namespace vb
