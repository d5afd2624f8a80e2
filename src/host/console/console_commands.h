#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "data/console_log.h"
#include "data/game_data_loader.h"
#include "host/host_services.h"
#include "session/game_session.h"
#include "video_api/picture_drawer.h"
#include "video_api/system_window.h"
#include "video_api/video_frame_drawer.h"

namespace vb {

struct AudioProcessor;
struct ConsoleState;

// What the console's commands act on, built by the main loop for each key it hands to the
// console. `quit_requested` is set by the quit command, and by a quit or close request during
// new_game's cut-scene (which then starts nothing); the main loop then shuts down.
struct ConsoleCommands {
  bool quit_requested = false;
  GameSession& session;
  ConsoleLog& log;
  AudioProcessor& audio;
  SystemWindow& window;            // for the loading screen
  VideoFrameDrawer& video_frames;  // for the new-game cut-scene
  GameDataLoader& game_data;       // for the new-game cut-scene
  PictureDrawer& pictures;         // for the loading screen
  const HostServices& services;
};

// The command words, in the order Tab lists them.
inline constexpr std::array<std::string_view, 15> kConsoleCommandNames = {
    "map",
    "load",
    "quit",
    "save",
    "noclip",
    "give_all",
    "new_game",
    "invisibility",
    "reset_position",
    "invulnerability",
    "debug_search_route",
    "enter_spectator_mode",
    "debug_set_navigation_target",
    "debug_show_nearby_navigation_graph_nodes",
    "debug_reset_nearby_navigation_graph_nodes_visualization",
};

// A typed first word as commands and settings are matched: every "-" read as "_".
std::string console_word(std::string_view word);

// Return: takes the input line out of the console and runs it as a command (echoed) or a
// console variable, or reports "Command '<word>', not found". A line with a word becomes the
// previous line; an empty or blank one changes nothing.
void execute_console_line(ConsoleState& console, ConsoleCommands& commands);

// The optional skill word of map and new_game: 1 when there is none, when it is no plain
// number ("Failed to parse skill number!") or above 3 ("Invalid skill number!").
std::uint32_t parse_skill_or_get_default(ConsoleCommands& commands, std::string_view& rest);

}  // namespace vb
