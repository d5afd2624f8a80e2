#pragma once

#include <cstdint>

namespace vb {

struct AudioProcessor;

// The map's music: the tracks first .. last - 1 that exist, shuffled, streamed endlessly by a
// thread of their own into a ring that the mixer plays in its music slot. Stops the music
// that played before. Nothing without an audio device.
void start_music_playlist(AudioProcessor& audio, std::int32_t first, std::int32_t last);

// Silences the music: stops and joins the music thread and drops a ring the mixer has not
// been handed yet. Before a level starts, a game is loaded or a cut-scene plays, and at the
// end of the game. Nothing without an audio device.
void stop_music(AudioProcessor& audio);

}  // namespace vb
