/*
 * Drives a SoundMixer through MixerHarness: commands are pushed into its command ring, run mixes a
 * number of frames into interleaved stereo floats, and drain collects the messages the mixer posts
 * back. The tests cover channels, one-shots, looping fixed voices and sample streams, with their
 * volume ramps, fade-ins, pause and the underwater filter, and what happens when slots, the
 * message ring or the mixer's return store are full. Many checks compare floats exactly, so the
 * expected values repeat the mixer's arithmetic step by step. use_count checks show that a sample
 * the mixer gives up reaches the main thread inside a message.
 */
#include "sound/sound_mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "mixer_harness.h"

namespace vb {
namespace {

using test::MixerHarness;
using test::ramp_samples;
using test::s16_sample;
using test::u8_sample;

// Full scale for 16-bit samples: 16384 maps to 0.5.
constexpr float kScale16 = 1.0f / 32768.0f;

// The left (or right) samples of an interleaved buffer.
std::vector<float> side(const std::vector<float>& out, int which) {
  std::vector<float> values;
  for (std::size_t k = which; k < out.size(); k += 2) values.push_back(out[k]);
  return values;
}

std::vector<MixerMessageKind> kinds(const std::vector<MixerMessage>& messages) {
  std::vector<MixerMessageKind> out;
  for (const MixerMessage& message : messages) out.push_back(message.kind);
  return out;
}

TEST(SoundMixer, ChannelPlaysItsSamplesAndReportsProgressThenItsEnd) {
  MixerHarness h;
  SoundSampleRef sample = s16_sample({1000, 2000, 3000, 4000, 5000});
  h.push(MixerCommand::start_channel(77, 1.0f, 0.5f, 0.0f, sample));
  // The sample rate equals the 44100 device rate, so each frame takes the next sample unchanged,
  // at full gain on the left and half on the right.
  std::vector<float> out = h.run(3);
  EXPECT_EQ(side(out, 0), (std::vector<float>{1000 * kScale16, 2000 * kScale16, 3000 * kScale16}));
  EXPECT_EQ(side(out, 1), (std::vector<float>{500 * kScale16, 1000 * kScale16, 1500 * kScale16}));
  std::vector<MixerMessage> messages = h.drain();
  // A buffer that ends with the channel still playing reports its position in seconds: 3 frames at
  // 44100.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::ChannelProgress);
  EXPECT_EQ(messages[0].id, 77u);
  EXPECT_EQ(messages[0].seconds, 3.0f / 44100.0f);

  // The last sample only serves the interpolation: the channel ends one frame later.
  out = h.run(3);
  EXPECT_EQ(side(out, 0), (std::vector<float>{4000 * kScale16, 0, 0}));
  messages = h.drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::ChannelFinished);
  EXPECT_EQ(messages[0].id, 77u);
  EXPECT_EQ(messages[0].sample, sample);
  EXPECT_EQ(h.mixer->channels[0].id, 0u);
  EXPECT_FALSE(h.mixer->channels[0].sample);
  // Once the message copy is gone only the test holds the sample, so neither the mixer nor the
  // cleared slot kept a reference.
  messages.clear();
  EXPECT_EQ(sample.use_count(), 1);
}

TEST(SoundMixer, EightBitSoundsInterpolateBeforeTheirOffsetAndResample) {
  MixerHarness h;
  h.push(MixerCommand::start_channel(1, 1.0f, 1.0f, 0.0f, u8_sample({128, 192, 64}, 22050)));
  const std::vector<float> out = h.run(5);
  // At 22050 each frame advances half a sample, and the 128 comes off after the interpolation:
  // frame 3 blends 192 and 64 into 128, giving 0, and frame 4 at sample 2 has no next sample, so
  // the channel ends. It ends inside the buffer, so only its end is posted.
  EXPECT_EQ(side(out, 0), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.0f, 0.0f}));
  EXPECT_EQ(kinds(h.drain()), (std::vector<MixerMessageKind>{MixerMessageKind::ChannelFinished}));
}

