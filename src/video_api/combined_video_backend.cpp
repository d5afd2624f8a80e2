/*
 * Joins two video back ends into one by wrapping each of the six members of a VideoBackend in a
 * pair class that forwards every call to both halves. The pair classes share the Halves base:
 * first() runs the activation and then hands out the first half, second() hands out the second
 * half directly, and both() calls first and then second. Most calls go to both halves, while a few
 * take the first half's answer alone. combine_video_backends moves the members of two valid
 * records into these pairs. create_combined_video_backend builds the two records in order and
 * falls back when either one fails.
 */
#include "video_api/combined_video_backend.h"

#include <utility>

namespace vb {
namespace {

// The two halves of a pair, OpenGL first. Every call reaches the first half through first(),
// which activates it; `both` runs a call on each in that order. The first half is destroyed
// first, after an activation; the activation itself outlives it.
template <class Interface, class Holder = std::unique_ptr<Interface>>
class Halves {
 protected:
  Halves(HalfActivation activate_first, Holder first, Holder second)
      : activate_first_(std::move(activate_first)), first_(std::move(first)), second_(std::move(second)) {}
  ~Halves() {
    activate();
    // Only the first half is reset here. second_ is released afterwards by the implicit member
    // destruction, without another call to the activation.
    first_.reset();
  }
  Halves(const Halves&) = delete;
  Halves& operator=(const Halves&) = delete;

  // Const, yet it hands out a mutable half, because the holder's dereference does not carry const
  // through. This lets const overrides such as get_size and get_picture_size reach the first half.
  Interface& first() const {
    activate();
    return *first_;
  }

  // No activation is run here, so a call on the second half finds whatever state the previous call
  // left.
  Interface& second() const { return *second_; }

  template <class Call>
  void both(const Call& call) {
    // Going through first() re-runs the activation on every forwarded call. Because of this, a
    // call that follows one on the second half still gets the first half readied again.
    call(first());
    call(second());
  }

 private:
  void activate() const {
    // An empty activation is skipped, so halves that need no setup pay nothing.
    if (activate_first_) activate_first_();
  }

  HalfActivation activate_first_;
  Holder first_;
  Holder second_;
};

// The holder is WindowHandle rather than unique_ptr because windows are shared handles.
class DualSystemWindow final : public SystemWindow, Halves<SystemWindow, WindowHandle> {
 public:
  DualSystemWindow(HalfActivation activate_first, WindowHandle first, WindowHandle second)
      : Halves(std::move(activate_first), std::move(first), std::move(second)) {}

  void present() override {
    both([&](auto& half) { half.present(); });
  }
  // Only the first half is read, so the screenshot shows what the first half drew.
  RgbaImage take_screenshot() override { return first().take_screenshot(); }
  PixelSize get_size() const override { return first().get_size(); }
  void clear(const RgbaColour& colour) override {
    both([&](auto& half) { half.clear(colour); });
  }
};

class DualPictureDrawer final : public PictureDrawer, Halves<PictureDrawer> {
 public:
  DualPictureDrawer(HalfActivation activate_first, std::unique_ptr<PictureDrawer> first,
                    std::unique_ptr<PictureDrawer> second)
      : Halves(std::move(activate_first), std::move(first), std::move(second)) {}

  std::optional<PixelSize> get_picture_size(const ShortFileName& name) const override {
    // The second half is asked only when the first has no size. For example, a picture that failed
    // to load in the first half but loaded in the second gives the second's size.
    if (std::optional<PixelSize> size = first().get_picture_size(name)) return size;
    return second().get_picture_size(name);
  }
  void load_picture(const ShortFileName& name, const std::optional<ColourBytes>& color_key) override {
    both([&](auto& half) { half.load_picture(name, color_key); });
  }
  void draw_image(const RgbaImage& image, std::int32_t x, std::int32_t y, float scale) override {
    both([&](auto& half) { half.draw_image(image, x, y, scale); });
  }
  void draw_picture(const ShortFileName& name, std::int32_t x, std::int32_t y, float scale) override {
    both([&](auto& half) { half.draw_picture(name, x, y, scale); });
  }
  void draw_picture_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint8_t alpha,
                          float scale) override {
    both([&](auto& half) { half.draw_picture_alpha(name, x, y, alpha, scale); });
  }
  void draw_picture_region(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                           std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height) override {
    both([&](auto& half) { half.draw_picture_region(name, x, y, source_x, source_y, scale, width, height); });
  }
  void draw_picture_region_alpha(const ShortFileName& name, std::int32_t x, std::int32_t y, std::uint32_t source_x,
                                 std::uint32_t source_y, float scale, std::uint32_t width, std::uint32_t height,
                                 std::uint8_t alpha) override {
    both([&](auto& half) {
      half.draw_picture_region_alpha(name, x, y, source_x, source_y, scale, width, height, alpha);
    });
  }
};

// The HUD base (copied from the first half) is built before the halves are taken over.
class DualHudIconDrawer final : public HudIconDrawer, Halves<HudIconDrawer> {
 public:
  DualHudIconDrawer(HalfActivation activate_first, std::unique_ptr<HudIconDrawer> first,
                    std::unique_ptr<HudIconDrawer> second)
      : HudIconDrawer(first->data), Halves(std::move(activate_first), std::move(first), std::move(second)) {}

