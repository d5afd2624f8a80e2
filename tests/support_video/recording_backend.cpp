/*
 * Test doubles for the six video interfaces: each call appends one text line to a shared
 * RecordingState and takes its answer from that same state. Every recording class derives from its
 * interface and from Recorder, which holds the shared pointer, so all six write into one ordered
 * call list. make_recording_backend builds all six over one state, and the test reads `calls`
 * afterwards. Picture loading fills a cache that later size queries consult, while the world
 * renderer and video frame drawer keep copies of what they were last handed. Destructors record
 * too, so the teardown order of a backend shows at the end of the list.
 */
#include "support_video/recording_backend.h"

#include <charconv>
#include <utility>

namespace vb::test {
namespace {

// Appends each part followed by a space, then drops the final space: line("a", "b", "c") builds "a
// b c " and returns "a b c". Each part must be something std::string's += accepts, so numbers go
// through number() first.
template <class... Parts>
std::string line(Parts&&... parts) {
  std::string text;
  ((text += parts, text += ' '), ...);
  text.pop_back();
  return text;
}

// Signed and 32-bit unsigned arguments widen into int64 without change, so colours, coordinates
// and sizes print as plain decimals.
std::string number(std::int64_t value) { return std::to_string(value); }

std::string name_text(const ShortFileName& name) { return std::string(name.text()); }

// Channels in index order: {255, 0, 0, 255} becomes "255 0 0 255".
std::string colour_text(const RgbaColour& colour) {
  return line(number(colour[0]), number(colour[1]), number(colour[2]), number(colour[3]));
}

// record() and state() are const but change the shared state through the pointer, which lets const
// overrides such as get_size and get_picture_size record their calls.
class Recorder {
 public:
  explicit Recorder(std::shared_ptr<RecordingState> state) : state_(std::move(state)) {}

 protected:
  void record(std::string call) const { state_->calls.push_back(std::move(call)); }
  RecordingState& state() const { return *state_; }

 private:
  std::shared_ptr<RecordingState> state_;
};

class RecordingWindow final : public SystemWindow, Recorder {
 public:
  using Recorder::Recorder;
  ~RecordingWindow() override { record("window.destroy"); }
  void present() override { record("window.present"); }
  // Returns a copy of the configured screenshot, so a test can set it before the call.
  RgbaImage take_screenshot() override {
    record("window.take_screenshot");
    return state().screenshot;
  }
  PixelSize get_size() const override {
    record("window.get_size");
    return state().window_size;
  }
  void clear(const RgbaColour& colour) override { record(line("window.clear", colour_text(colour))); }
};

class RecordingPictureDrawer final : public PictureDrawer, Recorder {
 public:
  using Recorder::Recorder;
  ~RecordingPictureDrawer() override { record("pictures.destroy"); }
  // Answers only from picture_cache, so a name that load_picture has never tried reads as nullopt,
  // the same as one that failed to load.
  std::optional<PixelSize> get_picture_size(const ShortFileName& name) const override {
    record(line("pictures.get_picture_size", name_text(name)));
    const auto entry = state().picture_cache.find(name_text(name));
    if (entry == state().picture_cache.end()) return std::nullopt;
    return entry->second;
  }
  // A colour key adds "key r g b" to the line. The first load of a name fixes its cache entry,
  // either the size from readable_pictures or nullopt when it is not listed there; later loads of
  // the same name are recorded but do not change the entry, even if readable_pictures has changed
  // since.
  void load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) override {
    std::string call = line("pictures.load_picture", name_text(name));
    if (color_key) call = line(call, "key", number((*color_key)[0]), number((*color_key)[1]), number((*color_key)[2]));
    record(std::move(call));
    if (state().picture_cache.contains(name_text(name))) return;
    const auto readable = state().readable_pictures.find(name_text(name));
    state().picture_cache[name_text(name)] =
        readable == state().readable_pictures.end() ? std::nullopt : std::optional<PixelSize>(readable->second);
  }
  // The image is recorded only by its size, e.g. "pictures.draw_image 32x16 10 20 1", and not by
  // its pixels.
  void draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) override {
    record(line("pictures.draw_image", number(image.width) + "x" + number(image.height), number(x), number(y),
                recorded_number(scale)));
  }
  void draw_picture(const ShortFileName& name, std::int32_t x, std::int32_t y, float scale) override {
    record(line("pictures.draw_picture", name_text(name), number(x), number(y), recorded_number(scale)));
  }
  void draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint8_t alpha,
                          float scale) override {
    record(line("pictures.draw_picture_alpha", name_text(name), number(x), number(y), number(alpha),
                recorded_number(scale)));
  }
  void draw_picture_region(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                           std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height) override {
    record(line("pictures.draw_picture_region", name_text(name), number(x), number(y), number(source_x),
                number(source_y), recorded_number(scale), number(width), number(height)));
  }
  void draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                                 std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height,
                                 std::uint8_t alpha) override {
    record(line("pictures.draw_picture_region_alpha", name_text(name), number(x), number(y), number(source_x),
                number(source_y), recorded_number(scale), number(width), number(height), number(alpha)));
  }
};

