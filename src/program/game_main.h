#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace vb {

// The game from its command line to its end: start-up, the main loop, shut-down. 0 after a
// quit request, after help and after a command-line error; -1 after a fatal start-up failure
// (no game data, no video back end).
std::int32_t game_main(std::span<const std::string_view> arguments);

struct GameProgram;

// The same with `after_frame` called after every frame of the main loop with the running
// program (see GameProgram::after_frame).
std::int32_t game_main(std::span<const std::string_view> arguments, std::function<void(GameProgram&)> after_frame);

// The same for a hook that only needs to know that a frame has passed.
std::int32_t game_main(std::span<const std::string_view> arguments, std::function<void()> after_frame);

// The process entry: writes past the file-size limit made write errors, game_main over the
// arguments as they are, then SDL_Quit; its result is the exit status.
int program_entry(int argc, char** argv);

}  // namespace vb
