#pragma once

#include "data/map_geometry.h"
#include "data/map_lit_mesh.h"
#include "data/map_placements.h"

namespace vb {

// The files of one map that have been read; absent files are null and their checks skipped.
// The polygons are only read: they are what the other files are checked against.
struct MapFileSet {
  ZvoxAnt* zvox = nullptr;
  const ZmapAnt* zmap = nullptr;
  ZpozAnt* zpoz = nullptr;
  ZmapLam* lam = nullptr;
  ZmapLem* lem = nullptr;
};

// Checks the references between the records of one map once, when its files are read, so that
// queries and renderers can index without checks: an out-of-range reference becomes an empty
// range or is dropped, with one warning line on standard error per kind of fault. Returns the
// number of records changed.
std::size_t validate_map_files(const MapFileSet& files);

// The check of validate_map_files between the per-object records and the objects alone.
std::size_t validate_object_records(ZmapLem& lem, const ZvoxAnt& zvox);

}  // namespace vb
