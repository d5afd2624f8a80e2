#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vb {

inline constexpr std::string_view kProgramVersion = "0.1.0";

// What the command line asked for. `stop` is set by help and by every error; the program then
// ends with status 0 once every argument was examined.
struct CommandLineOptions {
  std::string config_path = "varnel_brakon.cfg";
  std::string game_directory;  // empty: not given
  bool new_game = false;
  std::optional<std::uint32_t> map;
  std::optional<std::uint32_t> skill;  // 0..3 when present
  bool stop = false;
};

// "0", or a digit 1..9 followed by digits only, below 2^32.
std::optional<std::uint32_t> parse_command_line_number(std::string_view text);

// The help text, each line ended by a line feed.
std::string help_text();

// Examines the arguments after the program path left to right, each message written to its
// stream the moment its argument is examined.
CommandLineOptions parse_command_line(std::span<const std::string_view> arguments);

}  // namespace vb
