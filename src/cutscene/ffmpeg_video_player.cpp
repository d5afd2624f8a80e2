#include "cutscene/ffmpeg_video_player.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "common/file_io.h"
#include "cutscene/cutscene_frame_rate.h"
#include "data/console_log.h"
#include "data/game_filesystem.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mem.h>
#include <libswscale/swscale.h>
}

namespace vb {
namespace {

constexpr std::size_t kQueueCapacity = 10;
constexpr int kMemoryReadBlock = 4096;

std::string ffmpeg_error_text(int error) {
  std::array<char, 256> text{};
  av_strerror(error, text.data(), text.size());
  return std::string(text.data(), strnlen(text.data(), text.size()));
}

[[noreturn]] void report_unexpected_audio_channels() {
  std::fputs("assertion failed: Unexpected number of audio channels!\n", stderr);
  std::abort();
}

struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScalerFree {
  void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
};
using CodecContextPtr = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePtr = std::unique_ptr<AVFrame, FrameFree>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFree>;
using ScalerPtr = std::unique_ptr<SwsContext, ScalerFree>;

// A whole file in memory behind FFmpeg's custom input callbacks.
struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t position = 0;
};

int read_memory(void* opaque, std::uint8_t* buffer, int size) {
  MemoryReader& reader = *static_cast<MemoryReader*>(opaque);
  if (size <= 0) return AVERROR(EINVAL);
  const std::size_t left = reader.bytes.size() - reader.position;
  if (left == 0) return AVERROR_EOF;
  const std::size_t count = std::min(left, static_cast<std::size_t>(size));
  std::memcpy(buffer, reader.bytes.data() + reader.position, count);
  reader.position += count;
  return static_cast<int>(count);
}

std::int64_t seek_memory(void* opaque, std::int64_t offset, int whence) {
  MemoryReader& reader = *static_cast<MemoryReader*>(opaque);
  const auto size = static_cast<std::int64_t>(reader.bytes.size());
  if ((whence & AVSEEK_SIZE) != 0) return size;
  std::int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      base = 0;
      break;
    case SEEK_CUR:
      base = static_cast<std::int64_t>(reader.position);
      break;
    case SEEK_END:
      base = size;
      break;
    default:
      return AVERROR(EINVAL);
  }
  if (offset < -base || offset > size - base) return AVERROR(EINVAL);
  reader.position = static_cast<std::size_t>(base + offset);
  return base + offset;
}

// The error that refuses a path (plain or behind "file:") unopened, or 0: a file that is not a
// regular one (the file protocol's open of a named pipe waits for a writer), or one larger than
// a game file may be (the demuxer may scan a long tail of garbage for its next chunk). A missing
// file is left to FFmpeg's message.
int file_refusal(std::string_view url) {
  if (url.starts_with("file:")) url.remove_prefix(5);
  struct stat status {};
  if (stat(std::string(url).c_str(), &status) != 0) return 0;
  if (!S_ISREG(status.st_mode)) return AVERROR(EINVAL);
  if (!check_size_to_read(static_cast<std::uint64_t>(status.st_size), kMaxStreamedGameFileSize)) return AVERROR(EFBIG);
  return 0;
}

// The demuxer with, for a memory source, its input callbacks; closed before they are freed.
class FfmpegInput {
 public:
  FfmpegInput() = default;
  FfmpegInput(const FfmpegInput&) = delete;
  FfmpegInput& operator=(const FfmpegInput&) = delete;
  ~FfmpegInput() {
    avformat_close_input(&format_);
    if (io_ != nullptr) {
      av_freep(&io_->buffer);
      avio_context_free(&io_);
    }
  }

