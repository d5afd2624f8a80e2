/*
 * Parses the light, smoke puff and smoke explosion parts from tables of line rules. The
 * coordinates are read as signed values, and the times, amounts and colour as unsigned ones.
 */
#include "entities/light_smoke_parts.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using L = LightPart;
using P = SmokePuffPart;
using X = SmokeExplosionPart;

// Each coordinate has a line of its own here: wspx, wspy and wspz are no chain.
constexpr LineRule<L> kLightRules[] = {
    {"wspx", [](L& p, Tokens& t) { read_i32_value(p.wspx, t); }},
    {"wspy", [](L& p, Tokens& t) { read_i32_value(p.wspy, t); }},
    {"wspz", [](L& p, Tokens& t) { read_i32_value(p.wspz, t); }},
    {"czas", [](L& p, Tokens& t) { read_u32_value(p.czas, t); }},
    {"kolor", [](L& p, Tokens& t) { read_u32_value(p.kolor, t); }},
    {"moc", [](L& p, Tokens& t) { read_u32_value(p.moc, t); }},
    {"delta", [](L& p, Tokens& t) { read_u32_value(p.delta, t); }},
};

// Same coordinate and time lines as the light, with ilosc in place of kolor and moc.
constexpr LineRule<P> kSmokePuffRules[] = {
    {"wspx", [](P& p, Tokens& t) { read_i32_value(p.wspx, t); }},
    {"wspy", [](P& p, Tokens& t) { read_i32_value(p.wspy, t); }},
    {"wspz", [](P& p, Tokens& t) { read_i32_value(p.wspz, t); }},
    {"czas", [](P& p, Tokens& t) { read_u32_value(p.czas, t); }},
    {"ilosc", [](P& p, Tokens& t) { read_u32_value(p.ilosc, t); }},
    {"delta", [](P& p, Tokens& t) { read_u32_value(p.delta, t); }},
};

// Both values sit on one line: aktor_nr first, then czas after its own keyword.
constexpr LineRule<X> kSmokeExplosionRules[] = {
    {"aktor_nr", [](X& p, Tokens& t) { read_chain(t, p.aktor_nr, "czas", p.czas); }},
};

}  // namespace

// A one-line wrapper over parse_part_block, like the two after it.
LightPart parse_light_part(DescriptionReader& reader) { return parse_part_block<LightPart>(reader, kLightRules); }

SmokePuffPart parse_smoke_puff_part(DescriptionReader& reader) {
  return parse_part_block<SmokePuffPart>(reader, kSmokePuffRules);
}

SmokeExplosionPart parse_smoke_explosion_part(DescriptionReader& reader) {
  return parse_part_block<SmokeExplosionPart>(reader, kSmokeExplosionRules);
}

}  // namespace vb
