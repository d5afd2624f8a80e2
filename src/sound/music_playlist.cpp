/*
 * Starts and stops the background music. A playlist of track paths is shuffled and given to a
 * music thread that fills a sample ring, while the ring's other end goes to the mixer as a music
 * stream. That end is sent at once when the command ring has room, and otherwise waits in
 * pending_music. Both entry points do nothing without a device and first stop any running thread.
 */
#include "sound/music_playlist.h"

#include <time.h>

#include <string>
#include <utility>

#include "data/console_log.h"
#include "sound/audio_processor.h"

namespace vb {
namespace {

// The music_running check means a thread that never started, or was already stopped, is not
// stopped again.
void stop_running_music(AudioProcessor& audio) {
  if (!audio.music_running) return;
  stop_music_thread(audio.music_thread);
  audio.music_running = false;
}

void log_playlist(ConsoleLog& log, const std::vector<std::string>& paths) {
  std::string line = "Playing tracks ";
  for (const std::string& path : paths) line += "\"" + path + "\", ";
  console_log_line(log, line);
}

}  // namespace

void start_music_playlist(AudioProcessor& audio, std::int32_t first, std::int32_t last) {
  if (audio.device_id == 0) return;
  stop_running_music(audio);
  std::vector<std::string> paths = music_playlist(audio.music_tracks, first, last);
  AudioSampleRingRef mixer_ring;
  if (!paths.empty()) {
    // One track needs no shuffling; the seed mixes the wall clock's seconds and nanoseconds, so
    // each start orders the tracks differently.
    if (paths.size() >= 2) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      shuffle_playlist(paths, music_shuffle_seed(static_cast<std::uint64_t>(now.tv_sec),
                                                 static_cast<std::uint64_t>(now.tv_nsec)));
    }
    log_playlist(*audio.console_log, paths);
    // Both ends share one ring: the producer end goes to the music thread and the consumer end to
    // the mixer.
    auto [producer, consumer] = AudioSampleRingRef::create();
    auto start = std::make_shared<MusicThreadStart>();
    start->playlist = std::move(paths);
    start->ring = std::move(producer);
    start->stop = std::make_shared<StopFlag>();
    start->period_ms = audio.music_refill_period_ms;
    if (std::optional<StoppableThread> thread = start_music_thread(std::move(start))) {
      audio.music_thread = std::move(*thread);
      audio.music_running = true;
      mixer_ring = std::move(consumer);
    } else {
      console_log_line(*audio.console_log, "Failed to start the music thread!");
    }
  }
  // Overwriting the record releases any ring still waiting from an earlier start.
  audio.pending_music = {.pending = audio.music_running, .ring = std::move(mixer_ring), .sample_rate = kMusicSampleRate};
  // Room is checked first because a full command ring drops the command together with its ring;
  // without room the ring stays pending.
  if (audio.pending_music.pending && mixer_command_ring_has_room(*audio.command_ring)) {
    const float stored = audio.settings->borrow()->snd_music_volume;
    const float volume = usable_volume(stored);
    audio.pending_music.pending = false;
    send_mixer_command(audio, MixerCommand::start_music_stream(std::move(audio.pending_music.ring), kMusicSampleRate,
                                                               volume));
  }
}

void stop_music(AudioProcessor& audio) {
  if (audio.device_id == 0) return;
  stop_running_music(audio);
  // Resetting the record releases a ring that never reached the mixer.
  if (audio.pending_music.pending) audio.pending_music = {};
}

}  // namespace vb
