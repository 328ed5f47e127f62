/*
 * Encodes geometries as GeoPackage blobs. Each builder has Header replace the blob's content with
 * the binary header, then appends the WKB: PointBlob and LineBlob write it number by number,
 * WkbBlob copies one already made. Envelope gathers the extent that Header stores.
 */
#include "geofind/gis/GeoPackageBlob.h"

#include <algorithm>
#include <cstring>

namespace gis {

namespace {

constexpr unsigned char kLittleEndian = 0x01;
constexpr unsigned char kEnvelopeXY = 0x02;  // envelope type 1, in bits 1-3
constexpr unsigned char kEmpty = 0x10;
constexpr uint32_t kWkbPoint = 1, kWkbLineString = 2;

// Writes as many bytes as T has, so the argument's type sets the layout: LineBlob casts its count
// to uint32_t, since a size_t could take 8 bytes instead of 4.
template <typename T>
void Put(std::vector<unsigned char>* out, T value) {
  // Little-endian on the machines this is built for (checked below).
  unsigned char bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  out->insert(out->end(), bytes, bytes + sizeof(T));
}

// A null envelope leaves both flags off, as for points. The header takes 8 bytes, or 40 with the
// four doubles; flags are 0x01 for a point, 0x03 with an envelope, 0x11 for an empty geometry.
void Header(int32_t srsId, const Envelope* envelope, std::vector<unsigned char>* blob) {
  blob->clear();
  blob->push_back('G');
  blob->push_back('P');
  blob->push_back(0);  // version 1 of the format
  unsigned char flags = kLittleEndian;
  if (envelope != nullptr && envelope->empty) flags |= kEmpty;
  if (envelope != nullptr && !envelope->empty) flags |= kEnvelopeXY;
  blob->push_back(flags);
  Put(blob, srsId);
  if (envelope != nullptr && !envelope->empty) {
    // The format wants both x bounds before the y bounds, not corner by corner.
    Put(blob, envelope->minX);
    Put(blob, envelope->maxX);
    Put(blob, envelope->minY);
    Put(blob, envelope->maxY);
  }
}

}  // namespace

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the blobs are written in memory order");

void Envelope::Merge(double x, double y) {
  // The first point replaces the initial zeros, which would otherwise pull the origin into the
  // extent.
  if (empty) {
    minX = maxX = x;
    minY = maxY = y;
    empty = false;
    return;
  }
  minX = std::min(minX, x);
  maxX = std::max(maxX, x);
  minY = std::min(minY, y);
  maxY = std::max(maxY, y);
}

void Envelope::Merge(const Envelope& other) {
  // An empty envelope still holds zeros, which must not count as corners.
  if (other.empty) return;
  Merge(other.minX, other.minY);
  Merge(other.maxX, other.maxY);
}

void PointBlob(int32_t srsId, XY at, std::vector<unsigned char>* blob) {
  Header(srsId, nullptr, blob);
  blob->push_back(kLittleEndian);
  Put(blob, kWkbPoint);
  Put(blob, at.x);
  Put(blob, at.y);
}

// Two vertices give 81 bytes: 40 of header, 9 of byte order, type and count, 32 of coordinates. No
// vertices give the empty flag and a count of 0, 17 bytes.
void LineBlob(int32_t srsId, const std::vector<XY>& vertices, std::vector<unsigned char>* blob) {
  Envelope envelope;
  for (const XY& v : vertices) envelope.Merge(v.x, v.y);
  Header(srsId, &envelope, blob);
  blob->push_back(kLittleEndian);
  Put(blob, kWkbLineString);
  Put(blob, static_cast<uint32_t>(vertices.size()));
  for (const XY& v : vertices) {
    Put(blob, v.x);
    Put(blob, v.y);
  }
}

void WkbBlob(int32_t srsId, const std::vector<unsigned char>& wkb, const Envelope& envelope,
             std::vector<unsigned char>* blob) {
  // Header clears blob first, so wkb must not be the same vector.
  Header(srsId, &envelope, blob);
  blob->insert(blob->end(), wkb.begin(), wkb.end());
}

}  // namespace gis
