/*
 * Checks what resolving weapon impacts does to the world: blast damage and its fall-off, direct
 * damage against mind control, which shooter a hit actor turns on, napalm flames, impact sounds,
 * alerting nearby actors, the choice of effect by impact class, and the emptying of the hit list.
 * Most tests build a Gallery, add a tool made from Gallery::quiet_tool with only the fields under
 * test set, place enemies with add_actor, and call strike. strike takes the tool, the point, two
 * indices (kNoIndex, or a room and one of its polygons), a victim and sometimes a shooter. Results
 * are read from health, control ticks, targets, effect pools and the sound ring in g.a.world. The
 * last two tests drive resolve_impacts and the tick directly through world.hits.
 */
#include "world/weapons/impact_resolution.h"

#include <gtest/gtest.h>

#include "gallery.h"
#include "world_state/world_random.h"

namespace vb {
namespace {

using test::Gallery;

// Enemies stand with their box centres 32 above their feet.
constexpr float kLift = 32;

// Radius 100 and strength 100 against three enemies: the struck box contains the point and loses
// 100. The next box's face lies 66 - 16 = 50 out, half the radius, and it loses 50. The third face
// lies 116.5 - 16 = 100.5 out, beyond the radius, so it is untouched.
TEST(ImpactResolution, ABlastOf100Deals100AtTheBoxAnd50HalfwayOut) {
  Gallery g;
  ToolDescription rocket = Gallery::quiet_tool();
  rocket.pole_razenia_pocisku = 100;
  rocket.sila_razenia = 100;
  const std::uint32_t tool = g.add(rocket);
  const Vec3 h{700, 700, 100};
  // Both boxes are 32 wide at their narrowest: the second's centre lies 16 + 50 from the point.
  const std::uint32_t struck = g.a.add_actor(test::kEnemy, Vec3{h[0], h[1], h[2] + kLift});
  const std::uint32_t near = g.a.add_actor(test::kEnemy, Vec3{h[0] + 66, h[1], h[2] + kLift});
  const std::uint32_t beyond = g.a.add_actor(test::kEnemy, Vec3{h[0], h[1] - 116.5f, h[2] + kLift});
  // Raising health to 1000 keeps every loss below the actors' health, so each loss can be read off
  // exactly.
  for (const std::uint32_t actor : {struck, near, beyond}) g.a.world.actors[actor].health = 1000;
  // The random state before the strike is kept so the draws the blast makes can be counted
  // afterwards.
  const std::uint32_t random = g.a.world.random_state;

  // The struck enemy is passed as both victim and shooter; its loss of 100 is the blast's alone,
  // so the blast hurts its own shooter and no direct hit is added on top.
  g.strike(tool, h, kNoIndex, kNoIndex, struck, struck);
  EXPECT_EQ(g.a.world.actors[struck].health, 900) << "the blast alone, no direct damage; the shooter too";
  EXPECT_EQ(g.a.world.actors[near].health, 950);
  EXPECT_EQ(g.a.world.actors[beyond].health, 1000);
  EXPECT_EQ(g.a.world.player.health, 100);
  // One draw for each box within the radius.
  WorldState draws;
  draws.random_state = random;
  next_random(draws);
  next_random(draws);
  EXPECT_EQ(g.a.world.random_state, draws.random_state);
  // The hit list is empty once strike has resolved the impact.
  EXPECT_TRUE(g.a.world.hits.empty());
}

TEST(ImpactResolution, DirectHitsMindControlAndTheBlastFlag) {
  // Each case sets bron_mind_control and pole_razenia_pocisku and gives the victim's expected
  // health and control_ticks after one hit; the victim starts at 50, as the 40 left after a hit of
  // 10 shows.
  struct Case {
    std::uint8_t mind_control;
    std::uint32_t radius;
    std::int32_t health;
    std::uint32_t control;
  };
  // Mind control is the value 1; the blast is kept off by bit 0 alone.
  const Case cases[] = {
      {0, 0, 40, 0},    // a plain hit of 10
      {1, 0, 50, 200},  // control raised to 200, no damage
      {3, 0, 40, 0},    // not a mind-control weapon: damages
      {1, 50, 50, 200}, // controls; no blast
      {3, 50, 50, 0},   // neither controls nor blasts
      {2, 50, 40, 0},   // blasts (10 at the centre)
  };
  for (const Case& c : cases) {
    Gallery g;
    ToolDescription tool = Gallery::quiet_tool();
    tool.bron_mind_control = c.mind_control;
    tool.pole_razenia_pocisku = c.radius;
    // Only the mind-control value 1 gets strength 200, which reappears as the expected
    // control_ticks of 200; every other case deals 10.
    tool.sila_razenia = c.mind_control == 1 ? 200 : 10;
    const std::uint32_t index = g.add(tool);
    const std::uint32_t victim = g.a.add_actor(test::kEnemy, Vec3{500, 500, 256});
    // The point lies kLift below the box centre, at the victim's feet, and the victim is named
    // directly.
    g.strike(index, Vec3{500, 500, 256 - kLift}, kNoIndex, kNoIndex, victim);
    const ActorState& actor = g.a.world.actors[victim];
    // In the {2, 50} case the victim loses 10, not 20, so with a blast the direct damage is
    // dropped, as in the first test.
    EXPECT_EQ(actor.health, c.health) << int{c.mind_control} << " " << c.radius;
    EXPECT_EQ(actor.control_ticks, c.control) << int{c.mind_control} << " " << c.radius;
    // Every case alerts the victim, whether it was damaged, controlled or neither.
    EXPECT_EQ(actor.alerted, 1);
  }
}

TEST(ImpactResolution, MindControlNeverLowersTheTicksAndLeavesThePlayerAlone) {
  Gallery g;
  ToolDescription beam = Gallery::quiet_tool();
  beam.bron_mind_control = 1;
  beam.sila_razenia = 100;
  // The third entry of obsluga_kolizji is the effect shown when the player is struck, as the puff
  // checked at the end shows.
  beam.obsluga_kolizji = {-1, -1, 10};  // a puff on the player
  const std::uint32_t tool = g.add(beam);
  const std::uint32_t victim = g.a.add_actor(test::kEnemy, Vec3{500, 500, 256});
  // With control_ticks already at 200, a second hit of 200 leaves it at 200: it is neither lowered
  // nor summed to 400.
  g.a.world.actors[victim].control_ticks = 200;
  // A target is set beforehand to show that being controlled again keeps it.
  g.a.world.actors[victim].target = 7;
  g.strike(tool, Vec3{500, 500, 224}, kNoIndex, kNoIndex, victim);
  EXPECT_EQ(g.a.world.actors[victim].control_ticks, 200u);
  EXPECT_EQ(g.a.world.actors[victim].target, 7u) << "a controlled actor keeps its target";

  // The player struck by a mind-control tool loses nothing, yet the impact effect is still spawned
  // in impact_puffs slot 0.
  g.strike(tool, Vec3{256, 256, 220}, kNoIndex, kNoIndex, kPlayerOwner);
  EXPECT_EQ(g.a.world.player.health, 100);
  EXPECT_TRUE(pool_slot_live(g.a.world.impact_puffs, 0)) << "the player's effect still shows";
}

TEST(ImpactResolution, AHitActorTurnsOnItsShooterOnlyWhereThatStartsAFight) {
  // Each case sets the victim's and the shooter's control_ticks and says whether the victim's
  // target becomes the shooter; 50 ticks stands for a controlled actor.
  struct Case {
    const char* name;
    std::uint32_t victim_control;
    std::uint32_t shooter;  // 0: the player, 1: an actor, 2: a dead actor, 3: no actor
    std::uint32_t shooter_control;
    bool retargets;
  };
  // The victim turns on the player or a living controlled actor when it is itself uncontrolled. It
  // turns on an uncontrolled actor only when it is controlled. A dead controlled shooter, an index
  // naming no actor, or a shooter on the same side gives no retarget.
  const Case cases[] = {
      {"player shoots a monster", 0, 0, 0, true},
      {"monster shoots a monster", 0, 1, 0, false},
      {"a controlled monster shoots one", 0, 1, 50, true},
      {"a dead controlled monster's shot", 0, 2, 50, false},
      {"an unknown shooter", 0, 3, 0, false},
      {"a monster shoots a controlled one", 50, 1, 0, true},
      {"the player shoots a controlled one", 50, 0, 0, false},
      {"two controlled monsters", 50, 1, 50, false},
  };
  for (const Case& c : cases) {
    Gallery g;
    ToolDescription bullet = Gallery::quiet_tool();
    bullet.sila_razenia = 1;
    const std::uint32_t tool = g.add(bullet);
    const std::uint32_t victim = g.a.add_actor(test::kEnemy, Vec3{500, 500, 256});
    const std::uint32_t other = g.a.add_actor(test::kEnemy, Vec3{800, 800, 256});
    g.a.world.actors[victim].control_ticks = c.victim_control;
    // A target of 99 and a last_seen position are planted so a retarget shows on both: target
    // becomes the shooter and last_seen is cleared.
    g.a.world.actors[victim].target = 99;
    g.a.world.actors[victim].last_seen = Vec3{1, 2, 3};
    g.a.world.actors[other].control_ticks = c.shooter_control;
    // Health 0 is all that makes case 2 a dead shooter; otherwise it matches case 1.
    if (c.shooter == 2) g.a.world.actors[other].health = 0;
    // Index 500 lies past the two actors added, so case 3 names no actor.
    const std::uint32_t shooter = c.shooter == 0 ? kPlayerOwner : c.shooter == 3 ? 500 : other;
    g.strike(tool, Vec3{500, 500, 224}, kNoIndex, kNoIndex, victim, shooter);
    const ActorState& hit = g.a.world.actors[victim];
    EXPECT_EQ(hit.target, c.retargets ? shooter : 99u) << c.name;
    EXPECT_EQ(hit.last_seen.has_value(), !c.retargets) << c.name;
    // Every case loses exactly the bullet's 1 from 50, so retargeting does not change the damage.
    EXPECT_EQ(hit.health, 49) << c.name;
  }

  // A victim already after its shooter keeps its memory.
  Gallery g;
  const std::uint32_t tool = g.add(Gallery::quiet_tool());
  const std::uint32_t victim = g.a.add_actor(test::kEnemy, Vec3{500, 500, 256});
  // Already targeting kPlayerOwner, the victim is struck with no shooter argument; last_seen must
  // survive, whereas a retarget clears it.
  g.a.world.actors[victim].target = kPlayerOwner;
  g.a.world.actors[victim].last_seen = Vec3{1, 2, 3};
  g.strike(tool, Vec3{500, 500, 224}, kNoIndex, kNoIndex, victim);
  EXPECT_TRUE(g.a.world.actors[victim].last_seen);
}

TEST(ImpactResolution, NapalmSetsTheVictimOnFireWhereItWasStruck) {
  Gallery g;
  ToolDescription napalm = Gallery::quiet_tool();
  napalm.napalm = 1;
  const std::uint32_t tool = g.add(napalm);
  const std::uint32_t facing_y = g.a.add_actor(test::kEnemy, Vec3{500, 500, 256}, 0);
  // A yaw of 1.5707964, about pi/2, turns the actor so its local frame differs from the world's.
  const std::uint32_t turned = g.a.add_actor(test::kEnemy, Vec3{800, 500, 256}, 1.5707964f);
  // Struck one unit along +y and 26 below the actor's position, the flame's offset is (0, 1, -26):
  // offsets are measured from the actor's position, and at yaw 0 need no rotation.
  g.strike(tool, Vec3{500, 501, 230}, kNoIndex, kNoIndex, facing_y);
  // The world offset (-1, 0, -26) from the turned actor is rotated into its frame and expected as
  // (0, 1, ...), since at yaw pi/2 the actor faces -x.
  g.strike(tool, Vec3{799, 500, 230}, kNoIndex, kNoIndex, turned);
  // For the player the expected offset (0, 2, -56) puts the reference point at (256, 256, 256).
  g.strike(tool, Vec3{256, 258, 200}, kNoIndex, kNoIndex, kPlayerOwner);
  g.a.world.actors.push_back(ActorState{});  // inactive: no flame
  // A default ActorState is inactive, so striking it creates no fourth flame; slot 3 stays free.
  g.strike(tool, Vec3{0, 0, 0}, kNoIndex, kNoIndex, static_cast<std::uint32_t>(g.a.world.actors.size() - 1));
  const auto& flames = g.a.world.flames.slots;
  EXPECT_EQ(flames[0].record.owner, facing_y);
  EXPECT_EQ(flames[0].record.offset, (Vec3{0, 1, -26}));
  EXPECT_EQ(flames[1].record.owner, turned);
  // EXPECT_NEAR because rotating by a float yaw leaves rounding error.
  EXPECT_NEAR(flames[1].record.offset[0], 0, 1e-5);
  EXPECT_NEAR(flames[1].record.offset[1], 1, 1e-5);  // the facing of yaw pi/2 is -x
  EXPECT_EQ(flames[2].record.owner, kPlayerOwner);
  EXPECT_EQ(flames[2].record.offset, (Vec3{0, 2, -56}));
  EXPECT_FALSE(pool_slot_live(g.a.world.flames, 3));
}

TEST(ImpactResolution, ImpactSounds) {
  // Each case sets the tool's kolizja_mur and hitobkt, the shot count and whether a polygon is
  // struck, and lists the (sound, volume) pairs expected in the ring.
  struct Case {
    const char* name;
    std::int32_t wall_rule;  // kolizja_mur
    std::int32_t entity_sound;
    std::uint32_t shots;
    bool polygon;
    std::uint32_t victim;
    std::vector<std::pair<int, int>> events;  // sound, volume
  };
  // When a polygon is struck, only the surface sound can play: 33 if kolizja_mur is 0, at a volume
  // that drops with the shot count, 127 for 2 shots and 42 for 8. Otherwise a struck victim plays
  // hitobkt at 255 unless it is -1, and nothing plays with no victim.
  const Case cases[] = {
      {"the surface's own sound, shared by 8 shots", 0, 5, 8, true, kNoIndex, {{33, 42}}},
      {"the surface's sound for 2 shots", 0, 5, 2, true, kPlayerOwner, {{33, 127}}},
      {"surfaces silent for this tool", 1, 5, 1, true, kPlayerOwner, {}},
      {"an entity struck", 1, 5, 1, false, kPlayerOwner, {{5, 255}}},
      {"an entity struck silently", 1, -1, 1, false, kPlayerOwner, {}},
      {"nothing struck", 1, 5, 1, false, kNoIndex, {}},
  };
  for (const Case& c : cases) {
    Gallery g;
    // The map list is copied, changed and installed, so the edit goes through a copy rather than
    // the object the Gallery was built with.
    auto maps = std::make_shared<MapList>(*g.a.resources.map_list);
    maps->maps[0].material_block = 3;
    g.a.resources.map_list = maps;
    // These steps tie the wall to sound 33: map 0's material block 3 gives kPlainTexture the
    // material text "stone", and the surface material named "stone" carries kolizja_mur {0, 33}.
    g.a.materials->blocks[3].texture_sets.resize(1);
    g.a.materials->blocks[3].texture_sets[0].material_texts[test::kPlainTexture & 3] = "stone";
    g.a.surfaces->materials.resize(2);
    g.a.surfaces->materials[1].name = "stone";
    g.a.surfaces->materials[1].kolizja_mur = {0, 33};
    ToolDescription bullet = Gallery::quiet_tool();
    bullet.kolizja_mur = c.wall_rule;
    bullet.hitobkt = c.entity_sound;
    // Only the number of shots matters here; it sets the surface sound's volume.
    bullet.shots.resize(c.shots);
    const std::uint32_t tool = g.add(bullet);
    const std::uint32_t before = g.a.world.sound_events.next;
    g.strike(tool, Vec3{700, 1024, 100}, c.polygon ? Gallery::kRoom : kNoIndex, c.polygon ? Gallery::kWallY1 : kNoIndex,
             c.victim);
    std::vector<std::pair<int, int>> events;
    // Walks the ring from the saved next to the current one, wrapping at kSoundEventCount, to
    // collect every event this strike queued.
    for (std::uint32_t i = before; i != g.a.world.sound_events.next; i = (i + 1) % kSoundEventCount) {
      events.emplace_back(g.a.world.sound_events.events[i].sound, g.a.world.sound_events.events[i].volume);
      // Each queued event sits at the impact point.
      EXPECT_EQ(g.a.world.sound_events.events[i].position, (Vec3{700, 1024, 100})) << c.name;
    }
    EXPECT_EQ(events, c.events) << c.name;
  }
}

TEST(ImpactResolution, BlastsSoundTheStrongExplosionToo) {
  Gallery g;
  // Sound 44 is put in the silna_eksplozja_standard role so it can be told apart from hitobkt 6.
  g.a.sounds->roles[static_cast<std::size_t>(SoundRole::silna_eksplozja_standard)] = 44;
  ToolDescription rocket = Gallery::quiet_tool();
  rocket.pole_razenia_pocisku = 10;
  rocket.hitobkt = 6;
  const std::uint32_t tool = g.add(rocket);
  // A nonzero pole_razenia_pocisku makes a blast; the ring then holds hitobkt first and the strong
  // explosion second.
  g.strike(tool, Vec3{700, 700, 100}, kNoIndex, kNoIndex, kPlayerOwner);
  EXPECT_EQ(g.a.world.sound_events.next, 2u);
  EXPECT_EQ(g.a.world.sound_events.events[0].sound, 6);
  EXPECT_EQ(g.a.world.sound_events.events[1].sound, 44);
}

TEST(ImpactResolution, EveryImpactAlertsTheActorsWithin512AndStartlesAnimals) {
  Gallery g;
  const std::uint32_t tool = g.add(Gallery::quiet_tool());
  const Vec3 h{450, 700, 200};
  // near sits 512 along +y and far 513 along -y from the point, both lifted by kLift, which marks
  // the edge of the alert range.
  const std::uint32_t near = g.a.add_actor(test::kEnemy, Vec3{450, 700 + 512, 200 + kLift});
  const std::uint32_t far = g.a.add_actor(test::kEnemy, Vec3{450, 700 - 513, 200 + kLift});
  // Only tool and point are given: no polygon and no victim.
  g.strike(tool, h);
  EXPECT_EQ(g.a.world.actors[near].alerted, 1);
  EXPECT_EQ(g.a.world.actors[far].alerted, 0);
  EXPECT_EQ(g.a.world.scare_mask, 1u) << "the rat box lies 200 units away";
}

TEST(ImpactResolution, TheImpactClassChoosesTheEffect) {
  Gallery g;
  ToolDescription puffs = Gallery::quiet_tool();
  puffs.obsluga_kolizji = {10, 14, 2};
  const std::uint32_t tool = g.add(puffs);
  const std::uint32_t enemy = g.a.add_actor(test::kEnemy, Vec3{500, 500, 256});
  const std::uint32_t player_like = g.a.add_actor(test::kPlayerLike, Vec3{600, 500, 256});
  struct Case {
    std::uint32_t victim;
    std::uint32_t expected_class;
  };
  // No victim is class 0. An enemy, or an actor index past the list such as 1000, is class 1. A
  // kPlayerLike actor or the player is class 2.
  const Case cases[] = {{kNoIndex, 0}, {enemy, 1}, {player_like, 2}, {kPlayerOwner, 2}, {1000, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(impact_class(*g.a.entities, g.a.world, ImpactRecord{tool, {}, {}, kNoIndex, kNoIndex, c.victim, 0}),
              c.expected_class);
  }
  // A description index of 77 still yields class 1.
  g.a.world.actors[enemy].description = 77;
  EXPECT_EQ(impact_class(*g.a.entities, g.a.world, ImpactRecord{tool, {}, {}, kNoIndex, kNoIndex, enemy, 0}), 1u);

  g.strike(tool, Vec3{500, 500, 224}, kNoIndex, kNoIndex, kNoIndex);
  g.strike(tool, Vec3{500, 500, 224}, kNoIndex, kNoIndex, enemy);
  // Striking nothing leaves a puff of variant 0, and striking the enemy one of variant 1, in pool
  // order.
  EXPECT_EQ(g.a.world.impact_puffs.slots[0].record.variant, 0);
  EXPECT_EQ(g.a.world.impact_puffs.slots[1].record.variant, 1);
  // The class-2 victim gets a stuck effect instead of a puff.
  g.strike(tool, Vec3{600, 500, 224}, kNoIndex, kNoIndex, player_like);
  EXPECT_TRUE(pool_slot_live(g.a.world.stuck_effects, 0));
}

TEST(ImpactResolution, TheListIsEmptiedKeepingItsRoomAndUnknownToolsArePassedOver) {
  Gallery g;
  ToolDescription bullet = Gallery::quiet_tool();
  bullet.sila_razenia = 5;
  const std::uint32_t tool = g.add(bullet);
  // Forty records alternate between the registered tool and 5000, a number beyond the tool list,
  // all aimed at the player.
  for (int i = 0; i < 40; ++i) {
    g.a.world.hits.push_back(ImpactRecord{i % 2 == 0 ? tool : 5000, {256, 256, 200}, {}, kNoIndex, kNoIndex,
                                          kPlayerOwner, kPlayerOwner});
  }
  // Capacity is saved to show that resolve_impacts empties the list without releasing its storage.
  const std::size_t room = g.a.world.hits.capacity();
  resolve_impacts(g.a.resources, g.a.level, g.a.world);
  EXPECT_TRUE(g.a.world.hits.empty());
  EXPECT_EQ(g.a.world.hits.capacity(), room);
  // Health falls, so the known tools' records are applied even with unknown ones between them.
  EXPECT_LT(g.a.world.player.health, 100);
}

TEST(ImpactResolution, TheTickResolvesItsImpacts) {
  Gallery g;
  ToolDescription bullet = Gallery::quiet_tool();
  bullet.sila_razenia = 30;
  const std::uint32_t tool = g.add(bullet);
  // With invulnerable cleared, the hit's 30 damage takes the player from 100 to 70.
  g.a.world.player.invulnerable = 0;
  g.a.world.hits.push_back(ImpactRecord{tool, {256, 256, 220}, {}, kNoIndex, kNoIndex, kPlayerOwner, 3});
  // The tick resolves the queued record by itself and empties the list.
  g.a.tick();
  EXPECT_EQ(g.a.world.player.health, 70);
  EXPECT_TRUE(g.a.world.hits.empty());
}

}  // namespace
}  // namespace vb
