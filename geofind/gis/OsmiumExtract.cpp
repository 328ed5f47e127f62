/*
 * Turns an extract into collector calls in two readings of the file. The first, skipped when
 * neither points nor regions are wanted, takes from the relations which to keep, the ways they
 * need and the ways that are outer members. The second keeps node locations in an index, gives
 * ways their coordinates and passes on streets and closed-way areas, while worker threads make the
 * address nodes, handed over in file order. Relation areas are built last, from the way locations
 * the second reading filled in. So nodes must come before ways in the file, and the relation lists
 * must be complete before the second reading.
 */
#include "geofind/gis/OsmiumExtract.h"

#include <fcntl.h>
#include <unistd.h>

#include <ogr_api.h>
#include <ogr_geometry.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <osmium/handler.hpp>
#include <osmium/handler/node_locations_for_ways.hpp>
#include <osmium/index/map/flex_mem.hpp>
#include <osmium/index/map/sparse_file_array.hpp>
#include <osmium/io/any_input.hpp>
#include <osmium/osm/location.hpp>
#include <osmium/thread/pool.hpp>
#include <osmium/visitor.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "geofind/gis/PlaceAliases.h"

namespace gis {

namespace {

using Location = osmium::Location;

// An absent key gives a view whose data() is null. The view points into the osmium buffer, so it
// must be copied to outlive the block.
std::string_view Tag(const osmium::TagList& tags, const char* key) {
  const char* value = tags.get_value_by_key(key);
  return value == nullptr ? std::string_view() : std::string_view(value);
}

// The tags that make a closed way an area (GDAL's osmconf.ini rule, so that
// both readers take the same ways for buildings and boundaries): area=yes,
// or one of the keys of areas unless area=no.
bool IsAreaWay(const osmium::Way& way) {
  const osmium::WayNodeList& nodes = way.nodes();
  // Closed means that the first and last node are the same node, not merely at the same place.
  if (nodes.size() < 3 || nodes.front().ref() != nodes.back().ref()) return false;
  const std::string_view area = Tag(way.tags(), "area");
  if (area == "yes") return true;
  if (area == "no") return false;
  static constexpr std::string_view kAreaKeys[] = {
      "aeroway", "amenity", "boundary", "building", "craft",    "geological", "historic", "landuse",
      "leisure", "military", "natural", "office",  "place",   "shop",       "sport",    "tourism"};
  // Only the key counts in the list, whatever its value. A closed way with none of these keys,
  // such as a roundabout tagged just highway and name, is no area and can still be a street.
  for (const osmium::Tag& tag : way.tags()) {
    const std::string_view key = tag.key();
    if (std::find(std::begin(kAreaKeys), std::end(kAreaKeys), key) != std::end(kAreaKeys)) {
      return true;
    }
    // These two keys make an area only with the value platform, so they cannot stand in the list
    // above.
    if ((key == "highway" || key == "public_transport") && std::strcmp(tag.value(), "platform") == 0) {
      return true;
    }
  }
  return false;
}

// The address tags in one pass over the tags (a country has tens of
// millions of tagged nodes; a look-up per key would read each list five times).
OsmAddressTags AddressTags(const osmium::TagList& tags) {
  // The slots start with null data, which is how the loop tells a key not yet seen from one seen
  // with an empty value. The views last only as long as the tag list's buffer.
  OsmAddressTags address;
  for (const osmium::Tag& tag : tags) {
    const char* key = tag.key();
    if (std::strncmp(key, "addr:", 5) != 0) continue;
    const std::string_view rest(key + 5);
    std::string_view* slot = rest == "housenumber" ? &address.number
                             : rest == "street"    ? &address.street
                             : rest == "place"     ? &address.place
                             : rest == "city"      ? &address.city
                             : rest == "postcode"  ? &address.postcode
                             : rest == "suburb"    ? &address.suburb
                             : rest == "district"  ? &address.district
                             : rest == "hamlet"    ? &address.hamlet
                             : rest == "state"     ? &address.state
                                                   : nullptr;
    // The first of a key counts, as a look-up by key finds it.
    if (slot != nullptr && slot->data() == nullptr) *slot = tag.value();
  }
  return address;
}

// The other names of a boundary (geofind/gis/PlaceAliases.h), in the
// order of its tags.
std::vector<std::string> AliasesOf(const osmium::TagList& tags, const std::string& name) {
  // The boundary's chosen name goes along with each value, so it must be settled before this is
  // called.
  std::vector<std::string> aliases;
  for (const osmium::Tag& tag : tags) {
    if (IsAliasKey(tag.key())) AddAliases(tag.value(), name, &aliases);
  }
  return aliases;
}

// A way's or node's coordinates as GDAL's driver gives them: locations in
// 1e-7 degrees, divided out.
double Lon(Location at) { return at.x() / 1e7; }
double Lat(Location at) { return at.y() / 1e7; }

// A node's own coordinates as GDAL's driver gives them: a PBF's nanodegrees
// (locations at the usual granularity of 100) scaled by 1e-9.
double NodeLon(Location at) { return 1e-9 * static_cast<double>(int64_t{at.x()} * 100); }
// The widening to 64 bits comes before the product: latitude 52.52 is held as 525200000, and times
// 100 that is 52520000000, more than 32 bits hold. Times 1e-9 it is 52.52 again.
double NodeLat(Location at) { return 1e-9 * static_cast<double>(int64_t{at.y()} * 100); }

std::unique_ptr<OGRLineString> LineOf(const std::vector<Location>& locations) {
  auto line = std::make_unique<OGRLineString>();
  // FALSE leaves the new points unzeroed, which is fine because the loop sets every one of them.
  line->setNumPoints(static_cast<int>(locations.size()), FALSE);
  for (std::size_t i = 0; i < locations.size(); ++i) {
    line->setPoint(static_cast<int>(i), Lon(locations[i]), Lat(locations[i]));
  }
  return line;
}

// The way's node locations; false when one is unknown (a way cut at the
// extract's edge).
bool Locations(const osmium::Way& way, std::vector<Location>* out) {
  // On false, `out` holds the locations before the unknown one, so a caller must drop it rather
  // than use it.
  out->clear();
  out->reserve(way.nodes().size());
  for (const osmium::NodeRef& node : way.nodes()) {
    if (!node.location().valid()) return false;
    out->push_back(node.location());
  }
  return true;
}

// The ring is taken as it is, so the caller must pass a closed one; IsAreaWay has checked that by
// node id. The result is a multipolygon even for its one ring, the same type RelationArea wraps a
// single polygon in.
std::unique_ptr<OGRMultiPolygon> AreaOf(const std::vector<Location>& ring) {
  auto linear = std::make_unique<OGRLinearRing>();
  linear->setNumPoints(static_cast<int>(ring.size()), FALSE);
  for (std::size_t i = 0; i < ring.size(); ++i) {
    linear->setPoint(static_cast<int>(i), Lon(ring[i]), Lat(ring[i]));
  }
  auto polygon = std::make_unique<OGRPolygon>();
  // The Directly calls take ownership, hence the release() on each pointer.
  polygon->addRingDirectly(linear.release());
  auto area = std::make_unique<OGRMultiPolygon>();
  area->addGeometryDirectly(polygon.release());
  return area;
}

// A multipolygon or boundary relation kept from the first pass.
struct WantedRelation {
  // Strings of its own, not views: the buffers of the first reading are gone when the areas are
  // built after the second.
  std::string id;
  std::string number, street, place, city, postcode, suburb, district, hamlet, state;
  std::vector<std::string> aliases;
  bool boundary = false, postal = false;
  std::string level, name, iso2, iso;
  // Way members of every role, inner ones too, since the holes are found from the geometry and not
  // from the roles.
  std::vector<osmium::object_id_type> ways;  // its way members, in order
};

// The ways that are outer members of a multipolygon or boundary relation,
// sorted: GDAL's driver gives such a way's area as the relation's, not on its own.
using MemberWays = std::vector<osmium::object_id_type>;

// Runs over the relations alone and fills two lists: the relations worth building, and the outer
// member ways of all multipolygon and boundary relations. The second list is left unsorted, with a
// way repeated when several relations share it.
class RelationPass : public osmium::handler::Handler {
 public:
  RelationPass(const OsmCollector& collector, std::vector<WantedRelation>* out,
               MemberWays* members)
      : collector_(collector), out_(out), members_(members) {}

