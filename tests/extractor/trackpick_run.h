/*
 * Test helpers for the trackpick extractor. run_trackpick starts the built program in a given
 * directory. The other helpers build what the tests compare its results against: the version
 * banner, the file names a run leaves behind, a file's bytes, the expected WAV file for a sample
 * payload, and the note printed for an ISO input.
 */
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "extractor/revision.h"
#include "game_files/temp_dir.h"
#include "support/run_program.h"

namespace vb::test {

// Runs the built trackpick in a directory with the given arguments.
inline ProgramRun run_trackpick(const std::string& directory, const std::vector<std::string>& arguments = {},
                                const ProgramLimits& limits = {}) {
  std::vector<std::string> command = {TRACKPICK_PATH};
  // The program path comes first, so the caller's arguments follow it in the order given.
  command.insert(command.end(), arguments.begin(), arguments.end());
  return run_program(command, directory, limits);
}

// Expected banner text: the build revision is spliced in and ends with a newline, so a test can
// compare it with whole printed output.
inline std::string version_line() { return std::string("VarnelBrakon trackpick version ") + kBuildRevision + "\n"; }

// The names in a directory.
inline std::set<std::string> names_in(const std::string& directory) {
  std::set<std::string> names;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(directory)) {
    // Only the last path component is kept, and the std::set keeps the names sorted and unique, so
    // two listings compare equal whatever order the directory yields.
    names.insert(entry.path().filename().string());
  }
  return names;
}

inline Bytes file_bytes(const std::string& path) { return to_bytes(read_text_file(path)); }

// A track file as trackpick writes it: the 44-byte WAV header, then the samples.
inline Bytes track_wav_file(const Bytes& payload) {
  Bytes wav = to_bytes("RIFF");
  // The RIFF size counts everything after this field: the 36 remaining header bytes plus the
  // payload. An empty payload gives 36.
  append_u32le(wav, static_cast<std::uint32_t>(payload.size() + 36));
  const Bytes format = to_bytes("WAVEfmt ");
  wav.insert(wav.end(), format.begin(), format.end());
  // This is a 16-byte PCM format chunk: format 1, 2 channels, 44100 Hz.
  append_u32le(wav, 16);
  append_u16le(wav, 1);
  append_u16le(wav, 2);
  append_u32le(wav, 44100);
  // The byte rate is 44100 frames × 4 bytes per frame = 176400, matching the block alignment of 4
  // (2 channels × 16 bits) written next.
  append_u32le(wav, 176400);
  append_u16le(wav, 4);
  append_u16le(wav, 16);
  const Bytes data = to_bytes("data");
  wav.insert(wav.end(), data.begin(), data.end());
  // The data chunk size is the payload size alone, which is 8 less than the RIFF size above.
  append_u32le(wav, static_cast<std::uint32_t>(payload.size()));
  wav.insert(wav.end(), payload.begin(), payload.end());
  return wav;
}

inline const char* const kIsoNote = "Processing an ISO file.\nNote that NO audio tracks can be extracted from it.\n";

}  // namespace vb::test
