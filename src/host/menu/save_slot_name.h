#pragma once

#include <cstddef>
#include <string_view>

namespace vb {

// A save's name becomes a file name under "saves": 1 to 32 letters, digits, "_" or "-", so
// that no name reaches outside that directory.
inline constexpr std::size_t kMaxSaveNameLength = 32;

bool is_acceptable_save_name(std::string_view name);

// Logged in place of saving or loading under any other name.
inline constexpr std::string_view kUnacceptableSaveNameMessage =
    "Save name must be 1 to 32 letters, digits, '_' or '-'!";

}  // namespace vb
