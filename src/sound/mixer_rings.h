#pragma once

#include <cstdint>
#include <optional>

#include "sound/mixer_command.h"
#include "sound/mixer_message.h"
#include "sound/spsc_ring.h"

namespace vb {

inline constexpr std::uint32_t kMixerCommandCapacity = 2048;
inline constexpr std::uint32_t kMixerMessageCapacity = 512;

// Main thread (the front end, a cut-scene) to the audio callback.
using MixerCommandRing = SpscRing<MixerCommand, kMixerCommandCapacity>;
// Audio callback to the main thread.
using MixerMessageRing = SpscRing<MixerMessage, kMixerMessageCapacity>;
using MixerCommandRingRef = SharedRing<MixerCommandRing>;
using MixerMessageRingRef = SharedRing<MixerMessageRing>;

// Main thread. A full ring drops the command, releasing what it carries (on this thread),
// and returns false. A caller that must not lose a command asks for room first.
bool push_mixer_command(MixerCommandRing& ring, MixerCommand command);
inline bool mixer_command_ring_has_room(const MixerCommandRing& ring) {
  return ring_count(ring) != kMixerCommandCapacity;
}

// Audio thread. Moves the message into the ring; when the ring is full the message is left
// as it was, references included, and false comes back: the audio thread never gives up a
// reference that could be the last one, the caller keeps it and tries again later.
bool post_mixer_message(MixerMessageRing& ring, MixerMessage& message);

// The consumers: the oldest record, or nothing when the ring is empty.
inline std::optional<MixerCommand> take_mixer_command(MixerCommandRing& ring) { return ring_try_take(ring); }
inline std::optional<MixerMessage> take_mixer_message(MixerMessageRing& ring) { return ring_try_take(ring); }

// Drop the references a record carries (an absent sample or ring is skipped).
void release_mixer_command(MixerCommand& command);
void release_mixer_message(MixerMessage& message);

}  // namespace vb
