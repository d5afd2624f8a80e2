#pragma once

#include <cstdint>

#include "data/string_table.h"

namespace vb {

enum class GameLanguage : std::uint8_t { english = 0, polish = 1, unknown = 2 };

// The edition of the game data, told by four known lines of TEXT.STD (Polish tested first).
GameLanguage detect_language(const StringTable& strings);

}  // namespace vb
