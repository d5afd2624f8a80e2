#pragma once

#include <cstdint>
#include <string_view>

#include "common/file_io.h"
#include "game_files/game_directory_builder.h"

// The demo's front-end pictures, drawn from code: the menu's pages, markers and widgets, the
// loading screen, the console's backdrop, the pictures the HUD shows over the view, and the
// font.
namespace vb::demo {

// The menu pages' background (0xAARRGGBB) where no label or panel lies: the menu's texts are
// dark, so its pages are light.
inline constexpr std::uint32_t kMenuPaper = 0xFFD8CFBCu;
// The labels drawn into the menu's pictures.
inline constexpr std::uint32_t kMenuInk = 0xFF201810u;

// The labels of the main page's rows, top to bottom, as MENU.BMP shows them.
inline constexpr std::string_view kMainMenuLabels[] = {"New game", "Load game", "Save game",
                                                       "Multiplayer", "Options", "Quit"};
inline constexpr std::string_view kSkillLabels[] = {"Easy", "Normal", "Hard", "Nightmare"};

// Every picture the front end draws, archived under its name.
void add_demo_pictures(test::GameDirectoryBuilder& game);

}  // namespace vb::demo