TEST(SoundMixer, VolumeChangesRampOverOneBuffer) {
  MixerHarness h;
  h.push(MixerCommand::start_channel(1, 0.5f, 0.5f, 0.0f, s16_sample(std::vector<std::int16_t>(100, 16384))));
  h.run(4);
  h.push(MixerCommand::set_channel_volume(1, 1.0f, 0.0f));
  const std::vector<float> out = h.run(4);
  // The left gain ramps linearly from the old 0.5 on frame 0, adding a quarter of the difference
  // per frame, so the target itself first sounds in the next buffer, as the run of 2 checks.
  float c = 0.5f * kScale16;
  const float d = (1.0f * kScale16 - c) / 4.0f;
  for (int k = 0; k < 4; ++k, c += d) EXPECT_EQ(out[2 * k], 16384 * c) << k;
  // The right side ramps toward 0 from the same old gain, so its first frame is unchanged.
  EXPECT_EQ(out[2 * 0 + 1], 16384 * (0.5f * kScale16));
  EXPECT_EQ(h.run(2)[0], 0.5f);

  // A volume for an id no channel holds: the front end is told to forget it.
  h.drain();
  h.push(MixerCommand::set_channel_volume(99, 1.0f, 1.0f));
  h.run(1);
  const std::vector<MixerMessage> messages = h.drain();
  // The refusal comes first, ahead of channel 1's progress from the same callback.
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages[0].kind, MixerMessageKind::ChannelFinished);
  EXPECT_EQ(messages[0].id, 99u);
  EXPECT_FALSE(messages[0].sample);
}

TEST(SoundMixer, StartOffsetsFadeInAndAnOffsetPastTheEndFinishesSilently) {
  MixerHarness h(4000);
  // Device and sample share the rate 4000, so the step is 1, and the expected values take sample n
  // to hold n.
  h.push(MixerCommand::start_channel(1, 1.0f, 1.0f, 0.25f, s16_sample(ramp_samples(2000, 0), 4000)));
  const std::vector<float> out = h.run(4);
  // An offset of 0.25 seconds starts at device frame 1000; four frames later the position is 1004.
  EXPECT_EQ(h.mixer->channels[0].position, 1004u);
  // A start at an offset fades in: the gain ramps from 0 by a quarter per frame, so frame 0 is
  // silent.
  float c = 0;
  for (int k = 0; k < 4; ++k, c += kScale16 / 4.0f) EXPECT_EQ(out[2 * k], static_cast<float>(1000 + k) * c) << k;

  // One second is 4000 frames, past the 2000 samples, so channel 2 ends without sounding.
  h.push(MixerCommand::start_channel(2, 1.0f, 1.0f, 1.0f, s16_sample(ramp_samples(2000, 0), 4000)));
  const std::vector<float> second = h.run(4);
  EXPECT_EQ(second[0], 1004 * kScale16);  // channel 1 alone
  const std::vector<MixerMessage> messages = h.drain();
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[2].kind, MixerMessageKind::ChannelFinished);
  EXPECT_EQ(messages[2].id, 2u);
}

TEST(SoundMixer, ARestartKeepsTheSlotAndHandsTheOldSampleBack) {
  MixerHarness h;
  SoundSampleRef first = s16_sample(std::vector<std::int16_t>(100, 1));
  SoundSampleRef second = s16_sample(std::vector<std::int16_t>(100, 2));
  h.push(MixerCommand::start_channel(5, 1, 1, 0, s16_sample(std::vector<std::int16_t>(100, 3))));
  h.push(MixerCommand::start_channel(7, 1, 1, 0, first));
  h.run(10);
  // Starting id 7 again reuses slot 1 with the new sample from position 0, at full gain at once as
  // no offset asks for a fade-in, so the first frame sums 3 from channel 5 and 2 from channel 7.
  h.push(MixerCommand::start_channel(7, 1, 1, 0, second));
  const std::vector<float> out = h.run(2);
  EXPECT_EQ(out[0], 5 * kScale16);
  EXPECT_EQ(h.mixer->channels[1].id, 7u);
  EXPECT_EQ(h.mixer->channels[1].sample, second);
  EXPECT_EQ(h.mixer->channels[1].position, 2u);
  std::vector<MixerMessage> messages = h.drain();
  // The test scans for the replaced sample instead of fixing its place among the progress
  // messages.
  bool handed_back = false;
  for (const MixerMessage& message : messages) handed_back |= message.sample == first;
  EXPECT_TRUE(handed_back);
  messages.clear();
  EXPECT_EQ(first.use_count(), 1);
}

TEST(SoundMixer, The65thChannelIsRefusedWithItsSample) {
  MixerHarness h;
  SoundSampleRef sample = s16_sample(std::vector<std::int16_t>(1000, 1));
  for (std::uint32_t id = 1; id <= 65; ++id) h.push(MixerCommand::start_channel(id, 1, 1, 0, sample));
  h.run(8);
  const std::vector<MixerMessage> messages = h.drain();
  // There are 64 channel slots: the 65th start is refused while commands are read, so its return
  // comes before the 64 progress messages posted after mixing.
  ASSERT_EQ(messages.size(), 65u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::ChannelFinished);
  EXPECT_EQ(messages[0].id, 65u);
  EXPECT_EQ(messages[0].sample, sample);
  for (std::size_t i = 1; i < messages.size(); ++i) EXPECT_EQ(messages[i].kind, MixerMessageKind::ChannelProgress);
}

