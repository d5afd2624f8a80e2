/*
 * Parses a steering block into a SteeringPart through parse_part_block. The three scalar lines
 * take one value each, and every other line fills one optional group and marks it present.
 */
#include "entities/steering_part.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using P = SteeringPart;

// A group line given twice replaces the whole group (read_group starts it from zeros).
constexpr LineRule<P> kSteeringRules[] = {
    {"tryb_pracy", [](P& p, Tokens& t) { read_u32_value(p.tryb_pracy, t); }},
    {"szybkosc", [](P& p, Tokens& t) { read_u32_value(p.szybkosc, t); }},
    {"obrot", [](P& p, Tokens& t) { read_u32_value(p.obrot, t); }},
    {"gracz_widoczny", [](P& p, Tokens& t) { read_group(p.gracz_widoczny, t); }},
    {"w_zasiegu_strzalu_a", [](P& p, Tokens& t) { read_group(p.w_zasiegu_strzalu_a, t); }},
    {"w_zasiegu_strzalu_b", [](P& p, Tokens& t) { read_group(p.w_zasiegu_strzalu_b, t); }},
    {"utrata_energi", [](P& p, Tokens& t) { read_group(p.utrata_energi, t); }},
    {"timeout", [](P& p, Tokens& t) { read_group(p.timeout, t); }},
    {"dogodna_pozycja", [](P& p, Tokens& t) { read_group(p.dogodna_pozycja, t); }},
    {"losowosc", [](P& p, Tokens& t) { read_group(p.losowosc, t); }},
    {"przedmiot", [](P& p, Tokens& t) { read_group(p.przedmiot, t); }},
    {"przemiana", [](P& p, Tokens& t) { read_group(p.przemiana, t); }},
    {"w_zasiegu_widocznosci", [](P& p, Tokens& t) { read_group(p.w_zasiegu_widocznosci, t); }},
};

}  // namespace

// A group never named in the block stays absent with all values 0, and losowosc 1 2 gives present
// 1 and values {1, 2, 0, 0, 0}. A scalar line given twice keeps the later value only when it reads
// as a number.
SteeringPart parse_steering_part(DescriptionReader& reader) {
  return parse_part_block<SteeringPart>(reader, kSteeringRules);
}

}  // namespace vb
