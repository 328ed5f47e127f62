// The parts of a multi-line street joined into lines. Parts whose ends meet
// (the end of one at the start of the next, or end to end and start to start,
// in which case one runs backwards) make one line. Internal to the GIS host.
#pragma once

#include <cstddef>
#include <vector>

namespace gis {

// A run of vertices: xy[2 * first ...] for `count` vertices.
struct VertexRun {
  std::size_t first = 0;
  std::size_t count = 0;
};

// The lines the parts make, as vertex indices into `xy` (x, y pairs), each
// vertex where two parts meet taken once. The first line keeps the first
// part's direction; the longest line comes first (where addresses are
// placed), the others follow in the order of their first part.
std::vector<std::vector<std::size_t>> JoinLines(const std::vector<double>& xy,
                                                const std::vector<VertexRun>& parts);

}  // namespace gis
