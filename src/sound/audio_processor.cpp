/*
 * Keeps the main thread's side of the sound system: the mixer, the device, the loaded samples, and
 * the records of playing sounds and ambient slots. It reaches the mixer only through two rings. It
 * sends commands on one and drains messages on the other, which update progress and finished
 * state. open_audio_processor must come first and close_audio_processor last.
 * update_audio_processor is the per-frame step. Without a device, every command is refused and no
 * sounds load.
 */
#include "sound/audio_processor.h"

#include <algorithm>
#include <utility>

#include "common/number_format.h"
#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "data/game_filesystem.h"
#include "sound/audio_output.h"
#include "sound/sound_loading.h"

namespace vb {
namespace {

// Sound numbers that name the same file share one sample, loaded once.
void load_game_sounds(AudioProcessor& audio, GameDataLoader& game_data) {
  const std::shared_ptr<const SoundDescriptions> descriptions = load_sound_descriptions(game_data);
  // play_menu_sound checks this index against the sound count before using it.
  audio.menu_sound_index = static_cast<std::uint32_t>(descriptions->role(SoundRole::menu_standard));
  std::unordered_map<ShortFileName, SoundSampleRef, ShortFileNameHash> loaded;
  std::uint32_t files = 0;
  std::uint64_t bytes = 0;
  for (std::size_t i = 0; i < kSoundFileCount; ++i) {
    const ShortFileName& name = descriptions->files[i].file;
    if (name.empty()) continue;
    // A name seen before reuses its sample, including the empty result of a failed load, so each
    // file is tried once.
    if (auto known = loaded.find(name); known != loaded.end()) {
      audio.sounds[i] = known->second;
      continue;
    }
    SoundSampleRef sample = load_mixable_sound(*audio.game_files, *audio.console_log, name);
    // Only successful loads count toward the logged files and bytes.
    if (sample) {
      ++files;
      bytes += sound_sample_bytes(*sample);
    }
    loaded.emplace(name, sample);
    audio.sounds[i] = std::move(sample);
  }
  std::string line = "Loaded ";
  append_u32_text(line, files);
  line += " sound files with total size ";
  append_u64_text(line, bytes);
  line += " bytes.";
  console_log_line(*audio.console_log, line);
}

}  // namespace

float usable_volume(float setting) {
  // The result lies in 0..1: 1.5 gives 1, and -0.2 gives 0.
  if (!(setting > 0)) return 0;  // NaN too
  return std::min(setting, 1.0f);
}

bool send_mixer_command(AudioProcessor& audio, MixerCommand command) {
  if (audio.device_id == 0) return false;
  // With a device open, the result is what the ring's push reports.
  return push_mixer_command(*audio.command_ring, std::move(command));
}

AudioProcessor open_audio_processor(std::shared_ptr<SharedSettings> settings, std::shared_ptr<ConsoleLog> console_log,
                                    std::shared_ptr<GameFilesystem> game_files, GameDataLoader& game_data) {
  AudioProcessor audio;
  // Each ring is created as a pair of ends. The mixer's ends go into it before the device opens
  // and its callback can run.
  auto [main_commands, mixer_commands] = MixerCommandRingRef::create();
  auto [main_messages, mixer_messages] = MixerMessageRingRef::create();
  audio.mixer = std::make_unique<SoundMixer>();
  audio.mixer->command_ring = std::move(mixer_commands);
  audio.mixer->message_ring = std::move(mixer_messages);

  bool enabled = false;
  bool high_quality = false;
  {
    // Read in their own scope, so the borrowed values are released before the device opens.
    const SharedSettings::Shared values = settings->borrow();
    enabled = values->snd_audio_enabled;
    high_quality = values->snd_high_quality;
  }
  if (!enabled) {
    console_log_line(*console_log, "Audio is disabled, skip initializing audio subsystem.");
  } else {
    audio.device_id = open_audio_output(*console_log, *audio.mixer, high_quality);
  }

  audio.console_log = std::move(console_log);
  audio.game_files = std::move(game_files);
  audio.settings = std::move(settings);
  audio.command_ring = std::move(main_commands);
  audio.message_ring = std::move(main_messages);

  // Music tracks are looked up even without a device; only the sounds depend on it.
  find_music_tracks(audio.music_tracks, *audio.console_log, audio.game_files->game_directory);
  if (audio.device_id == 0) {
    console_log_line(*audio.console_log, "Audio out isn't active, skip loading sounds.");
    return audio;
  }
  load_game_sounds(audio, game_data);
  return audio;
}

void close_audio_processor(AudioProcessor& audio) {
  audio.console_log.reset();
  audio.game_files.reset();
  audio.settings.reset();
  audio.command_ring.reset();
  audio.message_ring.reset();
  if (audio.device_id != 0) {
    close_audio_output(audio.device_id);
    audio.device_id = 0;
  }
  // The callback has stopped for good: the mixer's references are the last ones now.
  audio.mixer.reset();
  audio.music_tracks = {};
  // The music thread is stopped only after the mixer is gone.
  if (audio.music_running) {
    stop_music_thread(audio.music_thread);
    audio.music_running = false;
  }
  audio.sounds = {};
  audio.playing_sounds.clear();
  audio.stopping_sounds.clear();
  for (AmbientSlot& slot : audio.ambient_slots) slot.sample.reset();
  audio.pending_music = {};
}

void handle_mixer_message(AudioProcessor& audio, const MixerMessage& message) {
  switch (message.kind) {
    case MixerMessageKind::ChannelProgress:
      // Messages for ids no longer tracked are ignored, for example after stop_all_sounds has
      // cleared the map.
      if (auto sound = audio.playing_sounds.find(message.id); sound != audio.playing_sounds.end()) {
        sound->second.seconds_played = message.seconds;
      }
      break;
    case MixerMessageKind::ChannelFinished:
      if (auto sound = audio.playing_sounds.find(message.id); sound != audio.playing_sounds.end()) {
        sound->second.playing = false;
        sound->second.seconds_played = 0;
      }
      // The id leaves the stopping set whether or not it is still tracked.
      audio.stopping_sounds.erase(message.id);
      break;
    case MixerMessageKind::FixedVoiceProgress:
      // Voice numbers past the 8 ambient slots are ignored.
      if (message.voice < kAmbientAreaCount) audio.ambient_slots[message.voice].seconds_played = message.seconds;
      break;
    case MixerMessageKind::FixedVoiceFinished:
      if (message.voice < kAmbientAreaCount) {
        AmbientSlot& slot = audio.ambient_slots[message.voice];
        slot.started = false;
        slot.stop_sent = false;
        slot.seconds_played = 0;
      }
      break;
    case MixerMessageKind::OneShotFinished:
    case MixerMessageKind::StreamFinished:
      break;
  }
}

void drain_mixer_messages(AudioProcessor& audio) {
  while (std::optional<MixerMessage> message = take_mixer_message(*audio.message_ring)) {
    handle_mixer_message(audio, *message);
    release_mixer_message(*message);
  }
}

void update_audio_processor(AudioProcessor& audio, bool paused) {
  if (audio.device_id == 0) return;
  drain_mixer_messages(audio);
  const float stored_music_volume = audio.settings->borrow()->snd_music_volume;
  const float music_volume = usable_volume(stored_music_volume);
  // Sending moves the stream ring out of pending_music, so the command is sent only when the ring
  // has room. Otherwise it stays pending for a later update.
  if (audio.pending_music.pending && mixer_command_ring_has_room(*audio.command_ring)) {
    audio.pending_music.pending = false;
    send_mixer_command(audio, MixerCommand::start_music_stream(std::move(audio.pending_music.ring),
                                                               audio.pending_music.sample_rate, music_volume));
  }
  // Volume and pause are sent on every update, so a changed setting reaches the mixer on the next
  // one.
  if (audio.music_running) send_mixer_command(audio, MixerCommand::set_music_volume(music_volume));
  send_mixer_command(audio, MixerCommand::set_paused(paused));
}

void stop_all_sounds(AudioProcessor& audio) {
  for (const auto& [id, sound] : audio.playing_sounds) {
    if (sound.playing && !audio.stopping_sounds.contains(id)) {
      // Records whether the stop was queued. An id already in the stopping set is not sent again.
      audio.stopping_sounds[id] = send_mixer_command(audio, MixerCommand::stop_channel(id));
    }
  }
  audio.playing_sounds.clear();
  for (std::size_t k = 0; k < kAmbientAreaCount; ++k) {
    AmbientSlot& slot = audio.ambient_slots[k];
    // Only started slots get a stop. A finished-voice message later clears stop_sent.
    if (slot.started) slot.stop_sent = send_mixer_command(audio, MixerCommand::stop_fixed_voice(static_cast<std::uint8_t>(k)));
  }
}

void play_menu_sound(AudioProcessor& audio) {
  // Nothing plays without a device, or when the index lies past the sound list.
  if (audio.device_id == 0 || audio.menu_sound_index >= kSoundFileCount) return;
  const SoundSampleRef& sample = audio.sounds[audio.menu_sound_index];
  if (!sample) return;
  const float stored = audio.settings->borrow()->snd_volume;
  const float volume = usable_volume(stored);
  // The same volume goes to both sides.
  send_mixer_command(audio, MixerCommand::play_one_shot(volume, volume, sample));
}

SoundStatistics sound_statistics(const AudioProcessor& audio) {
  SoundStatistics statistics;
  // Active counts every tracked sound; playing counts only those still marked as playing.
  statistics.active_sounds = audio.playing_sounds.size();
  for (const auto& entry : audio.playing_sounds) statistics.playing_sounds += entry.second.playing ? 1 : 0;
  for (const AmbientSlot& slot : audio.ambient_slots) {
    if (!slot.sample) continue;
    ++statistics.ambient_sounds;
    statistics.ambient_bytes += sound_sample_bytes(*slot.sample);
  }
  return statistics;
}

std::string sound_statistics_text(const SoundStatistics& statistics) {
  std::string text;
  write_sound_statistics_text(text, statistics);
  return text;
}

void write_sound_statistics_text(std::string& text, const SoundStatistics& statistics) {
  // Assigns rather than appends, so the text holds only these four lines.
  text = "active sounds: ";
  append_u64_text(text, statistics.active_sounds);
  text += "\nplaying sounds: ";
  append_u64_text(text, statistics.playing_sounds);
  text += "\nambient sounds: ";
  append_u64_text(text, statistics.ambient_sounds);
  text += "\ntotal bytes of ambient sounds: ";
  append_u64_text(text, statistics.ambient_bytes);
  text += "\n";
}

}  // namespace vb
