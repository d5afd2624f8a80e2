#include "demo_maps.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "common/little_endian.h"
#include "demo_effects.h"
#include "demo_entities.h"
#include "demo_game.h"
#include "demo_tables.h"
#include "game_files/level_builder.h"
#include "game_files/map_files_writer.h"
#include "game_files/software_game.h"
#include "world/movers/level_triggers.h"

namespace vb::demo {
namespace {

using test::Facing;
using test::HalEntry;
using test::LevelBuilder;
using test::MapFileSet;
using test::WorldPoint;

// The maps' textures, named after what they are (demo_tables.h numbers them).
enum Texture : std::uint16_t {
  kBrick = kBrickTexture, kTile = kTileTexture, kWater = kWaterTexture, kMetal = kMetalTexture,
  kSky = kSkyTexture, kSkyFar = kSkyFarTexture, kGlass = kGlassTexture, kMirrorTint = kMirrorTexture,
  kConcrete = kConcreteTexture, kGrate = kGrateTexture, kPlaqueFace = kPlaqueTexture, kHazard = kHazardTexture,
  kSnowGround = kSnowTexture, kStone = kStoneTexture, kDoorPanel = kDoorTexture, kPlaster = kPlasterTexture,
};

// Motion kinds of the movers.
constexpr std::uint8_t kRisingDoor = 16;
constexpr std::uint8_t kReturningLift = 26;
constexpr std::uint8_t kPanelIntoPlusY = 56;
constexpr std::uint32_t kKeyCardALock = 8;
constexpr std::uint32_t kWaterArea = 1;

// ICE.STD lines both maps share: the texture set and the disc's audio tracks 2 to 9 when the
// directory holds them.
const std::string kCommonMapLines = "tekstury = " + std::to_string(kTextureSet) + "\ncd_tracks_range 2 10\n";

WorldPoint world(const Point& p) { return {p[0], p[1], p[2]}; }

// A placement's position.
std::array<std::int16_t, 3> placed(const Point& p) {
  return {static_cast<std::int16_t>(p[0]), static_cast<std::int16_t>(p[1]), static_cast<std::int16_t>(p[2])};
}

// ---------------------------------------------------------------------------------------------
// Geometry

enum class Wall { minus_x, plus_x, minus_y, plus_y };

// A rectangular hole in a wall: from..to along the wall, top..bottom in z (a doorway reaches the
// floor).
struct Opening {
  Wall wall;
  std::int32_t from, to;
  std::int32_t top = kDoorTop;
  std::int32_t bottom = kFloor;
};

// A room's textures; kOpen leaves the ceiling out.
constexpr std::uint16_t kOpen = 0xFFFF;
struct Surfaces {
  std::uint16_t walls = kBrick;
  std::uint16_t floor = kTile;
  std::uint16_t ceiling = kConcrete;
};

// Light baked into the vertices of a room's polygons and its followers': the tint, falling off
// with the distance from a lamp over `reach` (no falloff without a reach).
struct RoomLight {
  std::uint32_t tint = 0x00FFFFFF;
  Point lamp{};
  float reach = 0;
};

// The maps are made of rooms: each room is a map object that heads a room cluster, followed by
// the objects inside it (blocks, panes, movers); room boxes never overlap.
class MapMaker {
 public:
  LevelBuilder level;

