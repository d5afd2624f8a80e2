/*
 * Builds and draws the play overlay in two steps. build_frame_overlay collects the typed-out
 * message lines, the key-card or secret picture kind, the note numbers to preload and the note the
 * camera ray hits. draw_frame_overlay loads the pictures and then draws the item picture, the
 * nearest viewed note faded by distance, and the non-empty message lines. Screen positions are
 * computed in 64-bit and clamped to int32.
 */
#include "host/hud/frame_overlay.h"

#include <algorithm>
#include <cstring>

#include "common/f32_convert.h"
#include "common/f32_math.h"
#include "level/ray_queries.h"

namespace vb {

namespace {

constexpr std::uint32_t kKeyCardTicks = 60;
constexpr std::uint32_t kSecretTicks = 120;
// Index 0 is unused because picture kind 0 means none. Indices 1..4 match
// FrameOverlay::item_picture.
constexpr std::array<const char*, 5> kItemPictures = {"", "MENU_KA.BMP", "MENU_KB.BMP", "MENU_KC.BMP", "MENU_S.BMP"};
constexpr PixelSize kDefaultItemPicture{160, 100};
constexpr PixelSize kDefaultNotePicture{320, 200};
constexpr TextStyle message_style(std::uint32_t scale) { return TextStyle{scale, {240, 240, 240, 240}, {0, 0, 0, 0}, 0}; }

// Messages are a ring of kMessageCount entries, and only the newest kMessageCount are read. A
// message older than kMessageTicks uses no line. Since the overlay starts zeroed, each copied line
// ends at a NUL unless all 128 bytes are shown.
void gather_messages(const WorldState& world, float f, FrameOverlay& overlay) {
  const std::uint32_t count = world.message_count;
  const std::uint32_t first = count >= kMessageCount ? count - static_cast<std::uint32_t>(kMessageCount) : 0;
  std::size_t line = 0;
  for (std::uint32_t n = first; n < count && line < kOverlayMessageLines; ++n) {
    const WorldMessage& message = world.messages[n % kMessageCount];
    const float age = static_cast<float>(world.tick - message.tick) + f;
    if (age > kMessageTicks) continue;
    const std::size_t shown =
        std::min<std::size_t>(static_cast<std::size_t>(saturating_f32_to_u32(2.0f * age)), kOverlayMessageBytes);
    std::memcpy(overlay.message_lines[line].data(), message.text.data(), shown);
    ++line;
  }
}

// Key cards A..C show for 60 ticks after key_message_tick, counting the last tick. The key card's
// tool number less 11 picks the picture. A secret found within 120 ticks is checked last, so it
// wins over a card.
std::uint8_t item_picture_kind(const WorldState& world) {
  const PlayerState& player = world.player;
  const std::uint64_t tick = world.tick;
  std::uint8_t kind = 0;
  const auto card = static_cast<std::uint8_t>(player.key_message);
  if (tick <= std::uint64_t{player.key_message_tick} + kKeyCardTicks &&
      card >= static_cast<std::uint8_t>(ToolType::karta_a) && card <= static_cast<std::uint8_t>(ToolType::karta_c)) {
    kind = static_cast<std::uint8_t>(card - 11);
  }
  if (tick <= std::uint64_t{player.secret_tick} + kSecretTicks) kind = 4;
  return kind;
}

void find_viewed_note(const LoadedLevel& level, const FrameDescription& frame, FrameOverlay& overlay) {
  const float sy = f32_sin(frame.camera_yaw);
  const float cy = f32_cos(frame.camera_yaw);
  const float sp = f32_sin(frame.camera_pitch);
  const float cp = f32_cos(frame.camera_pitch);
  // The ray's length is kNoteReach, so hit entry and exit are fractions of 192 units. Entry < 1
  // and exit > 0 means the box overlaps the ray segment.
  const Vec3 reach = vector_math::scale(Vec3{-sy * cp, cy * cp, sp}, kNoteReach);
  for (const LitObjectBox& note : level.lit_object_boxes) {
    const RayBoxHit hit = ray_box_intersect(frame.camera_position, reach, note.box);
    if (!hit.hit || !(hit.entry < 1.0f) || !(hit.exit > 0.0f)) continue;
    // The camera inside a box gives a negative entry, and 0.1 stops the division below from
    // blowing up.
    const float d = std::max(hit.entry * kNoteReach, 0.1f);
    const float note_scale = 20.0f / d;
    // The note that appears largest, which is the nearest, wins. An equal scale keeps the earlier
    // note.
    if (overlay.note_shown && !(note_scale > overlay.note_scale)) continue;
    overlay.note_shown = true;
    overlay.note_number = note.first_light;
    overlay.note_scale = note_scale;
    // At distance 64 the scale is 0.3125 and alpha 0.5. Alpha reaches 1 within 32 units.
    overlay.note_alpha = std::min(32.0f / d, 1.0f);
  }
}

// (free - used) / 2 and the like, in signed arithmetic: a picture wider than the window starts
// left of it.
std::int32_t to_position(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

// Three decimal digits with leading zeros: note 7 gives NOTE007.BMP and 255 gives NOTE255.BMP.
ShortFileName note_picture_name(std::uint8_t note) {
  const char name[] = {'N', 'O', 'T', 'E', static_cast<char>('0' + note / 100), static_cast<char>('0' + note / 10 % 10),
                       static_cast<char>('0' + note % 10), '.', 'B', 'M', 'P'};
  return copy_upper_file_name(std::string_view(name, sizeof(name)));
}

FrameOverlay build_frame_overlay(const GameSession& session, const FrameDescription& frame, float f) {
  FrameOverlay overlay;
  if (session.spectator || !session.level || !session.current_world) return overlay;
  const WorldState& world = *session.current_world;
  gather_messages(world, f, overlay);
  overlay.item_picture = item_picture_kind(world);
  const std::vector<LitObjectBox>& notes = session.level->lit_object_boxes;
  // Only the first 16 note objects are preloaded, but every note box is tested for viewing.
  for (std::size_t i = 0; i < notes.size() && i < kOverlayNotePictures; ++i) overlay.note_pictures[i] = notes[i].first_light;
  // A dead player is shown no note.
  if (!notes.empty() && world.player.health != 0) find_viewed_note(*session.level, frame, overlay);
  return overlay;
}

void draw_frame_overlay(const FrameOverlay& overlay, PictureDrawer& pictures, TextPrinter& text, PixelSize window,
                        std::uint32_t scale, bool& item_pictures_loaded) {
  // The item pictures are loaded once, and the caller's flag remembers that this has been done.
  if (!item_pictures_loaded) {
    for (std::size_t kind = 1; kind < kItemPictures.size(); ++kind) {
      pictures.load_picture(copy_upper_file_name(kItemPictures[kind]), ColourBytes{0, 0, 0});
    }
    item_pictures_loaded = true;
  }
  for (std::uint8_t note : overlay.note_pictures) {
    if (note != 0) pictures.load_picture(note_picture_name(note), std::nullopt);
  }

  const std::int64_t W = window.width;
  const std::int64_t H = window.height;
  const std::int64_t s = scale;
  // Kinds beyond the table are not drawn.
  if (overlay.item_picture != 0 && overlay.item_picture < kItemPictures.size()) {
    const ShortFileName name = copy_upper_file_name(kItemPictures[overlay.item_picture]);
    const PixelSize size = pictures.get_picture_size(name).value_or(kDefaultItemPicture);
    // Centred across, and three quarters of the free height up. With W = 800, width 160 and scale
    // 2, x is 240.
    pictures.draw_picture(name, to_position((W - std::int64_t{size.width} * s) / 2),
                          to_position((H - std::int64_t{size.height} * s) * 3 / 4), static_cast<float>(scale));
  }

  if (overlay.note_shown) {
    const ShortFileName name = note_picture_name(overlay.note_number);
    const PixelSize size = pictures.get_picture_size(name).value_or(kDefaultNotePicture);
    // A picture without pixels has nothing to fit.
    if (size.width != 0 && size.height != 0) {
      const float width = static_cast<float>(size.width);
      const float height = static_cast<float>(size.height);
      // fit scales the picture to fill the window without overflow. The note's own scale is capped
      // at 0.9 of that.
      const float fit = std::min(static_cast<float>(window.width) / width, static_cast<float>(window.height) / height);
      const float note_scale = std::min(overlay.note_scale, 0.9f) * fit;
      const std::uint8_t alpha =
          overlay.note_alpha < 1.0f ? static_cast<std::uint8_t>(saturating_f32_to_u32(overlay.note_alpha * 255.0f)) : 255;
      pictures.draw_picture_alpha(
          name, to_position(W / 2 - saturating_f32_to_i32(f32_trunc(width * note_scale / 2.0f))),
          to_position(H / 2 - saturating_f32_to_i32(f32_trunc(height * note_scale / 2.0f))), alpha, note_scale);
    }
  }

  const TextStyle style = message_style(scale);
  std::int64_t k = 0;
  for (const std::array<char, kOverlayMessageBytes>& line : overlay.message_lines) {
    const std::string_view message(line.data(), std::find(line.begin(), line.end(), '\0') - line.begin());
    if (message.empty()) continue;
    ++k;
    // The k-th non-empty line sits at H − (8k + 1)·s. With H = 600 and s = 2 the first is at 582,
    // and empty lines leave no gap.
    text.queue_text(to_position(s), to_position(H - (8 * k + 1) * s), message, style);
  }
}

}  // namespace vb
