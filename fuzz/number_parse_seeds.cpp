/*
 * Writes each text as its own seed file, seed0 upward, covering exponents, signs, infinity and NaN
 * spellings, float limits and tiny values, integer limits and overflow, and zero padding.
 */
#include <cstdint>
#include <span>
#include <string>

#include "common/file_io.h"

namespace vb::fuzz {

void write_seeds(const std::string& directory) {
  const std::string texts[] = {
      "1.5e3",  "-0",       "1.e2",  "1ex",           "-Infinity", "nan(",     "3.4028235e38",
      "1e-45",  "007 12",   "-2147483648", "4294967296", "0.30000002", "17e-46", "1e65536",
      "0.00000000000000000000000000000000000000000000701e1",
  };
  int index = 0;
  for (const std::string& text : texts) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    (void)write_whole_file(join_path(directory, "seed" + std::to_string(index++)),
                           std::span<const std::uint8_t>(bytes, text.size()));
  }
}

}  // namespace vb::fuzz
