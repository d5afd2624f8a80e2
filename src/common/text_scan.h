#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vb {

// Text views are byte views over text someone else owns; scanners advance the view past
// what they consumed and return views into the same bytes.

// The next non-empty line; lines end at LF or CRLF (a lone CR belongs to the line).
std::optional<std::string_view> next_text_line(std::string_view& view);

// The next non-empty token; tokens are separated by spaces and tabs only.
std::optional<std::string_view> next_text_token(std::string_view& view);

// The remaining tokens of the view joined by single spaces; the view is consumed.
std::string join_remaining_words(std::string_view& view);

}  // namespace vb
