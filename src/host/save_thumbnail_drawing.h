#pragma once

#include <string_view>

namespace vb {

struct GameSession;
struct VideoBackend;

// The save's thumbnail, saves/<stem>.bmp: draws the current view and the status bar into the
// back end without presenting, takes the window's picture and hands it to the save library to
// shrink and write. Called after a save that succeeded (the menu's save page, the autosave).
// Nothing without a log or a valid back end.
void draw_save_thumbnail(GameSession& session, VideoBackend& video, std::string_view stem);

}  // namespace vb
