#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vb {

// The eight numbers of one "blik" line of BLIKI.STD, in line order.
struct BillboardDescription {
  std::array<std::uint32_t, 8> values{};

  friend bool operator==(const BillboardDescription&, const BillboardDescription&) = default;
};

// Billboards by number; numbers no line sets hold zero records. A "blik" line whose number is
// missing, not a whole decimal number or above 65535 is ignored.
std::vector<BillboardDescription> parse_billboards_description(std::string_view text);

}  // namespace vb
