#pragma once

#include <cstdint>
#include <string_view>

#include "common/io_result.h"

namespace vb {

// The local directory that receives the game's files and tracks.
inline constexpr std::string_view kDataDirectory = "Data";

// How far a copy of the disc's "Data" directory got.
enum class DataCopy : std::uint8_t {
  complete,
  // Every file was copied but those refused with a line: files whose bytes do not lie in one
  // run of the image, which the reader does not follow.
  files_refused,
  // Ended with a line at a failure.
  failed,
};

// Copies the AVI and HAL files of the image's top-level "Data" directory into "Data" in the
// working directory, logging each step to standard output and the log file.
DataCopy extract_iso_data(int log_fd, std::string_view path);

// Creates "Data" in the working directory; an existing directory is reused, anything else
// of that name gives already_exists.
IoStatus create_data_directory();

// A name read from a disc or a sheet names one file: no "/", no zero byte, not "." or "..".
bool is_plain_file_name(std::string_view name);

}  // namespace vb
