// Whole cut-scenes made by the ffmpeg command line, played through the front end with the test
// as the mixer (or without a device, at wall-clock speed).

#include "cutscene/video_playback.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libavcodec/codec_id.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <thread>

#include <sys/stat.h>

#include "common/file_io.h"
#include "cutscene_fixture.h"
#include "data/game_filesystem.h"
#include "game_files/raw_avi_writer.h"
#include "game_files/temp_dir.h"
#include "support/capture_output.h"
#include "support/open_file_position.h"

namespace vb {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

class VideoPlayback : public testing::Test {
 protected:
  void SetUp() override {
    drawer.on_draw = [this] { consumer.step(); };
    front.open();
  }

  std::string clip(const test::ClipSpec& spec, const std::string& name = "CLIP.AVI") {
    const std::string path = dir / name;
    test::make_clip(path, spec);
    return path;
  }

  // Plays and returns the lines logged meanwhile.
  std::vector<std::string> play(const std::string& path) {
    test::CapturedStdout out;
    summary = play_video(drawer, path, front.audio);
    return test::split_lines(out.take());
  }

  bool every_picture_sized(PixelSize size) const {
    return drawer.sizes_match_bytes &&
           std::all_of(drawer.sizes.begin(), drawer.sizes.end(), [&](PixelSize s) { return s == size; });
  }