  void queue_icon(std::int32_t x, std::int32_t y, std::uint32_t icon) override {
    both([&](auto& half) { half.queue_icon(x, y, icon); });
  }
  void queue_digit(std::int32_t x, std::int32_t y, std::uint32_t digit, bool flag) override {
    both([&](auto& half) { half.queue_digit(x, y, digit, flag); });
  }
  void flush() override {
    both([&](auto& half) { half.flush(); });
  }
};

class DualTextPrinter final : public TextPrinter, Halves<TextPrinter> {
 public:
  DualTextPrinter(HalfActivation activate_first, std::unique_ptr<TextPrinter> first,
                  std::unique_ptr<TextPrinter> second)
      : Halves(std::move(activate_first), std::move(first), std::move(second)) {}

  void queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style) override {
    both([&](auto& half) { half.queue_text(x, y, text, style); });
  }
  void flush() override {
    both([&](auto& half) { half.flush(); });
  }
};

class DualWorldRenderer final : public WorldRenderer, Halves<WorldRenderer> {
 public:
  DualWorldRenderer(HalfActivation activate_first, std::unique_ptr<WorldRenderer> first,
                    std::unique_ptr<WorldRenderer> second)
      : Halves(std::move(activate_first), std::move(first), std::move(second)) {}

  // Renderers only read the map record, so both halves are handed the one prepared.
  void load_map(std::shared_ptr<const MapDrawingData> map, std::span<const LevelModelEntry> level_models) override {
    // The copy must come before the move; moving first would hand the first half a null map.
    first().load_map(map, level_models);
    second().load_map(std::move(map), level_models);
  }
  // Renderers only read the description, so both halves draw the one given.
  FrameStatistics draw(const FrameDescription& frame) override {
    const FrameStatistics statistics = first().draw(frame);
    // A frame the first half gave up is returned as is, and the second half does not draw it at
    // all.
    if (statistics.given_up) return statistics;
    // The sum's given_up comes from the second half, because the first half's flag is false at
    // this point.
    return statistics + second().draw(frame);
  }
  void set_draw_stop(DrawStop stop) override {
    // The stop is copied for the first half and moved into the second, in that order for the same
    // reason as in load_map.
    first().set_draw_stop(stop);
    second().set_draw_stop(std::move(stop));
  }
};

class DualVideoFrameDrawer final : public VideoFrameDrawer, Halves<VideoFrameDrawer> {
 public:
  DualVideoFrameDrawer(HalfActivation activate_first, std::unique_ptr<VideoFrameDrawer> first,
                       std::unique_ptr<VideoFrameDrawer> second)
      : Halves(std::move(activate_first), std::move(first), std::move(second)) {}

  void draw() override {
    both([&](auto& half) { half.draw(); });
  }
  void set_frame(const PixelSize& size, std::span<const std::uint8_t> pixels) override {
    both([&](auto& half) { half.set_frame(size, pixels); });
  }
};

}  // namespace

VideoBackend combine_video_backends(VideoBackend& first, VideoBackend& second, HalfActivation activate_first) {
  VideoBackend combined;
  // make_shared is used because the window member is a shared WindowHandle. Each pair gets its own
  // copy of activate_first, so the local copy is still usable below.
  combined.window =
      std::make_shared<DualSystemWindow>(activate_first, std::move(first.window), std::move(second.window));
  combined.pictures =
      std::make_unique<DualPictureDrawer>(activate_first, std::move(first.pictures), std::move(second.pictures));
  combined.hud_icons =
      std::make_unique<DualHudIconDrawer>(activate_first, std::move(first.hud_icons), std::move(second.hud_icons));
  combined.text_printer = std::make_unique<DualTextPrinter>(activate_first, std::move(first.text_printer),
                                                            std::move(second.text_printer));
  combined.world_renderer = std::make_unique<DualWorldRenderer>(activate_first, std::move(first.world_renderer),
                                                                std::move(second.world_renderer));
  combined.video_frames = std::make_unique<DualVideoFrameDrawer>(activate_first, std::move(first.video_frames),
                                                                 std::move(second.video_frames));
  combined.valid = true;
  first.valid = false;
  second.valid = false;
  // This leaves the first half readied once the pair is built, as the pairs' constructors run no
  // activation.
  if (activate_first) activate_first();
  return combined;
}

VideoBackend create_combined_video_backend(const std::function<VideoBackend()>& create_first,
                                           const std::function<VideoBackend()>& create_second,
                                           const std::function<HalfActivation(const VideoBackend&)>& activation_of) {
  VideoBackend first = create_first();
  // When the first back end fails, activation_of is never called, and the second record is
  // returned whatever its validity.
  if (!first.valid) return create_second();
  // The activation is obtained before the second back end is created, while the first record is
  // still whole.
  const HalfActivation activate_first = activation_of ? activation_of(first) : HalfActivation{};
  VideoBackend second = create_second();
  if (!second.valid) {
    // The first half is readied before its record is handed to destroy_video_backend.
    if (activate_first) activate_first();
    destroy_video_backend(first);
    return VideoBackend{};
  }
  return combine_video_backends(first, second, activate_first);
}

}  // namespace vb
