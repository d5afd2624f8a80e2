/*
 * Chooses an item for a combatant to walk to. A still-valid goal is kept; otherwise one random
 * draw in 16 starts a search. Actors out of ammunition gather items whose contents feed the
 * weapons their steering operations fire. Actors whose health is low gather armour and first-aid
 * items. Both searches fill one ShortList in world slot order, and a second draw picks item_goal
 * from it, which the motion and pickup code then follow.
 */
#include "world/actors/actor_item_seeking.h"

#include <algorithm>
#include <array>

#include "common/f32_math.h"
#include "world/actors/actor_targeting.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

constexpr std::size_t kMaxCandidates = 8;
constexpr std::size_t kMaxWantedAmmunition = 4;
constexpr float kGroundReachSquared = 2359296.0f;  // 1536 units
constexpr float kHeightReach = 256.0f;

// A short list that keeps its first N entries.
template <std::size_t N>
struct ShortList {
  std::array<std::uint32_t, N> entries{};
  std::size_t size = 0;

  // Values past N are dropped, so the earliest matches in scan order win, and the ammunition
  // search fills the list first.
  void add(std::uint32_t value) {
    if (size < N) entries[size++] = value;
  }
  bool contains(std::uint32_t value) const { return std::find(entries.begin(), entries.begin() + size, value) != entries.begin() + size; }
};

// Tool references are stored as signed numbers; a negative or too large one yields null.
const ToolDescription* tool_at(const EntitiesDescription& entities, std::int64_t index) {
  return index >= 0 && index < static_cast<std::int64_t>(entities.tools.size())
             ? &entities.tools[static_cast<std::size_t>(index)]
             : nullptr;
}

// The tools that serve as ammunition of the weapons the seeker's operations fire.
ShortList<kMaxWantedAmmunition> wanted_ammunition(const EntitiesDescription& entities,
                                                  const ActorDescription& seeker) {
  ShortList<kMaxWantedAmmunition> wanted;
  for (const ActorOperation& operation : seeker.operations) {
    if (operation.steering.present == 0 || operation.steering.part.przedmiot.present == 0) continue;
    const ToolDescription* weapon = tool_at(entities, operation.steering.part.przedmiot.values[0]);
    if (weapon == nullptr) continue;
    const auto ammunition = static_cast<std::uint32_t>(weapon->ammo_przedm);
    // A repeated ammunition tool takes no second place among the four.
    if (tool_at(entities, weapon->ammo_przedm) != nullptr && !wanted.contains(ammunition)) wanted.add(ammunition);
  }
  return wanted;
}

// Whether a content serves as the ammunition `wanted`: it is that kind of ammunition, or a
// weapon firing it that brings some along.
bool content_gives(const EntitiesDescription& entities, const CrateContentsPart& content, std::uint32_t wanted) {
  // Every wanted index passed tool_at in wanted_ammunition, so indexing tools directly stays in
  // range.
  const ToolType type = entities.tools[wanted].typ_przedmiotu;
  if (static_cast<ToolType>(content.przedmiot) == type) return true;
  // Otherwise the content must bring ammo, and the first tool of its type stands for a weapon.
  // That weapon matches when its ammo_przedm has the wanted tool's type.
  if (content.ammo == 0 || content.przedmiot >= entities.first_tool_by_type.size()) return false;
  const ToolDescription* weapon = tool_at(entities, entities.first_tool_by_type[content.przedmiot]);
  if (weapon == nullptr) return false;
  const ToolDescription* ammunition = tool_at(entities, weapon->ammo_przedm);
  return ammunition != nullptr && ammunition->typ_przedmiotu == type;
}

// The item description of actor `slot`, when it is an active item.
const ActorDescription* item_description(const ActorUpdate& update, std::uint32_t slot) {
  const ActorState& item = update.world.actors[slot];
  if (item.active != 1 || item.description >= update.entities.actors.size()) return nullptr;
  const ActorDescription& description = update.entities.actors[item.description];
  return description.actor_type == kPickupItemKind ? &description : nullptr;
}

template <class Matches>
void gather(const ActorUpdate& update, ShortList<kMaxCandidates>& candidates, Matches&& matches) {
  const Vec3& at = update.actor.position;
  // The scan keeps the first eight matches within reach, not the nearest.
  for (std::uint32_t slot = 0; slot < update.world.actors.size(); ++slot) {
    const ActorDescription* description = item_description(update, slot);
    if (description == nullptr || description->operations.empty()) continue;
    const bool match = std::any_of(description->operations.begin(), description->operations.end(),
                                   [&](const ActorOperation& operation) {
                                     return operation.crate_contents.present != 0 &&
                                            matches(operation.crate_contents.part);
                                   });
    if (!match) continue;
    const Vec3& p = update.world.actors[slot].position;
    const float dx = p[0] - at[0];
    const float dy = p[1] - at[1];
    // An item 1000 across and 1000 along is about 1414 away, with a squared distance of 2000000.
    // It qualifies when its height also differs by at most 256.
    if (dx * dx + dy * dy <= kGroundReachSquared && f32_abs(p[2] - at[2]) <= kHeightReach) candidates.add(slot);
  }
}

}  // namespace

void seek_items(ActorUpdate& update) {
  ActorState& actor = update.actor;
  const ActorDescription& seeker = update.description;
  // Non-combatants and dead actors never hold a goal.
  if (seeker.actor_type != kCombatantKind || actor.health == 0) {
    actor.item_goal = kNoIndex;
    return;
  }
  if (actor.item_goal != kNoIndex) {
    // Once the goal is gone, the route toward it is cleared as well.
    if (actor.item_goal < update.world.actors.size() && item_description(update, actor.item_goal) != nullptr) return;
    actor.item_goal = kNoIndex;
    clear_route_goal(update.route);
  }
  // A draw is taken on every call that reaches this point, even when nothing ends up being sought.
  if ((next_random(update.world) & 15) != 9) return;

  ShortList<kMaxCandidates> candidates;
  if (seeker.szukaj_amunicji != 0 && actor.ammunition == 0) {
    const ShortList<kMaxWantedAmmunition> wanted = wanted_ammunition(update.entities, seeker);
    gather(update, candidates, [&](const CrateContentsPart& content) {
      return std::any_of(wanted.entries.begin(), wanted.entries.begin() + wanted.size,
                         [&](std::uint32_t tool) { return content_gives(update.entities, content, tool); });
    });
  }
  const auto health = static_cast<std::uint32_t>(actor.health);
  // szukaj_apteczek works as a health threshold. With a threshold of 40 and full health of 100,
  // health 40 searches and health 41 does not.
  if (seeker.szukaj_apteczek >= health && health < seeker.health) {
    gather(update, candidates, [](const CrateContentsPart& content) {
      return content.przedmiot == static_cast<std::uint8_t>(ToolType::oslona) ||
             content.przedmiot == static_cast<std::uint8_t>(ToolType::apteczka);
    });
  }
  if (candidates.size > 0) actor.item_goal = candidates.entries[next_random(update.world) % candidates.size];
}

}  // namespace vb