  void relation(const osmium::Relation& relation) {
    const osmium::TagList& tags = relation.tags();
    const std::string_view type = Tag(tags, "type");
    if (type != "multipolygon" && type != "boundary") return;
    // Done before the relation is judged, so a relation that is not kept still claims its outer
    // ways. A building relation without a house number, for one, keeps its closed outer way from
    // being given as an area of its own.
    for (const osmium::RelationMember& member : relation.members()) {
      if (member.type() == osmium::item_type::way && std::strcmp(member.role(), "outer") == 0) {
        members_->push_back(member.ref());
      }
    }
    const bool boundary = collector_.wantsRegions() && IsReadBoundary(Tag(tags, "boundary"));
    const std::string_view number = Tag(tags, "addr:housenumber");
    const bool addressed = collector_.wantsPoints() && !number.empty();
    if (!boundary && !addressed) return;
    WantedRelation wanted;
    wanted.id = std::to_string(relation.id());
    wanted.number = number;
    wanted.street = Tag(tags, "addr:street");
    wanted.place = Tag(tags, "addr:place");
    wanted.city = Tag(tags, "addr:city");
    wanted.postcode = Tag(tags, "addr:postcode");
    wanted.suburb = Tag(tags, "addr:suburb");
    wanted.district = Tag(tags, "addr:district");
    wanted.hamlet = Tag(tags, "addr:hamlet");
    wanted.state = Tag(tags, "addr:state");
    wanted.boundary = boundary;
    wanted.postal = boundary && Tag(tags, "boundary") == "postal_code";
    wanted.level = Tag(tags, "admin_level");
    wanted.name = Tag(tags, "name");
    // A postcode's area goes by its postal_code and falls back to the name set just above. This
    // has to come before the aliases, which are made against the final name.
    if (wanted.postal && !Tag(tags, "postal_code").empty()) wanted.name = Tag(tags, "postal_code");
    wanted.iso2 = Tag(tags, "ISO3166-1:alpha2");
    wanted.iso = Tag(tags, "ISO3166-1");
    if (boundary) wanted.aliases = AliasesOf(tags, wanted.name);
    for (const osmium::RelationMember& member : relation.members()) {
      if (member.type() == osmium::item_type::way) wanted.ways.push_back(member.ref());
    }
    out_->push_back(std::move(wanted));
  }