TEST(SoundMixer, AStopRampsToSilenceWithinOneBufferThenFreesTheChannel) {
  MixerHarness h;
  SoundSampleRef sample = s16_sample(std::vector<std::int16_t>(1000, 16384));
  h.push(MixerCommand::start_channel(3, 1, 1, 0, sample));
  h.run(8);
  h.drain();
  h.push(MixerCommand::stop_channel(3));
  h.push(MixerCommand::stop_channel(4));  // no such channel: nothing
  const std::vector<float> out = h.run(4);
  // A stop ramps the gain from 1 to 0 over the buffer, a quarter less per frame, and frees the
  // slot when the buffer ends.
  float c = kScale16;
  const float d = (0 - c) / 4.0f;
  for (int k = 0; k < 4; ++k, c += d) EXPECT_EQ(out[2 * k], 16384 * c) << k;
  const std::vector<MixerMessage> messages = h.drain();
  // The stop for an unknown id posted nothing, unlike a volume for one.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::ChannelFinished);
  EXPECT_EQ(messages[0].sample, sample);
  EXPECT_EQ(h.mixer->channels[0].id, 0u);
}

TEST(SoundMixer, AFullMessageRingKeepsAnEndedChannelSilentUntilItsEndIsPosted) {
  MixerHarness h;
  SoundSampleRef sample = s16_sample({100, 200, 300});
  h.push(MixerCommand::start_channel(9, 1, 1, 0, sample));
  // Fill the whole message ring so the mixer cannot post.
  for (std::uint32_t i = 0; i < kMixerMessageCapacity; ++i) {
    MixerMessage message = MixerMessage::channel_progress(1000 + i, 0);
    ASSERT_TRUE(post_mixer_message(*h.mixer->message_ring, message));
  }
  std::vector<float> out = h.run(4);
  // Three samples give two frames of sound; the channel has ended but cannot post its end, so it
  // keeps its id, sample and slot and mixes silence at zero gain.
  EXPECT_EQ(side(out, 0), (std::vector<float>{100 * kScale16, 200 * kScale16, 0, 0}));
  EXPECT_EQ(h.mixer->channels[0].id, 9u);
  EXPECT_EQ(h.mixer->channels[0].sample, sample);
  EXPECT_EQ(h.mixer->channels[0].current_left, 0.0f);

  EXPECT_EQ(h.drain().size(), kMixerMessageCapacity);
  // Draining makes room, and the next callback posts the held-back end while staying silent.
  out = h.run(4);
  EXPECT_EQ(side(out, 0), (std::vector<float>(4, 0.0f)));
  const std::vector<MixerMessage> messages = h.drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::ChannelFinished);
  EXPECT_EQ(messages[0].sample, sample);
}

TEST(SoundMixer, ReferencesTheMixerLetsGoOfWaitForRoomAndKeepTheirOrder) {
  MixerHarness h;
  SoundSampleRef sample = s16_sample(std::vector<std::int16_t>(100000, 1));
  for (std::uint32_t i = 0; i < kMixerMessageCapacity; ++i) {
    MixerMessage filler = MixerMessage::channel_progress(0, 0);
    ASSERT_TRUE(post_mixer_message(*h.mixer->message_ring, filler));
  }
  // Eight one-shots play; the other 92 are refused and have to give their sample back, but
  // the message ring is full: the references wait in the mixer, and once its room for them
  // is used up the remaining commands wait in their ring.
  for (int i = 0; i < 100; ++i) h.push(MixerCommand::play_one_shot(1, 1, sample));
  h.push(MixerCommand::stop_channel(1234));
  h.run(4);
  // The return store stops one short of kMixerReturnCapacity and the mixer then stops reading
  // commands, so those left are 101 pushed less 8 started less the stored returns.
  EXPECT_EQ(h.mixer->return_count, kMixerReturnCapacity - 1);
  const std::uint32_t waiting = ring_count(*h.commands);
  EXPECT_EQ(waiting, 100u + 1u - 8u - (kMixerReturnCapacity - 1));
  EXPECT_EQ(sample.use_count(), 1 + 100);  // nothing was released on the audio side

  EXPECT_EQ(h.drain().size(), kMixerMessageCapacity);
  // With room in the ring one callback flushes the stored returns and handles every waiting
  // command; the stop for 1234 posts nothing and playing one-shots post no progress, so exactly
  // the 92 refusals arrive.
  h.run(4);
  EXPECT_EQ(ring_count(*h.commands), 0u);
  EXPECT_EQ(h.mixer->return_count, 0u);
  std::vector<MixerMessage> messages = h.drain();
  ASSERT_EQ(messages.size(), 92u);
  for (const MixerMessage& message : messages) {
    EXPECT_EQ(message.kind, MixerMessageKind::OneShotFinished);
    EXPECT_EQ(message.sample, sample);
  }
  messages.clear();
  // The eight playing one-shots still hold their references.
  EXPECT_EQ(sample.use_count(), 1 + 8);
}