  // avformat_open_input's result. Only the AVI demuxer reads the input, and it names no further
  // inputs; any that FFmpeg opened would be held to the file protocol too. Every read of a file
  // asks `interrupt` first.
  int open(const VideoSource& source, VideoReadInterrupt interrupt) {
    const char* url = source.path.c_str();
    av_max_alloc(kMaxCutsceneAllocation);
    format_ = avformat_alloc_context();
    if (format_ == nullptr) return AVERROR(ENOMEM);
    if (source.in_memory) {
      reader_.bytes = source.bytes;
      auto* buffer = static_cast<std::uint8_t*>(av_malloc(kMemoryReadBlock));
      if (buffer != nullptr) {
        io_ = avio_alloc_context(buffer, kMemoryReadBlock, 0, &reader_, read_memory, nullptr, seek_memory);
        if (io_ == nullptr) av_free(buffer);
      }
      if (io_ == nullptr) return AVERROR(ENOMEM);
      format_->pb = io_;
      format_->flags |= AVFMT_FLAG_CUSTOM_IO;
      url = "";
    } else if (const int refusal = file_refusal(source.path); refusal < 0) {
      return refusal;
    } else if (interrupt) {
      interrupt_ = std::move(interrupt);
      format_->interrupt_callback = {.callback = ask_interrupt, .opaque = this};
    }
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    av_dict_set(&options, "format_whitelist", "avi", 0);
    const int result = avformat_open_input(&format_, url, av_find_input_format("avi"), &options);
    av_dict_free(&options);
    return result;
  }

  AVFormatContext* format() const { return format_; }
  // Whether a read was ended by the interrupt; from then on every read is.
  bool interrupted() const { return interrupted_; }

 private:
  static int ask_interrupt(void* opaque) {
    FfmpegInput& input = *static_cast<FfmpegInput*>(opaque);
    if (!input.interrupted_) input.interrupted_ = input.interrupt_();
    return input.interrupted_ ? 1 : 0;
  }

  AVFormatContext* format_ = nullptr;
  AVIOContext* io_ = nullptr;
  MemoryReader reader_;
  VideoReadInterrupt interrupt_;
  bool interrupted_ = false;
};

// What a scaler converts from; it always converts to the playback's size in RGBA.
struct ScalerSource {
  int width = 0;
  int height = 0;
  int format = AV_PIX_FMT_NONE;

  friend bool operator==(const ScalerSource&, const ScalerSource&) = default;
};

// Kept while the decoded pictures keep their size and format. (FFmpeg's own cache compares a
// context's adjusted format and flags, and rebuilds for every picture of some formats.)
// Sizes and formats that the scaler would assert on (it aborts rather than failing), and
// pictures past a cut-scene's, are refused here: a damaged file can claim any of them.
SwsContext* make_scaler(const ScalerSource& source, PixelSize size) {
  const auto usable = [](std::int64_t width, std::int64_t height) {
    return width >= 1 && width <= kMaxCutsceneSide && height >= 1 && height <= kMaxCutsceneSide &&
           width * height <= kMaxCutscenePixels;
  };
  if (!usable(source.width, source.height) || !usable(size.width, size.height) || source.format < 0 ||
      sws_isSupportedInput(static_cast<AVPixelFormat>(source.format)) == 0) {
    return nullptr;
  }
  return sws_getContext(source.width, source.height, static_cast<AVPixelFormat>(source.format),
                        static_cast<int>(size.width), static_cast<int>(size.height), AV_PIX_FMT_RGBA, 0, nullptr,
                        nullptr, nullptr);
}

// One decoder with its reused frame and the texts of its failures.
struct DecoderSide {
  CodecContextPtr context{};
  FramePtr frame{};
  const char* send_failure = "";
  const char* receive_failure = "";
};

class FfmpegVideoPlayer final : public VideoPlayer {
 public:
  static std::unique_ptr<VideoPlayer> open(const VideoSource& source, std::shared_ptr<ConsoleLog> log,
                                           AudioSampleRingRef ring, const VideoPlayerLimits& limits,
                                           VideoReadInterrupt interrupt);

  bool is_finished() const override { return queue_.empty() && (consumer_gone() || audio_ran_out()); }

