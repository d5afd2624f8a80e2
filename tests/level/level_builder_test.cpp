#include "game_files/level_builder.h"

#include <gtest/gtest.h>

#include "data/map_file_validation.h"
#include "game_files/map_files_writer.h"
#include "support/capture_output.h"
#include "support/memory_file.h"

namespace vb {
namespace {

// The shared fixture reads back through the game's own readers unchanged, and its references
// between files need no repair.
TEST(LevelBuilder, SampleLevelReadsBackAsWritten) {
  const test::LevelBuilder level = test::sample_level();
  const FileHandle zvox_file = test::memory_file(test::write_zvox_ant(level.zvox()));
  IoResult<ZvoxAnt> zvox = read_zvox_ant({zvox_file.fd()});
  ASSERT_TRUE(zvox);
  const FileHandle zmap_file = test::memory_file(test::write_zmap_ant(level.zmap()));
  IoResult<ZmapAnt> zmap = read_zmap_ant({zmap_file.fd()}, *zvox);
  ASSERT_TRUE(zmap);
  const FileHandle zpoz_file = test::memory_file(test::write_zpoz_ant(level.zpoz()));
  IoResult<ZpozAnt> zpoz = read_zpoz_ant({zpoz_file.fd()});
  ASSERT_TRUE(zpoz);
  const FileHandle lam_file = test::memory_file(test::write_zmap_lam(level.lam()));
  IoResult<ZmapLam> lam = read_zmap_lam({lam_file.fd()}, static_cast<std::uint32_t>(zvox->objects.size()));
  ASSERT_TRUE(lam);
  const FileHandle lem_file = test::memory_file(test::write_zmap_lem(level.lem()));
  IoResult<ZmapLem> lem = read_zmap_lem({lem_file.fd()});
  ASSERT_TRUE(lem);

  test::CapturedStderr err;
  EXPECT_EQ(validate_map_files({&*zvox, &*zmap, &*zpoz, &*lam, &*lem}), 0u);
  EXPECT_EQ(err.take(), "");
  ASSERT_EQ(zvox->objects.size(), level.objects().size());
  for (std::size_t i = 0; i < zvox->objects.size(); ++i) {
    EXPECT_EQ(zvox->objects[i].box, level.objects()[i].box) << i;
    EXPECT_EQ(zvox->objects[i].polygon_count, level.objects()[i].polygon_count) << i;
    EXPECT_EQ(zvox->objects[i].kind, level.objects()[i].kind) << i;
  }
  EXPECT_EQ(zmap->polygons, level.polygons());
  ASSERT_EQ(zpoz->placements.size(), 1u);
  EXPECT_EQ(zpoz->placements[0].in_use, 1u);
}

// Facing follows the normal the collision code takes, (V2 - V1) x (V3 - V2); z grows downward,
// so a floor faces -z.
TEST(LevelBuilder, FloorsFaceUpAndWallsFaceIntoTheRoom) {
  test::LevelBuilder level;
  level.room({0, 0, 0}, {64, 64, 32});
  const auto normal = [&](std::size_t index) {
    const auto& v = level.polygons()[index].vertices;
    const std::array<int, 3> e{v[2][0] - v[1][0], v[2][1] - v[1][1], v[2][2] - v[1][2]};
    const std::array<int, 3> f{v[3][0] - v[2][0], v[3][1] - v[2][1], v[3][2] - v[2][2]};
    return std::array<int, 3>{e[1] * f[2] - e[2] * f[1], e[2] * f[0] - e[0] * f[2], e[0] * f[1] - e[1] * f[0]};
  };
  ASSERT_EQ(level.polygons().size(), 6u);
  EXPECT_LT(normal(0)[2], 0);  // floor
  EXPECT_GT(normal(1)[2], 0);  // ceiling
  EXPECT_GT(normal(2)[0], 0);  // wall at min x
  EXPECT_LT(normal(3)[0], 0);  // wall at max x
  EXPECT_GT(normal(4)[1], 0);
  EXPECT_LT(normal(5)[1], 0);
  // Vertices are kept relative to the object's centre (32, 32, 16).
  EXPECT_EQ(level.polygons()[0].vertices[0][2], 16);
}

}  // namespace
}  // namespace vb
