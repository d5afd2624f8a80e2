/*
 * Tests reading ZMAP.LAM and ZMAP.LEM from bytes made by the test writers. read_zmap_lam takes the
 * map's object count, which the file's object entries must match. Its arrays must round-trip and
 * stop early when there are no surface points. Any short file, or a count that claims more than
 * the file holds, must fail as unexpected end of file. ZMAP.LEM is a counted list of fixed-size
 * records with the same failure rule.
 */
#include "data/map_lit_mesh.h"

#include <gtest/gtest.h>

#include "common/little_endian.h"
#include "game_files/map_files_writer.h"
#include "support/memory_file.h"

namespace vb {
namespace {

IoResult<ZmapLam> read_lam(const Bytes& bytes, std::uint32_t objects) {
  FileHandle file = test::memory_file(bytes);
  return read_zmap_lam({file.fd()}, objects);
}

IoResult<ZmapLem> read_lem(const Bytes& bytes) {
  FileHandle file = test::memory_file(bytes);
  return read_zmap_lem({file.fd()});
}

// One 3-vertex mesh, one polygon without a mesh, a surface point with a marked raw byte, two
// object entries and two words, so every array is non-empty.
ZmapLam full_lam() {
  ZmapLam lam;
  test::add_lit_mesh(lam, 3, {{.corners = 3, .vertices = {0, 1, 2}}});
  lam.meshes.push_back({});  // a polygon without a mesh
  SurfacePoint point;
  point.start = {1.5f, -2.0f, 3.25f};
  point.length = 64.0f;
  point.phase = 7;
  point.polygon = 1;
  point.raw[63] = 0x3F;
  lam.surface_points = {point};
  lam.object_entries = {{1, 2, 3, 4, 5, 6, 7, 8}, {}};
  lam.words = {11, 12};
  return lam;
}

TEST(MapLitMesh, RoundTrip) {
  const ZmapLam written = full_lam();
  IoResult<ZmapLam> lam = read_lam(test::write_zmap_lam(written), 2);
  ASSERT_TRUE(lam.ok());
  ASSERT_EQ(lam->meshes.size(), 2u);
  EXPECT_EQ(lam->meshes[0].start_word, 0u);
  EXPECT_EQ(lam->meshes[0].vertex_count, 3u);
  EXPECT_EQ(lam->meshes[1].vertex_count, 0u);
  EXPECT_EQ(lam->mesh_words, written.mesh_words);
  ASSERT_EQ(lam->surface_points.size(), 1u);
  EXPECT_EQ(lam->surface_points[0].start, written.surface_points[0].start);
  EXPECT_EQ(lam->surface_points[0].length, 64.0f);
  EXPECT_EQ(lam->surface_points[0].phase, 7u);
  EXPECT_EQ(lam->surface_points[0].polygon, 1u);
  EXPECT_EQ(lam->surface_points[0].raw[63], 0x3F);
  EXPECT_EQ(lam->object_entries, written.object_entries);
  EXPECT_EQ(lam->words, written.words);
}

// With no surface points the reader stops after array two. Later arrays stay empty even with 5
// objects and 100 trailing bytes.
TEST(MapLitMesh, NoSurfacePointsEndsTheFileAfterArrayTwo) {
  ZmapLam lam = full_lam();
  lam.surface_points.clear();
  Bytes bytes = test::write_zmap_lam(lam);
  bytes.resize(bytes.size() + 100, 0xEE);  // more bytes follow; not read
  IoResult<ZmapLam> read = read_lam(bytes, 5);
  ASSERT_TRUE(read.ok());
  EXPECT_TRUE(read->surface_points.empty() && read->object_entries.empty() && read->words.empty());
  // A map without objects has an empty array 4.
  ZmapLam no_objects = full_lam();
  no_objects.object_entries.clear();
  // With object count 0 and no entries, array 4 reads as empty and the words after it are still
  // read.
  IoResult<ZmapLam> empty4 = read_lam(test::write_zmap_lam(no_objects), 0);
  ASSERT_TRUE(empty4.ok());
  EXPECT_TRUE(empty4->object_entries.empty());
  EXPECT_EQ(empty4->words, no_objects.words);
}

TEST(MapLitMesh, ShortFilesAndFalseCounts) {
  const Bytes bytes = test::write_zmap_lam(full_lam());
  for (std::size_t cut = 0; cut < bytes.size(); cut += 5) {
    EXPECT_EQ(read_lam(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)), 2).error(),
              IoErrorKind::unexpected_end_of_file) << cut;
  }
  EXPECT_EQ(read_lam(bytes, 3).error(), IoErrorKind::unexpected_end_of_file);  // one object more
  EXPECT_EQ(read_lam(bytes, 0xFFFFFFFF).error(), IoErrorKind::unexpected_end_of_file);
  // Each of these header counts set to 0xFFFFFFFF claims more than the file holds and must fail as
  // short.
  for (std::size_t offset : {4u, 8u, 20u, 24u}) {
    Bytes lying = bytes;
    store_u32le(lying.data() + offset, 0xFFFFFFFF);
    EXPECT_EQ(read_lam(lying, 2).error(), IoErrorKind::unexpected_end_of_file) << offset;
  }
}

TEST(MapLitMesh, ObjectRecords) {
  ZmapLem written;
  written.records.assign(2, {});
  written.records[1][255] = 0xFF;
  IoResult<ZmapLem> lem = read_lem(test::write_zmap_lem(written));
  ASSERT_TRUE(lem.ok());
  EXPECT_EQ(lem->records, written.records);
  IoResult<ZmapLem> none = read_lem(test::write_zmap_lem({}));
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->records.empty());
  const Bytes header = test::write_zmap_lem({});
  // A LEM header one byte short fails too.
  EXPECT_EQ(read_lem(Bytes(header.begin(), header.end() - 1)).error(), IoErrorKind::unexpected_end_of_file);
  Bytes lying = test::write_zmap_lem(written);
  // A count of 0x01000000 records needs far more bytes than the file has.
  store_u32le(lying.data() + 4, 0x01000000);
  EXPECT_EQ(read_lem(lying).error(), IoErrorKind::unexpected_end_of_file);
}

}  // namespace
}  // namespace vb