  std::optional<VideoPicture> decode_step() override {
    if (consumer_gone() || audio_ran_out()) return take_oldest();
    if (!end_of_input_) decode_ahead();
    return take_due();
  }

  PixelSize frame_size() const override { return size_; }
  std::uint32_t sample_rate() const override { return sample_rate_; }
  std::uint32_t frames_taken() const override { return frames_taken_; }

 private:
  explicit FfmpegVideoPlayer(std::shared_ptr<ConsoleLog> log) : log_(std::move(log)) {}

  void log(std::string text) const { console_log_line(*log_, std::move(text)); }
  void log_failure(const char* message, int error) const { log(message + ffmpeg_error_text(error)); }

  bool consumer_gone() const { return ring_.references() == 1; }
  bool audio_ran_out() const { return end_of_input_ && audio_ring_fill(*ring_) == 0; }

  std::optional<VideoPicture> take_oldest() {
    if (queue_.empty()) return std::nullopt;
    VideoPicture picture = std::move(queue_.front());
    queue_.pop_front();
    ++frames_taken_;
    return picture;
  }

  // Picture k is due once the audio has played k / rate seconds; late ones are skipped, but the
  // last one queued is kept for display.
  std::optional<VideoPicture> take_due() {
    const std::uint64_t due = cutscene_frame_due(audio_ring_frames_consumed(*ring_), rate_, sample_rate_);
    while (frames_taken_ < due && queue_.size() >= 2) {
      queue_.pop_front();
      ++frames_taken_;
    }
    if (frames_taken_ <= due) return take_oldest();
    return std::nullopt;
  }

  // Reads on while at most 0.1 s of audio waits in the ring or no picture is queued.
  void decode_ahead() {
    const std::uint32_t limit = sample_rate_ / 10;
    while (!end_of_input_) {
      if (consumer_gone()) return;
      if (audio_ring_fill(*ring_) > limit && !queue_.empty()) return;
      const int read = av_read_frame(input_->format(), packet_.get());
      if (read < 0 && input_->interrupted()) {
        // The playback is being abandoned: nothing is left worth saying or decoding.
        end_of_input_ = true;
        return;
      }
      if (read < 0) {
        if (read == AVERROR_EOF) {
          log("End of stream reached.");
        } else {
          log_failure("Failed to read a packet! Error: ", read);
        }
        end_of_input_ = true;
        drain(video_);
        drain(audio_);
        return;
      }
      if (packet_->stream_index == video_stream_) {
        decode_packet(video_);
      } else if (packet_->stream_index == audio_stream_) {
        decode_packet(audio_);
      } else {
        av_packet_unref(packet_.get());
      }
    }
  }

  // One packet in, at most one frame out.
  void decode_packet(DecoderSide& side) {
    const int sent = avcodec_send_packet(side.context.get(), packet_.get());
    av_packet_unref(packet_.get());
    if (sent < 0) {
      log_failure(side.send_failure, sent);
      end_of_input_ = true;
      return;
    }
    const int received = avcodec_receive_frame(side.context.get(), side.frame.get());
    if (received == AVERROR(EAGAIN)) return;
    if (received < 0) {
      log_failure(side.receive_failure, received);
      end_of_input_ = true;
      return;
    }
    take_frame(side);
  }

  // After the last packet: the frames a decoder still holds back.
  void drain(DecoderSide& side) {
    if (avcodec_send_packet(side.context.get(), nullptr) < 0) return;
    for (;;) {
      const int received = avcodec_receive_frame(side.context.get(), side.frame.get());
      if (received == AVERROR_EOF || received == AVERROR(EAGAIN)) return;
      if (received < 0) {
        log_failure(side.receive_failure, received);
        return;
      }
      if (!take_frame(side)) return;
    }
  }

  bool take_frame(DecoderSide& side) {
    if (&side == &audio_) {
      write_audio(*audio_.frame);
      av_frame_unref(audio_.frame.get());
      return true;
    }
    return queue_picture();
  }

