/*
 * Reads one operation block of an actor into an ActorOperation. Each line's first token decides
 * what happens: comment lines and the zabron_podnoszenia flag take one line each, and a keyword
 * found in kPartRules hands the reader to that part's parser, which reads its whole sub-block. The
 * first keyword that is none of these ends the operation without being consumed. All seven main
 * animation keywords write the one animation member and record which keyword did so, so the last
 * of them in a block wins.
 */
#include "entities/actor_operation.h"

#include <span>
#include <string_view>

#include "entities/part_block.h"

namespace vb {
namespace {

// A part keyword of an operation: its parser reads the block and leaves the reader on the
// line that ended it.
struct PartRule {
  // Looked up by find_rule against the first token of a line of the operation block.
  std::string_view keyword;
  // The parser must move the reader past the keyword line, or parse_actor_operation would meet the
  // same keyword again and loop on it.
  void (*parse)(ActorOperation& operation, DescriptionReader& reader);
};

// Marks an optional part as present; a second block with the same keyword replaces the first one
// whole.
template <class Part>
void store_part(OptionalPart<Part>& slot, Part part) {
  slot.part = std::move(part);
  slot.present = 1;
}

// The kind is a template argument so that each main animation keyword gets a function pointer of
// its own while all of them share this body.
template <AnimationKind kind>
void parse_main_animation(ActorOperation& op, DescriptionReader& r) {
  op.animation = parse_animation_part(r);
  op.animation_kind = kind;
}

using O = ActorOperation;
using R = DescriptionReader;

// Only captureless lambdas appear here, so each converts to the plain function pointer in
// PartRule. "spalanie" and "dopalanie" share one parser but fill different members.
// "animacja_kierunkowa" has no presence flag and "emisja_dymu" appends rather than replaces.
constexpr PartRule kPartRules[] = {
    {"animacja_naprzod", parse_main_animation<AnimationKind::animacja_naprzod>},
    {"animacja_beczki", parse_main_animation<AnimationKind::animacja_beczki>},
    {"animacja_szkielka", parse_main_animation<AnimationKind::animacja_szkielka>},
    {"animacja_ikony", parse_main_animation<AnimationKind::animacja_ikony>},
    {"krajobraz", parse_main_animation<AnimationKind::krajobraz>},
    {"animacja_bohatera", parse_main_animation<AnimationKind::animacja_bohatera>},
    {"animacja_owad", parse_main_animation<AnimationKind::animacja_owad>},
    {"animacja_kierunkowa", [](O& op, R& r) { op.directional_animation = parse_animation_part(r); }},
    {"emisja_dymu", [](O& op, R& r) { op.smoke_emitters.push_back(parse_smoke_emitter(r)); }},
    {"stoper", [](O& op, R& r) { store_part(op.stopwatch, parse_stopwatch_part(r)); }},
    {"obrot_obiektu", [](O& op, R& r) { store_part(op.object_rotation, parse_object_rotation_part(r)); }},
    {"sternik", [](O& op, R& r) { store_part(op.steering, parse_steering_part(r)); }},
    {"swiatlo", [](O& op, R& r) { store_part(op.light, parse_light_part(r)); }},
    {"dymek", [](O& op, R& r) { store_part(op.smoke_puff, parse_smoke_puff_part(r)); }},
    {"emisja_zapasow", [](O& op, R& r) { store_part(op.supply_emission, parse_supply_emission_part(r)); }},
    {"ruch_bohatera", [](O& op, R& r) { store_part(op.hero_movement, parse_hero_movement_part(r)); }},
    {"ruch_obiektu", [](O& op, R& r) { store_part(op.object_movement, parse_object_movement_part(r)); }},
    {"obrot_docelowy", [](O& op, R& r) { store_part(op.target_turn, parse_target_turn_part(r)); }},
    {"obrot_do_strzalu", [](O& op, R& r) { store_part(op.turn_to_shot, parse_turn_to_shot_part(r)); }},
    {"strzal_kierunkowy", [](O& op, R& r) { store_part(op.directional_shot, parse_directional_shot_part(r)); }},
    {"kolizja_z_wrogiem", [](O& op, R& r) { store_part(op.enemy_collision, parse_enemy_collision_part(r)); }},
    {"pozycja_wzgledna", [](O& op, R& r) { store_part(op.relative_position, parse_relative_position_part(r)); }},
    {"czujnik_podniesienia", [](O& op, R& r) { store_part(op.pickup_sensor, parse_pickup_sensor_part(r)); }},
    {"jesli_zyje", [](O& op, R& r) { store_part(op.if_alive, parse_if_alive_part(r)); }},
    {"zawartosc_skrzynki", [](O& op, R& r) { store_part(op.crate_contents, parse_crate_contents_part(r)); }},
    {"regeneracja_przedmiotu", [](O& op, R& r) { store_part(op.item_regeneration, parse_item_regeneration_part(r)); }},
    {"wybuch_benzyny", [](O& op, R& r) { store_part(op.petrol_explosion, parse_petrol_explosion_part(r)); }},
    {"zarowka", [](O& op, R& r) { store_part(op.bulb, parse_bulb_part(r)); }},
    {"zarowka_gasnaca", [](O& op, R& r) { store_part(op.fading_bulb, parse_fading_bulb_part(r)); }},
    {"odglos", [](O& op, R& r) { store_part(op.sound, parse_sound_part(r)); }},
    {"ruch_kamienia", [](O& op, R& r) { store_part(op.stone_movement, parse_stone_movement_part(r)); }},
    {"eksplozja_dymowa", [](O& op, R& r) { store_part(op.smoke_explosion, parse_smoke_explosion_part(r)); }},
    {"spalanie", [](O& op, R& r) { store_part(op.burning, parse_burning_part(r)); }},
    {"dopalanie", [](O& op, R& r) { store_part(op.afterburning, parse_burning_part(r)); }},
    {"alarmuj_okolice", [](O& op, R& r) { store_part(op.area_alarm, parse_area_alarm_part(r)); }},
};

}  // namespace

std::pair<std::uint32_t, ActorOperation> parse_actor_operation(DescriptionReader& reader) {
  // Stays 0 unless read_header_values stores a number into it.
  std::uint32_t number = 0;
  ActorOperation operation;
  read_header_values(reader, number);
  // Ends at the end of the text or at the first keyword that belongs to no rule.
  while (reader.has_line) {
    const std::string_view keyword = split_keyword(reader.line).keyword;
    // Comment lines are skipped whole, whatever follows the keyword.
    if (keyword == "//" || keyword == "rem") {
      next_block_line(reader);
    } else if (keyword == "zabron_podnoszenia") {
      // A flag with no block: only the keyword counts, and the rest of its line is ignored.
      operation.zabron_podnoszenia = 1;
      next_block_line(reader);
    } else if (const PartRule* rule = find_rule<PartRule>(kPartRules, keyword)) {
      rule->parse(operation, reader);
    } else {
      // The reader stays on this line, so the caller sees the keyword that ended the operation,
      // such as the next operation's header.
      break;
    }
  }
  // The number goes back as read; it is not checked against kMaxOperationNumber here.
  return {number, std::move(operation)};
}

}  // namespace vb
