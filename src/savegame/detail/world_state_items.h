/*
 * Lists the fields of the world items of the game state section in file order, as templates over
 * an `Io` that is either `SaveWriter` or `SaveReader`, so one function both writes a world and
 * reads it back. `world_state_items` walks items 1 to 41 in order. It hands pools, rings and
 * counted lists to `io.pool`, `io.ring` and `io.list` with a lambda for one record, and passes
 * larger records to the helper functions above it. The enumeration limits bound the bytes a reader
 * accepts, and the smallest element sizes bound how large a count a list may claim against the
 * bytes left. The order of the calls is the file's layout: moving or removing one changes the
 * bytes, and files written before it no longer read the same.
 */
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "savegame/detail/save_codec.h"
#include "world_state/world_state.h"

namespace vb::save_detail {

// The highest numbers of the section's three enumerations.
inline constexpr std::uint8_t kHighestMovingObjectState = 3;
// A reader refuses a byte above these and fails the whole section: a weapon slot byte of 35, for
// example, is refused.
inline constexpr std::uint8_t kHighestToolAnimationState = 5;
inline constexpr std::uint8_t kHighestInventorySlot = 34;

// The smallest element of each counted list, in file bytes.
inline constexpr std::size_t kPolygonWordBytes = 4;
// Two Vec3 of three 4-byte floats plus a u32: 12 + 12 + 4. The moving object boxes have the same
// layout and use this size too.
inline constexpr std::size_t kEntityBoxBytes = 28;
// Float offset 4, state byte 1, timer 4 and the four bytes of a sound slot: 13.
inline constexpr std::size_t kMovingObjectBytes = 13;
// An inactive actor is written as its `active` byte alone.
inline constexpr std::size_t kInactiveActorBytes = 1;
// The current node, point index, search tick and goal node take 9 bytes; the rest is the route's
// u16 nodes.
inline constexpr std::size_t kActorRouteBytes = 41;
// Four u32 (16 bytes), two Vec3 (24 bytes) and the tool's u32: 44.
inline constexpr std::size_t kPendingHitBytes = 44;

// Each function below lists one record's fields in file order; `R` is the record, const when
// writing. The file's names for the fields are in the comments where the record's differ.

// A record that the file holds in the order of its members goes by its field visitor.
template <class Io, class R>
void in_member_order(Io& io, R& record) {
  // Only u8, u16 and u32 members and message text arrays have a form here, so a record with a
  // float or signed member cannot go through this function.
  visit_fields(record, [&](auto& field) {
    using F = std::remove_cvref_t<decltype(field)>;
    if constexpr (std::is_same_v<F, std::uint8_t>) {
      io.u8(field);
    } else if constexpr (std::is_same_v<F, std::uint16_t>) {
      io.u16(field);
    } else if constexpr (std::is_same_v<F, std::uint32_t>) {
      io.u32(field);
    } else if constexpr (std::is_same_v<F, std::array<char, kMessageTextSize>>) {
      io.chars(field);
    } else {
      // The condition depends on `F`, so the assert fires only in a branch that is actually
      // instantiated.
      static_assert(sizeof(F) == 0, "a member type the file has no form for");
    }
  });
}

// Shared by the player's kick and weapon animations. `shot_counter` is a presence byte, followed
// by a u32 only when it is present.
template <class Io, class R>
void tool_animation(Io& io, R& a) {
  io.u32(a.frame_a);
  io.u32(a.frame_b);
  io.enumeration(a.state, kHighestToolAnimationState);
  io.f32(a.blend);  // recovery
  io.optional(a.shot_counter, [&](auto& attack) { io.u32(attack); });
  io.u32(a.frame);  // counter
}

// Member order and file order differ here, so each field is listed by hand.
template <class Io, class R>
void player_record(Io& io, R& p) {
  io.u32(p.trigger_once_mask);  // played_once_bits
  io.i32(p.armour);
  io.f32(p.yaw);
  io.u32(p.box_index);  // entity_box
  io.f32(p.crouch);
  // Present only after death. A reader resets the optional when the presence byte is 0.
  io.optional(p.death_view, [&](auto& d) {  // dead
    io.f32(d.yaw);
    io.f32(d.pitch);
    io.f32(d.roll);
    io.f32(d.pitch_at_death);
    io.u32(d.tick);
  });
  io.i32(p.health);
  io.f32(p.friction);       // surface_friction
  io.f32(p.step_distance);  // walked_distance
  io.boolean(p.in_liquid);  // in_water
  // One i32 per inventory entry, and no count: the array's length is fixed by its type.
  for (auto& amount : p.inventory) io.i32(amount);
  io.boolean(p.invisible);
  io.boolean(p.invulnerable);
  tool_animation(io, p.kick_use);
  io.u32(p.key_message_tick);  // last_pickup_tick
  io.u32(p.secret_tick);       // played_once_tick
  io.enumeration(p.key_message, kHighestInventorySlot);  // last_pickup_slot
  io.boolean(p.noclip);
  io.u32(p.underwater_ticks);
  io.boolean(p.on_ground);
  io.f32(p.damage_flash);
  io.vec(p.position);
  io.enumeration(p.weapon_slot, kHighestInventorySlot);         // tool_slot
  io.enumeration(p.chosen_weapon_slot, kHighestInventorySlot);  // wanted_tool_slot
  tool_animation(io, p.weapon_use);
  io.u32(p.weapon_switch_timer);  // weapon_raise
  // Each sound slot and the note are written as their members in order.
  for (auto& slot : p.sound_slots) in_member_order(io, slot);
  in_member_order(io, p.note);  // voice_slot: the four bytes of a sound slot
  io.boolean(p.acid_suit_on);    // slot32_in_use
  io.boolean(p.camouflage_on);   // slot31_in_use
  io.boolean(p.flashlight_on);   // slot29_in_use
  io.boolean(p.infrared_on);     // slot28_in_use
  io.boolean(p.jetpack_on);      // slot26_in_use
  io.u32(p.item_change_tick);    // selection_tick
  io.boolean(p.night_vision_on);  // slot27_in_use
  io.enumeration(p.selected_item, kHighestInventorySlot);  // selected_slot
  io.vec(p.velocity);
}

// A reader that meets an inactive actor stops after the `active` byte. The actor's other fields
// keep the default values they got from `emplace_back`.
template <class Io, class R>
void actor_record(Io& io, R& a) {
  io.boolean(a.active);
  if (a.active == 0) return;
  io.boolean(a.alerted);
  io.boolean(a.alarm_raised);  // flag_2
  io.i32(a.ammunition);
  io.u32(a.previous_frames[0]);  // frames_a
  io.u32(a.previous_frames[1]);
  io.i32(a.armour);
  io.u32(a.target);  // attack_target
  io.boolean(a.sees_target);  // sees_player
  io.f32(a.yaw);
  io.u32(a.box_index);  // entity_box
  io.u32(a.operation);
  io.u32(a.frame);  // frames_b
  io.u32(a.next_frame);
  io.i32(a.health);
  io.u32(a.description);
  // A presence byte, then a Vec3 when the point is known.
  io.optional(a.last_seen, [&](auto& point) { io.vec(point); });  // aim_point
  io.boolean(a.hit_this_tick);  // hurt
  io.u32(a.route_index);
  io.u32(a.control_ticks);    // hit_strength
  io.u32(a.operation_ticks);  // operation_tick
  io.u32(a.item_goal);        // pickup_target
  io.vec(a.position);
  io.u32(a.directional_frame);  // frames_c
  io.u32(a.directional_next_frame);
  for (auto& slot : a.sound_slots) in_member_order(io, slot);
  io.f32(a.speed);  // vertical_speed
}

template <class Io, class R>
void entity_box_record(Io& io, R& b) {
  io.vec(b.max);
  io.vec(b.min);
  io.u32(b.owner);
}

template <class Io, class R>
void moving_object_box_record(Io& io, R& b) {
  io.vec(b.max);
  io.vec(b.min);
  io.u32(b.map_object);
}

template <class Io, class R>
void moving_object_record(Io& io, R& m) {
  io.f32(m.offset);  // travel
  io.enumeration(m.state, kHighestMovingObjectState);
  io.u32(m.timer);  // state_timer
  in_member_order(io, m.sound);
}

// Shared by the blood mark ring and the wall mark ring.
template <class Io, class R>
void decal_cell(Io& io, R& m) {
  io.f32(m.yaw);
  io.u32(m.box_index);  // sector
  io.f32(m.pitch);
  io.vec(m.position);
}

template <class Io, class R>
void actor_route_record(Io& io, R& r) {
  io.u16(r.current_node);
  io.u8(r.point_index);   // patrol_index
  io.u32(r.search_tick);  // route_tick
  // Every route node is written, used or not, because the route has no count in the file.
  for (auto& node : r.route) io.u16(node);
  io.u16(r.goal_node);
}

template <class Io, class R>
void pending_hit_record(Io& io, R& h) {
  io.u32(h.map_object);  // sector
  io.u32(h.hit_owner);   // victim
  io.u32(h.polygon);
  io.u32(h.shooter);  // owner
  io.vec(h.point);     // position
  io.vec(h.velocity);  // direction
  io.u32(h.tool);
}

// Items 1 to 41 of the game state section, in file order.
template <class Io, class W>
void world_state_items(Io& io, W& w) {
  io.u32(w.scare_mask);  // 1 fired_sound_triggers
  // A pool writes all its occupancy words, then for each slot its generation and present byte,
  // with the record only when the slot is present. A reader clears a free slot's record to
  // `Record{}`.
  io.pool(w.birds, [&](auto& b) {  // 2 triggered_models
    io.u8(b.age_offset);           // lifetime_cut
    io.f32(b.yaw);                 // heading
    io.u8(b.age);
    io.u8(b.pitch);  // climb
    io.vec(b.position);
    io.u8(b.group);  // trigger
  });
  io.pool(w.blood_drops, [&](auto& d) {  // 3
    io.u32(d.age);
    io.vec(d.position);
    io.vec(d.velocity);
  });
  // A ring writes its counter and then every record, whether or not that record has been used.
  io.ring(w.blood_marks, [&](auto& m) { decal_cell(io, m); });  // 4 blood_splats
  io.pool(w.broken_surfaces, [&](auto& s) {                     // 5 surface_marks
    io.u32(s.age);
    io.u32(s.map_object);  // sector
    io.vec(s.position);
    io.u32(s.polygon);
  });
  // Counted list: a u64 count, then the words. A count above the bytes left divided by 4 fails at
  // once.
  io.list(w.disabled_polygons.words, kPolygonWordBytes, [&](auto& word) { io.u32(word); });  // 6
  io.pool(w.bubbles, [&](auto& b) {  // 7 rising_sprites
    io.u32(b.age);
    io.vec(b.position);
  });
  io.ring(w.wall_marks, [&](auto& m) { decal_cell(io, m); });  // 8 impact_decals
  io.list(w.entity_boxes, kEntityBoxBytes, [&](auto& b) { entity_box_record(io, b); });  // 9
  io.pool(w.flames, [&](auto& f) {  // 10 damage_over_time
    io.u32(f.age);                  // ticks
    io.u32(f.owner);
    io.vec(f.offset);
  });
  // Reads the same 28-byte layout as the entity boxes, with a map object index in place of the
  // owner.
  io.list(w.moving_object_boxes, kEntityBoxBytes, [&](auto& b) { moving_object_box_record(io, b); });  // 11
  io.list(w.moving_objects, kMovingObjectBytes, [&](auto& m) { moving_object_record(io, m); });      // 12
  // With 1 byte as the smallest element, a count may claim one actor per byte left, which the
  // memory bound in `SaveReader::list` also caps.
  io.list(w.actors, kInactiveActorBytes, [&](auto& a) { actor_record(io, a); });                     // 13
  io.list(w.actor_routes, kActorRouteBytes, [&](auto& r) { actor_route_record(io, r); });            // 14
  // The count is written before the fixed message array. Every message is stored, whatever the
  // count.
  io.u32(w.message_count);  // 15 hud_messages
  for (auto& message : w.messages) in_member_order(io, message);
  io.pool(w.debris, [&](auto& d) {  // 16
    io.u32(d.age);
    io.u8(d.flying);
    io.vec(d.position);
    io.vec(d.velocity);
  });
  io.pool(w.impact_puffs, [&](auto& p) {  // 17 still_sprites
    io.u32(p.age);
    io.u8(p.variant);  // kind
    io.vec(p.position);
  });
  io.pool(w.stuck_effects, [&](auto& e) {  // 18 attached_effects
    io.u32(e.age);
    io.u32(e.box_index);  // object
    io.vec(e.position);
    io.vec(e.offset);
  });
  io.ring(w.footprints, [&](auto& f) {  // 19
    io.f32(f.yaw);
    io.u8(f.foot);
    io.vec(f.position);
  });
  io.boolean(w.game_end_flag);  // 20
  // The sound comes before its tick in the file.
  io.u32(w.shout_state.sound);  // 21 last_actor_sound: sound_id first
  io.u32(w.shout_state.tick);
  io.pool(w.muzzle_flashes, [&](auto& f) {  // 22
    io.u32(f.age);
    io.u32(f.light_id);  // kind
    io.u32(f.owner);
    io.f32(f.projectile_speed);  // forward
    io.vec(f.offset);
  });
  io.pool(w.flash_lights, [&](auto& l) {  // 23 short_lights
    io.u32(l.age);
    io.u32(l.colour);
    io.u32(l.owner);
    io.f32(l.strength);  // power
    io.vec(l.offset);
  });
  io.u32(w.next_map_request);  // 24
  io.u32(w.sky_shots);         // 25 sky_shot_count
  player_record(io, w.player);  // 26
  io.list(w.hits, kPendingHitBytes, [&](auto& h) { pending_hit_record(io, h); });  // 27 pending_hits
  io.pool(w.explosions, [&](auto& e) {  // 28 fading_lights
    io.u32(e.age);
    io.u32(e.sprite_kind);  // colour
    io.vec(e.position);
    io.f32(e.size);  // strength
  });
  io.pool(w.smoke_emitters, [&](auto& e) {  // 29 particle_emitters
    io.u32(e.age);                          // emitted
    io.vec(e.direction);                    // velocity
    io.vec(e.position);
  });
  io.pool(w.smoke_puffs, [&](auto& p) {  // 30 emitted_particles
    io.u32(p.age);
    io.vec(p.velocity);
    io.vec(p.position);
  });
  io.pool(w.projectiles, [&](auto& p) {  // 31
    io.u32(p.age);
    io.u32(p.shooter);  // owner
    io.vec(p.position);
    io.vec(p.velocity);
    io.u32(p.tool);
  });
  io.u32(w.random_state);  // 32
  io.pool(w.rats, [&](auto& r) {  // 33 wandering_models
    io.u8(r.panic_ticks);         // timer
    io.f32(r.yaw);                // heading
    io.f32(r.target[0]);
    io.f32(r.target[1]);
    io.vec(r.position);
    io.u8(r.group);            // kind
    io.f32(r.vertical_speed);  // phase
  });
  io.u32(w.skill);  // 34
  io.pool(w.swirl_puffs, [&](auto& s) {  // 35 swirl_particles
    io.u32(s.age);
    io.vec(s.base);  // centre
    io.vec(s.drawn);  // position
    io.u32(s.phase);
    io.u32(s.creator_value);  // kind
    io.vec(s.velocity);
  });
  io.pool(w.trail_puffs, [&](auto& p) {  // 36 rising_puffs
    io.u32(p.age);
    io.u32(p.kind);
    io.vec(p.position);
  });
  io.pool(w.sparks, [&](auto& p) {  // 37 gravity_particles
    io.u32(p.age);
    io.vec(p.position);
    io.vec(p.velocity);
  });
  // No count: every cell of the event array follows the next index.
  io.u32(w.sound_events.next);  // 38: the next index comes before the cells
  for (auto& event : w.sound_events.events) {
    io.vec(event.position);
    io.u16(event.stamp);
    io.u8(event.sound);
    io.u8(event.volume);
  }
  // The tick comes between the sound events and the droplet pool, so it is read only after every
  // earlier item.
  io.u32(w.tick);  // 39
  io.pool(w.droplets, [&](auto& d) {  // 40 drops
    io.u32(d.age);
    io.vec(d.position);
    io.vec(d.velocity);
  });
  // The last item of the section; whatever follows is read by the caller from the same cursor.
  io.pool(w.ripples, [&](auto& r) {  // 41 smoke_puffs
    io.u32(r.age);
    io.vec(r.position);
  });
}

}  // namespace vb::save_detail
