#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "common/short_file_name.h"
#include "savegame/save_byte_buffer.h"
#include "savegame/save_byte_cursor.h"
#include "sound/ambient_weights.h"

namespace vb {

struct AudioProcessor;

// One entry of the playing-sound map: 18 bytes in the file.
struct SavedPlayingSound {
  std::uint32_t id = 0;
  std::uint8_t playing = 0;
  std::uint8_t sound_index = 0;
  float seconds_played = 0;
  float left = 0;  // before snd_volume and the stereo swap
  float right = 0;

  friend bool operator==(const SavedPlayingSound&, const SavedPlayingSound&) = default;
};

// One ambient loop: 25 bytes in the file.
struct SavedAmbientSlot {
  ShortFileName sound_name{};  // all zero: none
  std::uint8_t started = 0;    // stored, never consulted by the load
  float seconds_played = 0;
  float left = 0;  // before snd_ambient_volume and the stereo swap
  float right = 0;

  friend bool operator==(const SavedAmbientSlot&, const SavedAmbientSlot&) = default;
};

// What a save keeps of the sound front end.
struct AudioProcessorState {
  std::vector<SavedPlayingSound> playing_sounds;
  std::array<SavedAmbientSlot, kAmbientAreaCount> ambient_slots{};

  friend bool operator==(const AudioProcessorState&, const AudioProcessorState&) = default;
};

// The playing sounds in ascending id order (so that one state always writes the same bytes)
// and the eight ambient slots.
AudioProcessorState capture_audio_processor_state(const AudioProcessor& audio);

void write_audio_processor_state(SaveByteBuffer& buffer, const AudioProcessorState& state);
std::optional<AudioProcessorState> read_audio_processor_state(SaveByteCursor& cursor);

// Restarts the saved channel sounds and ambient loops from their saved positions, after
// stopping what plays and applying the mixer's waiting messages. Ids whose stop the mixer has
// not confirmed yet are not started again; a sound that cannot be restarted is kept as not
// playing. Needs an audio device.
void restore_audio_processor_state(AudioProcessor& audio, const AudioProcessorState& state);

}  // namespace vb
