#pragma once

#include <optional>
#include <vector>

#include "savegame/save_byte_buffer.h"
#include "savegame/save_byte_cursor.h"
#include "world_state/world_state.h"

namespace vb {

// The game state section: every member of the world state as its 41 items in the file's
// order (which is not the record's). Writing cannot fail.
void write_world_state(SaveByteBuffer& buffer, const WorldState& world);

// The whole state, or nothing when the bytes run out or an enumeration byte is out of range.
// Nothing else is checked here (see validate_loaded_game). On success the cursor stands on the
// first byte after the section.
std::optional<WorldState> read_world_state(SaveByteCursor& cursor);

// Single items, for the tests of their layouts.
void write_player_state(SaveByteBuffer& buffer, const PlayerState& player);
std::optional<PlayerState> read_player_state(SaveByteCursor& cursor);
void write_actor_list(SaveByteBuffer& buffer, const std::vector<ActorState>& actors);
std::optional<std::vector<ActorState>> read_actor_list(SaveByteCursor& cursor);

}  // namespace vb
