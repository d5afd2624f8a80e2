#pragma once

#include <array>
#include <cstdint>

#include "scene/frame_description.h"
#include "session/game_session.h"
#include "video_api/picture_drawer.h"
#include "video_api/pixel_size.h"
#include "video_api/text_printer.h"

namespace vb {

inline constexpr std::size_t kOverlayMessageLines = 8;
inline constexpr std::size_t kOverlayMessageBytes = 128;
inline constexpr std::size_t kOverlayNotePictures = 16;

// What is shown over the world in one frame of play: the typed-out messages of the world, a
// key-card or secret picture, and the note the player looks at.
struct FrameOverlay {
  std::uint8_t item_picture = 0;  // 0 none, 1..3 key cards A..C, 4 secret found
  std::array<std::array<char, kOverlayMessageBytes>, kOverlayMessageLines> message_lines{};  // text up to a NUL
  std::array<std::uint8_t, kOverlayNotePictures> note_pictures{};  // the first 16 note objects' numbers; 0 none
  bool note_shown = false;
  std::uint8_t note_number = 0;
  float note_scale = 0;
  float note_alpha = 0;  // 0..1
};

// Messages are shown for this many ticks, typed out at two characters a tick.
inline constexpr float kMessageTicks = 105.0f;
// The note ray's length.
inline constexpr float kNoteReach = 192.0f;

// Builds the overlay from the running game at the frame's fraction f of a tick. The note ray
// starts at the frame's camera (the eye of the world view) and follows its angles. Call only
// with a level, a game and no spectator mode; otherwise the overlay stays empty.
FrameOverlay build_frame_overlay(const GameSession& session, const FrameDescription& frame, float f);

// "NOTE" followed by the note number in three digits and ".BMP".
ShortFileName note_picture_name(std::uint8_t note);

// Draws the overlay after the status bar: the item picture centred across and three quarters
// up the free height, the note picture centred and faded with distance, and the message lines
// from the top-left corner down. `window` and `scale` are the size and GUI scale measured at
// start-up; `item_pictures_loaded` is the main loop's flag that the item pictures were loaded.
void draw_frame_overlay(const FrameOverlay& overlay, PictureDrawer& pictures, TextPrinter& text, PixelSize window,
                        std::uint32_t scale, bool& item_pictures_loaded);

}  // namespace vb
