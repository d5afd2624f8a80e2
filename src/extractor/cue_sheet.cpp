/*
 * Parses a CUE sheet's text, line by line, into its files, each file's tracks and each track's
 * indexes, reading only the FILE, TRACK and INDEX commands. Every TRACK is added to the last FILE
 * seen, and every INDEX to that file's last track, so the order of the lines decides the nesting.
 * A line that cannot be parsed, or has no file or track to belong to, adds a message and is
 * skipped; only an oversized text stops the parse.
 */
#include "extractor/cue_sheet.h"

#include <optional>

#include "common/number_parse.h"
#include "common/text_scan.h"

namespace vb {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Decimal digits only, leading zeros allowed, within 32 bits.
std::optional<std::uint32_t> parse_number(std::optional<std::string_view> token) {
  // An absent token fails here, so callers can pass next_text_token's result straight in.
  if (!token) return std::nullopt;
  return parse_zero_padded_u32(*token);
}

// mm:ss:ff; anything after the eighth character is ignored and the fields are not range-checked.
std::optional<std::uint32_t> parse_sector_time(std::optional<std::string_view> token) {
  if (!token || token->size() < 8) return std::nullopt;
  const std::string_view t = *token;
  for (const std::size_t i : {0, 1, 3, 4, 6, 7}) {
    if (!is_digit(t[i])) return std::nullopt;
  }
  if (t[2] != ':' || t[5] != ':') return std::nullopt;
  const auto two = [&](std::size_t i) { return static_cast<std::uint32_t>((t[i] - '0') * 10 + (t[i + 1] - '0')); };
  // Minutes, seconds and frames at 75 frames a second: "01:02:03" gives (1 * 60 + 2) * 75 + 3 =
  // 4653.
  return (two(0) * 60 + two(3)) * kSectorsPerSecond + two(6);
}

std::optional<TrackMode> parse_mode(std::optional<std::string_view> token) {
  if (!token) return std::nullopt;
  if (*token == "AUDIO") return TrackMode::audio;
  if (*token == "MODE1/2352") return TrackMode::mode1_2352;
  if (*token == "MODE2/2352") return TrackMode::mode2_2352;
  return std::nullopt;
}

void parse_file_line(std::string_view line, CueSheet& sheet) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  // Needs the four letters of the FILE command the caller matched plus at least one more
  // character, since the command is then skipped by count rather than compared.
  if (line.size() - i < 5) {
    sheet.messages.emplace_back("Failed to parse file name!");
    return;
  }
  i += 4;
  while (i < line.size() && line[i] == ' ') ++i;
  if (i == line.size() || line[i] != '"') {
    sheet.messages.emplace_back("Failed to parse file name!");
    return;
  }
  ++i;
  const std::size_t close = line.find('"', i);
  // An opening quote with nothing after it, or with no closing quote, is reported with the
  // file-type message.
  if (i == line.size() || close == std::string_view::npos) {
    sheet.messages.emplace_back("Unexpected file type, only BINARY is supported");
    return;
  }
  const std::string_view name = line.substr(i, close - i);
  std::size_t rest = close + 1;
  while (rest < line.size() && line[rest] == ' ') ++rest;
  // Only the start of the type is compared; any text after BINARY is not checked.
  if (!line.substr(rest).starts_with("BINARY")) {
    sheet.messages.emplace_back("Unexpected file type, only BINARY is supported");
    return;
  }
  sheet.files.push_back(CueFile{std::string(name), {}});
}

void parse_track_line(std::string_view rest, CueSheet& sheet) {
  if (sheet.files.empty()) {
    sheet.messages.emplace_back("TRACK without a prior file!");
    return;
  }
  const std::optional<std::uint32_t> number = parse_number(next_text_token(rest));
  if (!number) {
    sheet.messages.emplace_back("Failed to parse track number!");
    return;
  }
  const std::optional<TrackMode> mode = parse_mode(next_text_token(rest));
  if (!mode) {
    sheet.messages.emplace_back("Unsupported track mode!");
    return;
  }
  // Track numbers are kept as read, with no check of their order or of repeats.
  sheet.files.back().tracks.push_back(CueTrack{*number, *mode, {}});
}

void parse_index_line(std::string_view rest, CueSheet& sheet) {
  if (sheet.files.empty()) {
    sheet.messages.emplace_back("INDEX without a prior file!");
    return;
  }
  if (sheet.files.back().tracks.empty()) {
    sheet.messages.emplace_back("INDEX without a prior track!");
    return;
  }
  const std::optional<std::uint32_t> number = parse_number(next_text_token(rest));
  if (!number) {
    sheet.messages.emplace_back("Failed to parse index number!");
    return;
  }
  const std::optional<std::uint32_t> start = parse_sector_time(next_text_token(rest));
  if (!start) {
    sheet.messages.emplace_back("Failed to parse frame offset!");
    return;
  }
  sheet.files.back().tracks.back().indexes.push_back(CueIndex{*number, *start});
}

}  // namespace

CueSheet parse_cue_sheet(std::string_view text) {
  CueSheet sheet;
  // The size is checked before any line is read, so parsed stays false and files stays empty.
  if (text.size() > kMaxCueSheetSize) {
    sheet.messages.emplace_back("Too large CUE file to be parsed!");
    sheet.messages.emplace_back("Failed to parse CUE file!");
    return sheet;
  }
  sheet.parsed = true;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    if (newline == std::string_view::npos) {
      text = {};
    } else {
      text.remove_prefix(newline + 1);
      // Lines may end in CRLF; the carriage return is dropped before the command is read.
      if (line.ends_with('\r')) line.remove_suffix(1);
    }
    std::string_view rest = line;
    const std::optional<std::string_view> command = next_text_token(rest);
    // A line with no token is skipped without a message.
    if (!command) continue;
    if (*command == "FILE") {
      // Gets the whole line rather than the rest, because the quoted name is scanned by position
      // and may hold spaces.
      parse_file_line(line, sheet);
    } else if (*command == "TRACK") {
      parse_track_line(rest, sheet);
    } else if (*command == "INDEX") {
      parse_index_line(rest, sheet);
    } else {
      // Any other command is logged with its whole line and otherwise ignored.
      sheet.messages.push_back("Ignoring unknown top-level CUE command: " + std::string(line));
    }
  }
  return sheet;
}

}  // namespace vb
