/*
 * Parses the area alarm, enemy collision and pickup sensor parts. Each part has a table of line
 * rules keyed by the line's first token, handed to parse_part_block. The alarm block is also told
 * to end after a line ending in ";".
 */
#include "entities/alarm_collision_pickup_parts.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using A = AreaAlarmPart;
using E = EnemyCollisionPart;
using S = PickupSensorPart;

constexpr LineRule<A> kAreaAlarmRules[] = {
    {"czas", [](A& p, Tokens& t) { read_u32_value(p.czas, t); }},
    {"odglos", [](A& p, Tokens& t) {
       // Only the number at the token's start counts, so "12;" reads 12.
       if (auto token = next_text_token(t)) {
         // A token that parse_i32 rejects leaves odglos at its default of -1.
         if (const auto value = parse_i32(*token)) p.odglos = *value;
       }
     }},
};

constexpr LineRule<E> kEnemyCollisionRules[] = {
    {"nowa_op", [](E& p, Tokens& t) { read_u32_value(p.nowa_op, t); }},
    {"obrot", [](E& p, Tokens& t) { read_u32_value(p.obrot, t); }},
};

constexpr LineRule<S> kPickupSensorRules[] = {
    {"flaga", [](S& p, Tokens& t) {
       // The token's bytes are copied, so the part keeps no view into the text; with no token,
       // flaga stays empty.
       if (const auto token = next_text_token(t)) p.flaga.assign(*token);
     }},
};

}  // namespace

AreaAlarmPart parse_area_alarm_part(DescriptionReader& reader) {
  // The last argument gives this block its extra end after a line whose last byte is ";".
  return parse_part_block<AreaAlarmPart>(reader, kAreaAlarmRules, {}, BlockEnd::also_after_semicolon_line);
}

EnemyCollisionPart parse_enemy_collision_part(DescriptionReader& reader) {
  return parse_part_block<EnemyCollisionPart>(reader, kEnemyCollisionRules);
}

PickupSensorPart parse_pickup_sensor_part(DescriptionReader& reader) {
  return parse_part_block<PickupSensorPart>(reader, kPickupSensorRules);
}

}  // namespace vb
