/*
 * Mixes the game's sounds into the interleaved f32 stereo buffer that SDL asks for. Each callback
 * zeroes the buffer, posts returns still waiting and runs the queued commands. It then adds the
 * world channels and fixed voices (the only parts that pause, underwater filtering and the pause
 * fade act on), then one-shots, then the stream slots, in that order. The main thread reaches the
 * mixer only through command_ring and hears back through message_ring: finished channels and
 * voices, progress reports, and the sample and ring references the mixer lets go of. When
 * message_ring is full, handed-back references wait in returns in order, and a finishing channel
 * or voice keeps its sample muted until a later callback posts it.
 */
#include "sound/sound_mixer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "sound/detail/mixer_interpolation.h"

namespace vb {
namespace {

// 8-bit samples are divided by 128 and 16-bit ones by 32768, so both span about -1 to 1 before the
// volume is applied.
constexpr float kScale8 = 1.0f / 128.0f;
constexpr float kScale16 = 1.0f / 32768.0f;

float sample_scale(const SoundSample& sample) { return sample.format == SampleFormat::u8 ? kScale8 : kScale16; }

bool any_above_zero(float a, float b, float c, float d) { return a > 0 || b > 0 || c > 0 || d > 0; }

// Positions count device frames: 22050 frames at 44100 Hz report 0.5 seconds.
float seconds_played(std::uint32_t position, std::uint32_t device_rate) {
  return static_cast<float>(position) / static_cast<float>(device_rate);
}

// Gives a reference back to the main thread: posted now, or kept in order among the returns
// when the ring is full (or older returns still wait). Callers made sure there is room.
void hand_back(SoundMixer& mixer, MixerMessage message) {
  // Posting directly only while nothing is waiting keeps the returns in the order they were made.
  if (mixer.return_count == 0 && post_mixer_message(*mixer.message_ring, message)) return;
  mixer.returns[mixer.return_count++] = std::move(message);
}

bool has_return_room(const SoundMixer& mixer) { return mixer.return_count < kMixerReturnCapacity; }

// Posts the oldest waiting returns until the ring is full, then moves the rest to the front: with
// five waiting and three posted, the last two become the first two.
void flush_returns(SoundMixer& mixer) {
  std::uint32_t posted = 0;
  while (posted < mixer.return_count && post_mixer_message(*mixer.message_ring, mixer.returns[posted])) ++posted;
  if (posted == 0) return;
  std::move(mixer.returns.begin() + posted, mixer.returns.begin() + mixer.return_count, mixer.returns.begin());
  mixer.return_count -= posted;
}

// A sample the mixer lets go of goes back to the main thread, which frees it if it was the
// last reference.
void hand_back_sample(SoundMixer& mixer, SoundSampleRef sample) {
  if (sample) hand_back(mixer, MixerMessage::one_shot_finished(std::move(sample)));
}

MixerChannel* find_channel(SoundMixer& mixer, std::uint32_t id) {
  // Id 0 marks a free channel, so it never names one.
  if (id == 0) return nullptr;
  for (MixerChannel& channel : mixer.channels) {
    if (channel.id == id) return &channel;
  }
  return nullptr;
}

MixerChannel* free_channel(SoundMixer& mixer) {
  for (MixerChannel& channel : mixer.channels) {
    if (channel.id == 0) return &channel;
  }
  return nullptr;
}

std::uint32_t start_position(float start_offset, std::uint32_t device_rate) {
  return saturating_f32_to_u32(start_offset * static_cast<float>(device_rate));
}

// A known id restarts its own channel, and a new id takes a free channel. With id 0, no free
// channel or no sample, channel_finished goes straight back with the sample.
void start_channel(SoundMixer& mixer, MixerCommand& command) {
  MixerChannel* channel = find_channel(mixer, command.id);
  if (channel == nullptr && command.id != 0) channel = free_channel(mixer);
  if (channel == nullptr || !command.sample) {
    hand_back(mixer, MixerMessage::channel_finished(command.id, std::move(command.sample)));
    return;
  }
  channel->id = command.id;
  channel->target_left = command.left;
  channel->target_right = command.right;
  // From offset 0, the sound starts at its full target volume; from a later offset, it ramps in
  // from silence over its first buffer.
  const bool at_start = command.start_offset == 0;
  channel->current_left = at_start ? command.left : 0;
  channel->current_right = at_start ? command.right : 0;
  // Converts seconds to device frames, saturating: 1.5 s at 48000 Hz is frame 72000.
  channel->position = start_position(command.start_offset, mixer.device_rate);
  // The channel's previous sample, if any, is handed back rather than released here.
  hand_back_sample(mixer, std::exchange(channel->sample, std::move(command.sample)));
  channel->stop_requested = false;
}

void start_fixed_voice(SoundMixer& mixer, MixerCommand& command) {
  if (command.voice >= kFixedVoiceCount) return;  // its sample goes back with the command
  FixedVoice& voice = mixer.fixed_voices[command.voice];
  hand_back_sample(mixer, std::exchange(voice.sample, std::move(command.sample)));
  voice.target_left = command.left;
  voice.target_right = command.right;
  const bool at_start = command.start_offset == 0;
  voice.current_left = at_start ? command.left : 0;
  voice.current_right = at_start ? command.right : 0;
  voice.position = start_position(command.start_offset, mixer.device_rate);
  voice.stop_requested = false;
}

// Takes the first idle one-shot voice; with none idle, the sample goes straight back.
void play_one_shot(SoundMixer& mixer, MixerCommand& command) {
  if (!command.sample) return;
  for (OneShotVoice& voice : mixer.one_shots) {
    if (!voice.sample) {
      voice.sample = std::move(command.sample);
      voice.left = command.left;
      voice.right = command.right;
      voice.position = 0;
      return;
    }
  }
  hand_back(mixer, MixerMessage::one_shot_finished(std::move(command.sample)));
}

void set_stream(StreamSlot& slot, MixerCommand& command, std::uint32_t step16) {
  slot.active = true;
  slot.ring = std::move(command.ring);
  slot.sample_rate = command.sample_rate;
  slot.volume = command.volume;
  slot.step16 = step16;
  // Each start begins with an empty window, at frame 0 of the new ring.
  slot.frames_consumed = 0;
  slot.window = {};
  slot.window_start = 0;
  slot.window_fill = 0;
}

void start_stream(SoundMixer& mixer, MixerCommand& command) {
  if (!command.ring) return;
  // 22050 Hz at 44100 Hz gives 0x8000, half a source frame per device frame.
  const std::uint32_t step16 = stream_step16(command.sample_rate, mixer.device_rate);
  StreamSlot* slot = nullptr;
  for (std::size_t i = 0; i < kCutsceneStreamSlotCount && slot == nullptr; ++i) {
    if (!mixer.streams[i].active) slot = &mixer.streams[i];
  }
  // A stream without a step would never read its ring and would stall its producer's clock.
  if (slot == nullptr || step16 == 0) {
    hand_back(mixer, MixerMessage::stream_finished(std::move(command.ring), command.sample_rate));
    return;
  }
  set_stream(*slot, command, step16);
}

void start_music_stream(SoundMixer& mixer, MixerCommand& command) {
  if (!command.ring) return;
  const std::uint32_t step16 = stream_step16(command.sample_rate, mixer.device_rate);
  if (step16 == 0) {
    hand_back(mixer, MixerMessage::stream_finished(std::move(command.ring), command.sample_rate));
    return;
  }
  StreamSlot& music = mixer.streams[kMusicStreamSlot];
  // A new music ring replaces the one playing, whose reference is handed back.
  if (music.active) hand_back(mixer, MixerMessage::stream_finished(std::move(music.ring), music.sample_rate));
  set_stream(music, command, step16);
}

void execute_command(SoundMixer& mixer, MixerCommand& command) {
  switch (command.kind) {
    case MixerCommandKind::SetPaused:
      mixer.paused_current = command.flag;
      break;
    case MixerCommandKind::SetUnderwater:
      mixer.underwater_requested = command.flag;
      break;
    case MixerCommandKind::StartChannel:
      start_channel(mixer, command);
      break;
    case MixerCommandKind::SetChannelVolume:
      if (MixerChannel* channel = find_channel(mixer, command.id)) {
        channel->target_left = command.left;
        channel->target_right = command.right;
      } else {
        // An id with no channel is reported finished, so the main thread can stop sending volumes
        // for it.
        MixerMessage forget = MixerMessage::channel_finished(command.id, nullptr);
        post_mixer_message(*mixer.message_ring, forget);  // lost when full: volumes come every frame
      }
      break;
    case MixerCommandKind::StopChannel:
      // A stop only marks the channel; mix_channels fades it to silence over the next buffer and
      // then finishes it.
      if (MixerChannel* channel = find_channel(mixer, command.id)) channel->stop_requested = true;
      break;
    case MixerCommandKind::StartFixedVoice:
      start_fixed_voice(mixer, command);
      break;
    case MixerCommandKind::SetFixedVoiceVolume:
      if (command.voice < kFixedVoiceCount) {
        mixer.fixed_voices[command.voice].target_left = command.left;
        mixer.fixed_voices[command.voice].target_right = command.right;
      }
      break;
    case MixerCommandKind::StopFixedVoice:
      if (command.voice < kFixedVoiceCount) mixer.fixed_voices[command.voice].stop_requested = true;
      break;
    case MixerCommandKind::PlayOneShot:
      play_one_shot(mixer, command);
      break;
    case MixerCommandKind::StartStream:
      start_stream(mixer, command);
      break;
    case MixerCommandKind::StartMusicStream:
      start_music_stream(mixer, command);
      break;
    case MixerCommandKind::SetMusicVolume:
      if (mixer.streams[kMusicStreamSlot].active) mixer.streams[kMusicStreamSlot].volume = command.volume;
      break;
  }
  // Whatever reference a command still carries (one its kind does not take) goes back too.
  hand_back_sample(mixer, std::move(command.sample));
  if (command.ring) hand_back(mixer, MixerMessage::stream_finished(std::move(command.ring), command.sample_rate));
}

// A command hands back at most two references; while the returns could not take them, the
// remaining commands wait in their ring for a later callback.
void execute_commands(SoundMixer& mixer) {
  while (mixer.return_count + 2 <= kMixerReturnCapacity) {
    std::optional<MixerCommand> command = take_mixer_command(*mixer.command_ring);
    if (!command) return;
    execute_command(mixer, *command);
  }
}

// Returns true once the sample has ended, which is how mix_channels and mix_one_shots use the
// result.
bool mix_sample(const SoundSample& sample, float step, std::uint32_t& position, float* out, std::uint32_t n,
                detail::VolumeRamp volume) {
  if (sample.format == SampleFormat::u8) {
    return detail::mix_interpolated<std::uint8_t, true>(sample.samples_u8.data(), sample.samples_u8.size(), step, position,
                                                out, n, volume);
  }
  return detail::mix_interpolated<std::int16_t, false>(sample.samples_s16.data(), sample.samples_s16.size(), step, position,
                                               out, n, volume);
}

// Gives source frames per device frame: 22050 Hz at 44100 Hz steps 0.5.
float source_step(const SoundSample& sample, std::uint32_t device_rate) {
  return static_cast<float>(sample.sample_rate) / static_cast<float>(device_rate);
}

void finish_channel(SoundMixer& mixer, MixerChannel& channel) {
  MixerMessage message = MixerMessage::channel_finished(channel.id, std::move(channel.sample));
  // On success, the id goes back to 0, which frees the channel for a new sound.
  if (post_mixer_message(*mixer.message_ring, message)) {
    channel.id = 0;
    channel.position = 0;
    return;
  }
  channel.sample = std::move(message.sample);  // silent until the next callback tries again
  channel.current_left = 0;
  channel.current_right = 0;
}

void finish_fixed_voice(SoundMixer& mixer, std::size_t index) {
  FixedVoice& voice = mixer.fixed_voices[index];
  MixerMessage message =
      MixerMessage::fixed_voice_finished(static_cast<std::uint8_t>(index), std::move(voice.sample));
  if (post_mixer_message(*mixer.message_ring, message)) {
    voice.position = 0;
    voice.stop_requested = false;
    return;
  }
  voice.sample = std::move(message.sample);
  voice.current_left = 0;
  voice.current_right = 0;
}

void post_progress(SoundMixer& mixer, MixerMessage message) {
  post_mixer_message(*mixer.message_ring, message);  // a progress report is lost when the ring is full
}

void mix_channels(SoundMixer& mixer, float* out, std::uint32_t n) {
  for (MixerChannel& channel : mixer.channels) {
    if (channel.id == 0 || !channel.sample) continue;
    const SoundSample& sample = *channel.sample;
    const float scale = sample_scale(sample);
    const float cl = channel.current_left * scale;
    const float cr = channel.current_right * scale;
    // A stop ramps the targets to 0 over this buffer, so the sound fades out before it is
    // finished.
    const float tl = channel.stop_requested ? 0.0f : channel.target_left * scale;
    const float tr = channel.stop_requested ? 0.0f : channel.target_right * scale;
    const float step = source_step(sample, mixer.device_rate);
    bool ended = false;
    // A silent channel mixes nothing but still advances by n frames, and it still ends when its
    // index plus one reaches the sample count.
    if (!any_above_zero(cl, cr, tl, tr)) {
      channel.position += n;
      ended = detail::position_index(step * static_cast<float>(channel.position)) + 1 >= sample.sample_count();
    } else if (n > 0) {
      const float fn = static_cast<float>(n);
      // Each ear's volume moves linearly from current to target over the n frames.
      ended = mix_sample(sample, step, channel.position, out, n, {cl, cr, (tl - cl) / fn, (tr - cr) / fn});
    }
    // The next buffer starts from these unscaled targets.
    channel.current_left = channel.target_left;
    channel.current_right = channel.target_right;
    if (ended || channel.stop_requested) {
      finish_channel(mixer, channel);
    } else {
      post_progress(mixer, MixerMessage::channel_progress(channel.id, seconds_played(channel.position, mixer.device_rate)));
    }
  }
}

void mix_fixed_voices(SoundMixer& mixer, float* out, std::uint32_t n) {
  for (std::size_t index = 0; index < kFixedVoiceCount; ++index) {
    FixedVoice& voice = mixer.fixed_voices[index];
    if (!voice.sample) continue;
    const SoundSample& sample = *voice.sample;
    const float scale = sample_scale(sample);
    const float cl = voice.current_left * scale;
    const float cr = voice.current_right * scale;
    const float tl = voice.stop_requested ? 0.0f : voice.target_left * scale;
    const float tr = voice.stop_requested ? 0.0f : voice.target_right * scale;
    // Fixed voices step in 16.16 integer steps and loop.
    const std::uint32_t step16 = stream_step16(sample.sample_rate, mixer.device_rate);
    const std::size_t count = sample.sample_count();
    // Silent voices, empty samples and counts beyond 32 bits only advance the position.
    if (!any_above_zero(cl, cr, tl, tr) || count == 0 || count > std::numeric_limits<std::uint32_t>::max()) {
      voice.position += n;
    } else if (n > 0) {
      const float fn = static_cast<float>(n);
      const detail::VolumeRamp volume{cl, cr, (tl - cl) / fn, (tr - cr) / fn};
      const auto count32 = static_cast<std::uint32_t>(count);
      if (sample.format == SampleFormat::u8) {
        detail::mix_looping<std::uint8_t, true>(sample.samples_u8.data(), count32, step16, voice.position, out, n, volume);
      } else {
        detail::mix_looping<std::int16_t, false>(sample.samples_s16.data(), count32, step16, voice.position, out, n, volume);
      }
    }
    voice.current_left = voice.target_left;
    voice.current_right = voice.target_right;
    // A looping voice is finished only by a stop.
    if (voice.stop_requested) {
      finish_fixed_voice(mixer, index);
    } else {
      post_progress(mixer, MixerMessage::fixed_voice_progress(static_cast<std::uint8_t>(index),
                                                              seconds_played(voice.position, mixer.device_rate)));
    }
  }
}

// A one-pole low-pass filter, y = (1 - a)·y + a·x per frame, with a = exp(-rate/18000). This is
// about 0.086 at 44100 Hz, so each output keeps about 91% of the previous one.
void apply_underwater_filter(SoundMixer& mixer, float* out, std::uint32_t n) {
  const bool active = mixer.underwater_active;
  const bool requested = mixer.underwater_requested;
  if (!active && !requested) {
    // Neither in the water nor entering it: the state is cleared, so the next dive starts from
    // silence.
    mixer.filter_left = 0;
    mixer.filter_right = 0;
    return;
  }
  // The new state is stored now; when the old and new states differ, this buffer blends between
  // filtered and plain sound.
  mixer.underwater_active = requested;
  if (n == 0) return;
  const float a = f32_exp(static_cast<float>(mixer.device_rate) / -18000.0f);
  const float keep = 1.0f - a;
  float yl = mixer.filter_left;
  float yr = mixer.filter_right;
  if (active && requested) {
    for (std::uint32_t k = 0; k < n; ++k) {
      yl = keep * yl + a * out[2 * k];
      yr = keep * yr + a * out[2 * k + 1];
      out[2 * k] = yl;
      out[2 * k + 1] = yr;
    }
  } else {
    // Entering the water fades the filtered sound in over the buffer, leaving fades it out.
    const float inc = 1.0f / static_cast<float>(n);
    float g = active ? 1.0f : 0.0f;
    for (std::uint32_t k = 0; k < n; ++k) {
      const float xl = out[2 * k];
      const float xr = out[2 * k + 1];
      yl = keep * yl + a * xl;
      yr = keep * yr + a * xr;
      out[2 * k] = g * yl + (1.0f - g) * xl;
      out[2 * k + 1] = g * yr + (1.0f - g) * xr;
      if (active) {
        g -= inc;
      } else {
        g += inc;
      }
    }
  }
  mixer.filter_left = yl;
  mixer.filter_right = yr;
}

// Called only with n of at least 1, since inc divides by n; fading in runs g from 0 to (n - 1)/n.
void fade(float* out, std::uint32_t n, bool in) {
  const float inc = 1.0f / static_cast<float>(n);
  float g = in ? 0.0f : 1.0f;
  for (std::uint32_t k = 0; k < n; ++k) {
    out[2 * k] *= g;
    out[2 * k + 1] *= g;
    if (in) {
      g += inc;
    } else {
      g -= inc;
    }
  }
}

// While paused in both this callback and the previous one, nothing is mixed or advanced. A buffer
// that pauses fades out, and one that resumes fades in.
void mix_paused_part(SoundMixer& mixer, float* out, std::uint32_t n) {
  const bool was_paused = mixer.paused_previous;
  const bool paused = mixer.paused_current;
  if (was_paused && paused) {
    // Frozen: only stops are carried out.
    for (MixerChannel& channel : mixer.channels) {
      if (channel.sample && channel.stop_requested) finish_channel(mixer, channel);
    }
    for (std::size_t index = 0; index < kFixedVoiceCount; ++index) {
      if (mixer.fixed_voices[index].sample && mixer.fixed_voices[index].stop_requested) finish_fixed_voice(mixer, index);
    }
  } else {
    mix_channels(mixer, out, n);
    mix_fixed_voices(mixer, out, n);
    // The filter and fade run before one-shots and streams are added, so those two are neither
    // filtered nor faded.
    apply_underwater_filter(mixer, out, n);
    if (n >= 1 && was_paused != paused) fade(out, n, was_paused);
  }
  mixer.paused_previous = paused;
}

// One-shots play at a fixed volume through pause and water alike, and finish when their sample
// ends.
void mix_one_shots(SoundMixer& mixer, float* out, std::uint32_t n) {
  for (OneShotVoice& voice : mixer.one_shots) {
    if (!voice.sample) continue;
    const SoundSample& sample = *voice.sample;
    const float scale = sample_scale(sample);
    if (!mix_sample(sample, source_step(sample, mixer.device_rate), voice.position, out, n,
                    {voice.left * scale, voice.right * scale, 0.0f, 0.0f})) {
      continue;
    }
    MixerMessage message = MixerMessage::one_shot_finished(std::move(voice.sample));
    if (!post_mixer_message(*mixer.message_ring, message)) {
      voice.sample = std::move(message.sample);  // silent until the next callback tries again
      voice.left = 0;
      voice.right = 0;
    }
  }
}

// Makes the window start at stream frame i and fills it with what this buffer still needs.
void refill_window(StreamSlot& slot, std::uint32_t i, std::uint32_t frames_left) {
  AudioSampleRing& ring = *slot.ring;
  const std::uint64_t window_end = std::uint64_t{slot.window_start} + slot.window_fill;
  if (i < slot.window_start) {
    // The stream's frame count wrapped: start the window afresh from the ring.
    slot.window_start = i;
    slot.window_fill = 0;
  } else if (i >= window_end) {
    // A step of more than two frames can leave frames between the window and frame i in the
    // ring: skip them, so that window positions stay stream frame numbers.
    const auto end = static_cast<std::uint32_t>(window_end);
    const std::uint32_t gap = i - end;
    const std::uint32_t skipped = audio_ring_skip(ring, gap);
    slot.window_start = end + skipped;
    slot.window_fill = 0;
    // When the ring had fewer frames than the gap, the window stays empty and the caller finds the
    // stream dry.
    if (skipped < gap) return;
  } else {
    // Frame i lies inside the window: frames before i are dropped and the rest slide to the front.
    const std::uint32_t drop = i - slot.window_start;
    std::memmove(slot.window.data(), slot.window.data() + drop, (slot.window_fill - drop) * sizeof(StereoFrame));
    slot.window_fill -= drop;
    slot.window_start = i;
  }
  // need covers the source frames the rest of the buffer reads, plus the interpolation partner.
  // Example: with 0 frames consumed, 512 left and step 0x8000, first is 0, last is 255 and need is
  // 257, capped by the window's room.
  const std::uint64_t first = (std::uint64_t{slot.frames_consumed} * slot.step16) >> 16;
  const std::uint64_t last = ((std::uint64_t{slot.frames_consumed} + frames_left - 1) * slot.step16) >> 16;
  const std::uint64_t need = last - first + 2;
  const std::uint32_t room = kStreamWindowFrames - slot.window_fill;
  const auto want = static_cast<std::uint32_t>(std::min<std::uint64_t>(room, need));
  slot.window_fill += audio_ring_read(ring, std::span<StereoFrame>(slot.window.data() + slot.window_fill, want));
}

void mix_stream_slot(SoundMixer& mixer, StreamSlot& slot, float* out, std::uint32_t n) {
  if (!slot.active) return;
  // Only the slot still holds the ring, so the producer has released its reference.
  if (slot.ring.references() == 1) {
    // The producer has gone: the stream ends now, even with frames left in the ring.
    if (!has_return_room(mixer)) return;  // tried again next callback
    slot.active = false;
    hand_back(mixer, MixerMessage::stream_finished(std::move(slot.ring), slot.sample_rate));
    return;
  }
  if (n == 0) return;
  const float gain = slot.volume * kScale16;
  for (std::uint32_t k = 0; k < n; ++k) {
    // Fixed-point position: 3 frames consumed at step 0x8000 give p = 0x18000, frame i = 1 and
    // fraction f = 0.5.
    const std::uint64_t p = std::uint64_t{slot.frames_consumed} * slot.step16;
    const auto i = static_cast<std::uint32_t>(p >> 16);
    const float f = static_cast<float>(p & 0xffffu) / 65536.0f;
    // Interpolation reads frames i and i + 1, so both must be in the window.
    if (i < slot.window_start || std::uint64_t{i} + 1 >= std::uint64_t{slot.window_start} + slot.window_fill) {
      refill_window(slot, i, n - k);
      // Dry: silence for the rest of this buffer; the stream resumes here next time.
      if (i < slot.window_start || std::uint64_t{i} + 1 >= std::uint64_t{slot.window_start} + slot.window_fill) return;
    }
    const StereoFrame& a = slot.window[i - slot.window_start];
    const StereoFrame& b = slot.window[i + 1 - slot.window_start];
    const float sl = (1.0f - f) * static_cast<float>(a.left) + f * static_cast<float>(b.left);
    const float sr = (1.0f - f) * static_cast<float>(a.right) + f * static_cast<float>(b.right);
    out[2 * k] += sl * gain;
    out[2 * k + 1] += sr * gain;
    // Counts device frames; when this count wraps past 32 bits, refill_window starts the window
    // afresh.
    ++slot.frames_consumed;
  }
}

}  // namespace

// Returns the source rate as a 16.16 step per device frame: 44100 Hz at 48000 Hz gives 60211. A
// zero device rate or a step beyond 32 bits gives 0, which start_stream and start_music_stream
// refuse.
std::uint32_t stream_step16(std::uint32_t sample_rate, std::uint32_t device_rate) {
  if (device_rate == 0) return 0;
  const std::uint64_t step = (std::uint64_t{sample_rate} << 16) / device_rate;
  return step > std::numeric_limits<std::uint32_t>::max() ? 0 : static_cast<std::uint32_t>(step);
}

void mix_audio(SoundMixer& mixer, std::span<float> interleaved) {
  // Every part adds into the buffer, so it starts at silence.
  std::fill(interleaved.begin(), interleaved.end(), 0.0f);
  const auto n = static_cast<std::uint32_t>(interleaved.size() / 2);
  float* out = interleaved.data();
  // Waiting returns go first, so they stay ahead of what the commands hand back, and they free
  // room for those commands.
  flush_returns(mixer);
  execute_commands(mixer);
  mix_paused_part(mixer, out, n);
  if (n >= 1) mix_one_shots(mixer, out, n);
  for (StreamSlot& slot : mixer.streams) mix_stream_slot(mixer, slot, out, n);
}

void audio_mixer_callback(void* mixer, std::uint8_t* output, int length) {
  // length is in bytes, 8 per stereo f32 frame: 4100 bytes give 512 frames, and the last 4 bytes
  // are zeroed. A negative length counts as 0.
  const std::size_t bytes = length > 0 ? static_cast<std::size_t>(length) : 0;
  const std::size_t frames = bytes / 8;
  // SDL hands a buffer aligned for the f32 format it was opened with.
  float* samples = frames > 0 ? reinterpret_cast<float*>(output) : nullptr;
  mix_audio(*static_cast<SoundMixer*>(mixer), std::span<float>(samples, frames * 2));
  if (bytes > frames * 8) std::memset(output + frames * 8, 0, bytes - frames * 8);
}

}  // namespace vb
