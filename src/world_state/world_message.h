#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "world_state/record_fields.h"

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

template <FieldsOf<WorldMessage> R, class Visit>
void visit_fields(R& m, Visit&& visit) {
  visit(m.tick);
  visit(m.text);
}

// Posts the text at the world's tick over the oldest of the eight messages; a longer text is
// cut at 128 bytes.
void push_message(WorldState& world, std::string_view text);

// The text up to its first zero byte.
std::string_view message_text(const WorldMessage& message);

}  // namespace vb
