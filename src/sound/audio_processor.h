#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/short_file_name.h"
#include "data/sound_descriptions.h"
#include "session/settings.h"
#include "sound/ambient_weights.h"
#include "sound/mixer_rings.h"
#include "sound/music_thread.h"
#include "sound/music_tracks.h"
#include "sound/sound_mixer.h"
#include "sound/sound_sample_ref.h"

namespace vb {

struct ConsoleLog;
struct GameDataLoader;
struct GameFilesystem;

inline constexpr std::uint32_t kNoMenuSound = 0xffffffffu;

// A channel sound the mixer was told to play. Volumes are the world's, before snd_volume and
// the stereo swap.
struct PlayingSound {
  std::uint8_t sound_index = 0;  // below 128
  bool seen_this_frame = false;
  bool playing = false;  // false once its ChannelFinished came back
  float left = 0;
  float right = 0;
  float seconds_played = 0;
};

using PlayingSoundMap = std::unordered_map<std::uint32_t, PlayingSound>;
// Ids whose StopChannel was issued and whose ChannelFinished has not come back; the value
// says whether the stop reached the ring (false: push it again).
using StoppingSoundSet = std::unordered_map<std::uint32_t, bool>;

// One of the 8 ambient loops, driving fixed voice k of the mixer.
struct AmbientSlot {
  ShortFileName sound_name{};  // all zero: no sound
  bool started = false;      // a StartFixedVoice reached the mixer and no FixedVoiceFinished came back
  bool stop_sent = false;
  SoundSampleRef sample{};
  float left = 0;  // the last volumes sent, before snd_ambient_volume and the swap
  float right = 0;
  float seconds_played = 0;
};

// A music ring made for the mixer that is not in the command ring yet.
struct PendingMusic {
  bool pending = false;
  AudioSampleRingRef ring;
  std::uint32_t sample_rate = kMusicSampleRate;
};

// The main thread's side of the sound: the rings to the mixer, what the mixer plays, the
// ambient loops, the loaded sounds and the music. With device_id 0 there is no audio output:
// no command is ever sent and every operation that talks to the mixer does nothing.
//
// The audio thread shares only the two rings and the references travelling in them; the
// mixer itself is touched here only before the device runs and after it is closed.
struct AudioProcessor {
  std::shared_ptr<ConsoleLog> console_log;
  std::shared_ptr<GameFilesystem> game_files;
  std::shared_ptr<SharedSettings> settings;  // snd_ values are read where they are used
  MixerCommandRingRef command_ring;
  MixerMessageRingRef message_ring;
  std::unique_ptr<SoundMixer> mixer;  // SDL's callback data
  std::uint32_t device_id = 0;

  MusicTrackTable music_tracks;
  bool music_running = false;
  StoppableThread music_thread;
  PendingMusic pending_music;
  std::uint32_t music_refill_period_ms = kMusicRefillPeriodMs;  // tests shorten it

  std::uint32_t menu_sound_index = kNoMenuSound;
  std::array<SoundSampleRef, kSoundFileCount> sounds{};  // by sound number
  PlayingSoundMap playing_sounds;
  StoppingSoundSet stopping_sounds;
  std::array<AmbientSlot, kAmbientAreaCount> ambient_slots{};
};

// Start-up: the rings and the mixer, the audio device (unless snd_audio_enabled is off or SDL
// fails, each logged), the music track search and, with a device, the game's sounds. Never
// fails: without audio the record has device_id 0.
AudioProcessor open_audio_processor(std::shared_ptr<SharedSettings> settings, std::shared_ptr<ConsoleLog> console_log,
                                    std::shared_ptr<GameFilesystem> game_files, GameDataLoader& game_data);

// Shut-down: closes the device, stops the music thread and releases everything.
void close_audio_processor(AudioProcessor& audio);

// Once per frame (also during cut-scenes): reads the mixer's messages, hands over a waiting
// music stream, sends the music volume and the pause state.
void update_audio_processor(AudioProcessor& audio, bool paused);

// Stops every playing channel sound and every started ambient voice; the playing-sound map
// is emptied. Before a level starts, a game is loaded and at the end of the game.
void stop_all_sounds(AudioProcessor& audio);

// The menu's click, at snd_volume on both sides; lost when the command ring is full.
void play_menu_sound(AudioProcessor& audio);

// Applies one mixer message to the record; its references are released by the caller.
void handle_mixer_message(AudioProcessor& audio, const MixerMessage& message);
// Reads, applies and releases every message waiting.
void drain_mixer_messages(AudioProcessor& audio);

// Sends a command unless there is no device; false when nothing was sent.
bool send_mixer_command(AudioProcessor& audio, MixerCommand command);

// A volume setting as the sound uses it: within 0..1, NaN as 0.
float usable_volume(float setting);

// The numbers the host shows with snd_show_stats.
struct SoundStatistics {
  std::size_t active_sounds = 0;
  std::size_t playing_sounds = 0;
  std::size_t ambient_sounds = 0;
  std::uint64_t ambient_bytes = 0;
};
SoundStatistics sound_statistics(const AudioProcessor& audio);
// Four lines, each a label, the number and a line break.
std::string sound_statistics_text(const SoundStatistics& statistics);
// The same text written over `out`, reusing its buffer (the frame loop shows it every frame).
void write_sound_statistics_text(std::string& out, const SoundStatistics& statistics);

}  // namespace vb
