/*
 * Assembles a synthetic level in memory and turns it into game files. Each geometry call starts a
 * map object in zvox_ and appends its quads to zmap_'s polygon list, storing vertices relative to
 * the object's box centre, while placements and patrol lists go to zpoz_. Polygon and light calls
 * act on the object appended last, so the order of calls decides which object owns what.
 * Rectangles are oriented by the sign of the quad's cross-product normal, with the winding
 * reversed when needed. level_game_files and write_level_game then serialise the levels with an
 * ICE.STD index into archive entries.
 */
#include "game_files/level_builder.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "common/little_endian.h"
#include "game_files/entities_writer.h"
#include "game_files/map_files_writer.h"

namespace vb::test {
namespace {

using Corners = std::array<WorldPoint, 4>;

// Subtracts in 64 bits, so the difference of two 32-bit coordinates cannot overflow.
std::array<std::int64_t, 3> difference(const WorldPoint& a, const WorldPoint& b) {
  return {std::int64_t{a[0]} - b[0], std::int64_t{a[1]} - b[1], std::int64_t{a[2]} - b[2]};
}

// The normal the level code takes for a quad of four distinct corners.
std::array<std::int64_t, 3> quad_normal(const Corners& c) {
  // Takes the cross product of (c2 - c1) and (c3 - c2); corner 0 does not enter it.
  const auto e = difference(c[2], c[1]);
  const auto f = difference(c[3], c[2]);
  return {e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
}

bool faces(const Corners& corners, Facing facing) {
  const auto n = quad_normal(corners);
  switch (facing) {
    case Facing::minus_x: return n[0] < 0;
    case Facing::plus_x: return n[0] > 0;
    case Facing::minus_y: return n[1] < 0;
    case Facing::plus_y: return n[1] > 0;
    // Because z grows downward, a surface facing up has a negative z component.
    case Facing::up: return n[2] < 0;
    case Facing::down: return n[2] > 0;
  }
  return false;
}

Corners oriented(Corners corners, Facing facing) {
  // Swapping corners 1 and 3 reverses the winding, which negates the normal. A normal whose
  // component on the wanted axis is zero fails the test both ways, so such a quad comes back
  // swapped.
  if (!faces(corners, facing)) std::swap(corners[1], corners[3]);
  return corners;
}

MapIntBox int_box(WorldPoint min, WorldPoint max) {
  MapIntBox box;
  for (int axis = 0; axis < 3; ++axis) {
    // Integer division truncates toward zero: min 0 and max 513 give centre 256 and half extent
    // 256, which ends one unit short of max.
    box.centre[axis] = (min[axis] + max[axis]) / 2;
    box.half_extent[axis] = (max[axis] - min[axis]) / 2;
  }
  return box;
}

std::string two_digits(std::size_t n) {
  char text[8];
  // Wraps past 99: map 5 gives "05", and so does map 105.
  std::snprintf(text, sizeof text, "%02zu", n % 100);
  return text;
}

}  // namespace

std::uint32_t LevelBuilder::begin_object(WorldPoint min, WorldPoint max, std::uint8_t kind) {
  // Passes the current polygon count as the object's first polygon, so the polygons added next
  // follow it in the list.
  MapObject object = make_map_object(int_box(min, max), static_cast<std::uint32_t>(zmap_.polygons.size()), 0, kind);
  // Negative light indices mark an object with no lights, and add_light tests for this.
  object.first_light = -1;
  object.light_end = -1;
  zvox_.objects.push_back(object);
  return static_cast<std::uint32_t>(zvox_.objects.size() - 1);
}

std::uint32_t LevelBuilder::overlapping_object(std::uint32_t object, std::uint32_t first, std::int32_t count) {
  MapObject copy = zvox_.objects.at(object);
  copy.first_polygon = first;
  copy.polygon_count = count;
  copy.first_light = -1;
  copy.light_end = -1;
  zvox_.objects.push_back(copy);
  return static_cast<std::uint32_t>(zvox_.objects.size() - 1);
}

std::uint32_t LevelBuilder::add_polygon(std::uint16_t texture, const Corners& corners) {
  // Adds to whichever object was appended last, so an object must exist before any polygon is
  // added.
  MapObject& object = zvox_.objects.back();
  MapPolygon polygon;
  polygon.texture = texture;
  for (std::size_t v = 0; v < 4; ++v) {
    for (int axis = 0; axis < 3; ++axis) {
      // Offsets from the box centre are narrowed to 16 bits: corner x 512 in an object centred at
      // x 256 is stored as 256.
      polygon.vertices[v][axis] = static_cast<std::int16_t>(corners[v][axis] - object.box.centre[axis]);
    }
  }
  zmap_.polygons.push_back(polygon);
  ++object.polygon_count;
  return static_cast<std::uint32_t>(zmap_.polygons.size() - 1);
}

std::uint32_t LevelBuilder::add_rectangle(WorldPoint a, WorldPoint b, Facing facing, std::uint16_t texture) {
  int flat = 0;
  while (flat < 2 && a[flat] != b[flat]) ++flat;
  const int u = (flat + 1) % 3;
  const int v = (flat + 2) % 3;
  // The corners run a, then b on axis u, then b on both axes, then b on v. For the floor
  // (0,0,256)-(512,512,256), u is x and v is y, and the normal's z is 512 * 512 > 0 (facing down),
  // so asking for up swaps corners 1 and 3.
  Corners corners{a, a, a, a};
  corners[1][u] = b[u];
  corners[2][u] = b[u];
  corners[2][v] = b[v];
  corners[3][v] = b[v];
  return add_polygon(texture, oriented(corners, facing));
}

std::uint32_t LevelBuilder::room(WorldPoint min, WorldPoint max, const std::vector<Doorway>& doorways,
                                 std::uint16_t texture) {
  const std::uint32_t index = begin_object(min, max);
  // Plain names: a lambda below uses them, which structured bindings do not allow everywhere.
  const std::int32_t x0 = min[0], y0 = min[1], z0 = min[2];
  const std::int32_t x1 = max[0], y1 = max[1], z1 = max[2];
  add_rectangle({x0, y0, z1}, {x1, y1, z1}, Facing::up, texture);
  add_rectangle({x0, y0, z0}, {x1, y1, z0}, Facing::down, texture);
  // Only the first doorway on this side is used. With one, the wall becomes the two full-height
  // strips beside the opening plus the piece above it, from the ceiling z0 to z_top. For y
  // 192..320 below z 128, the pieces are y 0..192, y 320..512, and z 0..128 over the opening.
  const auto x_wall = [&](std::int32_t x, Facing facing, bool at_max_x) {
    const auto doorway = std::find_if(doorways.begin(), doorways.end(),
                                      [&](const Doorway& d) { return d.at_max_x == at_max_x; });
    if (doorway == doorways.end()) {
      add_rectangle({x, y0, z0}, {x, y1, z1}, facing, texture);
      return;
    }
    add_rectangle({x, y0, z0}, {x, doorway->y0, z1}, facing, texture);
    add_rectangle({x, doorway->y1, z0}, {x, y1, z1}, facing, texture);
    add_rectangle({x, doorway->y0, z0}, {x, doorway->y1, doorway->z_top}, facing, texture);
  };
  // The walls face into the room: the min-x wall faces +x and the max-x wall faces -x.
  x_wall(x0, Facing::plus_x, false);
  x_wall(x1, Facing::minus_x, true);
  add_rectangle({x0, y0, z0}, {x1, y0, z1}, Facing::plus_y, texture);
  add_rectangle({x0, y1, z0}, {x1, y1, z1}, Facing::minus_y, texture);
  return index;
}

std::uint32_t LevelBuilder::step(WorldPoint min, WorldPoint max) {
  const std::uint32_t index = begin_object(min, max);
  const auto [x0, y0, z0] = min;
  const auto [x1, y1, z1] = max;
  // The top lies at min z because z grows downward; the block has no bottom face.
  add_rectangle({x0, y0, z0}, {x1, y1, z0}, Facing::up);
  add_rectangle({x0, y0, z0}, {x0, y1, z1}, Facing::minus_x);
  add_rectangle({x1, y0, z0}, {x1, y1, z1}, Facing::plus_x);
  add_rectangle({x0, y0, z0}, {x1, y0, z1}, Facing::minus_y);
  add_rectangle({x0, y1, z0}, {x1, y1, z1}, Facing::plus_y);
  return index;
}

std::uint32_t LevelBuilder::ramp(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1, std::int32_t y0,
                                 std::int32_t y1) {
  const std::uint32_t index =
      begin_object({std::min(x0, x1), y0, std::min(z0, z1)}, {std::max(x0, x1), y1, std::max(z0, z1)});
  // One quad runs along x from (x0, z0) to (x1, z1). The box above takes the smaller and larger
  // value of each, so a ramp may run either way, as in the sample's x 256 to 384 rising from z 256
  // to 192.
  add_polygon(kPlainTexture, oriented({{{x0, y0, z0}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z0}}}, Facing::up));
  return index;
}

std::uint32_t LevelBuilder::thin_wall(std::int32_t x, std::int32_t y0, std::int32_t y1, std::int32_t z0,
                                      std::int32_t z1) {
  // The object's box keeps some thickness so that the object tree takes it.
  const std::uint32_t index = begin_object({x - 8, y0, z0}, {x + 8, y1, z1});
  add_rectangle({x, y0, z0}, {x, y1, z1}, Facing::minus_x);
  return index;
}

std::uint32_t LevelBuilder::door(WorldPoint min, WorldPoint max, std::uint8_t kind) {
  const std::uint32_t index = begin_object(min, max, kind);
  const auto [x0, y0, z0] = min;
  const auto [x1, y1, z1] = max;
  add_rectangle({x0, y0, z0}, {x1, y1, z0}, Facing::up);
  add_rectangle({x0, y0, z1}, {x1, y1, z1}, Facing::down);
  add_rectangle({x0, y0, z0}, {x0, y1, z1}, Facing::minus_x);
  add_rectangle({x1, y0, z0}, {x1, y1, z1}, Facing::plus_x);
  add_rectangle({x0, y0, z0}, {x1, y0, z1}, Facing::minus_y);
  add_rectangle({x0, y1, z0}, {x1, y1, z1}, Facing::plus_y);
  return index;
}

std::uint32_t LevelBuilder::mover(WorldPoint min, WorldPoint max, std::uint8_t kind, std::int32_t travel,
                                  std::int32_t group, std::uint32_t area_kind) {
  const std::uint32_t index = door(min, max, kind);
  // door() has just appended the object, so back() is the mover.
  MapObject& object = zvox_.objects.back();
  object.first_light = travel;  // a mover's travel takes the place of its lights
  object.light_end = 0;
  object.group_index = group;
  object.area_kind = area_kind;
  return index;
}

std::int32_t LevelBuilder::mover_group(std::uint32_t bit_number, bool wait) {
  RecordBytes<32> record{};
  // The record is 32 zeroed bytes, with the bit number in bytes 0..3 and the wait flag in bytes
  // 4..7, both little-endian.
  store_u32le(record.data(), bit_number);
  store_u32le(record.data() + 4, wait ? 1 : 0);
  zvox_.records_32.push_back(record);
  return static_cast<std::int32_t>(zvox_.records_32.size() - 1);
}

std::uint32_t LevelBuilder::degenerate_polygon(WorldPoint at) { return add_polygon(kPlainTexture, {at, at, at, at}); }

void LevelBuilder::add_light(std::array<std::int32_t, 3> offset, std::uint16_t colour_bits, std::int16_t level) {
  MapObject& object = zvox_.objects.back();
  const auto index = static_cast<std::int32_t>(zvox_.lights.size());
  zvox_.lights.push_back(MapLight{offset, colour_bits, level});
  // Keeps the object's lights one contiguous range [first_light, light_end). A light right after
  // the last one extends the range, so 3..5 becomes 3..6 when light 5 is added. If other lights
  // came in between, the range restarts at the new light.
  if (object.first_light < 0 || object.light_end != index) object.first_light = index;
  object.light_end = index + 1;
}

std::uint32_t LevelBuilder::place(std::uint16_t actor_description, std::array<std::int16_t, 3> position,
                                  std::int16_t angle, std::int16_t patrol_list) {
  EntityPlacement placement;
  placement.actor_description = actor_description;
  placement.position = position;
  placement.angle = angle;
  placement.patrol_list = patrol_list;
  placement.in_use = 1;
  zpoz_.placements.push_back(placement);
  return static_cast<std::uint32_t>(zpoz_.placements.size() - 1);
}

void LevelBuilder::set_in_use(std::uint32_t placement, std::uint16_t in_use) {
  zpoz_.placements.at(placement).in_use = in_use;
}

std::uint32_t LevelBuilder::patrol_area(WorldPoint min, WorldPoint max) {
  PatrolPointList list;
  list.area = int_box(min, max);
  list.area_in_use = 1;
  zpoz_.patrol_lists.push_back(list);
  return static_cast<std::uint32_t>(zpoz_.patrol_lists.size() - 1);
}

std::uint32_t LevelBuilder::patrol_points(const std::vector<WorldPoint>& points) {
  PatrolPointList list;
  // Points beyond kMaxPatrolPoints are dropped; coordinates are stored axis by axis, as
  // points[axis][k].
  list.point_count = static_cast<std::uint32_t>(std::min<std::size_t>(points.size(), kMaxPatrolPoints));
  for (std::uint32_t k = 0; k < list.point_count; ++k) {
    for (int axis = 0; axis < 3; ++axis) list.points[axis][k] = points[k][axis];
  }
  zpoz_.patrol_lists.push_back(list);
  return static_cast<std::uint32_t>(zpoz_.patrol_lists.size() - 1);
}

std::uint32_t LevelBuilder::trigger_box(WorldPoint min, WorldPoint max, std::uint32_t kind, std::uint32_t parameter) {
  TriggerBox box;
  box.box = int_box(min, max);
  box.kind = kind;
  box.parameter = parameter;
  zvox_.trigger_boxes.push_back(box);
  return static_cast<std::uint32_t>(zvox_.trigger_boxes.size() - 1);
}

std::uint32_t LevelBuilder::liquid(WorldPoint min, WorldPoint max, std::uint32_t area_kind) {
  const std::uint32_t index = begin_object(min, max);
  // No polygons are added; only the box and area_kind describe this object.
  zvox_.objects.back().area_kind = area_kind;
  return index;
}

ZvoxAnt LevelBuilder::zvox() const {
  ZvoxAnt zvox = zvox_;
  // object_words gets one default entry per object, sized here because objects keep being added
  // until the files are asked for.
  zvox.object_words.resize(zvox.objects.size());
  return zvox;
}

ZmapLam LevelBuilder::lam() const {
  ZmapLam lam;
  // One default mesh per polygon and one default entry per object.
  lam.meshes.resize(zmap_.polygons.size());
  lam.object_entries.resize(zvox_.objects.size());
  return lam;
}

ZmapLem LevelBuilder::lem() const {
  ZmapLem lem;
  lem.records.resize(zvox_.objects.size());
  return lem;
}

LevelBuilder sample_level() {
  LevelBuilder level;
  level.room({0, 0, 0}, {512, 512, 256}, {{.at_max_x = true, .y0 = 192, .y1 = 320, .z_top = 128}});
  // The degenerate polygon, the rectangle and the light added next all belong to room A, because
  // it is still the last object.
  level.degenerate_polygon({32, 32, 256});
  level.add_rectangle({160, 400, 240}, {224, 464, 240}, Facing::up, kTexture1011);
  level.add_light({0, 0, -64}, 5 << 3, 40);
  level.step({64, 64, 224}, {128, 448, 256});
  level.ramp(256, 256, 384, 192, 128, 384);
  level.thin_wall(448, 0, 256, 0, 256);
  level.room({512, 0, 0}, {1024, 512, 256}, {{.at_max_x = false, .y0 = 192, .y1 = 320, .z_top = 128}});
  // The slab spans x 504..520, across the shared wall at x 512, and covers the opening's y
  // 192..320 from z 128 down to the floor at 256.
  level.door({504, 192, 128}, {520, 320, 256});
  level.place(0, {96, 256, 200});
  return level;
}

LevelGameFiles level_game_files(const std::vector<GameMap>& maps) {
  LevelGameFiles files;
  for (std::size_t n = 0; n < maps.size(); ++n) {
    const std::string nn = two_digits(n);
    // Each map gets an ICE.STD record: etap with its full number, then the file names of its walls
    // and placements. ice_lines is appended as given, so it must supply its own line ends.
    files.ice_std += "etap " + std::to_string(n) + "\n";
    files.ice_std += "sciany = ZMAP" + nn + ".ANT ZVOX" + nn + ".ANT\n";
    files.ice_std += "pozycje = ZPOZ" + nn + ".ANT\n";
    if (!maps[n].entities_file.empty()) files.ice_std += "info_data " + maps[n].entities_file + "\n";
    files.ice_std += maps[n].ice_lines;
    const LevelBuilder& level = maps[n].level;
    // File names use two digits, so map 3 gives ZMAP03.ANT; size and offset stay unset, so the
    // archive writes the real values.
    files.map_files.push_back({"ZMAP" + nn + ".ANT", write_zmap_ant(level.zmap()), {}, {}});
    files.map_files.push_back({"ZVOX" + nn + ".ANT", write_zvox_ant(level.zvox()), {}, {}});
    files.map_files.push_back({"ZPOZ" + nn + ".ANT", write_zpoz_ant(level.zpoz()), {}, {}});
    files.map_files.push_back({"ZMAP" + nn + ".LAM", write_zmap_lam(level.lam()), {}, {}});
    files.map_files.push_back({"ZMAP" + nn + ".LEM", write_zmap_lem(level.lem()), {}, {}});
  }
  return files;
}

std::string sample_entities_text() {
  EntitiesWriter w;
  w.plik_anim("hero.ani", 0, 0).plik_anim("enemy.ani", 1, 0);
  w.aktor({0, 100, 0, 0, 0, 0}).operacja(0);
  // Produces "    animacja_naprzod" at depth 2 and "      anim_nr 0 start 0 liczba_obr 1" at depth
  // 3, under "aktor 0 100 0 0 0 0" and "  operacja 0".
  w.part("animacja_naprzod").line({"anim_nr", 0, "start", 0, "liczba_obr", 1}).line({"szer_x", 14, "szer_y", 14, "szer_z", 28});
  w.aktor({1, 50, 0, 1, 0, 2}).operacja(0);
  w.part("animacja_naprzod").line({"anim_nr", 1, "start", 0, "liczba_obr", 4}).line({"szer_x", 16, "szer_y", 16, "szer_z", 32});
  w.narzedzie(0).line({"typ_przedmiotu", "BRON_A"}).line({"animacja", 0});
  return w.text();
}

void write_level_game(GameDirectoryBuilder& game, const std::vector<GameMap>& maps) {
  LevelGameFiles files = level_game_files(maps);
  // These entries go after any the builder already holds: ICE.STD, ZINF.STD, then each map's five
  // files in map order. write_archive then writes them as main.hal.
  game.archived("ICE.STD", files.ice_std);
  game.archived("ZINF.STD", sample_entities_text());
  for (HalEntry& entry : files.map_files) game.archived(std::move(entry));
  game.write_archive();
}

}  // namespace vb::test
