#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "common/number_format.h"
#include "common/number_parse.h"

// The number parsers stay inside the view (the input is copied to a buffer of its exact size,
// so AddressSanitizer catches a read past it) and only ever advance it; when the first four
// bytes give a finite float, its text reads back as the same bits.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto buffer = std::make_unique<char[]>(size);
  if (size > 0) std::memcpy(buffer.get(), data, size);
  const std::string_view input(buffer.get(), size);

  const auto check_advance = [&](std::string_view view) {
    if (view.data() < input.data() || view.data() + view.size() != input.data() + input.size()) {
      std::abort();
    }
  };
  std::string_view view = input;
  (void)vb::parse_f32(view);
  check_advance(view);
  view = input;
  (void)vb::parse_u64(view);
  check_advance(view);
  view = input;
  (void)vb::parse_i32(view);
  check_advance(view);
  (void)vb::parse_zero_padded_u32(input);

  if (size >= 4) {
    std::uint32_t bits;
    std::memcpy(&bits, data, 4);
    if ((bits & 0x7F800000u) != 0x7F800000u) {
      std::string text;
      vb::append_f32_text(text, std::bit_cast<float>(bits));
      std::string_view text_view = text;
      const auto value = vb::parse_f32(text_view);
      if (!value || !text_view.empty() || std::bit_cast<std::uint32_t>(*value) != bits) std::abort();
    }
  }
  return 0;
}
