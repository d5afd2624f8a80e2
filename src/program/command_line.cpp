/*
 * Turns the program's arguments into CommandLineOptions. parse_command_line walks them left to
 * right and dispatches on each option name. Options that take a value pull the following argument
 * through next_argument, and numbers go through parse_command_line_number. Help and every error
 * set stop without ending the walk, so later arguments still print their own messages and still
 * fill fields. help_text builds the text written for -h and --help.
 */
#include "program/command_line.h"

#include "common/file_io.h"

namespace vb {

std::optional<std::uint32_t> parse_command_line_number(std::string_view text) {
  // Rejects an empty string and any leading zero except a lone "0": "007" fails while "0" gives 0.
  if (text.empty() || (text.size() > 1 && text[0] == '0')) return std::nullopt;
  // Kept in 64 bits so the value after one digit too many is still exact for the check below;
  // before each step it is at most 0xffffffff, so value * 10 + 9 cannot overflow.
  std::uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    // Checked after every digit: "4294967295" gives 4294967295, while "4294967296" fails on its
    // last digit.
    if (value > 0xffffffffu) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

std::string help_text() {
  std::string text = "VarnelBrakon - a recreation of \"Brakon\" engine.\n";
  text += "version ";
  text += kProgramVersion;
  text += "\n\nOPTIONS:\n\n";
  text += "  -h, --help         - show this message\n";
  text += "  --new-game         - start a new game\n";
  text += "  --map <number>     - start playing a map with given number\n";
  text += "  --skill <number>   - set skill level used for \"--new-game\" and \"--map\" commands\n";
  text += "  --config           - set path of the config file\n";
  text += "  --game-directory   - set path to the game directory\n";
  return text;
}

CommandLineOptions parse_command_line(std::span<const std::string_view> arguments) {
  CommandLineOptions options;
  // The argument after an option that takes one, or nothing (with the message) when it is last.
  std::size_t i = 0;
  // Advances the shared index i onto the value it returns, so the loop's ++i then lands on the
  // argument after that value; when the option is last, i is left alone and the loop ends.
  const auto next_argument = [&](std::string_view option) -> std::optional<std::string_view> {
    if (i + 1 >= arguments.size()) {
      std::string message = "Expected an argument after \"";
      message += option;
      message += "\"!\n";
      write_standard_error(message);
      options.stop = true;
      return std::nullopt;
    }
    return arguments[++i];
  };
  for (; i < arguments.size(); ++i) {
    const std::string_view argument = arguments[i];
    if (argument == "-h" || argument == "--help") {
      write_stdout(help_text());
      options.stop = true;
    } else if (argument == "--new-game") {
      options.new_game = true;
    } else if (argument == "--map") {
      if (const auto value = next_argument(argument)) {
        if (const auto number = parse_command_line_number(*value)) {
          // A repeated --map keeps the last value that parsed.
          options.map = *number;
        } else {
          write_standard_error("Failed to parse map index!\n");
          options.stop = true;
        }
      }
    } else if (argument == "--skill") {
      if (const auto value = next_argument(argument)) {
        const auto number = parse_command_line_number(*value);
        if (!number) {
          write_standard_error("Failed to parse skill index!\n");
          options.stop = true;
        } else if (*number >= 4) {
          write_stdout("Invalid skill number!\n");
          options.stop = true;
        } else {
          options.skill = *number;
        }
      }
    } else if (argument == "--config") {
      if (const auto value = next_argument(argument)) options.config_path = std::string(*value);
    } else if (argument == "--game-directory") {
      if (const auto value = next_argument(argument)) options.game_directory = std::string(*value);
    } else {
      // Anything else is an error, including a bare value: "--map 3 5" stops on "5".
      std::string message = " Unrecognized command-line option \"";
      message += argument;
      message += "\"!\n";
      write_standard_error(message);
      options.stop = true;
    }
  }
  return options;
}

}  // namespace vb