  // Every picture becomes one of the set-up size, whatever size the decoder gives it now, so
  // the buffers never depend on a size that a stream changes midway.
  bool queue_picture() {
    AVFrame& frame = *video_.frame;
    const ScalerSource source{frame.width, frame.height, frame.format};
    if (source != scaler_source_) {
      scaler_.reset(make_scaler(source, size_));
      scaler_source_ = source;
    }
    VideoPicture picture;
    int scaled = -1;
    if (scaler_ != nullptr) {
      picture.resize(std::size_t{size_.width} * size_.height * 4);
      std::array<std::uint8_t*, 4> planes{picture.data(), nullptr, nullptr, nullptr};
      std::array<int, 4> strides{static_cast<int>(size_.width) * 4, 0, 0, 0};
      scaled = sws_scale(scaler_.get(), frame.data, frame.linesize, 0, frame.height, planes.data(), strides.data());
    }
    av_frame_unref(&frame);
    if (scaled < 0) {
      log("Failed to get video scale context!");
      end_of_input_ = true;
      return false;
    }
    if (queue_.size() == kQueueCapacity) {
      log("Video frames queue is full, dropping a frame.");
      ++frames_taken_;
      queue_.pop_front();
    }
    queue_.push_back(std::move(picture));
    return true;
  }

  // Interleaved 16-bit samples into the ring as stereo frames; mono plays on both sides.
  void write_audio(const AVFrame& frame) {
    const int channels = frame.ch_layout.nb_channels;
    if (channels != 1 && channels != 2) report_unexpected_audio_channels();
    if (frame.nb_samples <= 0 || frame.data[0] == nullptr || frame.linesize[0] <= 0) return;
    const std::size_t bytes_per_sample = 2 * static_cast<std::size_t>(channels);
    const std::size_t count = std::min(static_cast<std::size_t>(frame.nb_samples),
                                       static_cast<std::size_t>(frame.linesize[0]) / bytes_per_sample);
    audio_buffer_.resize(count);
    const std::uint8_t* samples = frame.data[0];
    if (channels == 2) {
      std::memcpy(audio_buffer_.data(), samples, count * sizeof(StereoFrame));
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        std::int16_t value = 0;
        std::memcpy(&value, samples + 2 * i, sizeof(value));
        audio_buffer_[i] = {value, value};
      }
    }
    audio_ring_write(*ring_, audio_buffer_);
  }

  // Members in the order of creation, released in reverse: the scaler, the packet, the audio
  // decoder and frame, the video decoder and frame, the input; then the ring and the log.
  std::shared_ptr<ConsoleLog> log_;
  AudioSampleRingRef ring_;
  std::unique_ptr<FfmpegInput> input_ = std::make_unique<FfmpegInput>();
  int video_stream_ = -1;
  int audio_stream_ = -1;
  DecoderSide video_{.send_failure = "Failed to send a video packet! Error: ",
                     .receive_failure = "Failed to receive a video frame! Error: "};
  DecoderSide audio_{.send_failure = "Failed to send an audio packet! Error: ",
                     .receive_failure = "Failed to receive an audio frame! Error: "};
  PacketPtr packet_;
  ScalerPtr scaler_;
  ScalerSource scaler_source_;

  PixelSize size_;
  std::uint32_t sample_rate_ = 0;
  FrameRate rate_ = kFallbackCutsceneFrameRate;
  bool end_of_input_ = false;  // never cleared
  std::uint32_t frames_taken_ = 0;
  std::vector<StereoFrame> audio_buffer_;
  std::deque<VideoPicture> queue_;  // oldest first, at most kQueueCapacity
};

// avformat_find_stream_info, with the decoders that it opens to probe held to the picture limit.
int find_stream_info(AVFormatContext& format, std::int64_t max_pixels) {
  std::vector<AVDictionary*> options(format.nb_streams, nullptr);
  if (max_pixels > 0) {
    for (AVDictionary*& stream_options : options) av_dict_set_int(&stream_options, "max_pixels", max_pixels, 0);
  }
  const int result = avformat_find_stream_info(&format, options.empty() ? nullptr : options.data());
  for (AVDictionary*& stream_options : options) av_dict_free(&stream_options);
  return result;
}