 private:
  const OsmCollector& collector_;
  std::vector<WantedRelation>* out_;
  MemberWays* members_;
};

// The address nodes of one block, made on a worker thread.
OsmCollector::NodeBatch NodeBatchOf(const osmium::memory::Buffer& buffer,
                                    const OsmCollector& collector) {
  OsmCollector::NodeBatch batch;
  // PROJ's transformations are not to be shared between threads.
  const std::unique_ptr<OGRCoordinateTransformation> transform(
      collector.transform() != nullptr ? collector.transform()->Clone() : nullptr);
  // Clone can fail and give null. The exception travels in the task's future and comes out in
  // ReadFeatures at get().
  if (collector.transform() != nullptr && !transform) {
    throw SourceError("the extract's points cannot be transformed on a worker thread");
  }
  // Untagged nodes, by far the most in an extract, are passed over before any tag is looked at,
  // and those without a number before the costlier making of a point.
  for (const osmium::Node& node : buffer.select<osmium::Node>()) {
    if (node.tags().empty()) continue;
    const OsmAddressTags address = AddressTags(node.tags());
    if (address.number.empty() || !node.location().valid()) continue;
    collector.MakeNodePoint(address, std::to_string(node.id()), NodeLon(node.location()),
                            NodeLat(node.location()), transform.get(), &batch);
  }
  return batch;
}

// Spares the pool a task, and the block a longer life, when a block has only ways.
bool HoldsNodes(const osmium::memory::Buffer& buffer) {
  const auto nodes = buffer.select<osmium::Node>();
  return nodes.begin() != nodes.end();
}

// The ways of the extract (the nodes go to NodeBatchOf).
class FeaturePass : public osmium::handler::Handler {
 public:
  FeaturePass(OsmCollector& collector,
              std::unordered_map<osmium::object_id_type, std::vector<Location>>* memberWays,
              const MemberWays& inRelations)
      : collector_(collector), memberWays_(memberWays), inRelations_(inRelations) {}

