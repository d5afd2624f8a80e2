/*
 * Writes three ISO images: two from the same three files, one with Joliet and one without, and one
 * built by hand whose root directory holds a record pointing back at the root.
 */
#include <fstream>
#include <string>

#include "game_files/temp_dir.h"
#include "support/disc_image.h"

namespace vb::fuzz {
namespace {

void write_seed(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

void write_seeds(const std::string& directory) {
  test::IsoSource source;
  source.files = {{"Data/MOVIE.AVI", test::to_bytes("m")}, {"Data/Zażółć.hal", test::to_bytes("h")},
                  {"Data/sub/x.txt", test::to_bytes("x")}};
  write_seed(directory + "/joliet.iso", test::make_iso_image(source));
  source.joliet = false;
  write_seed(directory + "/primary.iso", test::make_iso_image(source));
  // Hand-made: root at block 18 holding a directory that points back at the root.
  Bytes image;
  // Volume descriptors start at sector 16; type 255 at sector 17 ends the set.
  test::place_bytes(image, 16 * 2048, test::iso_volume_descriptor(1, 2048, 18, 2048));
  test::place_bytes(image, 17 * 2048, test::iso_volume_descriptor(255, 0, 0, 0));
  Bytes root;
  // Name bytes 0 and 1 are the "." and ".." records; DATA points at block 18 again.
  for (const test::IsoRecordSpec& record : std::vector<test::IsoRecordSpec>{
           {{0}, 18, 2048, true}, {{1}, 18, 2048, true}, {test::to_bytes("DATA"), 18, 2048, true},
           {test::to_bytes("A.AVI;1"), 19, 10, false}}) {
    const Bytes bytes = test::iso_directory_record(record);
    root.insert(root.end(), bytes.begin(), bytes.end());
  }
  test::place_bytes(image, 18 * 2048, root);
  // One byte at the end of sector 19 makes the image long enough for A.AVI's data.
  test::place_bytes(image, 20 * 2048 - 1, {0});
  write_seed(directory + "/loop.iso", image);
}

}  // namespace vb::fuzz