class RecordingHudIconDrawer final : public HudIconDrawer, Recorder {
 public:
  // Takes the HUD data explicitly, because the HudIconDrawer base is built from it and cannot
  // inherit Recorder's constructor as the other recorders do.
  RecordingHudIconDrawer(std::shared_ptr<RecordingState> state, const HudIconDrawerData& data)
      : HudIconDrawer(data), Recorder(std::move(state)) {}
  ~RecordingHudIconDrawer() override { record("hud_icons.destroy"); }
  void queue_icon(std::int32_t x, std::int32_t y, std::uint32_t icon) override {
    record(line("hud_icons.queue_icon", number(x), number(y), number(icon)));
  }
  void queue_digit(std::int32_t x, std::int32_t y, std::uint32_t digit, bool flag) override {
    record(line("hud_icons.queue_digit", number(x), number(y), number(digit), number(flag ? 1 : 0)));
  }
  void flush() override { record("hud_icons.flush"); }
};

class RecordingTextPrinter final : public TextPrinter, Recorder {
 public:
  using Recorder::Recorder;
  ~RecordingTextPrinter() override { record("text_printer.destroy"); }
  void queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style) override {
    record(line("text_printer.queue_text", number(x), number(y), "\"" + std::string(text) + "\"", number(style.scale),
                colour_text(style.foreground_color), colour_text(style.background_color),
                number(style.fixed_width)));
  }
  void flush() override { record("text_printer.flush"); }
};

class RecordingWorldRenderer final : public WorldRenderer, Recorder {
 public:
  using Recorder::Recorder;
  ~RecordingWorldRenderer() override { record("world_renderer.destroy"); }
  // A null map is recorded as "none". The pointer is kept and the models are copied, so a test can
  // inspect them after the caller's span is gone.
  void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) override {
    record(line("world_renderer.load_map", "map", map != nullptr ? number(map->map_number) : std::string("none"),
                "models", number(static_cast<std::uint32_t>(level_models.size()))));
    state().loaded_map = std::move(map);
    state().loaded_models.assign(level_models.begin(), level_models.end());
  }
  // Keeps a copy of the frame in last_frame and returns the same configured statistics on every
  // call.
  FrameStatistics draw(const FrameDescription& frame) override {
    record(line("world_renderer.draw", "map", number(frame.map_number)));
    state().last_frame = frame;
    return state().statistics;
  }
};

class RecordingVideoFrameDrawer final : public VideoFrameDrawer, Recorder {
 public:
  using Recorder::Recorder;
  ~RecordingVideoFrameDrawer() override { record("video_frames.destroy"); }
  void draw() override { record("video_frames.draw"); }
  // Records the size and the byte count rather than the bytes, then copies the pixels into the
  // state.
  void set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) override {
    record(line("video_frames.set_frame", number(size.width) + "x" + number(size.height), number(
                static_cast<std::int64_t>(pixels.size()))));
    state().video_frame_size = size;
    state().video_frame_pixels.assign(pixels.begin(), pixels.end());
  }
};

}  // namespace

// Keeps the recorded order. An empty prefix returns every call, and "pictures." picks out all
// picture drawer calls, destroy included.
std::vector<std::string> RecordingState::calls_starting_with(std::string_view prefix) const {
  std::vector<std::string> found;
  for (const std::string& call : calls) {
    if (call.starts_with(prefix)) found.push_back(call);
  }
  return found;
}

std::shared_ptr<SystemWindow> make_recording_window(std::shared_ptr<RecordingState> state) {
  return std::make_shared<RecordingWindow>(std::move(state));
}
std::unique_ptr<PictureDrawer> make_recording_picture_drawer(std::shared_ptr<RecordingState> state) {
  return std::make_unique<RecordingPictureDrawer>(std::move(state));
}
std::unique_ptr<HudIconDrawer> make_recording_hud_icon_drawer(std::shared_ptr<RecordingState> state) {
  // The HUD data is taken from window_size when the drawer is made; changing window_size later
  // does not reach this drawer.
  const PixelSize size = state->window_size;
  HudIconDrawerData data{size.width, size.height, hud_scale_for_width(size.width), state->settings};
  return std::make_unique<RecordingHudIconDrawer>(std::move(state), data);
}
std::unique_ptr<TextPrinter> make_recording_text_printer(std::shared_ptr<RecordingState> state) {
  return std::make_unique<RecordingTextPrinter>(std::move(state));
}
std::unique_ptr<WorldRenderer> make_recording_world_renderer(std::shared_ptr<RecordingState> state) {
  return std::make_unique<RecordingWorldRenderer>(std::move(state));
}
std::unique_ptr<VideoFrameDrawer> make_recording_video_frame_drawer(std::shared_ptr<RecordingState> state) {
  return std::make_unique<RecordingVideoFrameDrawer>(std::move(state));
}

// The same state goes to all six makers, so every call lands in one list; the window is
// shared-owned and the others uniquely owned, as the factories return them.
VideoBackend make_recording_backend(std::shared_ptr<RecordingState> state) {
  VideoBackend backend;
  backend.window = make_recording_window(state);
  backend.pictures = make_recording_picture_drawer(state);
  backend.hud_icons = make_recording_hud_icon_drawer(state);
  backend.text_printer = make_recording_text_printer(state);
  backend.world_renderer = make_recording_world_renderer(state);
  backend.video_frames = make_recording_video_frame_drawer(state);
  backend.valid = true;
  return backend;
}

std::string recorded_number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

}  // namespace vb::test
