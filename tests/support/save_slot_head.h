#pragma once

#include <cstdint>
#include <string_view>

#include "common/file_io.h"

namespace vb::test {

// The first bytes of a save file as the menu's slot scan reads them: the signature, the
// serialization scheme hash and the summary (title, two counts, level name, skill), then
// `tail` further bytes of the file's sections.
struct SaveHeadSpec {
  std::string_view signature = "VarnelBrakonSave";
  std::uint32_t scheme_hash = 0x359D3F7C;
  std::string_view title = "AUTO            ";
  std::uint32_t first_count = 0;
  std::uint32_t second_count = 0;
  std::string_view level_name = "";
  std::uint32_t skill = 0;
  std::size_t tail = 0;
};

Bytes write_save_head(const SaveHeadSpec& spec);

}  // namespace vb::test
