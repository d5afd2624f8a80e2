/*
 * Parses the stopwatch, if-alive and object rotation blocks. Each has a single rule whose line is
 * a name-value chain, read by position into a record that starts from its declared defaults.
 */
#include "entities/timed_transition_parts.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;

constexpr LineRule<StopwatchPart> kStopwatchRules[] = {
    {"czas", [](StopwatchPart& p, Tokens& t) { read_chain(t, p.czas, "nowa_op", p.nowa_op); }},
};

// Both names of the chain are the same word: only the position tells them apart.
constexpr LineRule<IfAlivePart> kIfAliveRules[] = {
    {"czas", [](IfAlivePart& p, Tokens& t) {
       // czas 10 nowa_op 3 sets the alive branch only; nowa_op_otherwise stays kNoOperation.
       read_chain(t, p.czas, "nowa_op", p.nowa_op_alive, "nowa_op", p.nowa_op_otherwise);
     }},
};

// rotacja 8 czas 100 leaves nowa_op at 0, not kNoOperation.
constexpr LineRule<ObjectRotationPart> kObjectRotationRules[] = {
    {"rotacja", [](ObjectRotationPart& p, Tokens& t) { read_chain(t, p.rotacja, "czas", p.czas, "nowa_op", p.nowa_op); }},
};

}  // namespace

StopwatchPart parse_stopwatch_part(DescriptionReader& reader) {
  return parse_part_block<StopwatchPart>(reader, kStopwatchRules);
}

IfAlivePart parse_if_alive_part(DescriptionReader& reader) {
  return parse_part_block<IfAlivePart>(reader, kIfAliveRules);
}

ObjectRotationPart parse_object_rotation_part(DescriptionReader& reader) {
  return parse_part_block<ObjectRotationPart>(reader, kObjectRotationRules);
}

}  // namespace vb