  // A room seen from inside; `floor_pieces` (x, y rectangles at the room's floor) replace the
  // whole floor when given.
  std::uint32_t room(const Box& box, const Surfaces& surfaces, const std::vector<Opening>& openings, RoomLight light,
                     const std::vector<Box>& floor_pieces = {}, std::uint8_t kind = kMapObjectKindRoom) {
    const std::uint32_t index = level.begin_object(world(box.min), world(box.max), kind);
    heads_.push_back(index);
    lights_[index] = light;
    const auto& [x0, y0, z0] = box.min;
    const auto& [x1, y1, z1] = box.max;
    if (floor_pieces.empty()) {
      level.add_rectangle({x0, y0, z1}, {x1, y1, z1}, Facing::up, surfaces.floor);
    } else {
      for (const Box& piece : floor_pieces) {
        level.add_rectangle({piece.min[0], piece.min[1], z1}, {piece.max[0], piece.max[1], z1}, Facing::up,
                            surfaces.floor);
      }
    }
    if (surfaces.ceiling != kOpen) level.add_rectangle({x0, y0, z0}, {x1, y1, z0}, Facing::down, surfaces.ceiling);
    for (const Wall wall : {Wall::minus_x, Wall::plus_x, Wall::minus_y, Wall::plus_y}) {
      std::vector<Opening> holes;
      for (const Opening& opening : openings) {
        if (opening.wall == wall) holes.push_back(opening);
      }
      add_wall(box, wall, surfaces.walls, std::move(holes));
    }
    return index;
  }

  // A solid block standing on a floor: its top and four sides.
  std::uint32_t block(const Box& box, std::uint16_t top, std::uint16_t sides) {
    const std::uint32_t index = level.begin_object(world(box.min), world(box.max));
    const auto& [x0, y0, z0] = box.min;
    const auto& [x1, y1, z1] = box.max;
    level.add_rectangle({x0, y0, z0}, {x1, y1, z0}, Facing::up, top);
    level.add_rectangle({x0, y0, z0}, {x0, y1, z1}, Facing::minus_x, sides);
    level.add_rectangle({x1, y0, z0}, {x1, y1, z1}, Facing::plus_x, sides);
    level.add_rectangle({x0, y0, z0}, {x1, y0, z1}, Facing::minus_y, sides);
    level.add_rectangle({x0, y1, z0}, {x1, y1, z1}, Facing::plus_y, sides);
    return index;
  }

  // One flat rectangle (flat in one axis) as an object of its own, 8 thick.
  std::uint32_t panel(const Box& flat, Facing facing, std::uint16_t texture) {
    Point min = flat.min, max = flat.max;
    for (int axis = 0; axis < 3; ++axis) {
      if (min[axis] == max[axis]) {
        min[axis] -= 4;
        max[axis] += 4;
      }
    }
    const std::uint32_t index = level.begin_object(world(min), world(max));
    level.add_rectangle(world(flat.min), world(flat.max), facing, texture);
    return index;
  }

  // A movable slab whose six faces show `texture`.
  std::uint32_t mover(const Box& box, std::uint8_t kind, std::int32_t travel, std::uint16_t texture,
                      std::int32_t group = -1, std::uint32_t area_kind = 0) {
    const std::uint32_t index = level.mover(world(box.min), world(box.max), kind, travel, group, area_kind);
    retexture(index, texture);
    return index;
  }

  // An object made with the builder directly heads a room.
  void head(std::uint32_t object, RoomLight light) {
    heads_.push_back(object);
    lights_[object] = light;
  }

  // Every polygon of the object shows `texture`.
  void retexture(std::uint32_t object, std::uint16_t texture) { textured_.push_back({object, texture}); }

  // The map's files: clusters counted, textures of the movers set, lit meshes and light grid.
  MapFileSet files() const {
    MapFileSet map = test::map_file_set(level);
    std::vector<MapObject>& objects = map.zvox.objects;
    for (std::size_t h = 0; h < heads_.size(); ++h) {
      const std::size_t end = h + 1 < heads_.size() ? heads_[h + 1] : objects.size();
      objects[heads_[h]].group_count = static_cast<std::int32_t>(end - heads_[h] - 1);
      for (std::size_t f = heads_[h] + 1; f < end; ++f) objects[f].group_count = -1;
    }
    for (const auto& [object, texture] : textured_) {
      const MapObject& slab = objects[object];
      for (std::int32_t k = 0; k < slab.polygon_count; ++k) map.zmap.polygons[slab.first_polygon + k].texture = texture;
    }
    bake_light(map);
    test::fill_light_grid(map, 0x00E8E8E8u);
    return map;
  }