TEST(SoundMixer, AFixedVoiceLoopsWithoutASeam) {
  MixerHarness h;
  h.push(MixerCommand::start_fixed_voice(2, 1, 1, 0, s16_sample({0, 100, 200, 300}, 22050)));
  std::vector<float> left = side(h.run(5), 0);
  const std::vector<float> more = side(h.run(7), 0);
  left.insert(left.end(), more.begin(), more.end());
  // At half speed the position past the last sample blends it with the first, so 300 falls to 150
  // and then 0 and the loop restarts with no jump, across both callbacks.
  const std::vector<float> expected{0, 50, 100, 150, 200, 250, 300, 150, 0, 50, 100, 150};
  ASSERT_EQ(left.size(), expected.size());
  for (std::size_t k = 0; k < expected.size(); ++k) EXPECT_EQ(left[k], expected[k] * kScale16) << k;
  std::vector<MixerMessage> messages = h.drain();
  // One progress message per callback; the second gives the 12 frames played so far.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].kind, MixerMessageKind::FixedVoiceProgress);
  EXPECT_EQ(messages[1].voice, 2);
  EXPECT_EQ(messages[1].seconds, 12.0f / 44100.0f);

  h.push(MixerCommand::set_fixed_voice_volume(2, 0, 0));
  // The stop ends the voice within the callback, returns its sample in FixedVoiceFinished and
  // resets the slot's position.
  h.push(MixerCommand::stop_fixed_voice(2));
  h.run(4);
  messages = h.drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::FixedVoiceFinished);
  EXPECT_TRUE(messages[0].sample);
  EXPECT_FALSE(h.mixer->fixed_voices[2].sample);
  EXPECT_EQ(h.mixer->fixed_voices[2].position, 0u);
}

