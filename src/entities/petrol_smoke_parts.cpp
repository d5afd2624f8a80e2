/*
 * Parses the petrol explosion and smoke emitter blocks. Each parse function hands its rule table
 * to parse_part_block, which skips the keyword line and fills a zeroed record from the lines after
 * it until one no rule names.
 */
#include "entities/petrol_smoke_parts.h"

#include <algorithm>

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;
using P = PetrolExplosionPart;
using E = SmokeEmitter;

// A repeated line overwrites only the values it gives correctly (no reset, unlike the
// steering groups).
constexpr LineRule<P> kPetrolExplosionRules[] = {
    {"wybuch_a", [](P& p, Tokens& t) { read_i32_triple(p.wybuch_a, t); }},
    {"wybuch_b", [](P& p, Tokens& t) { read_i32_triple(p.wybuch_b, t); }},
    {"wybuch_c", [](P& p, Tokens& t) { read_i32_triple(p.wybuch_c, t); }},
    {"wybuch_d", [](P& p, Tokens& t) { read_i32_triple(p.wybuch_d, t); }},
    {"plomienie", [](P& p, Tokens& t) {
       read_values(p.plomienie, t);
       // The count is capped after reading, so 5000 becomes 4096; the other three values pass as
       // read.
       p.plomienie[1] = std::min(p.plomienie[1], kMaxDebrisCount);
     }},
    {"pole_razenia", [](P& p, Tokens& t) { read_u32_pair(p.pole_razenia, t); }},
};

// In poz_x 5 poz_z 2 only poz_x is set: poz_z, found at poz_y's place, is used up there, and 2
// then fails to match poz_z.
constexpr LineRule<E> kSmokeEmitterRules[] = {
    {"poz_x", [](E& e, Tokens& t) { read_chain(t, e.poz_x, "poz_y", e.poz_y, "poz_z", e.poz_z); }},
    {"predkosc_x", [](E& e, Tokens& t) {
       read_chain(t, e.predkosc_x, "predkosc_y", e.predkosc_y, "predkosc_z", e.predkosc_z);
     }},
    {"and_czas", [](E& e, Tokens& t) { read_u32_value(e.and_czas, t); }},
    {"model_dymu", [](E& e, Tokens& t) { read_u32_value(e.model_dymu, t); }},
};

}  // namespace

PetrolExplosionPart parse_petrol_explosion_part(DescriptionReader& reader) {
  return parse_part_block<PetrolExplosionPart>(reader, kPetrolExplosionRules);
}

SmokeEmitter parse_smoke_emitter(DescriptionReader& reader) {
  return parse_part_block<SmokeEmitter>(reader, kSmokeEmitterRules);
}

}  // namespace vb
