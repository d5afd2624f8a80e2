/*
 * Checks that level_start_audio_for gives a silent level start when no audio device is open, and
 * otherwise one that sends its stops through the audio processor's front end.
 */
#include "host/level_start_sound.h"

#include <gtest/gtest.h>

#include "sound/front_end_fixture.h"

namespace vb {
namespace {

TEST(LevelStartSound, WithoutADeviceTheLevelStartIsSilent) {
  AudioProcessor audio;
  const std::unique_ptr<LevelStartAudio> sound = level_start_audio_for(audio);
  EXPECT_NE(dynamic_cast<SilentLevelStartAudio*>(sound.get()), nullptr);
}

TEST(LevelStartSound, WithADeviceItStopsTheSoundsOnTheFrontEnd) {
  test::FrontEnd f;
  f.open();
  // A sound playing on channel 10 gives stop_all_sounds something to send; the first command sent
  // is its StopChannel.
  f.audio.playing_sounds[10] = {.playing = true};
  const std::unique_ptr<LevelStartAudio> sound = level_start_audio_for(f.audio);
  ASSERT_NE(dynamic_cast<AudioProcessorLevelStart*>(sound.get()), nullptr);
  sound->stop_all_sounds();
  sound->stop_music();
  sound->start_music_playlist(1, 1);  // no tracks: nothing plays
  const std::vector<MixerCommand> sent = f.sent();
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].kind, MixerCommandKind::StopChannel);
  EXPECT_TRUE(f.audio.playing_sounds.empty());
  EXPECT_FALSE(f.audio.music_running);
}

}  // namespace
}  // namespace vb