TEST(SoundMixer, ChannelsFollowTheirFormulaFrameByFrame) {
  struct Case {
    std::uint32_t rate;
    bool eight_bit;
    float start_offset;  // seconds
  };
  // Steps below, at and above one frame, both formats, starts at an offset (a fade-in) and
  // sounds that end inside a buffer.
  const Case cases[] = {{22050, false, 0}, {44100, false, 0}, {48000, true, 0}, {8000, false, 0.01f},
                        {192000, true, 0}, {11025, true, 0.125f}, {30001, false, 0.0625f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    MixerHarness h;
    std::vector<std::int16_t> s16(3001);
    std::vector<std::uint8_t> u8(3001);
    // A linear congruential sequence seeded with the rate gives repeatable noise; 16-bit samples
    // take bits 16 to 31, 8-bit ones the top byte.
    std::uint32_t x = c.rate;
    for (std::size_t i = 0; i < s16.size(); ++i) {
      x = x * 1664525u + 1013904223u;
      s16[i] = static_cast<std::int16_t>(x >> 16);
      u8[i] = static_cast<std::uint8_t>(x >> 24);
    }
    h.push(MixerCommand::start_channel(1, 0.25f, 0.75f, c.start_offset,
                                       c.eight_bit ? u8_sample(u8, c.rate) : s16_sample(s16, c.rate)));
    const float scale = c.eight_bit ? 1.0f / 128.0f : kScale16;
    // Steps range from about 0.18 samples per frame at 8000 to about 4.35 at 192000.
    const float step = static_cast<float>(c.rate) / 44100.0f;
    // The position counts device frames from the offset, e.g. 441 for 0.01 seconds; only a start
    // at offset 0 plays at full gain from frame 0, the others fade in from 0.
    std::uint32_t position = saturating_f32_to_u32(c.start_offset * 44100.0f);
    float cl = c.start_offset == 0 ? 0.25f : 0.0f;
    float cr = c.start_offset == 0 ? 0.75f : 0.0f;
    bool ended = false;
    for (std::uint32_t buffer = 0; !ended && buffer < 400; ++buffer) {
      // A new volume every other buffer, so that the ramps run too.
      const float tl = (buffer % 2) ? 0.5f : 0.25f;
      const float tr = (buffer % 2) ? 0.125f : 0.75f;
      // Buffer 0 sends no volume and targets the start volume, so its ramp is flat unless the
      // start faded in.
      if (buffer > 0) h.push(MixerCommand::set_channel_volume(1, tl, tr));
      // Buffers hold 61 plus (buffer × 7) mod 300 frames, e.g. 68 for buffer 1 and 62 for buffer
      // 43, so ramps and the end fall at varied places.
      const std::uint32_t frames = 61 + buffer * 7 % 300;
      const std::vector<float> out = h.run(frames);
      // The gain carries the format's scale, so one multiplication turns the interpolated value
      // into output.
      float l = cl * scale;
      float r = cr * scale;
      const float dl = (tl * scale - l) / static_cast<float>(frames);
      const float dr = (tr * scale - r) / static_cast<float>(frames);
      for (std::uint32_t k = 0; k < frames; ++k) {
        const float xk = step * static_cast<float>(position);
        const auto i = static_cast<std::size_t>(xk);
        // A frame whose next sample is missing ends the channel; every later frame must be silent.
        if (ended || i + 1 >= s16.size()) {
          ended = true;
          ASSERT_EQ(out[2 * k], 0.0f) << buffer << " " << k;
          continue;
        }
        const float f = xk - static_cast<float>(i);
        const float v = c.eight_bit
                            ? (1 - f) * static_cast<float>(u8[i]) + f * static_cast<float>(u8[i + 1]) - 128.0f
                            : (1 - f) * static_cast<float>(s16[i]) + f * static_cast<float>(s16[i + 1]);
        // The comparison is exact, so the mixer's float steps must match these: interpolate, take
        // 128 off 8-bit values, then multiply by the ramped gain.
        ASSERT_EQ(out[2 * k], v * l) << buffer << " " << k;
        ASSERT_EQ(out[2 * k + 1], v * r) << buffer << " " << k;
        ++position;
        l += dl;
        r += dr;
      }
      // The next ramp starts from the target this buffer reached.
      cl = tl;
      cr = tr;
    }
    // The 400-buffer cap only bounds the loop; the sound must end within it.
    EXPECT_TRUE(ended);
  }
}

TEST(SoundMixer, FixedVoicesFollowTheirSixteenSixteenFormulaAtAnyPosition) {
  struct Case {
    std::uint32_t rate;
    std::size_t count;
    std::uint32_t start;  // position of the first frame
  };
  // Steps below and above one frame, sounds of one and of a few samples, and a start shortly
  // before the sample index wraps at 2^32.
  const Case cases[] = {{44100, 7, 0}, {22050, 5, 3}, {11025, 1, 0}, {192000, 13, 100}, {30000, 3, 0},
                        {44100, 9, 0xfffffff0u}, {88200, 11, 0x7ffffff8u}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    MixerHarness h;
    const std::vector<std::int16_t> samples = ramp_samples(c.count, 100, 37);
    h.push(MixerCommand::start_fixed_voice(0, 1, 1, 0, s16_sample(samples, c.rate)));
    h.run(0);
    // run(0) starts the voice, so setting its position now puts the next frame anywhere, even just
    // before 2^32.
    h.mixer->fixed_voices[0].position = c.start;
    // The 377 frames span two callbacks, so the position must carry over.
    std::vector<float> left = side(h.run(300), 0);
    const std::vector<float> more = side(h.run(77), 0);
    left.insert(left.end(), more.begin(), more.end());
    const std::uint32_t step16 = stream_step16(c.rate, 44100);
    for (std::uint32_t k = 0; k < left.size(); ++k) {
      // Positions are 16.16 fixed point; c.start + k adds in 32 bits and wraps past 0xffffffff as
      // the voice's position does, and only the product is taken in 64 bits.
      const std::uint64_t p = std::uint64_t{c.start + k} * step16;
      // Both indexes wrap modulo the length, so a one-sample sound blends with itself and stays
      // constant.
      const std::uint32_t i = static_cast<std::uint32_t>(p >> 16) % c.count;
      const std::uint32_t j = static_cast<std::uint32_t>((p >> 16) + 1) % c.count;
      const float f = static_cast<float>(p % 65536) / 65536.0f;
      const float s = (1 - f) * static_cast<float>(samples[i]) + f * static_cast<float>(samples[j]);
      ASSERT_EQ(left[k], s * kScale16) << k;
    }
  }
}

TEST(SoundMixer, PauseFadesOutFreezesAndFadesBackInWhereItStopped) {
  MixerHarness h;
  h.push(MixerCommand::start_channel(1, 1, 1, 0, s16_sample(ramp_samples(100, 1000, 10))));
  h.push(MixerCommand::set_paused(true));
  const std::vector<float> fading = side(h.run(4), 0);
  // Pausing ramps the gain from 1 to 0 over the buffer, a quarter less per frame, while the
  // position still advances.
  const float gains_out[] = {1.0f, 0.75f, 0.5f, 0.25f};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(fading[k], (1000 + 10 * k) * kScale16 * gains_out[k]) << k;

  // While paused only one-shot voices are heard; the channel stands still.
  h.push(MixerCommand::play_one_shot(1, 1, s16_sample({8192, 8192, 8192})));
  const std::vector<float> paused = side(h.run(4), 0);
  // 8192 is 0.25; the one-shot's third sample only serves the interpolation, so it plays two
  // frames.
  EXPECT_EQ(paused, (std::vector<float>{0.25f, 0.25f, 0, 0}));
  // The channel stays at 4, where its fade-out left it.
  EXPECT_EQ(h.mixer->channels[0].position, 4u);

  h.push(MixerCommand::set_paused(false));
  const std::vector<float> resuming = side(h.run(4), 0);
  float g = 0;
  // Resuming ramps from 0 at the stopped position, so the first frame is silent and values
  // continue from sample 4.
  for (int k = 0; k < 4; ++k, g += 0.25f) EXPECT_EQ(resuming[k], (1040 + 10 * k) * kScale16 * g) << k;
  // The buffer after the fade plays at full gain.
  EXPECT_EQ(side(h.run(1), 0)[0], 1080 * kScale16);
}

TEST(SoundMixer, StopsAreCarriedOutWhilePaused) {
  MixerHarness h;
  h.push(MixerCommand::start_channel(1, 1, 1, 0, s16_sample(ramp_samples(100))));
  h.push(MixerCommand::start_fixed_voice(0, 1, 1, 0, s16_sample(ramp_samples(100))));
  h.push(MixerCommand::set_paused(true));
  h.run(4);
  // The first callback fades out and the second is fully paused; draining clears their progress so
  // only the two ends remain.
  h.run(4);
  h.drain();
  h.push(MixerCommand::stop_channel(1));
  h.push(MixerCommand::stop_fixed_voice(0));
  h.run(4);
  // The ends follow command order though the channel and the voice are paused.
  EXPECT_EQ(kinds(h.drain()),
            (std::vector<MixerMessageKind>{MixerMessageKind::ChannelFinished, MixerMessageKind::FixedVoiceFinished}));
}

TEST(SoundMixer, UnderwaterCrossFadesOverOneBufferEachWay) {
  constexpr std::uint32_t kRate = 22050;
  MixerHarness h(kRate);
  // A one-sample fixed voice blends with itself and holds 0.5 for 16384.
  h.push(MixerCommand::start_fixed_voice(0, 1, 1, 0, s16_sample({16384}, kRate)));
  h.push(MixerCommand::set_underwater(true));
  // A callback without frames only switches the filter.
  h.run(0);
  EXPECT_TRUE(h.mixer->underwater_active);
  EXPECT_EQ(h.mixer->filter_left, 0.0f);
  h.push(MixerCommand::set_underwater(false));
  h.run(0);
  EXPECT_FALSE(h.mixer->underwater_active);

  // The coefficient comes from the device rate: e^(−22050/18000) ≈ 0.294.
  const float a = f32_exp(static_cast<float>(kRate) / -18000.0f);
  EXPECT_NEAR(a, 0.294f, 0.001f);
  const float x = 0.5f;  // the voice's level without the filter
  std::vector<float> expected;
  float y = 0;
  float g = 0;
  for (int k = 0; k < 4; ++k, g += 0.25f) {  // entering: the filtered sound fades in
    // A one-pole low-pass: each frame moves y by the fraction a toward the dry level, and y
    // carries over between buffers.
    y = (1 - a) * y + a * x;
    // Entering blends filtered and dry output with weights g and 1 − g, g rising from 0 by a
    // quarter per frame.
    expected.push_back(g * y + (1 - g) * x);
  }
  for (int k = 0; k < 4; ++k) {  // under water
    y = (1 - a) * y + a * x;
    expected.push_back(y);
  }
  g = 1;
  // The filter keeps running while leaving, its weight falling from 1.
  for (int k = 0; k < 4; ++k, g -= 0.25f) {  // leaving
    y = (1 - a) * y + a * x;
    expected.push_back(g * y + (1 - g) * x);
  }
  expected.insert(expected.end(), {x, x});

  std::vector<float> left;
  auto run = [&](std::uint32_t frames) {
    const std::vector<float> more = side(h.run(frames), 0);
    left.insert(left.end(), more.begin(), more.end());
  };
  h.push(MixerCommand::set_underwater(true));
  run(4);
  run(4);
  h.push(MixerCommand::set_underwater(false));
  run(4);
  run(2);
  ASSERT_EQ(left.size(), expected.size());
  for (std::size_t k = 0; k < left.size(); ++k) EXPECT_EQ(left[k], expected[k]) << k;
  EXPECT_EQ(h.mixer->filter_left, 0.0f);  // out of the water the state is cleared
}

TEST(SoundMixer, OneShotsAreRefusedWhenAllEightPlay) {
  MixerHarness h;
  SoundSampleRef sample = s16_sample(std::vector<std::int16_t>(1000, 1));
  // The ninth one-shot finds all eight voices busy and is refused with its sample; playing
  // one-shots post no progress, so that is the only message.
  for (int i = 0; i < 9; ++i) h.push(MixerCommand::play_one_shot(1, 1, sample));
  h.run(4);
  std::vector<MixerMessage> messages = h.drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::OneShotFinished);
  EXPECT_EQ(messages[0].sample, sample);
}