std::string number_message(const char* prefix, std::int64_t value) {
  return prefix + std::to_string(value) + ".";
}

FrameRate frame_rate_of(AVRational rational) { return {rational.num, rational.den}; }

// Finds, allocates, fills and opens one decoder; false after the logged failure.
struct DecoderTexts {
  const char* not_found;
  const char* found;
  const char* no_context;
  const char* parameters_failed;
  const char* open_failed;
};

bool open_decoder(ConsoleLog& log, const AVStream& stream, const DecoderTexts& texts,
                  const VideoPlayerLimits& limits, DecoderSide& side) {
  const AVCodec* decoder = avcodec_find_decoder(stream.codecpar->codec_id);
  if (decoder == nullptr) {
    console_log_line(log, texts.not_found);
    return false;
  }
  console_log_line(log, number_message(texts.found, decoder->id));
  side.context.reset(avcodec_alloc_context3(decoder));
  if (side.context == nullptr) {
    console_log_line(log, texts.no_context);
    return false;
  }
  if (const int result = avcodec_parameters_to_context(side.context.get(), stream.codecpar); result < 0) {
    console_log_line(log, texts.parameters_failed + ffmpeg_error_text(result));
    return false;
  }
  if (limits.max_pixels > 0) side.context->max_pixels = limits.max_pixels;
  if (const int result = avcodec_open2(side.context.get(), decoder, nullptr); result < 0) {
    console_log_line(log, texts.open_failed + ffmpeg_error_text(result));
    return false;
  }
  return true;
}

constexpr DecoderTexts kVideoDecoderTexts{
    "Failed to find video decoder!", "Found a video decoder. Codec id is ", "Failed to alloc video decoder context!",
    "avcodec_parameters_to_context for video stream failed! Error: ", "Failed to open video decoder! Error: "};
constexpr DecoderTexts kAudioDecoderTexts{
    "Failed to find audio decoder!", "Found an audio decoder. Codec id is ", "Failed to alloc audio decoder context!",
    "avcodec_parameters_to_context for audio stream failed! Error: ", "Failed to open audio decoder! Error: "};

// The audio the ring can take; else the message that refuses it.
const char* audio_refusal(const AVCodecContext& audio) {
  if (audio.sample_rate <= 0) return "Invalid audio sample rate!";
  if (audio.codec_id != AV_CODEC_ID_PCM_S16LE) return "Unsupported audio codec! Only 16-bit LE PCM is supported.";
  if (audio.sample_fmt != AV_SAMPLE_FMT_S16) return "Unsupported audio sample format! Only S16 is supported.";
  if (audio.ch_layout.nb_channels != 1 && audio.ch_layout.nb_channels != 2) {
    return "Unsupported audio channel layout. Expected mono or stereo!";
  }
  static_assert(kMaxCutsceneSampleRate == 192000, "the refusal names the bound");
  if (audio.sample_rate > kMaxCutsceneSampleRate) {
    return "Unsupported audio sample rate! At most 192000 Hz is supported.";
  }
  return nullptr;
}

