#pragma once

#include <cstdint>
#include <string_view>

namespace vb {

// The next code point of the view, advancing past it. Sequences are not validated; a
// sequence cut short by the end of the view gives 0 and empties the view.
std::uint32_t decode_utf8(std::string_view& view);

}  // namespace vb