// A ring of frames numbered from `first`: left = n, right = -n.
std::vector<StereoFrame> numbered(std::size_t n, int first = 0) {
  std::vector<StereoFrame> frames(n);
  for (std::size_t i = 0; i < n; ++i) {
    frames[i] = {static_cast<std::int16_t>(first + static_cast<int>(i)), static_cast<std::int16_t>(-first - static_cast<int>(i))};
  }
  return frames;
}

TEST(SoundMixer, MusicAt44100OnA22050DeviceStepsTwoFramesPerOutputFrame) {
  MixerHarness h(22050);
  // The test writes through the producer and the mixer reads through the consumer of one ring.
  auto [producer, consumer] = AudioSampleRingRef::create();
  audio_ring_write(*producer, numbered(1000));
  h.push(MixerCommand::start_music_stream(std::move(consumer), 44100, 0.5f));
  const std::vector<float> out = h.run(300);
  // A 44100 stream on a 22050 device steps 2: output frame k is source frame 2k, at music volume
  // 0.5.
  for (int k = 0; k < 300; ++k) {
    ASSERT_EQ(out[2 * k], static_cast<float>(2 * k) * (0.5f * kScale16)) << k;
    ASSERT_EQ(out[2 * k + 1], static_cast<float>(-2 * k) * (0.5f * kScale16)) << k;
  }
  // frames_consumed equals the 300 output frames, not the 600 source frames they stepped over.
  EXPECT_EQ(h.mixer->streams[kMusicStreamSlot].frames_consumed, 300u);

  h.push(MixerCommand::set_music_volume(1.0f));
  // The new music volume applies from the first frame of the next buffer, with no ramp: frame 300
  // reads source frame 600 at full gain.
  EXPECT_EQ(h.run(1)[0], 600 * kScale16);
}

