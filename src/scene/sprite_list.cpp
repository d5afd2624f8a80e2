/*
 * Builds screen-facing quads for sprites. Each sprite is culled by its bounding sphere against
 * five view planes and an axis-aligned box. Its four corners are then spread from the centre along
 * two axes that quad_axes picks for its kind. Its texture rectangle is mapped into a
 * 128-texel-wide layer chosen by billboard_layer. Vertices and indices go straight to the end of
 * the caller's lists, and the number of quads added is returned.
 */
#include "scene/sprite_list.h"

#include <algorithm>

#include "common/f32_math.h"
#include "scene/billboard_layer.h"
#include "scene/detail/scene_vertex_fill.h"
#include "scene/vertex_budget.h"

namespace vb {
namespace {

float length(const Vec3& v) { return f32_sqrt(vector_math::dot(v, v)); }

Vec3 normalise_or(const Vec3& v, const Vec3& fallback) {
  const float l = length(v);
  if (l == 0) return fallback;
  return Vec3{v[0] / l, v[1] / l, v[2] / l};
}

// A value that is not a number is unequal to itself and gives 255. Between the ends the value is
// truncated, so alpha 0.5 gives 127.
std::uint8_t grey_level(float alpha) {
  const float g = alpha * 255.0f;
  if (g != g) return 255;
  if (g <= 0) return 0;
  if (g >= 255.0f) return 255;
  return static_cast<std::uint8_t>(g);
}

// The quad's right and up axes, already scaled.
struct QuadAxes {
  Vec3 right;
  Vec3 up;
};

// Upright and Facing build right from the view line crossed with +z, so right is horizontal. When
// the view line is vertical or zero the cross product is zero and (0, 1, 0) is used instead.
QuadAxes quad_axes(const SpriteInstance& sprite, const Vec3& to_sprite, float fixed_size_factor) {
  constexpr Vec3 kDefaultRight{0, 1, 0};
  constexpr Vec3 kDefaultUp{1, 0, 0};
  using vector_math::cross;
  using vector_math::scale;
  switch (sprite.kind) {
    case SpriteKind::Upright: {
      const Vec3 r = normalise_or(cross(to_sprite, Vec3{0, 0, 1}), kDefaultRight);
      // An Upright quad's up axis is +z at full scale, whatever the view.
      return {scale(r, sprite.scale), Vec3{0, 0, sprite.scale}};
    }
    case SpriteKind::Axial: {
      const Vec3 r = normalise_or(cross(to_sprite, sprite.axis), kDefaultRight);
      // The axis is scaled but not normalised, so a longer axis stretches the quad further along
      // it.
      return {scale(r, sprite.scale), scale(sprite.axis, sprite.scale)};
    }
    case SpriteKind::Facing:
    case SpriteKind::FacingFixedSize:
    // Any kind value outside the enum is drawn as Facing.
    default: {
      const float s = sprite.kind == SpriteKind::FacingFixedSize ? sprite.scale * length(to_sprite) * fixed_size_factor
                                                                 : sprite.scale;
      const Vec3 r = normalise_or(cross(to_sprite, Vec3{0, 0, 1}), kDefaultRight);
      // Up is perpendicular to both right and the view line, so the quad faces the camera. When
      // the camera sits on the sprite, (1, 0, 0) is used.
      const Vec3 u = normalise_or(cross(r, to_sprite), kDefaultUp);
      return {scale(r, s), scale(u, s)};
    }
  }
}

// P + a A + b B, in that order.
Vec3 corner(const Vec3& p, float a, const Vec3& right, float b, const Vec3& up) {
  return Vec3{p[0] + a * right[0] + b * up[0], p[1] + a * right[1] + b * up[1], p[2] + a * right[2] + b * up[2]};
}

}  // namespace

std::uint32_t build_sprite_list(std::span<const SpriteInstance> sprites,
                                std::span<const BillboardDescription> billboards, const Vec3& camera,
                                std::span<const SpriteViewPlane, 5> planes, float field_of_view,
                                const Box3& visible_bounds, SceneVertexList& vertices, SceneIndexList& indices) {
  // This is tan(fov / 2) / 512. A FacingFixedSize sprite's scale is multiplied by its distance
  // times this factor. With tan(fov / 2) = 1, a sprite 512 units away keeps its plain scale and
  // one 1024 units away doubles it.
  const float fixed_size_factor = f32_tan(field_of_view * 0.5f) * 0.001953125f;
  std::array<float, 5> plane_lengths{};
  // The planes need not be unit length. Their lengths are taken once, so the test below compares a
  // x + b y + c z + d with radius × length, which is the signed distance against the radius.
  for (std::size_t i = 0; i < planes.size(); ++i) {
    const SpriteViewPlane& n = planes[i];
    plane_lengths[i] = f32_sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  }
  std::uint32_t quads = 0;
  for (const SpriteInstance& sprite : sprites) {
    if (sprite.sprite >= billboards.size()) continue;
    const std::array<std::uint32_t, 8>& billboard = billboards[sprite.sprite].values;
    // The billboard gives the half width and half height in [0] and [1], the texture rectangle x0,
    // y0, x1, y1 in [2..5], and the value passed to billboard_layer in [7].
    const std::uint32_t half_width = billboard[0];
    const std::uint32_t half_height = billboard[1];
    const Vec3& p = sprite.position;
    const Vec3 to_sprite = vector_math::sub(p, camera);

    // The radius is the quad's half-diagonal times the scale; half sizes 3 and 4 at scale 2 give
    // 10. Axial and fixed-size sprites widen it by the same factors that stretch their axes.
    float radius = f32_sqrt(static_cast<float>(half_width * half_width + half_height * half_height)) * sprite.scale;
    if (sprite.kind == SpriteKind::Axial) radius *= length(sprite.axis);
    if (sprite.kind == SpriteKind::FacingFixedSize) radius *= length(to_sprite) * fixed_size_factor;

    bool outside = false;
    for (std::size_t i = 0; i < planes.size() && !outside; ++i) {
      const SpriteViewPlane& n = planes[i];
      // A sphere lying wholly outside any one plane drops the sprite, and the loop stops at that
      // plane.
      outside = n[0] * p[0] + n[1] * p[1] + n[2] * p[2] + n[3] > radius * plane_lengths[i];
    }
    if (outside) continue;
    // Each test uses <= or >=, so a sphere that only touches the bounds is dropped.
    if (p[0] + radius <= visible_bounds.min_x || p[1] + radius <= visible_bounds.min_y ||
        p[2] + radius <= visible_bounds.min_z || p[0] - radius >= visible_bounds.max_x ||
        p[1] - radius >= visible_bounds.max_y || p[2] - radius >= visible_bounds.max_z) {
      continue;
    }

    const auto base = static_cast<std::uint32_t>(vertices.size());
    // Indices are 16 bits: a quad that would reach past them ends the list instead of wrapping.
    if (!vertex_budget_allows(vertices, 4)) break;

    const std::uint32_t x0 = billboard[2];
    const std::uint32_t y0 = billboard[3];
    const std::uint32_t x1 = billboard[4];
    const std::uint32_t y1 = billboard[5];
    // billboard_layer picks the layer and a shift. The shifted corner is wrapped into 0..127, but
    // the width is added unwrapped, so the right or bottom edge can reach 128, which is 1.0. For
    // example, x0 256, x1 320 and shift 1 give left 0 and right 32, so u runs from 0 to 0.25.
    const BillboardLayer layer = billboard_layer(billboard[7], x0, y0);
    const std::uint32_t n = layer.shift;
    const std::uint32_t u_left = (x0 >> n) & 127u;
    const std::uint32_t v_top = (y0 >> n) & 127u;
    const std::uint32_t u_right = u_left + ((x1 - x0) >> n);
    const std::uint32_t v_bottom = v_top + ((y1 - y0) >> n);
    const float ul = static_cast<float>(u_left) * 0.0078125f;
    const float vt = static_cast<float>(v_top) * 0.0078125f;
    const float ur = static_cast<float>(u_right) * 0.0078125f;
    const float vb = static_cast<float>(v_bottom) * 0.0078125f;

    const QuadAxes axes = quad_axes(sprite, to_sprite, fixed_size_factor);
    const auto w = static_cast<float>(half_width);
    const auto h = static_cast<float>(half_height);
    const std::uint8_t grey = grey_level(sprite.alpha);
    const detail::LightBytes light{grey, grey, grey, grey};
    vertices.resize(base + 4);
    SceneVertex* quad = &vertices[base];
    // Corners 0 and 1 lie at -h with the top v, and corners 2 and 3 at +h with the bottom v. Left
    // and right are -w and +w.
    quad[0] = detail::scene_vertex(corner(p, -w, axes.right, -h, axes.up), light, ul, vt, layer.layer);
    quad[1] = detail::scene_vertex(corner(p, w, axes.right, -h, axes.up), light, ur, vt, layer.layer);
    quad[2] = detail::scene_vertex(corner(p, -w, axes.right, h, axes.up), light, ul, vb, layer.layer);
    quad[3] = detail::scene_vertex(corner(p, w, axes.right, h, axes.up), light, ur, vb, layer.layer);
    const std::size_t first_index = indices.size();
    indices.resize(first_index + 6);
    const auto b = static_cast<std::uint16_t>(base);
    // The quad is two triangles, (0, 1, 2) and (3, 2, 1). The budget check above is what keeps b +
    // 3 within 16 bits.
    const std::array<std::uint16_t, 6> quad_indices{b, static_cast<std::uint16_t>(b + 1), static_cast<std::uint16_t>(b + 2),
                                                    static_cast<std::uint16_t>(b + 3), static_cast<std::uint16_t>(b + 2),
                                                    static_cast<std::uint16_t>(b + 1)};
    std::copy(quad_indices.begin(), quad_indices.end(), indices.begin() + static_cast<std::ptrdiff_t>(first_index));
    ++quads;
  }
  return quads;
}

}  // namespace vb
