#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace vb {

struct WorldState;

inline constexpr std::size_t kMessageTextSize = 128;
inline constexpr std::size_t kMessageCount = 8;

// An on-screen message: shown for a while after its tick, revealed a few characters at a time.
struct WorldMessage {
  std::uint32_t tick = 0;
  std::array<char, kMessageTextSize> text{};  // zero-padded

  friend bool operator==(const WorldMessage&, const WorldMessage&) = default;
};

// Posts the text at the world's tick over the oldest of the eight messages; a longer text is
// cut at 128 bytes.
void push_message(WorldState& world, std::string_view text);

// The text up to its first zero byte.
std::string_view message_text(const WorldMessage& message);

}  // namespace vb
