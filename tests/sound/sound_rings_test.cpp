/*
 * Tests the rings that carry mixer commands, mixer messages and stereo frames between threads.
 * Each `create()` returns two references to one shared ring: a producer end and a consumer end.
 * Positions are set through one end and observed through the other. The cases cover positions that
 * wrap past 2^32 and full rings that refuse records. They also check what becomes of the
 * references a refused or taken record carries, partial writes to the sample ring, and the release
 * of queued records when the last ring reference goes.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "sound/audio_sample_ring.h"
#include "sound/mixer_rings.h"
#include "mixer_harness.h"

namespace vb {
namespace {

// Frame i holds first + i on the left and its negation on the right, so a misplaced or doubled
// frame shows up in a vector comparison; values wrap as int16.
std::vector<StereoFrame> numbered_frames(std::size_t n, std::int16_t first = 0) {
  std::vector<StereoFrame> frames(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto v = static_cast<std::int16_t>(first + static_cast<std::int16_t>(i));
    frames[i] = {v, static_cast<std::int16_t>(-v)};
  }
  return frames;
}

TEST(SoundRings, PositionsWrapPast2To32) {
  auto [producer, consumer] = MixerCommandRingRef::create();
  // Both ends share one ring, so positions set through the producer are the consumer's too;
  // starting 16 below 2^32 makes the 40 pushes cross the wrap.
  producer->write_position = 0xfffffff0u;
  producer->read_position = 0xfffffff0u;
  for (std::uint32_t id = 1; id <= 40; ++id) ASSERT_TRUE(push_mixer_command(*producer, MixerCommand::stop_channel(id)));
  // The count is the unsigned difference of the positions: 24 − 0xfffffff0 wraps to 40.
  EXPECT_EQ(ring_count(*consumer), 40u);
  // 0xfffffff0 + 40 = 2^32 + 24, kept to 32 bits.
  EXPECT_EQ(producer->write_position.load(), 24u);
  for (std::uint32_t id = 1; id <= 40; ++id) {
    std::optional<MixerCommand> command = take_mixer_command(*consumer);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->id, id);
  }
  EXPECT_FALSE(take_mixer_command(*consumer));

  // The sample ring: the frames cross both the end of the slot array and the 2^32 wrap.
  auto [writer, reader] = AudioSampleRingRef::create();
  // 0x100 below 2^32: the positions wrap after 256 frames, in the middle of the 1000 written.
  writer->write_position = 0xffffff00u;
  writer->read_position = 0xffffff00u;
  const std::vector<StereoFrame> frames = numbered_frames(1000, 7);
  EXPECT_EQ(audio_ring_write(*writer, frames), 1000u);
  EXPECT_EQ(audio_ring_fill(*reader), 1000u);
  std::vector<StereoFrame> back(1000);
  EXPECT_EQ(audio_ring_read(*reader, back), 1000u);
  EXPECT_EQ(back, frames);
  // The expected value is the read position kept to 32 bits: 0xffffff00 + 1000 = 2^32 + 744, and
  // 744 = 1000 − 256.
  EXPECT_EQ(audio_ring_frames_consumed(*reader), 1000u - 256u);
}

TEST(SoundRings, FullCommandRingRefusesAndReleasesWhatTheCommandCarries) {
  auto [producer, consumer] = MixerCommandRingRef::create();
  SoundSampleRef sample = test::s16_sample({1, 2, 3});
  for (std::uint32_t i = 0; i < kMixerCommandCapacity; ++i) {
    ASSERT_TRUE(mixer_command_ring_has_room(*producer));
    ASSERT_TRUE(push_mixer_command(*producer, MixerCommand::play_one_shot(1, 1, sample))) << i;
  }
  // Each queued command holds its own reference to the sample, on top of the test's one.
  EXPECT_EQ(sample.use_count(), 1 + kMixerCommandCapacity);
  EXPECT_FALSE(mixer_command_ring_has_room(*producer));
  EXPECT_FALSE(push_mixer_command(*producer, MixerCommand::play_one_shot(1, 1, sample)));
  auto [ring_producer, ring_consumer] = AudioSampleRingRef::create();
  EXPECT_FALSE(push_mixer_command(*producer, MixerCommand::start_stream(std::move(ring_consumer), 44100, 1)));
  // Neither refused push kept anything: the sample count is unchanged, and the ring consumer moved
  // into the refused start_stream was released, leaving the producer as the ring's only reference.
  EXPECT_EQ(sample.use_count(), 1 + kMixerCommandCapacity);
  EXPECT_EQ(ring_producer.references(), 1u);

  // One taken frees one slot.
  ASSERT_TRUE(take_mixer_command(*consumer));
  // The taken command is a temporary gone at the end of the ASSERT, and its sample reference goes
  // with it.
  EXPECT_EQ(sample.use_count(), kMixerCommandCapacity);
  EXPECT_TRUE(push_mixer_command(*producer, MixerCommand::stop_channel(5)));
}

TEST(SoundRings, FullMessageRingLeavesTheMessageWithItsReferences) {
  auto [producer, consumer] = MixerMessageRingRef::create();
  SoundSampleRef sample = test::s16_sample({1});
  for (std::uint32_t i = 0; i < kMixerMessageCapacity; ++i) {
    MixerMessage message = MixerMessage::one_shot_finished(sample);
    ASSERT_TRUE(post_mixer_message(*producer, message)) << i;
    // A posted message hands its sample reference to the ring, leaving the caller's copy empty.
    EXPECT_FALSE(message.sample);
  }
  MixerMessage refused = MixerMessage::channel_finished(9, sample);
  EXPECT_FALSE(post_mixer_message(*producer, refused));
  // A refused post leaves the message whole, so the caller still holds its sample and id and can
  // post it later.
  EXPECT_EQ(refused.sample, sample);
  EXPECT_EQ(refused.id, 9u);
  EXPECT_EQ(ring_count(*consumer), kMixerMessageCapacity);
}

TEST(SoundRings, SampleRingWriteStoresTheFreeSpaceOldestFirst) {
  auto [writer, reader] = AudioSampleRingRef::create();
  const std::vector<StereoFrame> first = numbered_frames(kAudioSampleRingFrames - 10);
  EXPECT_EQ(audio_ring_write(*writer, first), kAudioSampleRingFrames - 10);
  const std::vector<StereoFrame> more = numbered_frames(25, 1000);
  // After the first write only 10 slots are free, so 10 of the 25 frames are stored and the next
  // write stores none.
  EXPECT_EQ(audio_ring_write(*writer, more), 10u);
  EXPECT_EQ(audio_ring_write(*writer, more), 0u);

  // Skipping all but 12 leaves the last 2 frames of the first write, then the 10 stored from the
  // second.
  EXPECT_EQ(audio_ring_skip(*reader, kAudioSampleRingFrames - 12), kAudioSampleRingFrames - 12);
  std::vector<StereoFrame> back(100);
  // The read stops at the 12 frames held, although the buffer has room for 100.
  EXPECT_EQ(audio_ring_read(*reader, back), 12u);
  EXPECT_EQ(back[0], first[first.size() - 2]);
  EXPECT_EQ(back[1], first[first.size() - 1]);
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(back[2 + i], more[i]);
  EXPECT_EQ(audio_ring_read(*reader, back), 0u);
  EXPECT_EQ(audio_ring_skip(*reader, 5), 0u);
}

TEST(SoundRings, TheLastReferenceFreesTheRingAndTheRecordsStillInIt) {
  SoundSampleRef sample = test::s16_sample({1});
  std::weak_ptr<const SoundSample> watch = sample;
  auto [stream_producer, stream_consumer] = AudioSampleRingRef::create();
  {
    auto [producer, consumer] = MixerCommandRingRef::create();
    for (int i = 0; i < 3; ++i) push_mixer_command(*producer, MixerCommand::play_one_shot(1, 1, sample));
    push_mixer_command(*producer, MixerCommand::start_stream(std::move(stream_consumer), 22050, 1));
    // One record taken and released on the way: it must not be released a second time.
    std::optional<MixerCommand> taken = take_mixer_command(*consumer);
    ASSERT_TRUE(taken);
    release_mixer_command(*taken);
    // Two one-shots remain queued, each with a reference, plus the test's own: 3.
    EXPECT_EQ(sample.use_count(), 3);
    // Only the consumer end is left; the queued records keep their references until the ring
    // itself goes.
    producer.reset();
    EXPECT_EQ(consumer.references(), 1u);
    EXPECT_EQ(sample.use_count(), 3);
  }
  // Leaving the scope dropped the last ring reference, which released the two queued one-shots and
  // the ring consumer carried by the queued stream command.
  EXPECT_EQ(sample.use_count(), 1);
  EXPECT_EQ(stream_producer.references(), 1u);
  sample.reset();
  EXPECT_TRUE(watch.expired());
}

}  // namespace
}  // namespace vb
