#pragma once

#include <optional>
#include <string_view>

namespace vb {

// The text after the last "." of a name; nothing when the name has no "." or its only "."
// is its first character. The name is not split at "/".
std::optional<std::string_view> name_extension(std::string_view name);

// The extension of the last path component.
std::optional<std::string_view> file_extension(std::string_view path);

// Compares with the ASCII letters A to Z lowered on both sides.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b);

// Whether the path's extension is the given lower-case one, in any letter case.
bool has_extension_ignoring_case(std::string_view path, std::string_view lower_extension);

}  // namespace vb
