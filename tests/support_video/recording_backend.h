#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "video_api/video_backend.h"

namespace vb::test {

// What the recording drawers were asked and what they answer, shared by all six.
//
// Each call of an interface appends one line "<member>.<operation>" followed by its arguments
// separated by spaces, members named as in VideoBackend (window, pictures, hud_icons,
// text_printer, world_renderer, video_frames); floats in their shortest exact form, texts in
// double quotes, picture names as their text; a map handed over as "world_renderer.load_map map
// <number> models <count>" (map "none" for no map). Destruction is recorded as "<member>.destroy".
struct RecordingState {
  std::vector<std::string> calls;

  // Answers.
  PixelSize window_size{640, 480};
  std::map<std::string, PixelSize> readable_pictures;  // names load_picture finds
  RgbaImage screenshot;
  FrameStatistics statistics;  // returned by every world draw
  std::shared_ptr<SharedSettings> settings = std::make_shared<SharedSettings>();  // the HUD drawer's

  // What loading did: every name tried, with its size when it loaded.
  std::map<std::string, std::optional<PixelSize>> picture_cache;
  // A copy of the last frame drawn.
  std::optional<FrameDescription> last_frame;
  // The last map handed over and the models that came with it.
  std::shared_ptr<const MapDrawingData> loaded_map;
  std::vector<LevelModelEntry> loaded_models;
  // The last cut-scene frame set: size and bytes.
  PixelSize video_frame_size;
  std::vector<std::uint8_t> video_frame_pixels;

  // The calls whose line starts with `prefix`.
  std::vector<std::string> calls_starting_with(std::string_view prefix) const;
};

// The six recorders, each holding the shared state.
std::shared_ptr<SystemWindow> make_recording_window(std::shared_ptr<RecordingState> state);
std::unique_ptr<PictureDrawer> make_recording_picture_drawer(std::shared_ptr<RecordingState> state);
std::unique_ptr<HudIconDrawer> make_recording_hud_icon_drawer(std::shared_ptr<RecordingState> state);
std::unique_ptr<TextPrinter> make_recording_text_printer(std::shared_ptr<RecordingState> state);
std::unique_ptr<WorldRenderer> make_recording_world_renderer(std::shared_ptr<RecordingState> state);
std::unique_ptr<VideoFrameDrawer> make_recording_video_frame_drawer(std::shared_ptr<RecordingState> state);

// A valid back end of the six recorders over one state; the HUD data follows the window size.
VideoBackend make_recording_backend(std::shared_ptr<RecordingState> state);

// A float as the recorder writes it.
std::string recorded_number(float value);

}  // namespace vb::test