std::unique_ptr<VideoPlayer> FfmpegVideoPlayer::open(const VideoSource& source, std::shared_ptr<ConsoleLog> log_ref,
                                                     AudioSampleRingRef ring, const VideoPlayerLimits& limits,
                                                     VideoReadInterrupt interrupt) {
  ConsoleLog& log = *log_ref;
  std::unique_ptr<FfmpegVideoPlayer> player(new FfmpegVideoPlayer(std::move(log_ref)));
  player->ring_ = std::move(ring);
  FfmpegInput& input = *player->input_;

  // An interrupted read ends the set-up: the playback is being abandoned.
  if (const int result = input.open(source, std::move(interrupt)); result < 0) {
    if (!input.interrupted()) console_log_line(log, "Failed to open a video! Error: " + ffmpeg_error_text(result));
    return nullptr;
  }
  console_log_line(log, "Opened video input");
  AVFormatContext& format = *input.format();
  const int found = find_stream_info(format, limits.max_pixels);
  if (input.interrupted()) return nullptr;
  if (found < 0) {
    console_log_line(log, "Failed to found stream info! Error: " + ffmpeg_error_text(found));
    return nullptr;
  }
  console_log_line(log, "Found stream info. Has " + std::to_string(format.nb_streams) + " streams.");

  // The last stream of each kind wins.
  for (unsigned i = 0; i < format.nb_streams; ++i) {
    const AVMediaType type = format.streams[i]->codecpar->codec_type;
    if (type == AVMEDIA_TYPE_VIDEO) player->video_stream_ = static_cast<int>(i);
    if (type == AVMEDIA_TYPE_AUDIO) player->audio_stream_ = static_cast<int>(i);
  }
  if (player->video_stream_ < 0) {
    console_log_line(log, "Failed to get video stream!");
    return nullptr;
  }
  if (player->audio_stream_ < 0) {
    console_log_line(log, "Failed to get audio stream!");
    return nullptr;
  }
  console_log_line(log, number_message("Video stream index is ", player->video_stream_));
  console_log_line(log, number_message("Audio stream index is ", player->audio_stream_));
  const AVStream& video = *format.streams[player->video_stream_];
  const AVStream& audio = *format.streams[player->audio_stream_];

  console_log_line(log, number_message("Num video frames is ", video.nb_frames));
  if (!open_decoder(log, video, kVideoDecoderTexts, limits, player->video_)) return nullptr;
  console_log_line(log, number_message("Num audio frames is ", audio.nb_frames));
  if (!open_decoder(log, audio, kAudioDecoderTexts, limits, player->audio_)) return nullptr;

  player->packet_.reset(av_packet_alloc());
  if (player->packet_ == nullptr) {
    console_log_line(log, "Failed to alloc packet!");
    return nullptr;
  }
  player->video_.frame.reset(av_frame_alloc());
  if (player->video_.frame == nullptr) {
    console_log_line(log, "Failed to alloc video frame!");
    return nullptr;
  }
  player->audio_.frame.reset(av_frame_alloc());
  if (player->audio_.frame == nullptr) {
    console_log_line(log, "Failed to alloc audio frame!");
    return nullptr;
  }

  const AVCodecContext& video_decoder = *player->video_.context;
  const PixelSize size{static_cast<std::uint32_t>(std::max(video_decoder.width, 0)),
                       static_cast<std::uint32_t>(std::max(video_decoder.height, 0))};
  player->scaler_source_ = {video_decoder.width, video_decoder.height, video_decoder.pix_fmt};
  player->scaler_.reset(make_scaler(player->scaler_source_, size));
  if (player->scaler_ == nullptr) {
    console_log_line(log, "Failed to get video scale context!");
    return nullptr;
  }
  if (const char* refusal = audio_refusal(*player->audio_.context)) {
    console_log_line(log, refusal);
    return nullptr;
  }

  player->size_ = size;
  player->sample_rate_ = static_cast<std::uint32_t>(player->audio_.context->sample_rate);
  player->rate_ = cutscene_frame_rate(frame_rate_of(video.r_frame_rate), frame_rate_of(video.avg_frame_rate),
                                      frame_rate_of(video.time_base));
  return player;
}

}  // namespace

std::unique_ptr<VideoPlayer> open_ffmpeg_video_player(const VideoSource& source, std::shared_ptr<ConsoleLog> log,
                                                      AudioSampleRingRef ring, const VideoPlayerLimits& limits,
                                                      VideoReadInterrupt interrupt) {
  return FfmpegVideoPlayer::open(source, std::move(log), std::move(ring), limits, std::move(interrupt));
}

}  // namespace vb