  void way(const osmium::Way& way) {
    // Looked up before any test of the tags, because the member ways of a relation often have no
    // tags of their own.
    const auto member = memberWays_->find(way.id());
    if (member != memberWays_->end()) {
      // A way cut short would join into a wrong ring. Emptied, it counts as missing in
      // RelationArea, which asks for at least two locations.
      if (!Locations(way, &member->second)) member->second.clear();
    }
    const osmium::TagList& tags = way.tags();
    if (tags.empty()) return;
    // An area never becomes a street: every path in this branch returns, even for a way with a
    // highway tag and a name.
    if (IsAreaWay(way)) {
      // The binary search needs the list sorted, which ReadWithOsmium sees to between the two
      // readings.
      if (std::binary_search(inRelations_.begin(), inRelations_.end(), way.id())) return;
      const OsmAddressTags address = AddressTags(tags);
      const bool addressed = collector_.wantsPoints() && !address.number.empty();
      const bool boundary = collector_.wantsRegions() && IsReadBoundary(Tag(tags, "boundary"));
      if (!addressed && !boundary) return;
      if (!Locations(way, &locations_)) return;
      const bool postal = boundary && Tag(tags, "boundary") == "postal_code";
      const std::string_view name =
          postal && !Tag(tags, "postal_code").empty() ? Tag(tags, "postal_code") : Tag(tags, "name");
      OsmBoundaryTags boundaryTags{
          Tag(tags, "admin_level"), name, Tag(tags, "ISO3166-1:alpha2"), Tag(tags, "ISO3166-1"),
          boundary ? AliasesOf(tags, std::string(name)) : std::vector<std::string>()};
      boundaryTags.postal = postal;
      std::unique_ptr<OGRMultiPolygon> area = AreaOf(locations_);
      // The prefix keeps way and relation ids apart, as OpenStreetMap numbers them separately: way
      // 7 is w7, relation 7 is r7. The final true marks a closed way, since these reach the
      // collector before the relations' areas.
      collector_.Area(addressed ? &address : nullptr, boundary ? &boundaryTags : nullptr,
                      "w" + std::to_string(way.id()), area.get(), true);
      return;
    }
    const std::string_view name = Tag(tags, "name");
    // Tested on the tags first, so that no geometry is built for a way that is not kept.
    if (!collector_.KeepsStreet(Tag(tags, "highway"), name)) return;
    if (way.nodes().size() < 2 || !Locations(way, &locations_)) return;
    std::unique_ptr<OGRLineString> line = LineOf(locations_);
    collector_.Street(name, std::to_string(way.id()), line.get());
  }

