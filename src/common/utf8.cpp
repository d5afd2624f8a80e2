/*
 * Decodes and encodes UTF-8 code points without validation: the decoder takes the length from the
 * lead byte alone and masks payload bits out of the following bytes, and the encoder picks one to
 * four bytes from the code point's size.
 */
#include "common/utf8.h"

namespace vb {

std::uint32_t decode_utf8(std::string_view& view) {
  if (view.empty()) return 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<std::uint8_t>(view[i])); };
  const std::uint32_t b0 = byte(0);
  std::size_t needed = 1;
  std::uint32_t code_point = 0;
  if (b0 < 0x80) {
    code_point = b0;
  } else if (b0 < 0xE0) {
    needed = 2;
  } else if (b0 < 0xF0) {
    needed = 3;
  } else if (b0 < 0xF8) {
    needed = 4;
  }
  // A lead of 0xF8 or more leaves needed at 1 and code_point at 0, so it is consumed and decodes
  // to 0.
  if (view.size() < needed) {
    view = {};
    return 0;
  }
  switch (needed) {
    // C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
    case 2: code_point = (b0 & 0x1F) << 6 | (byte(1) & 0x3F); break;
    case 3: code_point = (b0 & 0x0F) << 12 | (byte(1) & 0x3F) << 6 | (byte(2) & 0x3F); break;
    case 4:
      code_point = (b0 & 0x07) << 18 | (byte(1) & 0x3F) << 12 | (byte(2) & 0x3F) << 6 | (byte(3) & 0x3F);
      break;
    default: break;
  }
  view.remove_prefix(needed);
  return code_point;
}

void append_utf8(std::string& text, std::uint32_t code_point) {
  if (code_point < 0x80) {
    text += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    // 0xE9 gives 0xC0 | 0x03 = 0xC3, then 0x80 | 0x29 = 0xA9, the inverse of the decoding.
    text += static_cast<char>(0xC0 | (code_point >> 6));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    text += static_cast<char>(0xE0 | (code_point >> 12));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    // From 0x10000 up the lead carries bits 18 to 20 of the code point.
    text += static_cast<char>(0xF0 | (code_point >> 18));
    text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

}  // namespace vb
