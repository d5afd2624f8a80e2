/*
 * Turns one frame of world state into mixer commands. collect_world_sounds gathers every sounding
 * slot with its volumes at a listener placed by world_listener. It also computes whether the
 * listener is under water and what each ambient area should play. update_world_sounds then drains
 * the mixer's messages and retries stops that were not yet delivered. It sends the under-water
 * flag, and finally reconciles channel sounds and ambient voices against audio's playing_sounds,
 * stopping_sounds and ambient_slots, which carry the sent state from frame to frame.
 */
#include "sound/world_sounds.h"

#include <utility>

#include "common/box3.h"
#include "data/map_list.h"
#include "level/map_box_query.h"
#include "sound/audio_processor.h"
#include "sound/sound_ids.h"
#include "sound/sound_loading.h"

namespace vb {
namespace {

// Maps the byte range onto 0..1: 255 gives 1.0 and 128 gives about 0.502.
float byte_volume(std::uint8_t volume) { return static_cast<float>(volume) / 255.0f; }

std::span<const MapObject> level_map_objects(const LoadedLevel& level) {
  // A level without map objects yields an empty span, so the tree queries below see no objects.
  if (!level.map_objects) return {};
  return level.map_objects->objects;
}

// The actor's position, moved by its current operation's relative position when it has one.
Vec3 actor_sound_point(const ActorState& actor, const LoadedLevel& level) {
  Vec3 point = actor.position;
  // An out-of-range description or operation index falls back to the bare position instead of
  // indexing past the tables.
  if (!level.entities || actor.description >= level.entities->actors.size()) return point;
  const ActorDescription& description = level.entities->actors[actor.description];
  if (actor.operation >= description.operations.size()) return point;
  const OptionalPart<RelativePositionPart>& offset = description.operations[actor.operation].relative_position;
  if (!offset.present) return point;
  // The offset's integer components are converted to float and added one axis at a time.
  return vector_math::add(point, Vec3{static_cast<float>(offset.part.add_x), static_cast<float>(offset.part.add_y),
                                      static_cast<float>(offset.part.add_z)});
}

// The average over the box's centre and its eight corners.
VolumePair moving_object_volume(const SoundListener& listener, const MovingObjectBox& box, std::uint8_t volume) {
  const Vec3 centre = box_centre(make_box(box.min, box.max));
  VolumePair pair = positional_volume(listener, centre, volume);
  float left = pair.left;
  float right = pair.right;
  // Bit 0 of the corner number picks x, bit 1 picks y and bit 2 picks z. For example, corner 5
  // (binary 101) is (max x, min y, max z).
  for (int corner = 0; corner < 8; ++corner) {
    const Vec3 point{(corner & 1) ? box.max[0] : box.min[0], (corner & 2) ? box.max[1] : box.min[1],
                     (corner & 4) ? box.max[2] : box.min[2]};
    pair = positional_volume(listener, point, volume);
    left += pair.left;
    right += pair.right;
  }
  // The centre plus eight corners make nine samples, hence the division by 9.
  return {left / 9.0f, right / 9.0f};
}

// (left, right) × v, the sides exchanged with snd_flip_stereo.
VolumePair sent(float left, float right, float v, bool flip) {
  // For example, left 0.2, right 0.8, v 0.5 and flip set give {0.4, 0.1}.
  return flip ? VolumePair{right * v, left * v} : VolumePair{left * v, right * v};
}

struct SoundVolumes {
  float effects = 0;
  float ambient = 0;
  bool flip = false;
  bool ambient_enabled = false;
};

SoundVolumes read_volumes(const AudioProcessor& audio) {
  // The settings are copied out of the borrowed view, so every value read below comes from the
  // same snapshot.
  const Settings settings = *audio.settings->borrow();
  return {usable_volume(settings.snd_volume), usable_volume(settings.snd_ambient_volume), settings.snd_flip_stereo,
          settings.snd_ambient_sound_enabled};
}

// A slot whose name differs from its target is first stopped, then renamed and reloaded.
void follow_ambient_names(AudioProcessor& audio, const std::array<AmbientTarget, kAmbientAreaCount>& targets) {
  for (std::size_t k = 0; k < kAmbientAreaCount; ++k) {
    AmbientSlot& slot = audio.ambient_slots[k];
    const ShortFileName& name = targets[k].sound_name;
    if (slot.sound_name == name) continue;
    // A started slot is not renamed yet. Its stop is sent once and retried each frame until
    // delivered. The rename waits for a later frame in which started is false.
    if (slot.started) {
      if (!slot.stop_sent) {
        slot.stop_sent = send_mixer_command(audio, MixerCommand::stop_fixed_voice(static_cast<std::uint8_t>(k)));
      }
      continue;
    }
    slot.sound_name = name;
    slot.sample.reset();
    slot.stop_sent = false;
    // Resetting the play time makes the new sound start from its beginning. An empty name leaves
    // the sample null, and send_ambient_voices then skips the slot.
    slot.seconds_played = 0;
    if (!name.empty()) slot.sample = load_mixable_sound(*audio.game_files, *audio.console_log, name);
  }
}

void send_ambient_voices(AudioProcessor& audio, const std::array<AmbientTarget, kAmbientAreaCount>& targets,
                         const SoundVolumes& volumes) {
  for (std::size_t k = 0; k < kAmbientAreaCount; ++k) {
    AmbientSlot& slot = audio.ambient_slots[k];
    const auto voice = static_cast<std::uint8_t>(k);
    // With ambient sound off, the only action is one delivered stop per started slot.
    // update_world_sounds also skips follow_ambient_names in that case.
    if (!volumes.ambient_enabled) {
      if (slot.started && !slot.stop_sent) slot.stop_sent = send_mixer_command(audio, MixerCommand::stop_fixed_voice(voice));
      continue;
    }
    // Only slots whose name already matches the target and whose sample loaded are driven.
    // Mismatched slots wait for follow_ambient_names.
    if (slot.sound_name != targets[k].sound_name || !slot.sample) continue;
    const VolumePair weights = targets[k].weights;
    const VolumePair volume = sent(weights.left, weights.right, volumes.ambient, volumes.flip);
    if (slot.started) {
      // The slot keeps the unscaled weights, while the mixer receives them scaled by the ambient
      // volume and possibly flipped.
      slot.left = weights.left;
      slot.right = weights.right;
      // The result is ignored, because a volume command is sent again every frame anyway.
      send_mixer_command(audio, MixerCommand::set_fixed_voice_volume(voice, volume.left, volume.right));
      continue;
    }
    // started is set only when the start was accepted, so a full command ring leads to a retry
    // next frame. seconds_played is passed along so a restarted loop can resume.
    slot.started = send_mixer_command(
        audio, MixerCommand::start_fixed_voice(voice, volume.left, volume.right, slot.seconds_played, slot.sample));
    if (slot.started) {
      slot.left = weights.left;
      slot.right = weights.right;
    }
  }
}

// Sounds no longer listed are stopped; an id being stopped is not started again until its
// end has come back from the mixer.
void send_channel_sounds(AudioProcessor& audio, const std::vector<ActiveSound>& sounds, const SoundVolumes& volumes) {
  // Mark phase: every known id is first unmarked, then each id still listed this frame is marked
  // seen.
  for (auto& entry : audio.playing_sounds) entry.second.seen_this_frame = false;
  for (const ActiveSound& sound : sounds) {
    if (auto playing = audio.playing_sounds.find(sound.id); playing != audio.playing_sounds.end()) {
      playing->second.seen_this_frame = true;
    }
  }
  for (auto it = audio.playing_sounds.begin(); it != audio.playing_sounds.end();) {
    if (it->second.seen_this_frame) {
      ++it;
      continue;
    }
    // An unlisted sound gets a stop only if it is still playing. stopping_sounds records whether
    // that stop was delivered; update_world_sounds retries undelivered ones. The entry is erased
    // either way.
    if (it->second.playing) audio.stopping_sounds[it->first] = send_mixer_command(audio, MixerCommand::stop_channel(it->first));
    it = audio.playing_sounds.erase(it);
  }
  for (const ActiveSound& sound : sounds) {
    const VolumePair volume = sent(sound.left, sound.right, volumes.effects, volumes.flip);
    if (auto playing = audio.playing_sounds.find(sound.id); playing != audio.playing_sounds.end()) {
      // A sound that has ended is not restarted while its slot keeps the same stamp.
      if (playing->second.playing) {
        playing->second.left = sound.left;
        playing->second.right = sound.right;
        send_mixer_command(audio, MixerCommand::set_channel_volume(sound.id, volume.left, volume.right));
      }
      continue;
    }
    // An id whose stop is still pending is not started again.
    if (audio.stopping_sounds.contains(sound.id)) continue;
    // Sound numbers past the table, or ones with no loaded sample, are skipped.
    if (sound.sound >= kSoundFileCount || !audio.sounds[sound.sound]) continue;
    if (send_mixer_command(audio, MixerCommand::start_channel(sound.id, volume.left, volume.right, 0.0f,
                                                              audio.sounds[sound.sound]))) {
      // An entry is created only after a delivered start, so a refused start is simply tried again
      // next frame.
      audio.playing_sounds[sound.id] = {.sound_index = sound.sound, .seen_this_frame = true, .playing = true,
                                        .left = sound.left, .right = sound.right, .seconds_played = 0};
    }
  }
}

}  // namespace

SoundListener world_listener(const WorldState& world, const WorldState* previous_world,
                             const CameraControllerState& camera, float tick_fraction) {
  const PlayerState& player = world.player;
  // The eye height is z − 52 + 32.5 × crouch. For example, crouch 0 gives z − 52 and crouch 1
  // gives z − 19.5.
  const Vec3 eye{player.position[0], player.position[1], player.position[2] - 52.0f + 32.5f * player.crouch};
  if (!player.death_view) return listener_from_view(eye, camera.yaw, camera.pitch, 0.0f);
  const DeathView& now = *player.death_view;
  // Without a death view in the previous state there is nothing to blend from, so the current
  // angles are used as they stand.
  if (previous_world == nullptr || !previous_world->player.death_view) {
    return listener_from_view(eye, now.yaw, now.pitch, now.roll);
  }
  const DeathView& before = *previous_world->player.death_view;
  return listener_from_view(eye, interpolate_angle(before.yaw, now.yaw, tick_fraction),
                            interpolate_angle(before.pitch, now.pitch, tick_fraction),
                            interpolate_angle(before.roll, now.roll, tick_fraction));
}

WorldSoundScene collect_world_sounds(const WorldState& world, const WorldState* previous_world,
                                     const LoadedLevel& level, const MapList& maps,
                                     const CameraControllerState& camera, float tick_fraction, bool voice_enabled) {
  WorldSoundScene scene;
  std::vector<ActiveSound>& sounds = scene.sounds;
  for (const SoundSlot& slot : world.player.sound_slots) {
    if (slot.stamp == 0) continue;
    const float v = byte_volume(slot.volume);
    // Player sounds get the same volume on both sides; they are not positioned.
    sounds.push_back({player_sound_id(slot.stamp), v, v, slot.sound});
  }
  // The note bytes are the character's voice: number = sound, level = volume.
  const NoteState& voice = world.player.note;
  if (voice.stamp != 0) {
    // The voice is still listed when disabled, at volume 0. Its id therefore stays in the list,
    // and send_channel_sounds does not stop it.
    const float v = voice_enabled ? byte_volume(voice.level) : 0.0f;
    sounds.push_back({voice_sound_id(voice.stamp), v, v, voice.number});
  }

  const SoundListener& listener = scene.listener = world_listener(world, previous_world, camera, tick_fraction);
  const std::span<const MapObject> objects = level_map_objects(level);
  // Without an object tree, scene.underwater stays false.
  if (level.object_tree) map_box_contains_point(*level.object_tree, 0, listener.position, objects, scene.underwater);

  for (std::size_t a = 0; a < world.actors.size(); ++a) {
    const ActorState& actor = world.actors[a];
    if (!actor.active) continue;
    const Vec3 point = actor_sound_point(actor, level);
    for (const SoundSlot& slot : actor.sound_slots) {
      if (slot.stamp == 0) continue;
      const VolumePair volume = positional_volume(listener, point, slot.volume);
      // The id combines the actor's index with the slot's stamp.
      sounds.push_back({actor_sound_id(static_cast<std::uint32_t>(a), slot.stamp), volume.left, volume.right, slot.sound});
    }
  }
  for (std::size_t e = 0; e < kSoundEventCount; ++e) {
    const SoundEvent& event = world.sound_events.events[e];
    if (event.stamp == 0) continue;
    const VolumePair volume = positional_volume(listener, event.position, event.volume);
    sounds.push_back({event_sound_id(static_cast<std::uint32_t>(e), event.stamp), volume.left, volume.right, event.sound});
  }
  // Taking the smaller size pairs each moving object with the box of the same index without
  // reading past either vector.
  const std::size_t moving = std::min(world.moving_objects.size(), world.moving_object_boxes.size());
  for (std::size_t b = 0; b < moving; ++b) {
    const SoundSlot& slot = world.moving_objects[b].sound;
    if (slot.stamp == 0) continue;
    const VolumePair volume = moving_object_volume(listener, world.moving_object_boxes[b], slot.volume);
    sounds.push_back(
        {moving_object_sound_id(static_cast<std::uint32_t>(b), slot.stamp), volume.left, volume.right, slot.sound});
  }

  // Without a map record or an object tree, the ambient targets keep their defaults: empty names
  // with zero weights.
  if (const MapRecord* map = find_map(maps, level.level_index); map != nullptr && level.object_tree) {
    AmbientSums sums{};
    accumulate_ambient_sound_weights(*level.object_tree, 0, objects, listener, sums);
    const std::array<VolumePair, kAmbientAreaCount> weights = ambient_weights(sums);
    for (std::size_t k = 0; k < kAmbientAreaCount; ++k) scene.ambient[k] = {map->ambient_sounds[k], weights[k]};
  }
  return scene;
}

void update_world_sounds(AudioProcessor& audio, const WorldState& world, const WorldState* previous_world,
                         const LoadedLevel& level, const MapList& maps, const CameraControllerState& camera,
                         float tick_fraction) {
  bool voice_enabled = false;
  {
    const SharedSettings::Shared settings = audio.settings->borrow();
    voice_enabled = settings->snd_character_voice_enabled;
  }
  const WorldSoundScene scene =
      collect_world_sounds(world, previous_world, level, maps, camera, tick_fraction, voice_enabled);
  // The scene is collected even without an audio device, but no command is sent in that case.
  if (audio.device_id == 0) return;
  drain_mixer_messages(audio);
  const SoundVolumes volumes = read_volumes(audio);
  if (volumes.ambient_enabled) follow_ambient_names(audio, scene.ambient);
  // Undelivered stops are retried before any new start, so a pending id can clear as soon as
  // possible.
  for (auto& [id, delivered] : audio.stopping_sounds) {
    if (!delivered) delivered = send_mixer_command(audio, MixerCommand::stop_channel(id));
  }
  // The flag is sent every frame, whether or not it changed.
  send_mixer_command(audio, MixerCommand::set_underwater(scene.underwater));
  send_channel_sounds(audio, scene.sounds, volumes);
  send_ambient_voices(audio, scene.ambient, volumes);
}

}  // namespace vb
