#pragma once

#include <memory>
#include <optional>
#include <string_view>

#include <gtest/gtest.h>

#include "scene/frame_builder.h"
#include "support/busy_frame_scene.h"

namespace vb::test {

inline void expect_vec(const Vec3& actual, const Vec3& expected, float tolerance = 1e-3f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "axis " << i;
}

inline CameraControllerState camera_state(float yaw, float pitch, float zoom) {
  CameraControllerState camera;
  camera.yaw = yaw;
  camera.pitch = pitch;
  camera.zoom = zoom;
  return camera;
}

// A level and world states built in memory for the frame builder: an entity description that
// tests fill, no map until use_map, and a fresh current state.
struct FrameFixture {
  GameParams params;
  std::shared_ptr<EntitiesDescription> entities = std::make_shared<EntitiesDescription>();
  LoadedLevel level;
  WorldState current = make_level_world_state(1);
  std::optional<WorldState> previous;
  std::optional<WorldState> extrapolated;
  std::optional<WorldState> former;
  Settings settings;
  CameraControllerState camera;
  float f = 0;

  FrameFixture() {
    level.level_index = 3;
    level.entities = entities;
    level.map_objects = std::make_shared<ZvoxAnt>();
    level.polygons = std::make_shared<ZmapAnt>();
  }

  FrameDescription build() const {
    FrameWorldStates states{&current, previous ? &*previous : nullptr, extrapolated ? &*extrapolated : nullptr,
                            former ? &*former : nullptr};
    FrameDescription frame;
    FrameBuildScratch scratch;
    build_frame_description(settings, camera, params, &level, f, &states, frame, scratch);
    return frame;
  }

  // The map's objects and polygons with both trees, after `adjust` has changed the objects.
  template <class Adjust>
  void use_map(const LevelBuilder& map, Adjust&& adjust) {
    attach_map(level, map, adjust);
  }
  void use_map(const LevelBuilder& map) { attach_map(level, map); }

  // An animation file entry; returns its number.
  std::uint32_t add_animation(std::string_view file) {
    entities->animation_files.push_back(AnimationFileEntry{copy_upper_file_name(file), -1});
    return static_cast<std::uint32_t>(entities->animation_files.size() - 1);
  }

  // An actor description with one empty operation; returns its index.
  std::uint32_t add_description(std::uint32_t actor_type = 2, std::uint32_t health = 100) {
    ActorDescription description;
    description.actor_type = actor_type;
    description.health = health;
    description.operations.resize(1);
    entities->actors.push_back(description);
    return static_cast<std::uint32_t>(entities->actors.size() - 1);
  }
  ActorOperation& operation(std::uint32_t description, std::uint32_t index = 0) {
    return entities->actors[description].operations[index];
  }

  // An active actor in the current state; returns its index.
  std::uint32_t add_actor(std::uint32_t description, const Vec3& position, float yaw = 0) {
    ActorState actor;
    actor.active = 1;
    actor.description = description;
    actor.position = position;
    actor.yaw = yaw;
    actor.health = 100;
    current.actors.push_back(actor);
    return static_cast<std::uint32_t>(current.actors.size() - 1);
  }

  // A tool of the given type whose view model is a new animation; returns the tool index.
  std::uint32_t add_tool(ToolType type, std::string_view view_model) {
    ToolDescription tool;
    tool.typ_przedmiotu = type;
    tool.animacja = add_animation(view_model);
    entities->tools.push_back(tool);
    const auto index = static_cast<std::uint32_t>(entities->tools.size() - 1);
    entities->first_tool_by_type[static_cast<std::size_t>(type)] = static_cast<std::int32_t>(index);
    return index;
  }
};

}  // namespace vb::test
