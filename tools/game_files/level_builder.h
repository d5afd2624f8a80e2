#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "data/map_placements.h"
#include "game_files/game_directory_builder.h"

namespace vb::test {

// A point in world units (z grows downward: a floor lies at a larger z than what stands on it).
using WorldPoint = std::array<std::int32_t, 3>;

// Direction a polygon faces: its normal (V2 - V1) x (V3 - V2) points this way.
enum class Facing { minus_x, plus_x, minus_y, plus_y, up, down };  // up = -z, down = +z

// Texture numbers with a meaning to the level code.
inline constexpr std::uint16_t kPlainTexture = 1;
inline constexpr std::uint16_t kTexture1011 = 1011;  // kept out of the polygon tree, in its own tree
inline constexpr std::uint16_t kSwitchableTexture = 1002;

// Door and lift objects carry an even kind from 16 to 78; they are not drawn map geometry.
inline constexpr std::uint8_t kDoorKind = 16;

// A map built from pieces placed in world coordinates. Every piece is one map object whose
// box is the piece's box; its polygons follow the object's range in the polygon list, with
// vertices stored relative to the object's centre as the files keep them.
class LevelBuilder {
 public:
  // Starts a map object; the polygons added next belong to it. Returns its index.
  std::uint32_t begin_object(WorldPoint min, WorldPoint max, std::uint8_t kind = kMapObjectKindRoom);
  // A polygon of the current object from four world corners, stored in this order. Returns its
  // index in the polygon list.
  std::uint32_t add_polygon(std::uint16_t texture, const std::array<WorldPoint, 4>& corners);
  // An axis-aligned rectangle between two corners that agree on one axis, its corners ordered
  // so that it faces `facing`.
  std::uint32_t add_rectangle(WorldPoint a, WorldPoint b, Facing facing, std::uint16_t texture = kPlainTexture);

  // A box seen from inside: floor (at max z, facing up), ceiling and four walls; a doorway
  // leaves an opening in the wall at min x or max x.
  struct Doorway {
    bool at_max_x = true;
    std::int32_t y0 = 0, y1 = 0;  // the opening's sides
    std::int32_t z_top = 0;       // the opening's top; it reaches down to the floor
  };
  std::uint32_t room(WorldPoint min, WorldPoint max, const std::vector<Doorway>& doorways = {},
                     std::uint16_t texture = kPlainTexture);
  // A block standing on a floor, seen from outside: its top and four sides.
  std::uint32_t step(WorldPoint min, WorldPoint max);
  // A slope along x from (x0, z0) to (x1, z1) over y0..y1, facing up.
  std::uint32_t ramp(std::int32_t x0, std::int32_t z0, std::int32_t x1, std::int32_t z1, std::int32_t y0,
                     std::int32_t y1);
  // A wall of no thickness at x across y0..y1 and z0..z1: one polygon facing -x.
  std::uint32_t thin_wall(std::int32_t x, std::int32_t y0, std::int32_t y1, std::int32_t z0, std::int32_t z1);
  // A door slab: a map object of a door kind (not drawn geometry) with the slab's six faces.
  std::uint32_t door(WorldPoint min, WorldPoint max, std::uint8_t kind = kDoorKind);
  // A movable object (door, lift, switch panel): a slab as door() gives, of motion kind `kind`
  // (its axis, speed and sound), travelling `travel` units; `group` is its mover group (negative:
  // none, see mover_group), `area_kind` 8, 9 or 10 locks it with key card A, B or C.
  std::uint32_t mover(WorldPoint min, WorldPoint max, std::uint8_t kind, std::int32_t travel, std::int32_t group = -1,
                      std::uint32_t area_kind = 0);
  // A mover group record: starting one of its members starts the movers whose group index is
  // `bit_number`; members of a waiting group ignore touches. Returns the group index.
  std::int32_t mover_group(std::uint32_t bit_number, bool wait);
  // A copy of map object `object` (its box and kind, no lights) whose range claims `count`
  // polygons from `first`, which other objects hold as well: no shipped map does this, crafted
  // ones do. Begin another object before adding polygons. Returns its index.
  std::uint32_t overlapping_object(std::uint32_t object, std::uint32_t first, std::int32_t count);
  // A polygon whose four vertices coincide, added to the current object.
  std::uint32_t degenerate_polygon(WorldPoint at);

