/*
 * Chooses the weapon in hand and animates the tool models. select_weapon checks the requested slot
 * for ownership and ammunition, falls back to a usable weapon when the current one has none, and
 * applies the next and previous buttons through the cycling order. It then drives
 * weapon_switch_timer, which counts up while the weapon is kept and down while another is wanted;
 * only at zero does the slot change and the raise animation start. step_tool_animation turns a
 * use's state and frame into a frame pair from dane_broni and moves between idle, raise, walk and
 * the two fidgets, drawing the generator only to pick a fidget.
 */
#include "world/weapons/weapon_selection.h"

#include <algorithm>
#include <optional>

#include "common/f32_math.h"
#include "common/lcg31.h"
#include "world/player/player_tools.h"

namespace vb {
namespace {

// String table entries of the weapon messages, each followed by the weapon's name.
constexpr std::size_t kWeaponSelectedText = 0;
constexpr std::size_t kNoAmmunitionText = 1;
constexpr std::size_t kNotOwnedText = 2;

// The weapons in cycling order; the first position is the kick, which cycling passes over.
constexpr std::int32_t kWeaponOrderLength = 11;
// Position 0 gives slot 1, and position 10 gives slot 11.
constexpr std::uint32_t order_slot(std::int32_t position) { return static_cast<std::uint32_t>(position) + 1; }

constexpr std::uint32_t kRaiseTicks = 16;
constexpr std::uint32_t kWalkCyclesBeforeFidget = 4;
constexpr std::uint32_t kFireFrameCount = 65536;

// Owned, and able to fire: no ammunition needed or some held.
bool usable(const EntitiesDescription& entities, const PlayerState& player, std::uint32_t slot) {
  if (inventory_count(player, slot) == 0) return false;
  const ToolDescription* tool = slot_tool(entities, slot);
  // An owned slot without a tool counts as usable.
  return !tool || has_ammunition(entities, player, *tool);
}

// Non-negative remainder: remainder(-2, 11) is 9, where % alone gives -2.
std::int32_t remainder(std::int32_t value, std::int32_t divisor) { return ((value % divisor) + divisor) % divisor; }

// The first usable weapon from `first` on, stepping through the order table by `step`.
std::uint32_t first_usable(const EntitiesDescription& entities, const PlayerState& player, std::int32_t first,
                           std::int32_t step) {
  // Each of the 11 positions is tried at most once, starting at `first`; position 0 is skipped,
  // and 0 comes back when nothing is usable.
  for (std::int32_t k = 0; k < kWeaponOrderLength; ++k) {
    const std::int32_t position = remainder(first + step * k, kWeaponOrderLength);
    if (position == 0) continue;
    if (usable(entities, player, order_slot(position))) return order_slot(position);
  }
  return 0;
}

// A press of next (step 1) or previous (step -1) weapon from the weapon r.
void cycle(const GameResources& resources, const EntitiesDescription& entities, WorldState& world, std::uint32_t& r,
           std::int32_t step) {
  const auto from = static_cast<std::int32_t>(r);
  // Slot r sits at position r - 1. With r = 5, next tries positions 5, 6, ... (slots 6, 7, ...),
  // and previous tries 3, 2, 1, then wraps to 10 (slots 4, 3, 2, 11).
  const std::uint32_t found = first_usable(entities, world.player, step > 0 ? from : from - 2, step);
  // Nothing usable, or only the current weapon found after a full wrap, leaves r and the chosen
  // slot as they are, with no message.
  if (found == 0 || found == r) return;
  world.player.chosen_weapon_slot = static_cast<ToolType>(found);
  post_tool_message(world, *resources.string_table, kWeaponSelectedText, slot_tool(entities, found));
  r = found;
}

// The first frame and the frame count of an animation state; no count for a still frame.
struct FrameRange {
  std::uint32_t first = 0;
  std::optional<std::uint32_t> count;
};

FrameRange frame_range(const ToolDescription& tool, std::uint8_t state) {
  // Indices read: 0 and 1 for idle and walk, 2 and 3 for fidget a, 4 and 5 for fidget b, 6 for
  // fire, and 7 (in step_tool_animation) for the idle ticks before a fidget.
  const auto value = [&](std::size_t i) { return static_cast<std::uint32_t>(tool.dane_broni[i]); };
  switch (static_cast<ToolAnimation>(state)) {
    case ToolAnimation::idle:
    case ToolAnimation::raise:
      return {value(0), std::nullopt};
    case ToolAnimation::walk:
      return {value(0), value(1)};
    case ToolAnimation::fidget_a:
      return {value(2), value(3)};
    case ToolAnimation::fidget_b:
      return {value(4), value(5)};
    case ToolAnimation::fire:
      return {value(6), kFireFrameCount};
  }
  // Reached only for a state value outside the enum: frame 0 held still.
  return {};
}

void set_state(ToolUseState& use, ToolAnimation state) {
  use.state = static_cast<std::uint8_t>(state);
  use.frame = 0;
}

}  // namespace

ToolType select_weapon(const GameResources& resources, const EntitiesDescription& entities,
                       const PlayerCommand& command, WorldState& world) {
  PlayerState& player = world.player;
  // While a use runs or the player is dead, nothing changes, not even the switch timer.
  if (player.weapon_use.shot_counter || !player_alive(world)) return player.weapon_slot;
  const StringTable& strings = *resources.string_table;
  const auto current = static_cast<std::uint32_t>(player.weapon_slot);
  const auto wanted = static_cast<std::uint32_t>(player.chosen_weapon_slot);
  const bool chosen_now = command.weapon_choice != 0;
  const ToolDescription* wanted_tool = slot_tool(entities, wanted);

  std::uint32_t r = current;
  // A rejected choice snaps chosen_weapon_slot back to the weapon in hand. Messages appear only on
  // a tick with a nonzero weapon_choice.
  if (wanted != current) {
    if (inventory_count(player, wanted) == 0) {
      player.chosen_weapon_slot = player.weapon_slot;
      if (chosen_now) post_tool_message(world, strings, kNotOwnedText, wanted_tool);
    } else if (wanted_tool && !has_ammunition(entities, player, *wanted_tool)) {
      player.chosen_weapon_slot = player.weapon_slot;
      if (chosen_now) post_tool_message(world, strings, kNoAmmunitionText, wanted_tool);
    } else {
      if (chosen_now) post_tool_message(world, strings, kWeaponSelectedText, wanted_tool);
      r = wanted;
    }
  }

  if (r == current && !usable(entities, player, current)) {
    // No break: every usable position overwrites r and the chosen slot, so the last usable one in
    // the order wins, position 0 included.
    for (std::int32_t position = 0; position < kWeaponOrderLength; ++position) {
      if (!usable(entities, player, order_slot(position))) continue;
      r = order_slot(position);
      player.chosen_weapon_slot = static_cast<ToolType>(r);
    }
  }

  // Cycling is offered only from a weapon slot between kKickSlot and kLastWeaponSlot.
  if (r >= kKickSlot && r <= kLastWeaponSlot) {
    if (command.next_weapon == 1) cycle(resources, entities, world, r, 1);
    if (command.previous_weapon == 1) cycle(resources, entities, world, r, -1);
  }

  // Kept weapon: the timer climbs by one a tick to kWeaponFullyUp. Different weapon: the timer
  // counts down while `current` is still returned, and on the tick it reads 0 the slot changes,
  // the timer restarts at 1 and the raise begins.
  if (r == current) {
    if (player.weapon_switch_timer <= kWeaponFullyUp - 1) ++player.weapon_switch_timer;
  } else if (player.weapon_switch_timer != 0) {
    --player.weapon_switch_timer;
    r = current;
  } else {
    player.weapon_slot = static_cast<ToolType>(r);
    player.weapon_switch_timer = 1;
    set_state(player.weapon_use, ToolAnimation::raise);
  }
  return static_cast<ToolType>(r);
}

void step_tool_animation(const EntitiesDescription& entities, std::uint32_t& random_state, std::uint32_t slot,
                         bool moving, ToolUseState& use) {
  const ToolDescription* tool = slot_tool(entities, slot);
  if (!tool) return;
  const FrameRange range = frame_range(*tool, use.state);
  // A still frame, or a count of at most one, shows first / 2 on both halves of the pair.
  if (!range.count || *range.count <= 1) {
    use.frame_a = range.first / 2;
    use.frame_b = range.first / 2;
  } else {
    const std::uint32_t first = range.first;
    // f runs in half-frames clamped to even bounds. With first 10, count 6 and frame 7, f = 11
    // lies within [10, 14], so frame_a is 5 and frame_b is 6.
    std::uint32_t f = first + use.frame % *range.count;
    f = std::max(f, (first + 1) & ~1u);
    f = std::min(f, (first + *range.count - 1) & ~1u);
    use.frame_a = f / 2;
    use.frame_b = (f + 1) / 2;
  }
  // Incremented before the state checks, so n counts the ticks spent in the current state, this
  // one included.
  const std::uint32_t n = ++use.frame;

  const auto value = [&](std::size_t i) { return static_cast<std::uint32_t>(tool->dane_broni[i]); };
  bool fidget = false;
  switch (static_cast<ToolAnimation>(use.state)) {
    case ToolAnimation::idle:
      if (moving) {
        set_state(use, ToolAnimation::walk);
      } else {
        fidget = n >= value(7);
      }
      break;
    case ToolAnimation::raise:
      if (moving) {
        set_state(use, ToolAnimation::walk);
      } else {
        fidget = n >= kRaiseTicks;
      }
      break;
    case ToolAnimation::walk: {
      // Floored at 1 so the modulo below never divides by zero.
      const std::uint32_t cycle_length = std::max(value(1), 1u);
      // Walk changes state only at a cycle boundary: a stop goes to idle, and four whole cycles
      // lead to a fidget.
      if (n % cycle_length != 0) break;
      if (!moving) {
        set_state(use, ToolAnimation::idle);
      } else {
        fidget = n / cycle_length >= kWalkCyclesBeforeFidget;
      }
      break;
    }
    case ToolAnimation::fidget_a:
    case ToolAnimation::fidget_b:
      // A fidget lasts its own count from dane_broni, then returns to walk or idle.
      if (n >= value(use.state == static_cast<std::uint8_t>(ToolAnimation::fidget_a) ? 3 : 5)) {
        set_state(use, moving ? ToolAnimation::walk : ToolAnimation::idle);
      }
      break;
    case ToolAnimation::fire:
      // The fire state is left only when advance_use ends the use.
      break;
  }
  // One lcg31 draw, made only when a fidget is due: a low bit of 1 picks fidget_b, 0 picks
  // fidget_a.
  if (fidget) set_state(use, (lcg31_draw(random_state) & 1) != 0 ? ToolAnimation::fidget_b : ToolAnimation::fidget_a);
}

void run_weapon_switching(TickContext& tick) {
  select_weapon(tick.resources, *tick.level.entities, tick.command, tick.world);
}

void run_tool_animations(TickContext& tick) {
  PlayerState& player = tick.world.player;
  const float vx = player.velocity[0];
  const float vy = player.velocity[1];
  // Moving means a horizontal speed of at least 1 unit per tick.
  const bool moving = f32_sqrt(vx * vx + vy * vy) >= 1.0f;
  const EntitiesDescription& entities = *tick.level.entities;
  // After the switching the weapon in hand is the one the use animates.
  step_tool_animation(entities, tick.world.random_state, static_cast<std::uint32_t>(player.weapon_slot), moving,
                      player.weapon_use);
  // The kick's use animates every tick, whether or not the kick is in hand.
  step_tool_animation(entities, tick.world.random_state, kKickSlot, moving, player.kick_use);
}

}  // namespace vb
