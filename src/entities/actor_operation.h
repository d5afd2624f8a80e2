#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "entities/alarm_collision_pickup_parts.h"
#include "entities/animation_part.h"
#include "entities/bulb_sound_parts.h"
#include "entities/burning_part.h"
#include "entities/description_reader.h"
#include "entities/light_smoke_parts.h"
#include "entities/movement_parts.h"
#include "entities/optional_part.h"
#include "entities/petrol_smoke_parts.h"
#include "entities/shooting_parts.h"
#include "entities/steering_part.h"
#include "entities/supply_parts.h"
#include "entities/timed_transition_parts.h"

namespace vb {

// Operation numbers of an actor run from 0 to kMaxOperationNumber.
inline constexpr std::uint32_t kMaxOperationNumber = 31;

// One "operacja" block: a state of an actor, made of optional parts.
struct ActorOperation {
  AnimationKind animation_kind = AnimationKind::none;
  std::uint8_t zabron_podnoszenia = 0;
  AnimationPart animation;
  AnimationPart directional_animation;  // present when its liczba_obr is not 0
  OptionalPart<StopwatchPart> stopwatch;
  OptionalPart<ObjectRotationPart> object_rotation;
  OptionalPart<SteeringPart> steering;
  OptionalPart<LightPart> light;
  OptionalPart<SmokePuffPart> smoke_puff;
  OptionalPart<SupplyEmissionPart> supply_emission;
  OptionalPart<HeroMovementPart> hero_movement;
  OptionalPart<ObjectMovementPart> object_movement;
  OptionalPart<TargetTurnPart> target_turn;
  OptionalPart<TurnToShotPart> turn_to_shot;
  OptionalPart<DirectionalShotPart> directional_shot;
  OptionalPart<EnemyCollisionPart> enemy_collision;
  OptionalPart<RelativePositionPart> relative_position;
  OptionalPart<PickupSensorPart> pickup_sensor;
  OptionalPart<IfAlivePart> if_alive;
  OptionalPart<CrateContentsPart> crate_contents;
  OptionalPart<ItemRegenerationPart> item_regeneration;
  OptionalPart<PetrolExplosionPart> petrol_explosion;
  OptionalPart<BulbPart> bulb;
  OptionalPart<FadingBulbPart> fading_bulb;
  OptionalPart<SoundPart> sound;
  std::vector<SmokeEmitter> smoke_emitters;  // one per "emisja_dymu" block, in file order
  OptionalPart<StoneMovementPart> stone_movement;
  OptionalPart<SmokeExplosionPart> smoke_explosion;
  OptionalPart<BurningPart> burning;
  OptionalPart<BurningPart> afterburning;
  OptionalPart<AreaAlarmPart> area_alarm;

  friend bool operator==(const ActorOperation&, const ActorOperation&) = default;
};

// Reads the "operacja" block that is the reader's current line; returns the operation number
// as written (0 when missing or invalid) with the reader on the line that ended the block.
std::pair<std::uint32_t, ActorOperation> parse_actor_operation(DescriptionReader& reader);

}  // namespace vb
