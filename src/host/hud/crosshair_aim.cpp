/*
 * Works out the view the crosshair is projected through and the point it aims at. It traces the
 * view target from the chosen world state using the camera's angles. When a second extrapolated
 * state exists, it traces that too and blends eye and target between the two by the frame's
 * fraction.
 */
#include "host/hud/crosshair_aim.h"

#include "scene/frame_description.h"
#include "world/player/view_target.h"

namespace vb {
namespace {

// The eye the world view is drawn from: the player's eye, 8 units back along the view.
Vec3 view_eye(const WorldState& world, const ViewAngles& view) {
  // Uses the same forward vector as crosshair_position, so eye and projection agree.
  const PlayerState& player = world.player;
  const float sy = f32_sin(view.yaw);
  const float cy = f32_cos(view.yaw);
  const float sp = f32_sin(view.pitch);
  const float cp = f32_cos(view.pitch);
  const Vec3 forward{-sy * cp, cy * cp, sp};
  // Eye height is position z − 52 + 32.5·crouch: z − 52 standing (crouch 0) and z − 19.5 at crouch
  // 1.
  const Vec3 eye{player.position[0], player.position[1], player.position[2] - 52.0f + 32.5f * player.crouch};
  return Vec3{eye[0] - 8.0f * forward[0], eye[1] - 8.0f * forward[1], eye[2] - 8.0f * forward[2]};
}

// Linear blend: f = 0 gives a, f = 1 gives b, f = 0.25 gives three quarters a.
Vec3 mix(const Vec3& a, const Vec3& b, float f) {
  return Vec3{(1.0f - f) * a[0] + f * b[0], (1.0f - f) * a[1] + f * b[1], (1.0f - f) * a[2] + f * b[2]};
}

}  // namespace

std::optional<CrosshairAim> frame_crosshair_aim(const GameSession& session, float fraction) {
  if (!session.level_present() || !session.game_active() || session.current_world->player.health == 0) {
    return std::nullopt;
  }
  const ViewAngles view{session.camera.yaw, session.camera.pitch, 0.0f};
  // The former extrapolated state is preferred, and the current world is used when there is none.
  const WorldState& first = session.extrapolated_b ? *session.extrapolated_b : *session.current_world;
  const ViewTarget traced = trace_view_target(*session.level, first, view);
  // Zoom narrows the field of view: zoom 1 leaves 30% of kFullFieldOfView.
  CrosshairAim aim{view_eye(first, view), view.yaw, view.pitch, kFullFieldOfView * (1.0f - 0.7f * session.camera.zoom),
                   traced.position, static_cast<std::uint8_t>(traced.kind)};
  if (session.extrapolated_a) {
    const WorldState& ahead = *session.extrapolated_a;
    aim.eye = mix(aim.eye, view_eye(ahead, view), fraction);
    // Only the position of the second trace is used, and the kind stays the first trace's.
    aim.target = mix(aim.target, trace_view_target(*session.level, ahead, view).position, fraction);
  }
  return aim;
}

}  // namespace vb
