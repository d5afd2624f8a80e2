#pragma once

#include <cstdint>
#include <string_view>

#include "video_api/rgba_colour.h"

namespace vb {

// How queued text looks; copied into the queue.
struct TextStyle {
  std::uint32_t scale = 1;  // 1..255: a font pixel covers scale x scale window pixels
  RgbaColour foreground_color{};
  RgbaColour background_color{};  // the rest of each glyph cell; alpha 0 hides it
  std::uint8_t fixed_width = 0;   // bit 0: every glyph advances 7 font pixels

  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Text in the game font. Text is queued and drawn by one flush just before present, so it lies
// above every picture and icon of the frame.
class TextPrinter {
 public:
  virtual ~TextPrinter() = default;

  // UTF-8 bytes; a NUL or an undecodable lead byte ends the text.
  virtual void queue_text(std::int32_t x, std::int32_t y, std::string_view text, const TextStyle& style) = 0;
  virtual void flush() = 0;
};

}  // namespace vb