 private:
  void add_wall(const Box& box, Wall wall, std::uint16_t texture, std::vector<Opening> holes) {
    const bool along_y = wall == Wall::minus_x || wall == Wall::plus_x;
    const std::int32_t plane = wall == Wall::minus_x   ? box.min[0]
                               : wall == Wall::plus_x  ? box.max[0]
                               : wall == Wall::minus_y ? box.min[1]
                                                       : box.max[1];
    const Facing facing = wall == Wall::minus_x   ? Facing::plus_x
                          : wall == Wall::plus_x  ? Facing::minus_x
                          : wall == Wall::minus_y ? Facing::plus_y
                                                  : Facing::minus_y;
    const auto point = [&](std::int32_t u, std::int32_t z) {
      return along_y ? WorldPoint{plane, u, z} : WorldPoint{u, plane, z};
    };
    const std::int32_t top = box.min[2], bottom = box.max[2];
    const auto piece = [&](std::int32_t u0, std::int32_t u1, std::int32_t z0, std::int32_t z1) {
      if (u0 < u1 && z0 < z1) level.add_rectangle(point(u0, z0), point(u1, z1), facing, texture);
    };
    std::sort(holes.begin(), holes.end(), [](const Opening& a, const Opening& b) { return a.from < b.from; });
    std::int32_t cursor = along_y ? box.min[1] : box.min[0];
    for (const Opening& hole : holes) {
      piece(cursor, hole.from, top, bottom);
      piece(hole.from, hole.to, top, hole.top);
      piece(hole.from, hole.to, hole.bottom, bottom);
      cursor = hole.to;
    }
    piece(cursor, along_y ? box.max[1] : box.max[0], top, bottom);
  }

  // Every polygon's corners lit by the light of the room it belongs to.
  void bake_light(MapFileSet& map) const {
    const std::vector<MapObject>& objects = map.zvox.objects;
    std::vector<const RoomLight*> polygon_light(map.zmap.polygons.size(), nullptr);
    std::vector<std::uint32_t> polygon_object(map.zmap.polygons.size(), 0);
    const RoomLight* light = nullptr;
    for (std::uint32_t i = 0; i < objects.size(); ++i) {
      if (const auto found = lights_.find(i); found != lights_.end()) light = &found->second;
      for (std::int32_t k = 0; k < objects[i].polygon_count; ++k) {
        polygon_light[objects[i].first_polygon + k] = light;
        polygon_object[objects[i].first_polygon + k] = i;
      }
    }
    test::add_flat_lit_meshes(map, [&](std::uint32_t polygon, std::size_t corner) {
      const RoomLight& room = *polygon_light[polygon];
      float factor = 0.9f;
      if (room.reach > 0) {
        const MapObject& object = objects[polygon_object[polygon]];
        float squared = 0;
        for (int axis = 0; axis < 3; ++axis) {
          const float d = static_cast<float>(object.box.centre[axis] + map.zmap.polygons[polygon].vertices[corner][axis] -
                                             room.lamp[axis]);
          squared += d * d;
        }
        factor = std::clamp(1.15f - std::sqrt(squared) / room.reach, 0.35f, 1.0f);
      }
      std::uint32_t colour = 0;
      for (int shift = 0; shift < 24; shift += 8) {
        const auto channel = static_cast<float>((room.tint >> shift) & 0xFFu);
        colour |= static_cast<std::uint32_t>(channel * factor) << shift;
      }
      return colour;
    });
  }

