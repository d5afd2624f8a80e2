#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "common/filled_array.h"
#include "common/short_file_name.h"
#include "entities/actor_description.h"
#include "entities/description_reader.h"
#include "entities/tool_description.h"

namespace vb {

// Highest numbers that a description file may give; higher ones are reported and dropped.
inline constexpr std::uint32_t kMaxAnimationNumber = 255;
inline constexpr std::uint32_t kMaxActorNumber = 255;
inline constexpr std::uint32_t kMaxToolNumber = 64;

// One "plik_anim" line.
struct AnimationFileEntry {
  ShortFileName file;
  std::int32_t parameter = -1;  // the number after the animation number, -1 when absent

  friend bool operator==(const AnimationFileEntry&, const AnimationFileEntry&) = default;
};

// A parsed entity description file. The lists are dense: index = the number the file gives,
// numbers never given hold default records. Shared read-only once parsed.
struct EntitiesDescription {
  std::int32_t numer_animacji_ptak = -1;
  std::int32_t numer_animacji_szczur = -1;
  std::int32_t numer_animacji_gracz = -1;
  // The index in `tools` of the first tool of each ToolType, -1 for none; the parse leaves
  // it all -1 for the loader to fill.
  std::array<std::int32_t, kToolTypeCount> first_tool_by_type =
      filled_array<std::int32_t, kToolTypeCount>(-1);
  std::vector<AnimationFileEntry> animation_files;
  std::vector<ActorDescription> actors;
  std::vector<ToolDescription> tools;

  friend bool operator==(const EntitiesDescription&, const EntitiesDescription&) = default;
};

// The whole parse. Nothing makes it fail: unknown top-level lines and numbers above the
// limits are reported on standard error, invalid values leave defaults. The result refers to
// no part of the text.
EntitiesDescription parse_entities_description(std::string_view text);

// Reads the "plik_anim" line that is the reader's current line and moves to the next line.
std::pair<std::uint32_t, AnimationFileEntry> parse_animation_entry(DescriptionReader& reader);

}  // namespace vb
