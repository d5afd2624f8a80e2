#include "world/entity_boxes.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

AnimationPart box_part(std::array<std::int32_t, 3> centre, std::array<std::int32_t, 3> half,
                       std::uint32_t frames = 1, std::uint32_t direction = 0) {
  AnimationPart part;
  part.liczba_obr = frames;
  part.add_x = centre[0];
  part.add_y = centre[1];
  part.add_z = centre[2];
  part.szer_x = half[0];
  part.szer_y = half[1];
  part.szer_z = half[2];
  part.kierunek = direction;
  return part;
}

ActorOperation collision_box(std::array<std::int32_t, 3> centre, std::array<std::int32_t, 3> half) {
  ActorOperation operation;
  operation.animation = box_part(centre, half);
  return operation;
}

TEST(OperationGeometry, CollisionBoxTurnsWithTheActor) {
  const ActorOperation operation = collision_box({1, 2, -30}, {10, 20, 30});
  EXPECT_EQ(operation_geometry(Vec3{100, 200, 300}, 0.0f, operation), (Box3{91, 182, 240, 111, 222, 300}));
  // Within 45 degrees of a quarter turn x and y swap; just short of it they do not.
  EXPECT_EQ(operation_geometry(Vec3{100, 200, 300}, 1.5707964f, operation), (Box3{81, 192, 240, 121, 212, 300}));
  EXPECT_EQ(operation_geometry(Vec3{100, 200, 300}, -0.8f, operation), (Box3{81, 192, 240, 121, 212, 300}));
  EXPECT_EQ(operation_geometry(Vec3{100, 200, 300}, 0.78f, operation), (Box3{91, 182, 240, 111, 222, 300}));
  // Equal extents are never swapped (the box is the same either way).
  const ActorOperation square = collision_box({1, 2, 0}, {10, 10, 30});
  EXPECT_EQ(operation_geometry(Vec3{}, 1.5707964f, square), (Box3{-9, -8, -30, 11, 12, 30}));
}

TEST(OperationGeometry, FixedBoxTakesPrecedenceAndTurnsByItsOwnAngle) {
  ActorOperation operation = collision_box({0, 0, 0}, {5, 5, 5});
  operation.directional_animation = box_part({0, 0, 0}, {10, 40, 8}, 2, 256);  // a quarter turn
  EXPECT_EQ(operation_geometry(Vec3{0, 0, 0}, 0.0f, operation), (Box3{-40, -10, -8, 40, 10, 8}));
  operation.directional_animation.kierunek = 512;  // half a turn: not swapped, whatever the actor's yaw
  EXPECT_EQ(operation_geometry(Vec3{0, 0, 0}, 1.5707964f, operation), (Box3{-10, -40, -8, 10, 40, 8}));
  // An incomplete fixed box gives no box at all: the collision box is no fallback.
  operation.directional_animation.szer_z = 0;
  EXPECT_EQ(operation_geometry(Vec3{}, 0.0f, operation), std::nullopt);
}

TEST(OperationGeometry, IncompleteCollisionBoxesGiveNone) {
  for (const AnimationPart& part : {box_part({0, 0, 0}, {0, 5, 5}), box_part({0, 0, 0}, {5, 0, 5}),
                                    box_part({0, 0, 0}, {5, 5, 0}), box_part({0, 0, 0}, {5, 5, 5}, 0)}) {
    ActorOperation operation;
    operation.animation = part;
    EXPECT_EQ(operation_geometry(Vec3{}, 0.0f, operation), std::nullopt);
  }
}

