#pragma once

#include <string>
#include <string_view>

namespace vb {

// Writes every track of the sheet's BIN files as trackN.wav or trackN.iso in the working
// directory, extracts the data of track1.iso into "Data" and removes it, and moves the WAV
// files it wrote into "Data". A file already under a track's name is not replaced, and a
// track1.iso the sheet did not give is not used: every such name is logged before anything is
// written. False when a step failed (it has logged why); the track files the run wrote are then
// removed again.
bool process_cue_file(int log_fd, std::string_view path);

// The directory the sheet's FILE names are relative to: the path up to its last "/", with
// the slashes before it removed; "/" for a file in the root; empty for a bare name.
std::string cue_directory(std::string_view cue_path);

// A FILE name that stays inside the sheet's directory: relative, without a ".." component
// or a zero byte.
bool is_contained_file_name(std::string_view name);

}  // namespace vb