  // A light of the current object at an offset from its centre.
  void add_light(std::array<std::int32_t, 3> offset, std::uint16_t colour_bits = 0, std::int16_t level = 0);
  // An entity placement in use; returns its index.
  std::uint32_t place(std::uint16_t actor_description, std::array<std::int16_t, 3> position, std::int16_t angle = 0,
                      std::int16_t patrol_list = -1);
  void set_in_use(std::uint32_t placement, std::uint16_t in_use);
  // A patrol point list without points whose area box (in use) spans min..max; returns its
  // index for placements to name.
  std::uint32_t patrol_area(WorldPoint min, WorldPoint max);
  // A patrol point list of up to 16 points without an area box; returns its index.
  std::uint32_t patrol_points(const std::vector<WorldPoint>& points);
  // A box of ZVOX.ANT array 2 (kind 4: birds, 6: rats; 1 exit, 2 secret, 10 damage, 16 note,
  // 18 end of the game, with their parameter); returns its index.
  std::uint32_t trigger_box(WorldPoint min, WorldPoint max, std::uint32_t kind, std::uint32_t parameter = 0);
  // A map object without polygons whose box is a volume of the area kind (1 water, 2 acid,
  // 3 lava).
  std::uint32_t liquid(WorldPoint min, WorldPoint max, std::uint32_t area_kind);

  // The map's files, with the derived arrays (lit-mesh table, per-object records) sized to
  // the geometry.
  ZvoxAnt zvox() const;
  ZmapAnt zmap() const { return zmap_; }
  ZpozAnt zpoz() const { return zpoz_; }
  ZmapLam lam() const;
  ZmapLem lem() const;

  const std::vector<MapObject>& objects() const { return zvox_.objects; }
  const std::vector<MapPolygon>& polygons() const { return zmap_.polygons; }

 private:
  ZvoxAnt zvox_;
  ZmapAnt zmap_;
  ZpozAnt zpoz_;
};

// The fixture shared by the level, query, navigation and world tests, in world units:
// - room A: x 0..512, y 0..512, z 0..256 (floor at z 256), its +x wall open at y 192..320
//   below z 128; a step 32 high at x 64..128,
//   y 64..448; a ramp rising from (256, z 256) to (384, z 192) over y 128..384; a thin wall at
//   x 448 over y 0..256, z 0..256; a degenerate polygon at (32, 32, 256); one polygon of
//   texture 1011 (a liquid surface) at z 240 over x 160..224, y 400..464; one light;
// - room B: x 512..1024, same y and z, its -x wall open the same way; a door slab closes the
//   doorway at x 504..520, y 192..320, z 128..256 (a door-kind object: moving, not drawn
//   geometry);
// - one placement of actor description 0 at (96, 256, 200).
LevelBuilder sample_level();

// One map of a synthetic game: its geometry and the entity description file its ICE.STD
// record names (empty: none, so the game's default ZINF.STD).
struct GameMap {
  LevelBuilder level;
  std::string entities_file;
  std::string ice_lines = {};  // further lines of the map's ICE.STD record
};

struct LevelGameFiles {
  std::string ice_std;  // ICE.STD text
  // Map n's files: ZMAPnn.ANT (polygons), ZVOXnn.ANT, ZPOZnn.ANT, ZMAPnn.LAM, ZMAPnn.LEM.
  std::vector<HalEntry> map_files;
};

// The ICE.STD text and map files of a list of maps numbered from 0.
LevelGameFiles level_game_files(const std::vector<GameMap>& maps);

// A small entity description: two animation files, a player actor (0) whose first operation
// shows animation 0, an enemy actor (1) with flags 1 that shows animation 1, and a weapon.
std::string sample_entities_text();

// Writes a whole synthetic game into `game`: ICE.STD, ZINF.STD (`sample_entities_text`) and
// every map file into its main.hal (written). Tests that want a file loose or missing change
// the builder before calling write_archive themselves; this writes the archive.
void write_level_game(GameDirectoryBuilder& game, const std::vector<GameMap>& maps);

}  // namespace vb::test