  test::SdlEvents events;
  test::TempDir dir;
  test::FrontEnd front;
  test::TestFrameDrawer drawer;
  test::StreamConsumer consumer{front};
  VideoPlaybackSummary summary;
};

TEST_F(VideoPlayback, TwoSecondsAtFifteenFramesShowThirtyPicturesAtTheAudioClock) {
  const std::string path = clip({});
  const std::vector<std::string> lines = play(path);

  EXPECT_TRUE(summary.played);
  EXPECT_FALSE(summary.aborted);
  EXPECT_FALSE(summary.drained_locally);
  EXPECT_EQ(summary.frames_taken, 30u);
  // The test reads 1/15 s of audio per pass: each pass makes one picture due.
  EXPECT_GE(summary.pictures_shown, 29u);
  EXPECT_EQ(drawer.pictures, summary.pictures_shown);
  EXPECT_EQ(drawer.draws_before_first_picture, 0u);
  EXPECT_TRUE(every_picture_sized({32, 24}));

  // Rows come top first, converted to opaque RGBA.
  const auto top = drawer.pixel(16, 2);
  const auto bottom = drawer.pixel(16, 21);
  EXPECT_GT(top[0], 200);
  EXPECT_LT(top[2], 60);
  EXPECT_GT(bottom[2], 200);
  EXPECT_LT(bottom[0], 60);
  EXPECT_EQ(top[3], 255);

  EXPECT_EQ(consumer.streams_started, 1u);
  EXPECT_EQ(consumer.sample_rate, 22050u);
  EXPECT_EQ(consumer.volume, 0.5f);
  EXPECT_EQ(consumer.received.size(), 44100u);
  EXPECT_EQ(consumer.ring.references(), 1u);  // the player let go of its side

  EXPECT_THAT(lines, ElementsAre("Opening video file \"" + path + "\".", "Opened video input",
                                 "Found stream info. Has 2 streams.", "Video stream index is 0.",
                                 "Audio stream index is 1.", "Num video frames is 30.",
                                 "Found a video decoder. Codec id is " + std::to_string(AV_CODEC_ID_CINEPAK) + ".",
                                 "Num audio frames is 44100.",
                                 "Found an audio decoder. Codec id is " + std::to_string(AV_CODEC_ID_PCM_S16LE) + ".",
                                 "End of stream reached."));
}

struct AudioCase {
  const char* name;
  std::vector<test::ClipAudio> audio;
  StereoFrame expected;
  std::uint32_t rate;
};

class AudioVariants : public VideoPlayback, public testing::WithParamInterface<AudioCase> {};

TEST_P(AudioVariants, ReachTheRingAsStereoFramesAtTheirRate) {
  const AudioCase& audio_case = GetParam();
  consumer.frames_per_step = audio_case.rate / 15;
  test::ClipSpec spec{.seconds = 1, .audio = audio_case.audio};
  const std::vector<std::string> lines = play(clip(spec));

  EXPECT_EQ(summary.frames_taken, 15u);
  EXPECT_EQ(consumer.sample_rate, audio_case.rate);
  ASSERT_EQ(consumer.received.size(), audio_case.rate);
  EXPECT_EQ(std::count(consumer.received.begin(), consumer.received.end(), audio_case.expected),
            static_cast<std::ptrdiff_t>(audio_case.rate));
  const std::string audio_index = "Audio stream index is " + std::to_string(audio_case.audio.size()) + ".";
  EXPECT_THAT(lines, Contains(audio_index));
}

INSTANTIATE_TEST_SUITE_P(
    Clips, AudioVariants,
    testing::Values(AudioCase{"mono_on_both_sides", {{.channels = "0.25"}}, {8192, 8192}, 22050},
                    AudioCase{"stereo", {{.channels = "0.25|-0.25"}}, {8192, -8192}, 22050},
                    AudioCase{"later_of_two_streams", {{.channels = "0.125|0.125"}, {.channels = "-0.25|0.25"}},
                              {-8192, 8192}, 22050},
                    AudioCase{"other_rate", {{.channels = "0.25|-0.25", .rate = 11025}}, {8192, -8192}, 11025},
                    AudioCase{"highest_rate", {{.channels = "0.25|-0.25", .rate = 192000}}, {8192, -8192}, 192000}),
    [](const testing::TestParamInfo<AudioCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
  const char* name;
  test::ClipSpec clip;
  const char* last_line;
};

class RefusedFiles : public VideoPlayback, public testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedFiles, AreLoggedAndShowNothing) {
  const std::vector<std::string> lines = play(clip(GetParam().clip));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), GetParam().last_line);
  EXPECT_FALSE(summary.played);
  EXPECT_EQ(drawer.pictures + drawer.draws, 0u);
  consumer.step();
  EXPECT_EQ(consumer.streams_started, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Clips, RefusedFiles,
    testing::Values(
        RefusedCase{"eight_bit_audio",
                    {.seconds = 0.5, .audio = {{.codec = "pcm_u8"}}},
                    "Unsupported audio codec! Only 16-bit LE PCM is supported."},
        RefusedCase{"float_audio",
                    {.seconds = 0.5, .audio = {{.codec = "pcm_f32le"}}},
                    "Unsupported audio codec! Only 16-bit LE PCM is supported."},
        RefusedCase{"three_channels",
                    {.seconds = 0.5, .audio = {{.channels = "0.1|0.1|0.1"}}},
                    "Unsupported audio channel layout. Expected mono or stereo!"},
        // Its 0.1 s of audio ahead of the pictures would not fit into the ring.
        RefusedCase{"audio_past_192_khz",
                    {.seconds = 0.5, .audio = {{.rate = 192001}}},
                    "Unsupported audio sample rate! At most 192000 Hz is supported."},
        RefusedCase{"video_only", {.seconds = 0.5, .audio = {}}, "Failed to get audio stream!"},
        // Pictures past a cut-scene's: ten of them queued would take gigabytes.
        RefusedCase{"pictures_wider_than_4096",
                    {.seconds = 0.2, .size = "4104x8", .video_codec = "mjpeg"},
                    "Failed to get video scale context!"},
        RefusedCase{"pictures_of_more_than_1920_by_1200",
                    {.seconds = 0.2, .size = "1936x1200", .video_codec = "mjpeg"},
                    "Failed to get video scale context!"},
        RefusedCase{"audio_only", {.seconds = 0.5, .video = false}, "Failed to get video stream!"}),
    [](const testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

TEST_F(VideoPlayback, FilesThatDoNotOpenAreLoggedWithFfmpegsReason) {
  const std::string text = dir.write("TEXT.AVI", "not a video at all, only some words in a file\n");
  for (const auto& [path, reason] : {std::pair{dir / "MISSING.AVI", "No such file or directory"},
                                     std::pair{text, "Invalid data found when processing input"}}) {
    const std::vector<std::string> lines = play(path);
    EXPECT_THAT(lines, ElementsAre("Opening video file \"" + path + "\".",
                                   std::string("Failed to open a video! Error: ") + reason));
    EXPECT_FALSE(summary.played);
  }
  EXPECT_EQ(drawer.pictures + drawer.draws, 0u);
}

// A named pipe would block the open until a writer came; it is refused as a file of the wrong kind.
TEST_F(VideoPlayback, APipeInPlaceOfAClipIsRefusedWithoutWaiting) {
  const std::string pipe = dir / "PIPE.AVI";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  for (const std::string& path : {pipe, "file:" + pipe}) {
    const std::vector<std::string> lines = play(path);
    EXPECT_THAT(lines, ElementsAre("Opening video file \"" + path + "\".", "Failed to open a video! Error: Invalid argument"));
    EXPECT_FALSE(summary.played);
  }
}

std::string base64(const Bytes& bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    std::uint32_t group = std::uint32_t{bytes[i]} << 16;
    if (i + 1 < bytes.size()) group |= std::uint32_t{bytes[i + 1]} << 8;
    if (i + 2 < bytes.size()) group |= bytes[i + 2];
    for (std::size_t k = 0; k < 4; ++k) {
      text += i + k <= bytes.size() ? kDigits[(group >> (18 - 6 * k)) & 63] : '=';
    }
  }
  return text;
}

TEST_F(VideoPlayback, OtherProtocolsThanFilesAreNotOpened) {
  // A whole playable clip behind other protocols: only the file protocol may reach it.
  const std::string path = clip({.seconds = 0.2});
  const std::string inline_clip =
      "data:video/x-msvideo;base64," + base64(read_whole_file(path, test::kTestFileSizeLimit).value());
  const std::vector<std::string> refused = {inline_clip, "subfile,,start,0,end,0,,:" + path,
                                            "concat:" + path + "|" + path, "pipe:0", "http://127.0.0.1:9/x.avi"};
  for (const std::string& url : refused) {
    const std::vector<std::string> lines = play(url);
    ASSERT_EQ(lines.size(), 2u) << url.substr(0, 48);
    EXPECT_THAT(lines[1], testing::StartsWith("Failed to open a video! Error: ")) << url.substr(0, 48);
    EXPECT_FALSE(summary.played) << url.substr(0, 48);
  }
  EXPECT_EQ(drawer.pictures, 0u);
  play("file:" + path);
  EXPECT_TRUE(summary.played);
}

// Lists that FFmpeg's other demuxers would follow to further inputs, here a playable clip, a
// clip past the size of a game file, and named pipes, whose open would wait for a writer: only
// an AVI file is read, so each is refused as a file that is no video, and nothing it names is
// opened.
TEST_F(VideoPlayback, PlaylistsInPlaceOfAClipAreRefusedWithoutOpeningWhatTheyName) {
  clip({.seconds = 0.5}, "SEG.AVI");
  const std::string large = clip({.seconds = 0.5}, "LARGE.AVI");
  ASSERT_EQ(::truncate(large.c_str(), static_cast<off_t>(std::uint64_t{3} << 30)), 0);
  const std::string pipe = dir / "PIPE.AVI";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const auto concat = [](const char* name) { return "ffconcat version 1.0\nfile " + std::string(name) + "\n"; };
  const auto hls = [](const char* name) {
    return "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.5,\n" + std::string(name) + "\n#EXT-X-ENDLIST\n";
  };
  const std::pair<const char*, std::string> lists[] = {
      {"concat list of a clip", concat("SEG.AVI")},       {"concat list of a 3 GiB clip", concat("LARGE.AVI")},
      {"concat list of a named pipe", concat("PIPE.AVI")}, {"HLS playlist of a clip", hls("SEG.AVI")},
      {"HLS playlist of a named pipe", hls("PIPE.AVI")},
  };
  for (const auto& [what, text] : lists) {
    SCOPED_TRACE(what);
    const std::string path = dir.write("LIST.AVI", text);
    // Stands in for a writer if the player waits on the pipe, and lets it go on.
    std::atomic<bool> played{false};
    std::atomic<bool> pipe_opened{false};
    std::thread writer([&] {
      while (!played) {
        const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) {
          pipe_opened = true;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    const std::vector<std::string> lines = play(path);
    played = true;
    writer.join();
    EXPECT_FALSE(pipe_opened);
    EXPECT_THAT(lines, ElementsAre("Opening video file \"" + path + "\".",
                                   "Failed to open a video! Error: Invalid data found when processing input"));
    EXPECT_FALSE(summary.played);
  }
  EXPECT_EQ(drawer.pictures, 0u);
}

// A chunk claiming 500 MiB would be read whole into one packet and decoded into another copy
// or two: it is refused before anything of it is read, and the input ends there. One of 16 MiB
// (minutes of audio, far past any real chunk) still plays.
TEST_F(VideoPlayback, AnAudioChunkPastTheAllocationBoundEndsTheInputUnread) {
  const std::string path = dir / "CHUNK.AVI";
  for (const std::uint32_t bytes : {0u, 16u << 20}) {
    SCOPED_TRACE(bytes);
    ASSERT_TRUE(test::write_raw_avi(path, {.pictures = 30, .leading_audio_bytes = bytes}));
    const std::vector<std::string> lines = play(path);
    EXPECT_EQ(summary.frames_taken, 30u);
    EXPECT_EQ(lines.back(), "End of stream reached.");
  }
  consumer.received.clear();

  ASSERT_TRUE(test::write_raw_avi(path, {.pictures = 30, .leading_audio_bytes = 500u << 20}));
  const std::vector<std::string> lines = play(path);
  EXPECT_THAT(lines, Contains("Failed to read a packet! Error: Cannot allocate memory"));
  EXPECT_THAT(lines, Not(Contains("End of stream reached.")));
  EXPECT_FALSE(summary.aborted);
  consumer.step();
  EXPECT_TRUE(consumer.received.empty());  // none of the chunk's silence
}

// The largest pictures a cut-scene may have stay within the bound on FFmpeg's allocations.
TEST_F(VideoPlayback, PicturesOfTheLargestSizesPlay) {
  for (const PixelSize size : {PixelSize{1920, 1200}, PixelSize{4096, 562}}) {
    const std::string text = std::to_string(size.width) + "x" + std::to_string(size.height);
    SCOPED_TRACE(text);
    drawer.sizes.clear();
    play(clip({.seconds = 0.2, .size = text, .video_codec = "mjpeg", .video_source = "testsrc"}));
    EXPECT_EQ(summary.frames_taken, 3u);
    EXPECT_TRUE(every_picture_sized(size));
  }
}

// The demuxer would scan the zeros after the clip for its next chunk.
TEST_F(VideoPlayback, AFileLargerThanAGameFileIsRefusedUnread) {
  const std::string path = clip({.seconds = 0.2});
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxStreamedGameFileSize + 1)), 0);
  const std::vector<std::string> lines = play(path);
  EXPECT_THAT(lines, ElementsAre("Opening video file \"" + path + "\".", "Failed to open a video! Error: File too large"));
  EXPECT_FALSE(summary.played);
}

// Zeros after the clip up to just under the limit of a game file: once the clip's packets are
// read, the demuxer scans them for a next chunk inside one read, which takes many seconds. A
// request that comes meanwhile ends that read and the playback: nothing more is read or logged.
TEST_F(VideoPlayback, ARequestEndsAReadThatScansALongTail) {
  struct Case {
    const char* what;
    void (*push)();
    const char* line;
    std::vector<std::uint32_t> left;  // the events waiting afterwards
  };
  const Case cases[] = {
      {"quit", test::SdlEvents::push_quit, "Quit is requested - abort video playback", {SDL_QUIT}},
      {"Escape", [] { test::SdlEvents::push_key(SDL_SCANCODE_ESCAPE); }, "A key was pressed - abort video playback", {}},
  };
  const std::string path = clip({.seconds = 0.5});
  const std::uint64_t head = std::filesystem::file_size(path);
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxStreamedGameFileSize - (24 << 20))), 0);
  const std::string canonical = std::filesystem::canonical(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The request comes once the player reads the zeros beyond its buffer's reach.
    std::atomic<bool> played{false};
    std::atomic<bool> pushed{false};
    std::thread requester([&] {
      while (!played) {
        if (test::open_file_position(::getpid(), canonical).value_or(0) > head + (1 << 20)) {
          c.push();
          pushed = true;
          return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    const std::vector<std::string> lines = play(path);
    played = true;
    requester.join();
    ASSERT_TRUE(pushed) << "the player did not read the zeros";
    EXPECT_TRUE(summary.aborted);
    EXPECT_THAT(lines, Contains(c.line));
    EXPECT_THAT(lines, Not(Contains("End of stream reached.")));
    EXPECT_THAT(lines, Not(Contains(testing::StartsWith("Failed"))));
    EXPECT_EQ(test::SdlEvents::waiting(), c.left);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
}

TEST_F(VideoPlayback, WithoutAnAudioDeviceTheWallClockPacesThePictures) {
  test::FrontEnd silent;
  silent.open(false);
  const std::string path = clip({});
  {
    test::CapturedStdout quiet;
    summary = play_video(drawer, path, silent.audio);
  }
  EXPECT_TRUE(summary.drained_locally);
  EXPECT_EQ(summary.frames_taken, 30u);
  EXPECT_GE(summary.pictures_shown, 1u);
  // The clock is the audio consumed at wall-clock speed: never faster than the clip; slower
  // only by the truncated frames of each pass and by the last pass, however long the machine
  // kept the process waiting.
  EXPECT_GE(summary.seconds, 2.0 * 0.9);
  EXPECT_LE(summary.seconds, 2.0 * 1.1 + summary.longest_pass);
}

TEST_F(VideoPlayback, AFullCommandRingLeavesTheAudioToTheLocalDrain) {
  const std::string path = clip({.seconds = 0.5});
  front.fill_command_ring();
  const std::vector<std::string> lines = play(path);
  EXPECT_TRUE(summary.drained_locally);
  EXPECT_EQ(summary.frames_taken, 8u);
  EXPECT_GE(summary.seconds, 0.5 * 0.9);
  EXPECT_EQ(consumer.streams_started, 0u);  // the front end's own commands only
}

TEST_F(VideoPlayback, WhenTheMixerRefusesTheStreamTheQueuedPicturesAreShownOneAPass) {
  consumer.refuse = true;
  const std::string path = clip({});
  play(path);
  EXPECT_EQ(consumer.streams_started, 1u);
  EXPECT_FALSE(summary.aborted);
  EXPECT_GE(summary.pictures_shown, 1u);
  EXPECT_EQ(summary.pictures_shown, summary.frames_taken);  // nothing skipped, nothing decoded after
  // The clip is not waited out: it ends short of its 30 frames.
  EXPECT_LT(summary.frames_taken, 30u);
}

TEST_F(VideoPlayback, TheRealMixerRefusesAThirdStreamAndTheFrontEndLetsItGo) {
  // Both cut-scene stream slots busy with streams whose producers stay silent.
  auto [busy_a, mixer_a] = AudioSampleRingRef::create();
  auto [busy_b, mixer_b] = AudioSampleRingRef::create();
  ASSERT_TRUE(push_mixer_command(*front.audio.command_ring, MixerCommand::start_stream(std::move(mixer_a), 22050, 1)));
  ASSERT_TRUE(push_mixer_command(*front.audio.command_ring, MixerCommand::start_stream(std::move(mixer_b), 22050, 1)));
  std::vector<float> output(2 * 512);
  drawer.on_draw = [&] { mix_audio(*front.audio.mixer, output); };
  play(clip({.seconds = 1}));
  EXPECT_FALSE(summary.aborted);
  EXPECT_EQ(summary.pictures_shown, summary.frames_taken);
  EXPECT_LT(summary.frames_taken, 15u);
}

TEST_F(VideoPlayback, TheRealMixerPlaysTheStreamToItsEnd) {
  std::vector<float> output(2 * 2940);  // 1/15 s at the device's 44100 Hz
  bool heard = false;
  drawer.on_draw = [&] {
    mix_audio(*front.audio.mixer, output);
    heard = heard || std::any_of(output.begin(), output.end(), [](float v) { return v > 0.01f; });
  };
  play(clip({.seconds = 1}));
  EXPECT_FALSE(summary.aborted);
  EXPECT_EQ(summary.frames_taken, 15u);
  EXPECT_GE(summary.pictures_shown, 14u);
  EXPECT_TRUE(heard);
}

TEST_F(VideoPlayback, EscapeEndsThePlaybackAtOnceAndIsConsumed) {
  drawer.on_picture = [](std::uint32_t pictures) {
    if (pictures == 3) test::SdlEvents::push_key(SDL_SCANCODE_ESCAPE);
  };
  const std::vector<std::string> lines = play(clip({}));
  EXPECT_TRUE(summary.aborted);
  EXPECT_EQ(summary.pictures_shown, 3u);
  EXPECT_THAT(lines, Contains("A key was pressed - abort video playback"));
  EXPECT_THAT(lines, Not(Contains("End of stream reached.")));
  EXPECT_TRUE(test::SdlEvents::waiting().empty());
}

TEST_F(VideoPlayback, AQuitRequestEndsThisAndTheNextPlaybackAndStaysQueued) {
  const std::string path = clip({.seconds = 1});
  drawer.on_picture = [](std::uint32_t pictures) {
    if (pictures == 2) test::SdlEvents::push_quit();
  };
  const std::vector<std::string> first = play(path);
  EXPECT_TRUE(summary.aborted);
  EXPECT_EQ(summary.pictures_shown, 2u);
  EXPECT_THAT(first, Contains("Quit is requested - abort video playback"));
  EXPECT_THAT(test::SdlEvents::waiting(), ElementsAre(SDL_QUIT));

  const std::vector<std::string> second = play(path);
  EXPECT_TRUE(summary.aborted);
  EXPECT_FALSE(summary.played);
  EXPECT_THAT(second, ElementsAre("Quit is requested - abort video playback"));
  EXPECT_THAT(test::SdlEvents::waiting(), ElementsAre(SDL_QUIT));
  EXPECT_EQ(drawer.pictures, 2u);
}

TEST_F(VideoPlayback, ATruncatedFilePlaysWhatItHolds) {
  const std::string whole = clip({});
  Bytes bytes = read_whole_file(whole, test::kTestFileSizeLimit).value();
  bytes.resize(bytes.size() * 6 / 10);
  const std::string path = dir.write("CUT.AVI", bytes);
  play(path);
  EXPECT_TRUE(summary.played);
  EXPECT_FALSE(summary.aborted);
  EXPECT_GT(summary.frames_taken, 5u);
  EXPECT_LT(summary.frames_taken, 30u);
  EXPECT_LT(consumer.received.size(), 44100u);
}

// The little-endian u32 at `at`.
void patch_u32(Bytes& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::size_t find_tag(const Bytes& bytes, std::string_view tag, std::size_t from = 0) {
  const auto at = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), tag.begin(), tag.end());
  return static_cast<std::size_t>(at - bytes.begin());
}

TEST_F(VideoPlayback, AFileWhoseFrameRateIsZeroStillPlaysEveryPicture) {
  Bytes bytes = read_whole_file(clip({}), test::kTestFileSizeLimit).value();
  // The main header's microseconds per frame and the video stream header's rate.
  const std::size_t main_header = find_tag(bytes, "avih");
  const std::size_t stream_header = find_tag(bytes, "strh");  // the first stream's: the video
  ASSERT_LT(stream_header + 36, bytes.size());
  ASSERT_EQ(std::string(bytes.begin() + static_cast<std::ptrdiff_t>(stream_header) + 8,
                        bytes.begin() + static_cast<std::ptrdiff_t>(stream_header) + 12),
            "vids");
  patch_u32(bytes, main_header + 8, 0);
  patch_u32(bytes, stream_header + 32, 0);
  play(dir.write("ZERO.AVI", bytes));
  EXPECT_TRUE(summary.played);
  EXPECT_FALSE(summary.aborted);
  EXPECT_EQ(summary.frames_taken, 30u);
  EXPECT_GE(summary.pictures_shown, 1u);
  EXPECT_EQ(consumer.received.size(), 44100u);
}

TEST_F(VideoPlayback, PicturesThatTheDecoderHoldsBackAreTakenAtTheEndOfTheFile) {
  // B-frames: the decoder gives each picture back one packet late.
  play(clip({.video_codec = "mpeg4", .video_options = "-bf 2 -g 30"}));
  EXPECT_TRUE(summary.played);
  EXPECT_EQ(summary.frames_taken, 30u);
  EXPECT_GE(summary.pictures_shown, 29u);
}

// Two motion-JPEG halves copied into one file: half a second of red 32 x 24 pictures, then the
// second half; "" when ffmpeg failed.
std::string clip_changing_midway(const test::TempDir& dir, const std::string& second_size,
                                 const std::string& second_colour) {
  const std::string small = dir / "SMALL.AVI";
  const std::string large = dir / "LARGE.AVI";
  const std::string list = dir.write("list.txt", "file '" + small + "'\nfile '" + large + "'\n");
  const std::string path = dir / "BOTH.AVI";
  const bool made =
      test::write_avi_clip(small, {.seconds = 0.5, .video_codec = "mjpeg", .colour = "red"}) &&
      test::write_avi_clip(large, {.seconds = 0.5, .size = second_size, .video_codec = "mjpeg", .colour = second_colour}) &&
      test::run_command("ffmpeg -nostdin -v error -y -f concat -safe 0 -i " + test::shell_quote(list) + " -c copy " +
                        test::shell_quote(path))
              .status == 0;
  return made ? path : "";
}

TEST_F(VideoPlayback, PicturesKeepTheSizeOfTheStartWhenTheStreamChangesIt) {
  // The second half decodes at twice the size.
  const std::string path = clip_changing_midway(dir, "64x48", "green");
  ASSERT_FALSE(path.empty());
  play(path);
  EXPECT_EQ(summary.frames_taken, 16u);
  EXPECT_TRUE(every_picture_sized({32, 24}));
  const auto top = drawer.pixel(16, 2);  // the last picture: the green half, scaled down
  EXPECT_GT(top[1], 100);
  EXPECT_LT(top[0], 60);
}

// Neither the scaler nor the decoder takes pictures past a cut-scene's: the input ends there.
TEST_F(VideoPlayback, PicturesPastACutscenesMidwayEndTheInput) {
  for (const char* size : {"4104x8", "1936x1200"}) {
    SCOPED_TRACE(size);
    const std::string path = clip_changing_midway(dir, size, "green");
    ASSERT_FALSE(path.empty());
    const std::vector<std::string> lines = play(path);
    EXPECT_EQ(summary.frames_taken, 8u);
    EXPECT_TRUE(every_picture_sized({32, 24}));
    EXPECT_THAT(lines, Contains(testing::StartsWith("Failed")));
    EXPECT_THAT(lines, Not(Contains("End of stream reached.")));
  }
}

}  // namespace
}  // namespace vb