TEST(SoundMixer, ADryStreamPlaysSilenceAndResumesWhereItStopped) {
  MixerHarness h;
  auto [producer, consumer] = AudioSampleRingRef::create();
  audio_ring_write(*producer, numbered(10, 1));
  h.push(MixerCommand::start_stream(std::move(consumer), 44100, 1.0f));
  std::vector<float> left = side(h.run(16), 0);
  // Frame 9 needs frame 10 to interpolate: nine frames play.
  for (int k = 0; k < 16; ++k) EXPECT_EQ(left[k], k < 9 ? (k + 1) * kScale16 : 0.0f) << k;
  // The stream did not move while dry, so it resumes at index 9 (value 10), which can now
  // interpolate.
  audio_ring_write(*producer, numbered(10, 11));
  left = side(h.run(4), 0);
  for (int k = 0; k < 4; ++k) EXPECT_EQ(left[k], (10 + k) * kScale16) << k;
  // Neither running dry nor playing posted a message.
  EXPECT_TRUE(h.drain().empty());
}

TEST(SoundMixer, AStreamEndsWhenItsProducerLetsGoEvenWithFramesLeft) {
  MixerHarness h;
  auto [producer, consumer] = AudioSampleRingRef::create();
  audio_ring_write(*producer, numbered(10000, 1));
  h.push(MixerCommand::start_stream(std::move(consumer), 44100, 1.0f));
  h.run(100);
  // Releasing the producer ends the stream at the next callback with about 9900 frames unread, and
  // that callback is silent.
  producer.reset();
  const std::vector<float> out = h.run(100);
  EXPECT_EQ(out, std::vector<float>(200, 0.0f));
  std::vector<MixerMessage> messages = h.drain();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].kind, MixerMessageKind::StreamFinished);
  EXPECT_EQ(messages[0].sample_rate, 44100u);
  ASSERT_TRUE(messages[0].ring);
  // Only the message holds the returned ring: the mixer let go of its own reference.
  EXPECT_EQ(messages[0].ring.references(), 1u);
  EXPECT_FALSE(h.mixer->streams[0].active);
}

