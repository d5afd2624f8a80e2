/*
 * Builds a map's fixed sky geometry by its sky model: star squares for models up to 1, one picture
 * square for 2 and 3, and nothing otherwise. Each square goes through append_quad as four
 * sky_vertex corners, with light and fog left at zero.
 */
#include "scene/sky_decoration.h"

#include "common/f32_math.h"
#include "common/lcg31.h"
#include "common/vec3.h"

namespace vb {
namespace {

constexpr std::uint32_t kStarCandidates = 1024;

void append_quad(SkyDecorationMesh& mesh, const SceneVertex (&corners)[4]) {
  const auto q = static_cast<std::uint16_t>(mesh.vertices.size());
  for (const SceneVertex& corner : corners) mesh.vertices.push_back(corner);
  // Triangles 0-1-2 and 3-2-1 share the 1–2 diagonal, which fits corners given in the order −a−b,
  // +a−b, −a+b, +a+b.
  for (const int offset : {0, 1, 2, 3, 2, 1}) mesh.indices.push_back(static_cast<std::uint16_t>(q + offset));
}

SceneVertex sky_vertex(const Vec3& p, float u, float v, float layer) {
  SceneVertex vertex;
  vertex.x = p[0];
  vertex.y = p[1];
  vertex.z = p[2];
  vertex.u = u;
  vertex.v = v;
  vertex.layer = layer;
  return vertex;
}

float length(const Vec3& v) { return f32_sqrt(vector_math::dot(v, v)); }

void build_stars(SkyDecorationMesh& mesh, std::span<const BillboardDescription> billboards) {
  float u_min = 0, v_min = 0, u_max = 1, v_max = 1;
  if (billboards.size() > kStarBillboard) {
    const auto& values = billboards[kStarBillboard].values;
    // The texture bounds come from values 2 to 5 of the star billboard, in 128ths; without that
    // billboard they span 0 to 1.
    u_min = static_cast<float>(values[2]) / 128;
    v_min = static_cast<float>(values[3]) / 128;
    u_max = static_cast<float>(values[4]) / 128;
    v_max = static_cast<float>(values[5]) / 128;
  }
  constexpr float kUnit = 0.00006103702f;  // 2 / 32767
  // Seeded at 0 on each call. Each candidate draws three coordinates, and draws a size only once
  // accepted, so changing a test shifts every later star.
  std::uint32_t state = 0;
  for (std::uint32_t candidate = 0; candidate < kStarCandidates; ++candidate) {
    const auto coordinate = [&] { return static_cast<float>(lcg31_draw(state)) * kUnit - 1; };
    const float px = coordinate();
    const float py = coordinate();
    // Only z at or below zero, the upward side since z grows downward; points with squared length
    // 0.6 to 1 are kept.
    const float pz = -f32_abs(coordinate());
    const Vec3 p{px, py, pz};
    const float m = vector_math::dot(p, p);
    if (m < 0.6f || m > 1.0f) continue;
    // p·t2 = −pz(px² + py²) + pz(px² + py²) = 0, so t1 and t2 are perpendicular to p and to each
    // other, and the square faces the origin. Both vanish for a point straight overhead, which is
    // skipped.
    const Vec3 t1{py, -px, 0};
    const Vec3 t2{-px * pz, -py * pz, px * px + py * py};
    const float t1_length = length(t1);
    const float t2_length = length(t2);
    if (t1_length == 0 || t2_length == 0) continue;
    // The half-side grows with the point's distance and the size draw, from a base of 0.002.
    const float h = f32_sqrt(m) * (static_cast<float>(lcg31_draw(state)) * 0.00000021362958f + 0.002f);
    const Vec3 a{t1[0] * h / t1_length, t1[1] * h / t1_length, t1[2] * h / t1_length};
    const Vec3 b{t2[0] * h / t2_length, t2[1] * h / t2_length, t2[2] * h / t2_length};
    using vector_math::add;
    using vector_math::sub;
    append_quad(mesh, {sky_vertex(sub(sub(p, a), b), u_min, v_min, kStarLayer),
                       sky_vertex(sub(add(p, a), b), u_max, v_min, kStarLayer),
                       sky_vertex(add(sub(p, a), b), u_min, v_max, kStarLayer),
                       sky_vertex(add(add(p, a), b), u_max, v_max, kStarLayer)});
  }
}

}  // namespace

SkyDecorationMesh build_sky_decoration_mesh(const MapRecord& map, std::span<const BillboardDescription> billboards) {
  SkyDecorationMesh mesh;
  if (map.sky_model <= 1) {
    build_stars(mesh, billboards);
  } else if (map.sky_model <= 3) {
    // A square of side 0.2 on the whole picture layer.
    append_quad(mesh, {sky_vertex({0.28159201f, 0.25259942f, -0.70668203f}, 0, 0, kSkyPictureLayer),
                       sky_vertex({0.37103474f, 0.07371397f, -0.70668203f}, 1, 0, kSkyPictureLayer),
                       sky_vertex({0.42896527f, 0.32628602f, -0.59331793f}, 0, 1, kSkyPictureLayer),
                       sky_vertex({0.51840800f, 0.14740059f, -0.59331793f}, 1, 1, kSkyPictureLayer)});
  }
  return mesh;
}

}  // namespace vb
