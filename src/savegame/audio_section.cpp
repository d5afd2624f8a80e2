/*
 * Saves and restores the sound front end's playing channel sounds and ambient loops. Capture
 * copies them out of a live AudioProcessor, and write and read turn that state into bytes and back
 * through one shared field list. Restore stops everything and then starts each saved sound again
 * at its saved position under the current volume settings. Saved gains carry no volume or stereo
 * swap; both are applied only when a sound is started.
 */
#include "savegame/audio_section.h"

#include <algorithm>
#include <utility>

#include "savegame/detail/save_codec.h"
#include "sound/audio_processor.h"
#include "sound/mixer_command.h"
#include "sound/sound_loading.h"

namespace vb {
namespace {

// 4 + 1 + 1 + 4 + 4 + 4 bytes, the size of one entry as the lambda below writes it.
inline constexpr std::size_t kSavedPlayingSoundBytes = 18;

template <class Io, class S>
void audio_fields(Io& io, S& state) {
  // The same field list serves SaveWriter and SaveReader, so writing and reading follow one byte
  // order. The ambient slots follow the list with no count of their own, one per array element.
  io.list(state.playing_sounds, kSavedPlayingSoundBytes, [&](auto& sound) {
    io.u32(sound.id);
    io.boolean(sound.playing);
    io.u8(sound.sound_index);
    io.f32(sound.seconds_played);
    io.f32(sound.left);
    io.f32(sound.right);
  });
  for (auto& slot : state.ambient_slots) {
    io.bytes(slot.sound_name.bytes);
    io.boolean(slot.started);
    io.f32(slot.seconds_played);
    io.f32(slot.left);
    io.f32(slot.right);
  }
}

struct Volumes {
  float sound = 0;
  float ambient = 0;
  bool flip_stereo = false;
};

Volumes read_volumes(const AudioProcessor& audio) {
  const Settings settings = *audio.settings->borrow();
  // Settings are copied once so every restored sound uses the same volumes.
  return {usable_volume(settings.snd_volume), usable_volume(settings.snd_ambient_volume), settings.snd_flip_stereo};
}

std::pair<float, float> stereo(float left, float right, bool flip) {
  return flip ? std::pair{right, left} : std::pair{left, right};
}

void restore_playing_sound(AudioProcessor& audio, const Volumes& volumes, const SavedPlayingSound& saved) {
  // An index past the loaded sounds, or an empty entry there, drops the saved sound: nothing
  // starts and nothing is recorded for its id.
  if (saved.sound_index >= audio.sounds.size() || !audio.sounds[saved.sound_index]) return;
  bool started = false;
  if (saved.playing != 0 && !audio.stopping_sounds.contains(saved.id)) {
    const auto [left, right] = stereo(saved.left * volumes.sound, saved.right * volumes.sound, volumes.flip_stereo);
    started = send_mixer_command(audio, MixerCommand::start_channel(saved.id, left, right, saved.seconds_played,
                                                                    audio.sounds[saved.sound_index]));
  }
  // Recorded even when the start failed or was skipped, with playing false and the unscaled saved
  // gains. Any entry already under this id is replaced.
  audio.playing_sounds[saved.id] = PlayingSound{.sound_index = saved.sound_index,
                                                .seen_this_frame = true,
                                                .playing = started,
                                                .left = saved.left,
                                                .right = saved.right,
                                                .seconds_played = saved.seconds_played};
}

void restore_ambient_slot(AudioProcessor& audio, const Volumes& volumes, std::uint8_t k, const SavedAmbientSlot& saved) {
  AmbientSlot& slot = audio.ambient_slots[k];
  if (slot.sound_name != saved.sound_name) {
    // A different sound still on this voice blocks the load: only a stop is sent, at most once,
    // and the names still differ, so nothing starts below.
    if (slot.started) {
      // The voice still plays another sound: it is stopped now and left to the next frames.
      if (!slot.stop_sent) slot.stop_sent = send_mixer_command(audio, MixerCommand::stop_fixed_voice(k));
    } else {
      slot.sound_name = saved.sound_name;
      slot.sample.reset();
      slot.stop_sent = false;
      slot.seconds_played = saved.seconds_played;
      // A first byte of zero loads nothing, so the slot stays without a sample.
      if (saved.sound_name.bytes[0] != 0) {
        slot.sample = load_mixable_sound(*audio.game_files, *audio.console_log, saved.sound_name);
      }
    }
  }
  // Also reached when the names already matched, which restarts the loaded sample at the saved
  // position.
  if (slot.sound_name == saved.sound_name && slot.sample) {
    const auto [left, right] =
        stereo(saved.left * volumes.ambient, saved.right * volumes.ambient, volumes.flip_stereo);
    slot.started = send_mixer_command(audio, MixerCommand::start_fixed_voice(k, left, right, saved.seconds_played,
                                                                             slot.sample));
    // The gains are kept only when the mixer accepted the start.
    if (slot.started) {
      slot.left = saved.left;
      slot.right = saved.right;
    }
  }
}

}  // namespace

AudioProcessorState capture_audio_processor_state(const AudioProcessor& audio) {
  AudioProcessorState state;
  state.playing_sounds.reserve(audio.playing_sounds.size());
  for (const auto& [id, sound] : audio.playing_sounds) {
    state.playing_sounds.push_back(SavedPlayingSound{id, sound.playing ? std::uint8_t{1} : std::uint8_t{0},
                                                     sound.sound_index, sound.seconds_played, sound.left,
                                                     sound.right});
  }
  std::sort(state.playing_sounds.begin(), state.playing_sounds.end(),
            [](const SavedPlayingSound& a, const SavedPlayingSound& b) { return a.id < b.id; });
  for (std::size_t k = 0; k < kAmbientAreaCount; ++k) {
    const AmbientSlot& slot = audio.ambient_slots[k];
    state.ambient_slots[k] = SavedAmbientSlot{slot.sound_name, slot.started ? std::uint8_t{1} : std::uint8_t{0},
                                              slot.seconds_played, slot.left, slot.right};
  }
  return state;
}

void write_audio_processor_state(SaveByteBuffer& buffer, const AudioProcessorState& state) {
  save_detail::SaveWriter writer{buffer};
  audio_fields(writer, state);
}

std::optional<AudioProcessorState> read_audio_processor_state(SaveByteCursor& cursor) {
  save_detail::SaveReader reader{cursor};
  AudioProcessorState state;
  audio_fields(reader, state);
  // Checked once after all fields, so a bad read anywhere gives no state rather than a partial
  // one.
  if (!reader.ok()) return std::nullopt;
  return state;
}

void restore_audio_processor_state(AudioProcessor& audio, const AudioProcessorState& state) {
  // A device id of 0 leaves the audio untouched.
  if (audio.device_id == 0) return;
  stop_all_sounds(audio);
  // Stopping first and then applying the mixer's messages brings stopping_sounds up to date before
  // the saved ids are checked against it.
  drain_mixer_messages(audio);
  const Volumes volumes = read_volumes(audio);
  for (const SavedPlayingSound& saved : state.playing_sounds) restore_playing_sound(audio, volumes, saved);
  for (std::uint8_t k = 0; k < kAmbientAreaCount; ++k) restore_ambient_slot(audio, volumes, k, state.ambient_slots[k]);
}

}  // namespace vb
