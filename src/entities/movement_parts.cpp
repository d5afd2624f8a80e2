/*
 * Parses four movement and turning parts, each from its own table of line rules handed to
 * parse_part_block.
 */
#include "entities/movement_parts.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;

// The offsets form one chained line, while obrot has a line of its own.
constexpr LineRule<RelativePositionPart> kRelativePositionRules[] = {
    {"add_x", [](RelativePositionPart& p, Tokens& t) { read_chain(t, p.add_x, "add_y", p.add_y, "add_z", p.add_z); }},
    {"obrot", [](RelativePositionPart& p, Tokens& t) { read_u32_value(p.obrot, t); }},
};

// szybkosc is read as a signed value, so a negative speed can be given, while add_kier is
// unsigned.
constexpr LineRule<ObjectMovementPart> kObjectMovementRules[] = {
    {"szybkosc", [](ObjectMovementPart& p, Tokens& t) { read_i32_value(p.szybkosc, t); }},
    {"add_kier", [](ObjectMovementPart& p, Tokens& t) { read_u32_value(p.add_kier, t); }},
};

// krok and cel_kier each come from a separate line.
constexpr LineRule<TargetTurnPart> kTargetTurnRules[] = {
    {"krok", [](TargetTurnPart& p, Tokens& t) { read_u32_value(p.krok, t); }},
    {"cel_kier", [](TargetTurnPart& p, Tokens& t) { read_u32_value(p.cel_kier, t); }},
};

// gdy_kolizja and nic share one line, read as a chain.
constexpr LineRule<StoneMovementPart> kStoneMovementRules[] = {
    {"gdy_kolizja", [](StoneMovementPart& p, Tokens& t) { read_chain(t, p.gdy_kolizja, "nic", p.nic); }},
};

}  // namespace

RelativePositionPart parse_relative_position_part(DescriptionReader& reader) {
  return parse_part_block<RelativePositionPart>(reader, kRelativePositionRules);
}

ObjectMovementPart parse_object_movement_part(DescriptionReader& reader) {
  return parse_part_block<ObjectMovementPart>(reader, kObjectMovementRules);
}

TargetTurnPart parse_target_turn_part(DescriptionReader& reader) {
  return parse_part_block<TargetTurnPart>(reader, kTargetTurnRules);
}

StoneMovementPart parse_stone_movement_part(DescriptionReader& reader) {
  return parse_part_block<StoneMovementPart>(reader, kStoneMovementRules);
}

}  // namespace vb