 private:
  OsmCollector& collector_;
  std::unordered_map<osmium::object_id_type, std::vector<Location>>* memberWays_;
  const MemberWays& inRelations_;
  // Kept from way to way for its room; it holds a whole way only after Locations has returned
  // true.
  std::vector<Location> locations_;
};

// A relation's polygons from its member ways, joined end to end into rings
// and sorted into outer rings and holes by GDAL's own functions; null when a
// member is missing or the rings do not close.
std::unique_ptr<OGRGeometry> RelationArea(
    const WantedRelation& relation,
    const std::unordered_map<osmium::object_id_type, std::vector<Location>>& memberWays) {
  OGRMultiLineString edges;
  // One missing member drops the whole relation, so no area is made from part of its outline.
  for (const osmium::object_id_type id : relation.ways) {
    const auto way = memberWays.find(id);
    if (way == memberWays.end() || way->second.size() < 2) return nullptr;
    edges.addGeometryDirectly(LineOf(way->second).release());
  }
  if (edges.IsEmpty()) return nullptr;
  OGRErr error = OGRERR_NONE;
  // The flags ask for best effort without closing rings by force, and the tolerance of 0 joins
  // only ends that meet exactly. Shared end nodes do, as both ways take the same stored location.
  // Unclosed rings show up in `error`.
  const std::unique_ptr<OGRGeometry> joined(OGRGeometry::FromHandle(
      OGRBuildPolygonFromEdges(OGRGeometry::ToHandle(&edges), TRUE, FALSE, 0, &error)));
  if (!joined || error != OGRERR_NONE || wkbFlatten(joined->getGeometryType()) != wkbPolygon) {
    return nullptr;
  }
  std::vector<OGRGeometry*> polygons;
  // The joined polygon is only a bag of rings, with no say on which are holes, so each is cloned
  // into a polygon of its own. Four points are the least for a closed ring: a triangle with its
  // first point repeated.
  for (const OGRLinearRing* ring : *joined->toPolygon()) {
    if (ring->getNumPoints() < 4 || !ring->get_IsClosed()) continue;
    auto polygon = new OGRPolygon();
    polygon->addRingDirectly(ring->clone());
    polygons.push_back(polygon);
  }
  if (polygons.empty()) return nullptr;
  int valid = FALSE;
  // organizePolygons takes over the polygons in the array, so they are not freed here.
  std::unique_ptr<OGRGeometry> organized(OGRGeometryFactory::organizePolygons(
      polygons.data(), static_cast<int>(polygons.size()), &valid, nullptr));
  if (!organized) return nullptr;
  if (wkbFlatten(organized->getGeometryType()) == wkbPolygon) {
    auto multi = std::make_unique<OGRMultiPolygon>();
    multi->addGeometryDirectly(organized.release());
    return multi;
  }
  return organized;
}

// A file of node locations beside the output, removed when the read ends.
class LocationsFile {
 public:
  explicit LocationsFile(const std::string& path) : path_(path) {
    // O_EXCL makes this fail when the path exists, so no earlier file is overwritten. The
    // destructor does not run after a throwing constructor, so that file is not removed either.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      throw SourceError(path + ": cannot make the node locations file (" +
                        std::strerror(errno) + ")");
    }
  }
  ~LocationsFile() {
    ::close(fd_);
    ::unlink(path_.c_str());
  }
  // A copy would close the descriptor and remove the file a second time.
  LocationsFile(const LocationsFile&) = delete;
  LocationsFile& operator=(const LocationsFile&) = delete;
  int fd() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

// A setting of 0 counts as one thread.
int Threads(const OsmiumOptions& options) {
  return static_cast<int>(std::max(1u, options.threads));
}

// The second reading, the same for either kind of index. This thread alone changes the collector;
// the workers use it only through a const reference.
template <typename Index>
void ReadFeatures(const osmium::io::File& file, const OsmiumOptions& options,
                  osmium::thread::Pool& pool, Index& index,
                  OsmCollector& collector,
                  std::unordered_map<osmium::object_id_type, std::vector<Location>>* memberWays,
                  const MemberWays& inRelations) {
  osmium::handler::NodeLocationsForWays<Index> locations(index);
  locations.ignore_errors();  // a way cut at the extract's edge is left out by its pass
  FeaturePass features(collector, memberWays, inRelations);
  osmium::io::Reader reader(file, pool, osmium::osm_entity_bits::node | osmium::osm_entity_bits::way,
                            osmium::io::read_meta::no);
  // Node locations and ways here, in the file's order; each block's address
  // nodes on a worker of a pool of their own, handed to the collector in
  // the file's order as they are done.
  osmium::thread::Pool workers(Threads(options));
  std::deque<std::future<OsmCollector::NodeBatch>> batches;
  while (osmium::memory::Buffer buffer = reader.read()) {
    // For each way `locations` must run before `features`, which reads the coordinates it fills
    // in. It takes them from the nodes stored so far.
    osmium::apply(buffer, locations, features);
    if (collector.wantsPoints() && HoldsNodes(buffer)) {
      // Moved only after both handlers are done with the buffer. The task shares ownership, so the
      // block lives until its nodes have been read.
      auto block = std::make_shared<osmium::memory::Buffer>(std::move(buffer));
      batches.push_back(
          workers.submit([block, &collector] { return NodeBatchOf(*block, collector); }));
    }
    // Only the front is taken: if the second block is done before the first, it waits its turn.
    // Emptying the queue while reading keeps finished batches from piling up.
    while (!batches.empty() &&
           batches.front().wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
      collector.AddNodePoints(batches.front().get());
      batches.pop_front();
    }
  }
  // Here get() waits for the blocks still in work, and passes on an exception a worker has thrown.
  for (std::future<OsmCollector::NodeBatch>& batch : batches) collector.AddNodePoints(batch.get());
  reader.close();
}

}  // namespace

