#include <cstddef>
#include <cstdint>
#include <string_view>

#include "entities/entities_description.h"

// The parser must take any text; the lists it builds stay within the numbers it allows.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const vb::EntitiesDescription description = vb::parse_entities_description(text);
  if (description.animation_files.size() > vb::kMaxAnimationNumber + 1 ||
      description.actors.size() > vb::kMaxActorNumber + 1 || description.tools.size() > vb::kMaxToolNumber + 1) {
    __builtin_trap();
  }
  for (const vb::ActorDescription& actor : description.actors) {
    if (actor.operations.size() > vb::kMaxOperationNumber + 1) __builtin_trap();
  }
  return 0;
}