TEST(SoundMixer, StreamStartsThatCannotPlayAreRefusedWithTheirRing) {
  MixerHarness h;
  std::vector<AudioSampleRingRef> producers;
  auto start = [&](std::uint32_t rate, bool music = false) {
    auto [producer, consumer] = AudioSampleRingRef::create();
    producers.push_back(std::move(producer));
    h.push(music ? MixerCommand::start_music_stream(std::move(consumer), rate, 1)
                 : MixerCommand::start_stream(std::move(consumer), rate, 1));
  };
  start(0);  // no step: it would never read its ring
  start(22050);
  start(22050);
  start(22050);  // both cut-scene slots busy
  // A music stream without a rate is refused too.
  start(0, true);
  h.run(4);
  std::vector<MixerMessage> messages = h.drain();
  // The three refusals come back in the order their starts were pushed.
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].ring.get(), producers[0].get());
  EXPECT_EQ(messages[1].ring.get(), producers[3].get());
  EXPECT_EQ(messages[2].ring.get(), producers[4].get());
  for (const MixerMessage& message : messages) EXPECT_EQ(message.kind, MixerMessageKind::StreamFinished);
  EXPECT_FALSE(h.mixer->streams[kMusicStreamSlot].active);

  // A new music stream replaces the old one, whose ring goes back to the main thread.
  start(44100, true);
  h.run(1);
  start(44100, true);
  h.run(1);
  messages = h.drain();
  ASSERT_EQ(messages.size(), 1u);
  // Only the replaced stream's ring comes back; the music slot now reads the newest ring.
  EXPECT_EQ(messages[0].ring.get(), producers[5].get());
  EXPECT_EQ(h.mixer->streams[kMusicStreamSlot].ring.get(), producers[6].get());
}

TEST(SoundMixer, StreamsFasterThanTwiceTheDeviceRateKeepTheirFramesInStep) {
  MixerHarness h(22050);
  auto [producer, consumer] = AudioSampleRingRef::create();
  audio_ring_write(*producer, numbered(30000));
  h.push(MixerCommand::start_stream(std::move(consumer), 192000, 1.0f));
  // Above two source frames per output frame; the expected values use the same 16.16 position, k ×
  // step16, so any drift from reading several frames per output frame would show.
  const std::uint32_t step16 = stream_step16(192000, 22050);
  std::vector<float> left = side(h.run(1024), 0);
  const std::vector<float> more = side(h.run(1024), 0);
  left.insert(left.end(), more.begin(), more.end());
  for (std::uint64_t k = 0; k < left.size(); ++k) {
    const std::uint64_t p = k * step16;
    const float f = static_cast<float>(p & 0xffff) / 65536.0f;
    const auto i = static_cast<float>(p >> 16);
    // Frame i holds i, so the blend of frames i and i + 1 is i + f.
    ASSERT_EQ(left[k], ((1 - f) * i + f * (i + 1)) * kScale16) << k;
  }
}

TEST(SoundMixer, CallbackFillsWholeFramesAndClearsTheRest) {
  MixerHarness h;
  h.push(MixerCommand::start_channel(1, 1, 1, 0, s16_sample(std::vector<std::int16_t>(100, 16384))));
  std::vector<std::uint8_t> bytes(12, 0xAB);
  std::vector<float> floats(3);
  // 12 bytes are three floats, one and a half stereo frames: one whole frame is mixed and the
  // leftover float is cleared.
  audio_mixer_callback(h.mixer.get(), reinterpret_cast<std::uint8_t*>(floats.data()), 12);
  EXPECT_EQ(floats, (std::vector<float>{0.5f, 0.5f, 0.0f}));
  // Four bytes hold less than a frame: they are zeroed, nothing is mixed, and bytes past the
  // length keep their value.
  audio_mixer_callback(h.mixer.get(), bytes.data(), 4);
  EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0, 0, 0, 0, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB}));
  // Both calls together mixed one frame.
  EXPECT_EQ(h.mixer->channels[0].position, 1u);
}

}  // namespace
}  // namespace vb
