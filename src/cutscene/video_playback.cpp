/*
 * Plays one cut-scene. play_video stops the music, polls the abort input once, then opens an
 * FFmpeg player whose file reads poll the same VideoAbortWatch. It hands the consumer end of the
 * audio ring to the mixer, or keeps it here to drain, and runs run_playback until the player
 * finishes or input aborts. run_playback takes at most one new picture a pass, redraws the latest
 * on every pass, and uses each pass's length to drain local audio and fill the summary. Because
 * one watch spans set-up and loop, input during opening or playing ends the playback alike.
 */
#include "cutscene/video_playback.h"

#include <SDL.h>

#include <algorithm>
#include <string>
#include <utility>

#include "common/f32_convert.h"
#include "common/quoted_name.h"
#include "cutscene/ffmpeg_video_player.h"
#include "cutscene/video_abort_input.h"
#include "cutscene/video_player.h"
#include "data/console_log.h"
#include "sound/audio_processor.h"
#include "sound/music_playlist.h"
#include "video_api/video_frame_drawer.h"

namespace vb {
namespace {

// Passes closer together than this sleep 2 ms.
constexpr float kShortPassSeconds = 0.004f;
constexpr std::uint32_t kShortPassSleepMs = 2;

float snd_volume(const AudioProcessor& audio) {
  const float stored = audio.settings->borrow()->snd_volume;
  return usable_volume(stored);
}

// The loop: one picture at most per pass, drawn again on every pass once there is one.
// `local_ring` holds the consumer's reference when nobody else consumes the audio.
void run_playback(VideoPlayer& player, AudioSampleRingRef& local_ring, VideoFrameDrawer& drawer,
                  AudioProcessor& audio, VideoAbortWatch& abort_watch, VideoPlaybackSummary& summary) {
  const PixelSize size = player.frame_size();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const std::uint64_t start = SDL_GetPerformanceCounter();
  std::uint64_t previous = start;
  bool shown = false;
  for (;;) {
    if (player.is_finished()) break;
    if (!keep_playing(abort_watch)) {
      summary.aborted = true;
      break;
    }
    if (const std::optional<VideoPicture> picture = player.decode_step()) {
      drawer.set_frame(size, *picture);
      shown = true;
      ++summary.pictures_shown;
    }
    const std::uint64_t now = SDL_GetPerformanceCounter();
    // Pass length in seconds from performance-counter ticks: at a frequency of 1,000,000, 20,000
    // ticks give dt = 0.02.
    const auto dt = static_cast<float>(static_cast<double>(now - previous) / frequency);
    previous = now;
    summary.longest_pass = std::max(summary.longest_pass, static_cast<double>(dt));
    if (local_ring) {
      // With no mixer, the audio is dropped at wall-clock speed so the audio clock that pictures
      // follow still moves: dt 0.02 at 22050 Hz skips 441 frames. The saturating conversion caps
      // an enormous product at the u32 maximum instead of wrapping.
      audio_ring_skip(*local_ring, saturating_f32_to_u32(dt * static_cast<float>(player.sample_rate())));
    }
    update_audio_processor(audio, true);
    if (shown) drawer.draw();
    // A pass that finished sooner than 4 ms sleeps 2 ms, so a loop with no picture due does not
    // spin: a 1 ms pass sleeps, a 5 ms pass goes straight on.
    if (dt < kShortPassSeconds) SDL_Delay(kShortPassSleepMs);
  }
  summary.seconds = static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency;
  summary.frames_taken = player.frames_taken();
}

}  // namespace

VideoPlaybackSummary play_video(VideoFrameDrawer& drawer, std::string_view path, AudioProcessor& audio) {
  VideoPlaybackSummary summary;
  stop_music(audio);
  ConsoleLog& log = *audio.console_log;
  VideoAbortWatch abort_watch{log};
  // Polled before opening, so a quit or close request that an earlier cut-scene put back ends this
  // one before the file is touched.
  if (!keep_playing(abort_watch)) {
    summary.aborted = true;
    return summary;
  }
  console_log_line(log, "Opening video file " + quoted_name(path) + ".");

  auto [producer, consumer] = AudioSampleRingRef::create();
  std::unique_ptr<VideoPlayer> player =
      open_ffmpeg_video_player(VideoSource::file(std::string(path)), audio.console_log, std::move(producer), {},
                               [&abort_watch] { return !keep_reading(abort_watch); });
  // Whether or not a player came back, input seen during the reads counts as an abort and nothing
  // plays.
  summary.aborted = abort_watch.ended;
  if (player == nullptr || summary.aborted) return summary;

  // The consumer reference moves to the mixer only with an open device and room for the command;
  // otherwise it stays in `consumer`, and its non-null value tells run_playback to drain locally.
  if (audio.device_id != 0 && mixer_command_ring_has_room(*audio.command_ring)) {
    send_mixer_command(audio, MixerCommand::start_stream(std::move(consumer), player->sample_rate(), snd_volume(audio)));
  } else {
    summary.drained_locally = true;
  }
  summary.played = true;
  run_playback(*player, consumer, drawer, audio, abort_watch, summary);
  // Releases the consumer reference still held here (empty if it went to the mixer) before the
  // player is destroyed.
  consumer.reset();
  return summary;
}

void play_video_file(VideoFrameDrawer& drawer, std::string_view path, AudioProcessor& audio) {
  (void)play_video(drawer, path, audio);
}

}  // namespace vb
