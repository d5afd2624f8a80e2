/*
 * Writes and reads the on-screen message slots of WorldState: message_count picks the slot to
 * overwrite, and each text is kept zero-padded so that reading it back needs no stored length.
 */
#include "world_state/world_message.h"

#include <algorithm>

#include "world_state/world_state.h"

namespace vb {

void push_message(WorldState& world, std::string_view text) {
  // message_count keeps counting past eight, so the modulo cycles through slots 0..7; the ninth
  // post (count 8) lands in slot 0 again.
  WorldMessage& message = world.messages[world.message_count % kMessageCount];
  message.tick = world.tick;
  // Clearing first leaves no bytes of the older, longer text behind the new one, which
  // message_text would otherwise read as part of it.
  message.text.fill('\0');
  std::copy_n(text.begin(), std::min(text.size(), kMessageTextSize), message.text.begin());
  ++world.message_count;
}

std::string_view message_text(const WorldMessage& message) {
  // A text of all 128 bytes has no zero, so find returns the array's end and the whole array is
  // the text.
  const auto end = std::find(message.text.begin(), message.text.end(), '\0');
  return std::string_view(message.text.data(), static_cast<std::size_t>(end - message.text.begin()));
}

}  // namespace vb
