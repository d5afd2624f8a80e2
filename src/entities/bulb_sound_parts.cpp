/*
 * Parses five small parts, each through a table of line rules handed to parse_part_block.
 */
#include "entities/bulb_sound_parts.h"

#include "entities/part_block.h"

namespace vb {
namespace {

using Tokens = std::string_view;

constexpr LineRule<FadingBulbPart> kFadingBulbRules[] = {
    {"parametry", [](FadingBulbPart& p, Tokens& t) { read_values(p.parametry, t); }},
};

// With no "rodzaj" line, rodzaj keeps its all-ones default, meaning no sound.
constexpr LineRule<SoundPart> kSoundRules[] = {
    {"rodzaj", [](SoundPart& p, Tokens& t) { read_u32_value(p.rodzaj, t); }},
    {"moc", [](SoundPart& p, Tokens& t) { read_u32_value(p.moc, t); }},
};

// "moc" appears in both this table and the sound table without clashing, since each table is
// consulted only for its own block.
constexpr LineRule<BulbPart> kBulbRules[] = {
    {"moc", [](BulbPart& p, Tokens& t) { read_u32_value(p.moc, t); }},
};

constexpr LineRule<HeroMovementPart> kHeroMovementRules[] = {
    {"zapas", [](HeroMovementPart& p, Tokens& t) { read_u32_value(p.zapas, t); }},
};

constexpr LineRule<ItemRegenerationPart> kItemRegenerationRules[] = {
    {"param", [](ItemRegenerationPart& p, Tokens& t) { read_u32_value(p.param, t); }},
};

}  // namespace

FadingBulbPart parse_fading_bulb_part(DescriptionReader& reader) {
  return parse_part_block<FadingBulbPart>(reader, kFadingBulbRules);
}

// A one-line wrapper, like the parsers around it.
SoundPart parse_sound_part(DescriptionReader& reader) { return parse_part_block<SoundPart>(reader, kSoundRules); }

BulbPart parse_bulb_part(DescriptionReader& reader) { return parse_part_block<BulbPart>(reader, kBulbRules); }

HeroMovementPart parse_hero_movement_part(DescriptionReader& reader) {
  return parse_part_block<HeroMovementPart>(reader, kHeroMovementRules);
}

ItemRegenerationPart parse_item_regeneration_part(DescriptionReader& reader) {
  return parse_part_block<ItemRegenerationPart>(reader, kItemRegenerationRules);
}

}  // namespace vb