  std::vector<std::uint32_t> heads_;
  std::map<std::uint32_t, RoomLight> lights_;
  std::vector<std::pair<std::uint32_t, std::uint16_t>> textured_;
};

RecordBytes<40> fog_volume_record(const Box& box) {
  RecordBytes<40> record{};
  const Point centre = centre_of(box);
  for (int axis = 0; axis < 3; ++axis) {
    store_u32le(record.data() + 4 * axis, static_cast<std::uint32_t>(centre[axis]));
    store_u32le(record.data() + 12 + 4 * axis, static_cast<std::uint32_t>((box.max[axis] - box.min[axis]) / 2));
  }
  return record;
}

// Snow over the yard: paths from just below the sky down to the ground (or the pool's water),
// along the fall direction, on a grid whose ends stay inside the yard.
void add_snow(MapFileSet& map, std::uint32_t ground_polygon) {
  constexpr float kFallZ = 0.943f;
  constexpr std::int32_t kTop = 16;
  const float length = static_cast<float>(kFloor - kTop) / kFallZ;
  std::uint32_t n = 0;
  for (std::int32_t y = kYard.min[1] + 24; y < kYard.max[1] - 80; y += 40) {
    for (std::int32_t x = kYard.min[0] + 24; x < kYard.max[0] - 80; x += 40) {
      const std::uint32_t phase = (n * 2654435761u >> 8) % static_cast<std::uint32_t>(length);
      // A small shift breaks up the grid.
      const auto jitter = static_cast<float>((n * 40503u >> 4) % 24);
      map.lam.surface_points.push_back(test::make_surface_point(
          {static_cast<float>(x) + jitter, static_cast<float>(y) + 24.0f - jitter, static_cast<float>(kTop)}, length,
          phase, ground_polygon));
      ++n;
    }
  }
}

// The note of the plaque is its first light's number, so light 0 (which no map object owns and
// which gives no light) stands before the plaque's lamp.
void light_plaque(MapFileSet& map, std::uint32_t plaque) {
  map.zvox.lights = {MapLight{{0, 0, 0}, 0, 200}, MapLight{{0, -48, 0}, 5 << 3, 40}};
  static_assert(kPlaqueNote == 1);
  map.zvox.objects[plaque].first_light = 1;
  map.zvox.objects[plaque].light_end = 2;
}

// Map 1: hall, arena and yard along +x, with the niche, the armoury and the pool beside them.
MapFileSet first_map() {
  MapMaker maker;
  LevelBuilder& level = maker.level;
  const std::int32_t door_y0 = 192, door_y1 = 320;
  const std::int32_t starter = level.mover_group(1, false);  // the switch panel starts group 1
  const std::int32_t waiting = level.mover_group(1, true);   // the gate moves only with it

  maker.room(kHall, {kBrick, kTile, kConcrete},
             {{Wall::plus_x, door_y0, door_y1}, {Wall::minus_y, kNiche.min[0], kNiche.max[0]}},
             {0x00FFFFFF, {384, 256, 32}, 760});
  maker.panel(kMirror, Facing::plus_x, kMirrorPolygon);
  const std::uint32_t plaque = maker.panel({{kPlaque.min[0], 508, kPlaque.min[2]}, {kPlaque.max[0], 508, kPlaque.max[2]}},
                                           Facing::minus_y, kPlaqueFace);
  maker.mover(kHallDoorSlab, kRisingDoor, kDoorTravel, kDoorPanel);

  maker.room(kNiche, {kPlaster, kTile, kPlaster}, {{Wall::plus_y, kNiche.min[0], kNiche.max[0], kNiche.min[2]}},
             {0x00E0F0FF, {320, -64, 140}, 260});
  maker.panel(kNicheGlass, Facing::plus_y, kGlassPane);

  maker.room(kArena, {kConcrete, kGrate, kMetal},
             {{Wall::minus_x, door_y0, door_y1},
              {Wall::plus_x, door_y0, door_y1},
              {Wall::plus_y, kArmoury.min[0], kArmoury.max[0]}},
             {0x00D8E4FF, {1152, 256, 24}, 820});
  maker.block({{1088, 64, 0}, {1152, 128, kFloor}}, kMetal, kConcrete);
  maker.block({{1088, 384, 0}, {1152, 448, kFloor}}, kMetal, kConcrete);
  maker.block(kLedge, kHazard, kMetal);
  maker.mover(kGateSlab, kRisingDoor, kDoorTravel, kHazard, waiting);
  maker.mover(kSwitchPanelBox, kPanelIntoPlusY, 8, kHazard, starter);
  maker.mover(kLiftPlatform, kReturningLift, kLiftTravel, kGrate);
  maker.mover(kLockedDoorSlab, kRisingDoor, kDoorTravel, kHazard, -1, kKeyCardALock);

  maker.room(kArmoury, {kMetal, kGrate, kMetal}, {{Wall::minus_y, kArmoury.min[0], kArmoury.max[0], kArmoury.min[2]}},
             {0x00FFE0B0, {960, 576, 140}, 260});

  const std::int32_t pool_x0 = kPool.min[0], pool_x1 = kPool.max[0];
  const std::uint32_t yard = maker.room(
      kYard, {kStone, kSnowGround, kSkyPolygon}, {{Wall::minus_x, door_y0, door_y1}}, {0x00D8E0F0, {}, 0},
      {{{kYard.min[0], 0, 0}, {kYard.max[0], 512, 0}},
       {{kYard.min[0], 512, 0}, {pool_x0, kYard.max[1], 0}},
       {{pool_x1, 512, 0}, {kYard.max[0], kYard.max[1], 0}}});
  maker.block({{kExitToSecondMap.min[0], kExitToSecondMap.min[1], kFloor - 4}, {kExitToSecondMap.max[0],
              kExitToSecondMap.max[1], kFloor}}, kHazard, kMetal);

  // The pool's walls reach from the water's surface down to its floor, where the water lies.
  const std::uint32_t pool = maker.room(kPool, {kStone, kStone, kOpen}, {}, {0x0090C0E0, {}, 0}, {}, 0);
  level.add_rectangle(world(kPool.min), {kPool.max[0], kPool.max[1], kPool.min[2]}, Facing::up, kWaterSurface);
  maker.retexture(level.ramp(1888, kPool.max[2], kPool.max[0], kPool.min[2], kPool.min[1], kPool.max[1]), kStone);

  level.trigger_box(world(kExitToSecondMap.min), world(kExitToSecondMap.max), kExitTrigger, kSecondMap);

  level.place(kPlayerActor, placed(kPlayerStart), kPlayerStartAngle);
  const auto patrol = [&](const auto& points) {
    std::vector<WorldPoint> list;
    for (const Point& p : points) list.push_back(world(p));
    return static_cast<std::int16_t>(level.patrol_points(list));
  };
  level.place(kTrooper, placed(kTrooperPlace), kFacingPlusY, patrol(kTrooperPatrol));
  level.place(kBomber, placed(kBomberPlace), kFacingMinusY, patrol(kBomberPatrol));
  level.place(kRifleItem, placed(kRiflePlace));
  level.place(kAmmoItem, placed(kAmmoPlace));
  level.place(kHealthItem, placed(kHealthPlace));
  level.place(kArmourItem, placed(kArmourPlace));
  level.place(kKeyCardItem, placed(kKeyCardPlace));

  MapFileSet map = maker.files();
  map.zvox.objects[pool].area_kind = kWaterArea;
  light_plaque(map, plaque);
  map.zvox.fog_records.push_back(fog_volume_record(kFogVolume));
  add_snow(map, map.zvox.objects[yard].first_polygon);
  // The title shows as the map starts and heads its saved games on the Load page.
  map.ice_lines = kCommonMapLines + "gatunek_gry 0 The hall and the yard\n" +
                  "opad = 1\nmodel_nieba = 3\nkolory_nieba = 210 160 110 255 235 205\n"
                  "zamglenie_powietrze = 28 34 44\n";
  return map;
}

// Map 2: a lobby and, through an open doorway, a vault under the sky with the end of the game on
// a pad at its far end.
MapFileSet second_map() {
  MapMaker maker;
  LevelBuilder& level = maker.level;
  maker.room(kLobby, {kPlaster, kTile, kConcrete}, {{Wall::plus_x, 192, 320}}, {0x00E8E0FF, {256, 256, 32}, 600});
  maker.room(kVault, {kStone, kSnowGround, kSkyPolygon}, {{Wall::minus_x, 192, 320}}, {0x00FFE0B8, {}, 0});
  maker.block({{kEndOfGame.min[0], kEndOfGame.min[1], kFloor - 4}, {kEndOfGame.max[0], kEndOfGame.max[1], kFloor}},
              kHazard, kMetal);
  level.trigger_box(world(kEndOfGame.min), world(kEndOfGame.max), kGameEndTrigger);
  level.place(kPlayerActor, placed(kSecondMapStart), kFacingPlusX);
  MapFileSet map = maker.files();
  map.ice_lines = kCommonMapLines + "gatunek_gry 0 The vault\nmodel_nieba = 3\nkolory_nieba = 120 140 220 230 200 255\n";
  return map;
}

// ---------------------------------------------------------------------------------------------
// Textures and the plaque's note

// A value from 0 to 1 that changes smoothly over cells of `cell` texels, repeating every 128.
float noise(std::uint32_t x, std::uint32_t y, std::uint32_t seed, std::uint32_t cell) {
  const auto corner = [&](std::uint32_t cx, std::uint32_t cy) {
    const std::uint32_t cells = 128 / cell;
    std::uint32_t h = (cx % cells) * 73856093u ^ (cy % cells) * 19349663u ^ seed * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
  };
  const std::uint32_t cx = x / cell, cy = y / cell;
  const float fx = static_cast<float>(x % cell) / static_cast<float>(cell);
  const float fy = static_cast<float>(y % cell) / static_cast<float>(cell);
  const float top = corner(cx, cy) + (corner(cx + 1, cy) - corner(cx, cy)) * fx;
  const float bottom = corner(cx, cy + 1) + (corner(cx + 1, cy + 1) - corner(cx, cy + 1)) * fx;
  return top + (bottom - top) * fy;
}

std::uint32_t shaded(std::uint32_t colour, float factor) {
  std::uint32_t out = 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const float channel = static_cast<float>((colour >> shift) & 0xFFu) * factor;
    out |= static_cast<std::uint32_t>(std::clamp(channel, 0.0f, 255.0f)) << shift;
  }
  return out;
}

// Texel (x, y) of a 128 x 128 texture, 0xAARRGGBB.
std::uint32_t texel(std::uint32_t texture, std::uint32_t x, std::uint32_t y) {
  const float grain = 0.9f + 0.2f * noise(x, y, texture, 8);
  switch (texture) {
    case kBrick: {
      const std::uint32_t row = y / 16;
      const std::uint32_t shifted = x + (row % 2) * 16;
      if (y % 16 == 0 || shifted % 32 == 0) return 0xFFC8C0B0u;
      return shaded(kBrickColour + ((row * 7 + shifted / 32 * 13) % 5) * 0x00060606u, grain);
    }
    case kTile:
      if (x % 32 == 0 || y % 32 == 0) return 0xFF303030u;
      return shaded(((x / 32 + y / 32) % 2) != 0 ? kTileLight : kTileDark, grain);
    case kWater:
      return 0xFF2050A0u + ((x / 8 + y / 8) % 3) * 0x00081018u;
    case kMetal:
      if (x < 4 || y < 4 || x >= 124 || y >= 124) return 0xFF404850u;
      if ((x == 12 || x == 115) && (y == 12 || y == 115)) return 0xFF303840u;
      return shaded(0xFF8890A0u, grain);
    case kSky: {
      const auto v = static_cast<std::uint32_t>(110.0f + 60.0f * std::sin(static_cast<float>(x) * 0.098f) *
                                                             std::cos(static_cast<float>(y) * 0.147f));
      return 0xFF000000u | v | v << 8 | (v / 2 + 60) << 16;
    }
    case kSkyFar: {
      const auto v = static_cast<std::uint32_t>(30.0f + 25.0f * std::sin(static_cast<float>(x + 2 * y) * 0.049f));
      return 0xFF000000u | v | v << 8 | v << 16;
    }
    case kConcrete:
      if (y % 64 == 0 || (y % 64 == 63)) return 0xFF606468u;
      return shaded(0xFF9A9C98u, 0.8f + 0.3f * noise(x, y, 40, 4));
    case kGrate: {
      const bool bar = x % 16 < 4 || y % 16 < 4;
      return bar ? shaded(0xFF707880u, grain) : 0xFF202428u;
    }
    case kGlass:
      return ((x + 2 * y) % 48 < 6) ? 0xFFE8F8FFu : 0xFF98C8E0u;
    case kMirrorTint:
      return shaded(0xFFB8C8D8u, 0.95f + 0.05f * noise(x, y, 7, 16));
    case kPlaqueFace: {  // lines of writing run along u, which lies along the wall
      if (x < 8 || y < 8 || x >= 120 || y >= 120) return shaded(0xFF704828u, grain);
      const bool line = x >= 24 && x < 108 && x % 12 < 3 && y >= 20 && y < 108 - (x * 7) % 40;
      return line ? 0xFF403830u : 0xFFF0E8D0u;
    }
    case kHazard:
      return ((x + y) / 16) % 2 != 0 ? 0xFF202020u : 0xFFE8C020u;
    case kSnowGround:
      return shaded(0xFFE8EEF8u, 0.85f + 0.15f * noise(x, y, 12, 16));
    case kStone: {
      const std::uint32_t row = y / 32;
      const std::uint32_t shifted = x + (row % 2) * 24;
      if (y % 32 < 2 || shifted % 48 < 2) return 0xFF505050u;
      return shaded(0xFF8C8880u, 0.8f + 0.3f * noise(x, y, 21 + row, 8));
    }
    case kDoorPanel:
      if (x % 64 < 2 || y < 4 || y >= 124) return 0xFF303438u;
      if ((x % 64 == 8 || x % 64 == 56) && y % 16 == 8) return 0xFF202428u;
      return shaded(0xFF6878A0u, grain);
    case kPlaster:
      return shaded(0xFFD8CCB0u, 0.85f + 0.2f * noise(x, y, 33, 16));
    default:
      return 0xFF808080u;
  }
}

// The pages of the texture set: the maps' own four, the effect pages (demo_effects.h), and
// page 3 again wherever the set only needs a page to count.
void add_texture_pages(test::GameDirectoryBuilder& game) {
  const auto add = [&](std::uint32_t p, Bytes file) { game.archived(HalEntry{kTexturePages[p], std::move(file), {}, {}}); };
  for (std::uint32_t p = 0; p < kOwnTexturePages; ++p) {
    add(p, test::texture_page_file([p](std::uint32_t q, std::uint32_t x, std::uint32_t y) { return texel(4 * p + q, x, y); }));
  }
  add(kEffectsPage, effects_page_file());
  add(kGlowPage, glow_page_file());
  add(kMarksPage, marks_page_file());
}

// NOTE001.BMP: a plan of map 1 on paper as its reader finds the map, facing the plaque: the
// rooms shaded and outlined, the doors red, the pool blue, the exit green and a dot where the
// player starts.
Bytes plaque_note_picture() {
  constexpr std::int32_t kWidth = 320, kHeight = 200, kFrame = 6, kMargin = 10;
  const std::array<const Box*, 6> rooms = {&kHall, &kNiche, &kArena, &kArmoury, &kYard, &kPool};
  Box extent = kHall;
  for (const Box* room : rooms) {
    for (int axis = 0; axis < 2; ++axis) {
      extent.min[axis] = std::min(extent.min[axis], room->min[axis]);
      extent.max[axis] = std::max(extent.max[axis], room->max[axis]);
    }
  }
  // Angle 0 faces +y and 256 faces +x: the reader's ahead and right as whole map units.
  const double turn = static_cast<double>(kPlaqueReaderAngle) * 6.283185307179586 / 1024.0;
  const std::int32_t ahead_x = static_cast<std::int32_t>(std::lround(std::sin(turn)));
  const std::int32_t ahead_y = static_cast<std::int32_t>(std::lround(std::cos(turn)));
  const std::int32_t right_x = ahead_y, right_y = -ahead_x;
  const std::int32_t across = std::abs(right_x) * (extent.max[0] - extent.min[0]) + std::abs(right_y) * (extent.max[1] - extent.min[1]);
  const std::int32_t along = std::abs(ahead_x) * (extent.max[0] - extent.min[0]) + std::abs(ahead_y) * (extent.max[1] - extent.min[1]);
  // Map units a pixel: the whole map inside the frame.
  const std::int32_t scale = std::max((across + kWidth - 2 * (kFrame + kMargin) - 1) / (kWidth - 2 * (kFrame + kMargin)),
                                      (along + kHeight - 2 * (kFrame + kMargin) - 1) / (kHeight - 2 * (kFrame + kMargin)));
  const Point middle = centre_of(extent);
  const auto inside = [](const Box& box, std::int32_t x, std::int32_t y, std::int32_t margin = 0) {
    return x >= box.min[0] - margin && x < box.max[0] + margin && y >= box.min[1] - margin && y < box.max[1] + margin;
  };
  return test::rgba_bmp_file(kWidth, kHeight, [&](std::uint32_t px, std::uint32_t py) -> std::uint32_t {
    if (px < kFrame || py < kFrame || px >= kWidth - kFrame || py >= kHeight - kFrame) return 0xFF704828u;
    // The map point under the pixel: right along the page, ahead up it.
    const std::int32_t u = (static_cast<std::int32_t>(px) - kWidth / 2) * scale;
    const std::int32_t v = (kHeight / 2 - 1 - static_cast<std::int32_t>(py)) * scale;
    const std::int32_t x = middle[0] + u * right_x + v * ahead_x;
    const std::int32_t y = middle[1] + u * right_y + v * ahead_y;
    if (std::hypot(x - kPlayerStart[0], y - kPlayerStart[1]) < 3 * scale) return kPlanStart;
    if (inside(kExitToSecondMap, x, y)) return kPlanExit;
    for (const Box* door : {&kHallDoorSlab, &kGateSlab, &kLockedDoorSlab}) {
      if (inside(*door, x, y, scale)) return kPlanDoor;
    }
    bool in_room = false, on_wall = false;
    for (const Box* room : rooms) {
      if (inside(*room, x, y, -scale)) {
        in_room = true;
        if (room == &kPool) return kPlanWater;
      } else if (inside(*room, x, y, scale)) {
        on_wall = true;
      }
    }
    if (on_wall && !in_room) return kPlanWall;
    return in_room ? kPlanFloor : kPlanPaper;
  });
}

}  // namespace

void add_demo_maps(test::GameDirectoryBuilder& game) {
  add_texture_pages(game);
  game.archived(HalEntry{"NOTE00" + std::to_string(kPlaqueNote) + ".BMP", plaque_note_picture(), {}, {}});
  std::string ice_std;
  test::add_map_files(game, ice_std, kFirstMap, first_map());
  test::add_map_files(game, ice_std, kSecondMap, second_map());
  game.archived("ICE.STD", ice_std);
}

}  // namespace vb::demo
