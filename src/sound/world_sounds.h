#pragma once

#include <cstdint>
#include <vector>

#include "level/loaded_level.h"
#include "session/camera_controller_state.h"
#include "sound/ambient_weights.h"
#include "sound/sound_listener.h"
#include "world_state/world_state.h"

namespace vb {

struct AudioProcessor;
struct MapList;

// One sound the world plays in this frame, with its volumes at the listener.
struct ActiveSound {
  std::uint32_t id = 0;
  float left = 0;
  float right = 0;
  std::uint8_t sound = 0;  // sound number

  friend bool operator==(const ActiveSound&, const ActiveSound&) = default;
};

// What an ambient area should sound like this frame.
struct AmbientTarget {
  ShortFileName sound_name;  // all zero: none
  VolumePair weights;
};

// The world's side of a frame's sound, before anything is sent: the sounds it plays, the
// listener, whether the listener is under water, and the ambient targets.
struct WorldSoundScene {
  std::vector<ActiveSound> sounds;
  SoundListener listener;
  bool underwater = false;
  std::array<AmbientTarget, kAmbientAreaCount> ambient{};
};

// The listener of the frame: at the player's eye (8 units behind it), turned by the camera,
// or during the death view by the death angles blended from the previous state.
SoundListener world_listener(const WorldState& world, const WorldState* previous_world,
                             const CameraControllerState& camera, float tick_fraction);

// Collects the frame's sounds in the order the mixer is told of them: the player's five slots
// and voice, the active actors' two slots each, the 80 sound events, the moving objects. A
// slot with stamp 0 is silent. `voice_enabled` off plays the voice at volume 0.
WorldSoundScene collect_world_sounds(const WorldState& world, const WorldState* previous_world,
                                     const LoadedLevel& level, const MapList& maps,
                                     const CameraControllerState& camera, float tick_fraction, bool voice_enabled);

// The frame's sound update: makes the mixer follow the world (starts, volume changes and
// stops of channel sounds, the under-water filter, the 8 ambient loops). Called in each frame
// in which the world is not paused and a level with its world state exists.
void update_world_sounds(AudioProcessor& audio, const WorldState& world, const WorldState* previous_world,
                         const LoadedLevel& level, const MapList& maps, const CameraControllerState& camera,
                         float tick_fraction);

}  // namespace vb