void ReadWithOsmium(const std::string& path, const OsmiumOptions& options,
                    OsmCollector& collector) {
  std::error_code exists;
  if (!std::filesystem::exists(path, exists)) throw SourceError(path + ": no such file");
  try {
    const osmium::io::File file(path);
    osmium::thread::Pool pool(Threads(options));
    std::vector<WantedRelation> relations;
    MemberWays inRelations;
    // With streets alone both lists stay empty, and no way is held back or stored for a relation.
    if (collector.wantsRegions() || collector.wantsPoints()) {
      RelationPass pass(collector, &relations, &inRelations);
      osmium::io::Reader reader(file, pool, osmium::osm_entity_bits::relation,
                                osmium::io::read_meta::no);
      osmium::apply(reader, pass);
      reader.close();
      std::sort(inRelations.begin(), inRelations.end());
      // A way shared by two neighbouring areas is listed once for each; unique removes such
      // repeats only because they now stand side by side.
      inRelations.erase(std::unique(inRelations.begin(), inRelations.end()), inRelations.end());
    }
    std::unordered_map<osmium::object_id_type, std::vector<Location>> memberWays;
    for (const WantedRelation& relation : relations) {
      // An empty entry for each way needed, made before the second reading because FeaturePass
      // fills only ids it finds here. A way in several relations gets one entry.
      for (const osmium::object_id_type id : relation.ways) memberWays.emplace(id, 0);
    }
    if (options.nodeLocationsFile.empty()) {
      osmium::index::map::FlexMem<osmium::unsigned_object_id_type, Location> index;
      ReadFeatures(file, options, pool, index, collector, &memberWays, inRelations);
    } else {
      // Declared before the index so that it is destroyed after it: the file stays open as long as
      // the index uses its descriptor.
      const LocationsFile locations(options.nodeLocationsFile);
      osmium::index::map::SparseFileArray<osmium::unsigned_object_id_type, Location> index(
          locations.fd());
      ReadFeatures(file, options, pool, index, collector, &memberWays, inRelations);
    }
    // Only now are the locations of all member ways filled in.
    for (const WantedRelation& relation : relations) {
      std::unique_ptr<OGRGeometry> area = RelationArea(relation, memberWays);
      if (!area) continue;
      // The address and boundary hold views into `relation`, which outlives the call to Area.
      const OsmAddressTags address{relation.number, relation.street,  relation.place,
                                   relation.city,   relation.postcode, relation.suburb,
                                   relation.district, relation.hamlet, relation.state};
      OsmBoundaryTags boundary{relation.level, relation.name, relation.iso2, relation.iso,
                               relation.aliases};
      boundary.postal = relation.postal;
      collector.Area(relation.number.empty() ? nullptr : &address,
                     relation.boundary ? &boundary : nullptr, "r" + relation.id, area.get());
    }
  } catch (const SourceError&) {
    // Passed on as it is, so that its message is not wrapped in the one below.
    throw;
  } catch (const std::exception& e) {
    throw SourceError(path + ": cannot be read as an OpenStreetMap extract (" + e.what() + ")");
  }
}

}  // namespace gis
