#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/console/console.h"
#include "host/console/console_commands.h"
#include "host_rig.h"

namespace vb::test {

// A console over the rig's session, with one line of input at a time.
struct ConsoleRig : test::HostRig {
  ConsoleState console = create_console_state(session.settings, session.log, PixelSize{640, 480});
  ConsoleCommands commands{.session = session,
                           .log = *session.log,
                           .audio = audio,
                           .window = *backend.window,
                           .video_frames = *backend.video_frames,
                           .game_data = *session.loader,
                           .pictures = *backend.pictures,
                           .services = services};

  ConsoleRig() { logged(); }

  void key(std::uint32_t scancode) { console_handle_key(console, scancode, commands); }
  void type(std::string_view text) { console_append_text(console, text); }
  // Types the line and presses Return.
  std::vector<std::string> run(std::string_view line) {
    console.line = line;
    key(kConsoleReturnKey);
    return logged();
  }
};

}  // namespace vb::test