// Description 1: a combatant with a box in operation 0, a fixed box in operation 1 and no box
// in operation 2; description 2: a pickup item with a box.
EntitiesDescription entities() {
  EntitiesDescription d;
  d.actors.resize(3);
  d.actors[0].operations = {collision_box({0, 0, 0}, {0, 0, 0}), collision_box({4, 0, 0}, {20, 18, 50})};
  d.actors[1].actor_type = 2;
  d.actors[1].operations = {collision_box({0, 0, -16}, {8, 8, 16}), ActorOperation{}, ActorOperation{}};
  d.actors[1].operations[1].directional_animation = box_part({0, 0, 0}, {30, 30, 4});
  d.actors[2].actor_type = 4;
  d.actors[2].operations = {collision_box({0, 0, 0}, {8, 8, 8})};
  return d;
}

ActorState actor(std::uint8_t active, std::uint32_t description, std::int32_t health, std::uint32_t operation = 0) {
  ActorState a;
  a.active = active;
  a.description = description;
  a.health = health;
  a.operation = operation;
  return a;
}

TEST(UpdateOperationGeometry, AppendsTheActorsBoxWhenItHasOne) {
  const EntitiesDescription description = entities();
  WorldState world = make_level_world_state(0);
  world.entity_boxes.resize(2);
  world.actors.resize(3);
  world.actors[0] = actor(1, 1, 5);
  world.actors[0].position = Vec3{10, 20, 30};
  update_operation_geometry(description, 0, world);
  ASSERT_EQ(world.entity_boxes.size(), 3u);
  EXPECT_EQ(world.actors[0].box_index, 2u);
  EXPECT_EQ(world.entity_boxes[2], (EntityBox{{2, 12, -2}, {18, 28, 30}, 0}));

  struct Case {
    const char* name;
    ActorState actor;
  };
  const Case no_box[] = {
      {"inactive", actor(0, 1, 5)},
      {"pickup item", actor(1, 2, 5)},
      {"dead combatant", actor(1, 1, 0)},
      {"operation without a box", actor(1, 1, 5, 2)},
      {"description out of range", actor(1, 9, 5)},
      {"operation out of range", actor(1, 1, 5, 7)},
  };
  for (const Case& c : no_box) {
    world.actors[1] = c.actor;
    update_operation_geometry(description, 1, world);
    EXPECT_EQ(world.entity_boxes.size(), 3u) << c.name;
    EXPECT_EQ(world.actors[1].box_index, kNoIndex) << c.name;
  }
  update_operation_geometry(description, 3, world);  // no such actor
  EXPECT_EQ(world.entity_boxes.size(), 3u);

  // A dead combatant keeps a box while its operation has a fixed one.
  world.actors[1] = actor(1, 1, 0, 1);
  update_operation_geometry(description, 1, world);
  EXPECT_EQ(world.actors[1].box_index, 3u);
  EXPECT_EQ(world.entity_boxes[3], (EntityBox{{-30, -30, -4}, {30, 30, 4}, 1}));
}

TEST(AddPlayerEntityBox, SizedByTheFirstOperationWithABoxAndByCrouching) {
  WorldState world = make_level_world_state(0);
  world.player.position = Vec3{100, 200, 300};
  add_player_entity_box(entities(), world);
  EXPECT_EQ(world.player.box_index, 0u);
  // Operation 1 of description 0 gives centre x 4 and half sizes 20, 18; its height is not used.
  EXPECT_EQ(world.entity_boxes[0], (EntityBox{{84, 182, 236}, {124, 218, 300}, kPlayerOwner}));

  world.player.crouch = 1;
  add_player_entity_box(entities(), world);
  EXPECT_EQ(world.player.box_index, 1u);
  EXPECT_EQ(world.entity_boxes[1].min[2], 268.5f);

  world.player.crouch = 0;
  add_player_entity_box(EntitiesDescription{}, world);  // no description: 28 units wide
  EXPECT_EQ(world.entity_boxes[2], (EntityBox{{86, 186, 236}, {114, 214, 300}, kPlayerOwner}));

  world.player.noclip = 1;
  add_player_entity_box(entities(), world);
  EXPECT_EQ(world.entity_boxes.size(), 3u);
  EXPECT_EQ(world.player.box_index, 2u);
}

}  // namespace
}  // namespace vb
