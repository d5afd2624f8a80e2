/*
 * Parses the turn-to-shot and directional shot blocks through parse_part_block, each line filling
 * fields of a zeroed record. The block ends at the first line no rule names, which is left as the
 * reader's current line.
 */
#include "entities/shooting_parts.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using T = TurnToShotPart;
using D = DirectionalShotPart;

// nowa_opl and nowa_opp are read signed, so a negative operation number such as -1 is kept as
// written.
constexpr LineRule<T> kTurnToShotRules[] = {
    {"obrot", [](T& p, Tokens& t) { read_u32_value(p.obrot, t); }},
    {"zegar", [](T& p, Tokens& t) { read_u32_value(p.zegar, t); }},
    {"nowa_opl", [](T& p, Tokens& t) { read_i32_value(p.nowa_opl, t); }},
    {"nowa_opp", [](T& p, Tokens& t) { read_i32_value(p.nowa_opp, t); }},
    {"minkat", [](T& p, Tokens& t) { read_u32_value(p.minkat, t); }},
};

// wspx 4 wspy 6 sets wspx and wspy; wspz keeps 0.
constexpr LineRule<D> kDirectionalShotRules[] = {
    {"czas", [](D& p, Tokens& t) { read_u32_value(p.czas, t); }},
    {"przedmiot", [](D& p, Tokens& t) { read_u32_value(p.przedmiot, t); }},
    {"wspx", [](D& p, Tokens& t) { read_chain(t, p.wspx, "wspy", p.wspy, "wspz", p.wspz); }},
    {"stozek", [](D& p, Tokens& t) { read_u32_value(p.stozek, t); }},
};

}  // namespace

TurnToShotPart parse_turn_to_shot_part(DescriptionReader& reader) {
  return parse_part_block<TurnToShotPart>(reader, kTurnToShotRules);
}

DirectionalShotPart parse_directional_shot_part(DescriptionReader& reader) {
  return parse_part_block<DirectionalShotPart>(reader, kDirectionalShotRules);
}

}  // namespace vb
