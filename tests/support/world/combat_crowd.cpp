/*
 * Builds a fight for actor tests: tool and actor descriptions in code, then a crowd of alerted
 * combatants scattered over a level's navigation graph. The constants are positions in the actors
 * list that `combat_entities` builds, so their values must follow its push order.
 * `add_combat_routes` has to run on the builder before the ActorTestLevel is made, with a count at
 * least as large as the crowd's, because combatant i uses route record i.
 */
#include "support/world/combat_crowd.h"

#include <random>

namespace vb::test {
namespace {

constexpr std::uint32_t kRifleman = 1;
constexpr std::uint32_t kGrenadier = 2;
constexpr std::uint32_t kTurret = 3;
constexpr std::uint32_t kCrate = 4;

// Becomes tool 0 in `combat_entities`, so fighter(0, ...) shoots it; `grenade` is tool 1.
ToolDescription rifle() {
  ToolDescription tool;
  tool.predkosc = 24;
  tool.sila_razenia = 5;
  tool.pierwszy_blik = 1;
  tool.blysk_startowy = {3, 50};
  tool.odglos = 40;
  return tool;
}

ToolDescription grenade() {
  ToolDescription tool;
  tool.predkosc = 12;
  tool.model_pocisku = 3;
  tool.sila_razenia = 20;
  tool.pole_razenia_pocisku = 64;
  tool.odglos = 41;
  return tool;
}

// Hunting (0), shooting tool `tool` (1), wounded (2), dead (3).
ActorDescription fighter(std::uint32_t tool, std::uint32_t ammunition) {
  // The order of `d.operations` below fixes the operation numbers in the comment above, so
  // reordering changes which operation each number names.
  ActorDescription d = combatant_description(1, 16);
  d.ilosc_amunicji = ammunition;
  d.szukaj_amunicji = 1;
  // `hunt` is a copy, so the edits below leave d.operations[0] untouched; `dead` starts from that
  // unedited original.
  ActorOperation hunt = d.operations[0];
  SteeringPart& rules = hunt.steering.part;
  rules.utrata_energi = {1, {2, -1, 3}};
  rules.w_zasiegu_strzalu_b = {1, {12, 0, 1}};
  // Copied after the hunting rules are set, so shooting keeps `utrata_energi` but clears the range
  // rule.
  ActorOperation shoot = hunt;
  shoot.steering.part.szybkosc = 4;
  shoot.steering.part.w_zasiegu_strzalu_b = {};
  shoot.steering.part.przedmiot = {1, {static_cast<std::int32_t>(tool), 10, 20, -40, 3}};
  shoot.steering.part.timeout = {1, {8, 0}};
  ActorOperation wounded = hunt;
  wounded.steering.part.w_zasiegu_strzalu_b = {};
  wounded.steering.part.timeout = {1, {6, 0}};
  ActorOperation dead = d.operations[0];
  dead.steering = {};
  d.operations = {hunt, shoot, wounded, dead};
  return d;
}

}  // namespace

EntitiesDescription combat_entities() {
  EntitiesDescription entities;
  entities.tools = {rifle(), grenade()};
  entities.actors.push_back(combatant_description(0));

  ActorDescription rifleman = fighter(0, 30);
  rifleman.trzymaj_dystans = 2;
  entities.actors.push_back(rifleman);

  ActorDescription grenadier = fighter(1, 4);
  grenadier.panika = 60;
  grenadier.health = 80;
  entities.actors.push_back(grenadier);

  ActorDescription turret = combatant_description(0);
  turret.actor_type = 16;
  // It drops its crate in operation 0, then spins and fires in operation 1 for good.
  ActorOperation spin = turret.operations[0];
  spin.object_rotation = {1, {8, 1000, 1}};
  spin.directional_shot = {1, {5, 0, 0, 20, -30, 0}};
  spin.stopwatch = {1, {20, 1}};
  // In `turret.operations`, `drop` comes first as operation 0 and `spin` second as operation 1.
  ActorOperation drop = turret.operations[0];
  drop.supply_emission = {1, {10, 0, 0, 0, 0, kCrate}};
  drop.if_alive = {1, {20, 1, 1}};
  turret.operations = {drop, spin};
  entities.actors.push_back(turret);

  ActorDescription crate = combatant_description(0);
  crate.actor_type = 4;
  crate.operations[0].crate_contents = {1, {15, 0, 10, 0, 0, 0, 0, 0}};
  entities.actors.push_back(crate);
  return entities;
}

// Each record's point list is empty.
void add_combat_routes(LevelBuilder& geometry, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) geometry.patrol_points({});
}

// The graph needs at least one node to draw from. Kinds repeat every four combatants (i = 6 gives
// 6 % 4 = 2, a grenadier), and turrets get no route, so their route records go unused. Nodes may
// be drawn more than once, and a given seed always yields the same placement.
void add_combat_crowd(ActorTestLevel& level, std::size_t count, std::uint32_t seed) {
  const GlobalNavigationGraph& graph = level.level.navigation_graph;
  std::mt19937 random(seed);
  std::uniform_int_distribution<std::size_t> any_node(0, graph.nodes.size() - 1);
  const std::uint32_t kinds[] = {kRifleman, kRifleman, kGrenadier, kTurret};
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t kind = kinds[i % 4];
    const Vec3 at = graph.nodes[any_node(random)].position;
    const std::uint32_t route = kind == kTurret ? kNoIndex : static_cast<std::uint32_t>(i);
    const std::uint32_t index = level.add_actor(kind, at, static_cast<float>(i) * 0.7f, route);
    ActorState& actor = level.world.actors[index];
    actor.alerted = 1;
    actor.target = kPlayerOwner;
    actor.last_seen = level.world.player.position;
  }
}

}  // namespace vb::test
