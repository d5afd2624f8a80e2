#pragma once

#include <cstdint>
#include <string>

#include "entities/description_reader.h"

namespace vb {

// "alarmuj_okolice". Its block also ends after a line whose last byte is ";".
struct AreaAlarmPart {
  std::uint32_t czas = 0;
  std::int32_t odglos = -1;  // sound of the alarm

  friend bool operator==(const AreaAlarmPart&, const AreaAlarmPart&) = default;
};

// "kolizja_z_wrogiem".
struct EnemyCollisionPart {
  std::uint32_t nowa_op = 0;
  std::uint32_t obrot = 0;

  friend bool operator==(const EnemyCollisionPart&, const EnemyCollisionPart&) = default;
};

// "czujnik_podniesienia": the flag's name, the bytes of one token as written.
struct PickupSensorPart {
  std::string flaga;

  friend bool operator==(const PickupSensorPart&, const PickupSensorPart&) = default;
};

AreaAlarmPart parse_area_alarm_part(DescriptionReader& reader);
EnemyCollisionPart parse_enemy_collision_part(DescriptionReader& reader);
PickupSensorPart parse_pickup_sensor_part(DescriptionReader& reader);

}  // namespace vb
