/*
 * Carries calls from Python to a geocoder::Locator and back in three steps: arguments are checked
 * and copied into C++ values, the session runs with the GIL released, and its result is turned
 * into dicts, lists and numpy arrays with the GIL held again. A mutex in the wrapper keeps calls
 * that use the session's search state apart. Find and load sections additionally keep finds and
 * the loading or dropping of Locators from overlapping. Batch geocoding works on shares of the
 * Locator, so it needs the mutex only while those are made.
 */
#include "geofind/python/src/PyLocator.h"

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <variant>
#include <vector>

#include "geofind/session/ReverseTypes.h"
#include "geofind/session/UsableCores.h"
#include "memhost/MemTable.h"
#include "geofind/python/src/BatchGeocode.h"
#include "geofind/python/src/PyText.h"
#include "geofind/python/src/SessionLock.h"

namespace geofind_py {
namespace {

// `call` on the session with the GIL released, under the session's lock, so
// that other Python threads run meanwhile.
template <typename Call>
auto Locked(std::mutex& mutex, Call call) {
  // The order of declaration matters. The GIL goes first, so no thread waits for the mutex while
  // holding it, and destructors run in reverse, so the mutex is free before the GIL is awaited.
  // `call` must not touch Python objects; what it returns is built while the lock is still held.
  py::gil_scoped_release release;
  std::lock_guard<std::mutex> lock(mutex);
  return call();
}

// The same as a find (FindSection): loading or dropping a Locator on another
// thread waits until it is over.
template <typename Call>
auto AsFind(std::mutex& mutex, Call call) {
  py::gil_scoped_release release;
  // Entered after the GIL is released and before the mutex is taken. ReverseMany and Geocode take
  // the three in this same order, and a new caller should too.
  FindSection finds;
  std::lock_guard<std::mutex> lock(mutex);
  return call();
}

// Arguments out of range: ValueError (geofind.UsageError) in Python.
[[noreturn]] void ThrowUsage(const std::string& message) {
  // Thrown as a C++ exception, not set as a Python error, so it also works where the GIL is
  // released; the module's translator turns it into the Python class.
  throw geocoder::Error(geocoder::Error::Kind::kUsage, message);
}

// ---- Keyword values, checked strictly: a setting given as the wrong type
// is a programming error the caller should hear about, not a silent cast.

// True and False, and numpy's booleans (numpy.bool_, named numpy.bool in
// numpy 2), which are not Python bool subclasses.
bool IsBool(const py::handle& value) {
  // numpy's type is recognised by its module and name, so that numpy need not be imported for the
  // test.
  if (PyBool_Check(value.ptr())) return true;
  const py::handle type = py::type::handle_of(value);
  const std::string module = py::str(type.attr("__module__"));
  const std::string name = py::str(type.attr("__name__"));
  return module == "numpy" && (name == "bool_" || name == "bool");
}

// Python's bool is a subclass of int and would pass as 0 or 1, so it is ruled out first. With
// these tests 5 and numpy.int64(5) are integers, while True and 5.0 are not.
bool IsInteger(const py::handle& value) {
  return !IsBool(value) && PyIndex_Check(value.ptr()) && !PyFloat_Check(value.ptr());
}

bool BoolArg(const py::handle& value, const std::string& key) {
  if (!IsBool(value)) throw py::type_error(key + " must be True or False");
  return value.cast<bool>();
}

// Both bounds are inclusive. The two mistakes raise different errors: for threads, bounded by 1
// and 1024, the text "4" is a TypeError and the number 0 a UsageError.
long long IntegerArg(const py::handle& value, const std::string& key, long long low,
                     long long high) {
  if (!IsInteger(value)) throw py::type_error(key + " must be an int");
  // PyNumber_Index returns a new reference, hence the steal. It is null when the object's own
  // __index__ raised, and that error is passed on.
  const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(value.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  const long long result = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  // On overflow the result is -1, which can lie inside the allowed range, so the flag has to be
  // tested as well. For 10**30 the flag is 1 and the value -1, which a setting that takes any int
  // would otherwise accept.
  if (overflow != 0 || result < low || result > high) {
    ThrowUsage(key + " is out of range: " + std::string(py::repr(value)));
  }
  return result;
}

double DoubleArg(const py::handle& value, const std::string& key) {
  // The cheap checks come first, so the numbers module is looked up only for other types. Through
  // Real a fractions.Fraction is accepted; a decimal.Decimal is not registered as Real and is
  // refused, as are booleans and text.
  if (IsBool(value) || !(PyFloat_Check(value.ptr()) || IsInteger(value) ||
                         py::isinstance(value, py::module_::import("numbers").attr("Real")))) {
    throw py::type_error(key + " must be a number");
  }
  return value.cast<double>();
}

// Used for every text option, not just paths. A str goes straight to EncodeText; any other object
// with __fspath__ is reduced to its path text first.
std::string TextArg(const py::handle& value, const std::string& key) {
  // Paths may come as pathlib.Path.
  if (!PyUnicode_Check(value.ptr()) && PyObject_HasAttrString(value.ptr(), "__fspath__")) {
    return EncodeText(py::module_::import("os").attr("fspath")(value), key.c_str());
  }
  return EncodeText(value, key.c_str());
}

std::vector<std::string> TextListArg(const py::handle& value, const std::string& key) {
  // A str is itself iterable: "name" would otherwise be read as the four fields "n", "a", "m" and
  // "e".
  if (PyUnicode_Check(value.ptr())) throw py::type_error(key + " must be a list of str");
  std::vector<std::string> result;
  // Any iterable will do, a tuple or a generator included, and its order is kept. An object that
  // cannot be iterated raises Python's own TypeError here.
  for (const py::handle item : py::iter(value)) result.push_back(EncodeText(item, key.c_str()));
  return result;
}

std::vector<std::pair<std::string, std::string>> RenamesArg(const py::handle& value,
                                                            const std::string& key) {
  std::vector<std::pair<std::string, std::string>> result;
  if (!py::isinstance<py::dict>(value)) throw py::type_error(key + " must be a dict {old: new}");
  for (const auto& [from, to] : py::reinterpret_borrow<py::dict>(value)) {
    // The pairs keep the dict's insertion order.
    result.emplace_back(EncodeText(from, key.c_str()), EncodeText(to, key.c_str()));
  }
  return result;
}

uint32_t ColumnArg(const py::handle& value, const std::string& key) {
  // The upper bound is the largest uint32_t, so the cast cannot lose digits.
  return static_cast<uint32_t>(IntegerArg(value, key, 0, std::numeric_limits<uint32_t>::max()));
}

// Fills one table's layer options from the keys `prefix`layer, ... .
void LayerArgs(const py::dict& sources, const std::string& prefix, gis::LayerOptions& options,
               std::vector<std::string>& used) {
  // Records the key as known even when it is not given, which is why every option must be fetched
  // through this lambda. With the prefix "regions_", asking for "crs" makes "regions_crs"
  // acceptable to the check for unknown keywords in SourcesArg.
  auto get = [&](const char* name) -> py::object {
    const std::string key = prefix + name;
    used.push_back(key);
    if (!sources.contains(key.c_str())) return py::none();
    return sources[key.c_str()];
  };
  // A missing key and an explicit None mean the same, so the Python side may pass all its keywords
  // through. In either case the option keeps its default.
  if (py::object v = get("layer"); !v.is_none()) options.layer = TextArg(v, prefix + "layer");
  if (py::object v = get("fields"); !v.is_none()) {
    options.fields = TextListArg(v, prefix + "fields");
  }
  if (py::object v = get("rename"); !v.is_none()) {
    options.renames = RenamesArg(v, prefix + "rename");
  }
  if (py::object v = get("integer_fields"); !v.is_none()) {
    options.integerFields = TextListArg(v, prefix + "integer_fields");
  }
  if (py::object v = get("crs"); !v.is_none()) options.crs = TextArg(v, prefix + "crs");
  if (py::object v = get("resolution"); !v.is_none()) {
    options.resolution = DoubleArg(v, prefix + "resolution");
    // Written as a negated comparison so that NaN is refused too; a test for `<= 0.0` would let it
    // through.
    if (!(options.resolution > 0.0)) ThrowUsage(prefix + "resolution must be above 0");
  }
}

// Sets `field` from `read(sources[key], key)` when the key is given and not
// None; leaves it as it is otherwise.
template <typename Field, typename Read>
void ReadGiven(const py::dict& sources, const char* key, Field& field, Read read) {
  if (sources.contains(key) && !sources[key].is_none()) field = read(sources[key], key);
}

// A column by its number (an int) or its field's name (a str).
void ColumnGiven(const py::dict& sources, const char* key, uint32_t& number, std::string& name) {
  // Sets either the number or the name and leaves the other at its default. The type alone
  // decides: 2 is a column number, while "2" is a field called 2.
  if (!sources.contains(key) || sources[key].is_none()) return;
  if (py::isinstance<py::str>(sources[key])) {
    name = TextArg(sources[key], key);
    if (name.empty()) ThrowUsage(std::string(key) + " must name a field, not be empty");
  } else {
    number = ColumnArg(sources[key], key);
  }
}

// Only reads and checks the arguments; no file is opened here. A bad keyword or value therefore
// fails before the load starts.
geocoder::Sources SourcesArg(const py::dict& sources, uint32_t& nameColumn) {
  geocoder::Sources result;
  // The keys that LayerArgs does not add. A new source keyword has to be listed here as well as
  // read below, or the check at the end refuses it as unexpected.
  std::vector<std::string> used = {"table", "name_column", "regions", "region_column",
                                   "dictionary", "addresses", "find_addresses",
                                   "address_number_field", "address_street_field",
                                   "address_place_field", "address_postcode_field",
                                   "skip_invalid", "strict", "reverse"};
  if (!sources.contains("table") || sources["table"].is_none()) {
    ThrowUsage("a table source is required");
  }
  result.table = TextArg(sources["table"], "table");
  LayerArgs(sources, "", result.tableLayer, used);
  ColumnGiven(sources, "name_column", result.nameColumn, result.nameField);
  ReadGiven(sources, "regions", result.regions, TextArg);
  LayerArgs(sources, "regions_", result.regionsLayer, used);
  ColumnGiven(sources, "region_column", result.regionColumn, result.regionField);
  ReadGiven(sources, "dictionary", result.dictionary, TextArg);
  ReadGiven(sources, "skip_invalid", result.skipInvalid, BoolArg);
  ReadGiven(sources, "strict", result.strict, BoolArg);
  ReadGiven(sources, "addresses", result.addresses, TextArg);
  LayerArgs(sources, "addresses_", result.addressesLayer, used);
  ReadGiven(sources, "find_addresses", result.findAddresses, BoolArg);
  ReadGiven(sources, "reverse", result.reverse, BoolArg);
  // Ties each keyword to the member it fills, so one loop reads all four in the same way.
  const std::pair<const char*, std::string geocoder::AddressFields::*> addressFields[] = {
      {"address_number_field", &geocoder::AddressFields::number},
      {"address_street_field", &geocoder::AddressFields::street},
      {"address_place_field", &geocoder::AddressFields::place},
      {"address_postcode_field", &geocoder::AddressFields::postcode}};
  for (const auto& [key, field] : addressFields) {
    ReadGiven(sources, key, result.addressFields.*field, TextArg);
  }
  // Runs last because the list of known keys is complete only after the three LayerArgs calls. A
  // misspelt keyword such as "regoins" then raises TypeError, as it would for an ordinary Python
  // function, instead of being ignored.
  for (const auto& item : sources) {
    const std::string key = py::str(item.first);
    if (std::find(used.begin(), used.end(), key) == used.end()) {
      throw py::type_error("unexpected keyword argument '" + key + "'");
    }
  }
  nameColumn = result.nameColumn;
  return result;
}

// ---- Settings by their Python names, as the settings table parses them;
// the ranges are checked by the session when it applies them (ValueError).

geocoder::Settings SettingsArg(const py::dict& settings) {
  geocoder::Settings result;
  for (const auto& [keyObject, value] : settings) {
    const std::string key = py::str(keyObject);
    // The settings table decides which names exist and what type each takes, so a new setting of
    // an existing kind needs no change here. Unlike a source, a setting given as None is not
    // skipped: each of the type checks below refuses it.
    const geocoder::SettingRow* row =
        geocoder::FindSettingRow(key, geocoder::SettingNaming::kPython);
    if (row == nullptr) throw py::type_error("unknown setting '" + key + "'");
    switch (row->kind) {
      case geocoder::SettingKind::kSwitch:
        row->request(result, BoolArg(value, key));
        break;
      case geocoder::SettingKind::kCount:
      case geocoder::SettingKind::kUnit:
        // These bounds only make the cast to int lossless. 2147483648 fails here, while a value
        // that fits an int but not the setting gets as far as the session.
        row->request(result, static_cast<int>(IntegerArg(value, key,
                                                         std::numeric_limits<int>::min(),
                                                         std::numeric_limits<int>::max())));
        break;
      case geocoder::SettingKind::kNumber:
        row->request(result, DoubleArg(value, key));
        break;
    }
  }
  return result;
}

py::object PointToPython(const std::optional<geocoder::Point>& point) {
  if (!point) return py::none();
  return py::make_tuple(point->x, point->y);
}

// Sets the same keys whatever the outcome, with None or an empty list where there is nothing to
// report, so a reader need not test whether a key is present.
py::dict ResultToPython(const geocoder::FindResult& result) {
  py::dict d;
  d["found"] = result.found;
  d["code"] = result.code;
  d["name_result"] = result.nameResult;
  d["location_result"] = result.locationResult;
  d["region_result"] = result.regionResult;
  d["exact"] = result.exact;
  d["normalized"] = result.normalized;
  d["number_out_of_range"] = result.numberOutOfRange;
  d["no_intersection"] = result.noIntersection;
  d["ambiguous"] = result.ambiguous;
  d["point"] = PointToPython(result.point);
  d["lonlat"] = PointToPython(result.lonlat);
  d["row"] = RowToPython(result.row);
  // Both branches are wrapped in py::object because the conditional operator needs one common
  // type.
  d["source"] = result.source == geocoder::PointSource::kNone
                    ? py::object(py::none())
                    : py::object(py::str(std::string(geocoder::NameOf(result.source))));
  // An empty name means no precision, and Python gets None for it, not an empty text.
  const std::string_view precision = geocoder::NameOf(result.precision);
  d["precision"] = precision.empty() ? py::object(py::none())
                                     : py::object(py::str(precision.data(), precision.size()));
  d["close"] = result.close;
  d["reason"] = DecodeText(result.reason);
  py::list candidates;
  for (const geocoder::Candidate& c : result.candidates) candidates.append(CandidateToPython(c));
  d["candidates"] = candidates;
  if (result.typed) {
    py::dict typed;
    typed["text"] = DecodeText(result.typed->text);
    // The number is an int, or None when the session has no value for it; number_text is passed on
    // separately in either case.
    typed["number"] = result.typed->number ? py::object(py::int_(*result.typed->number)) : py::none();
    typed["number_text"] = DecodeText(result.typed->numberText);
    typed["place"] = DecodeText(result.typed->place);
    typed["postcode"] = DecodeText(result.typed->postcode);
    typed["state"] = DecodeText(result.typed->state);
    typed["unit"] = DecodeText(result.typed->unit);
    d["typed"] = typed;
  } else {
    d["typed"] = py::none();
  }
  py::list corrections;
  for (const geocoder::Correction& c : result.corrections) {
    py::dict one;
    one["kind"] = std::string(geocoder::NameOf(c.kind));
    one["before"] = DecodeText(c.before);
    one["after"] = DecodeText(c.after);
    corrections.append(one);
  }
  d["corrections"] = corrections;
  d["guess"] = result.guess;
  return d;
}

std::optional<std::string> OptionalText(const py::object& value, const char* what) {
  // None and "" stay different: None leaves the request's field unset, while "" sets it to an
  // empty text.
  if (value.is_none()) return std::nullopt;
  return EncodeText(value, what);
}

py::dict LayerInfo(const gis::LoadedLayer& layer) {
  py::dict crs;
  // Whatever is neither geographic nor projected is reported as cartesian.
  crs["kind"] = layer.crs.kind == eCoordKindGeographic  ? "geographic"
                : layer.crs.kind == eCoordKindProjected ? "projected"
                                                        : "cartesian";
  crs["epsg"] = layer.crs.epsg;
  crs["name"] = DecodeText(layer.crs.name);
  crs["definition"] = DecodeText(layer.crs.definition);
  py::dict info;
  info["source"] = DecodeText(layer.source);
  info["layer"] = DecodeText(layer.layerName);
  // A layer without a table counts as zero rows.
  info["rows"] = layer.table ? layer.table->RowCount() : 0u;
  info["crs"] = crs;
  py::list warnings;
  for (const std::string& w : layer.warnings) warnings.append(DecodeText(w));
  info["warnings"] = warnings;
  return info;
}

template <typename T>
py::array_t<T> ToArray(std::vector<T>& values) {
  // The array gets memory of its own and the values are copied, so it stays valid after the vector
  // is gone. It creates a Python object and so needs the GIL.
  py::array_t<T> array(static_cast<py::ssize_t>(values.size()));
  std::copy(values.begin(), values.end(), array.mutable_data());
  return array;
}

geocoder::ReverseRequest ReverseArgs(double x, double y, const py::dict& options) {
  geocoder::ReverseRequest request;
  request.x = x;
  request.y = y;
  for (const auto& [keyObject, value] : options) {
    const std::string key = py::str(keyObject);
    // None leaves the request's default in place, so the Python side can hand over options the
    // user did not set.
    if (value.is_none()) continue;
    if (key == "lonlat") {
      request.lonlat = BoolArg(value, key);
    } else if (key == "max_distance") {
      request.maxDistance = DoubleArg(value, key);
    } else if (key == "address_distance") {
      request.addressPointDistance = DoubleArg(value, key);
    } else if (key == "candidates") {
      // Zero is allowed and 1000 is the most; the bounds also make the cast to int lossless.
      request.candidates = static_cast<int>(IntegerArg(value, key, 0, 1000));
    } else {
      throw py::type_error("unexpected keyword argument '" + key + "'");
    }
  }
  return request;
}

py::dict StreetToPython(const geocoder::ReverseStreet& street) {
  py::dict d;
  d["address"] = DecodeText(street.address);
  d["street"] = DecodeText(street.street);
  d["number"] = street.number.empty() ? py::object(py::none()) : py::object(DecodeText(street.number));
  d["house_number"] = street.houseNumber ? py::object(py::int_(*street.houseNumber)) : py::object(py::none());
  d["side"] = street.side;
  d["distance"] = street.distance;
  d["position"] = street.position;
  d["on_street"] = py::make_tuple(street.onStreet.x, street.onStreet.y);
  // A row without fields means there is no table row behind this answer, and Python sees None for
  // it. ReverseMany uses the same test.
  d["row"] = street.row.fields.empty() ? py::object(py::none()) : RowToPython(street.row);
  return d;
}

py::dict ReverseToPython(const geocoder::ReverseResult& result) {
  py::dict d;
  d["found"] = result.found;
  d["method"] = result.found ? py::object(py::str(result.method)) : py::object(py::none());
  // Built even when nothing was found, so that the loop below has one source for its keys; its
  // values are then replaced by None.
  const py::dict street = StreetToPython(result.best);
  for (const char* key : {"address", "street", "number", "house_number", "side", "distance",
                          "position", "on_street", "row"}) {
    // The best street's entries are laid flat into the result. Each key in the list must be one
    // that StreetToPython sets, since looking up a missing key raises KeyError.
    d[key] = result.found ? street[key] : py::object(py::none());
  }
  d["region"] = result.region ? py::object(DecodeText(*result.region)) : py::object(py::none());
  d["point"] = py::make_tuple(result.point.x, result.point.y);
  d["lonlat"] = PointToPython(result.lonlat);
  if (result.addressPoint) {
    const geocoder::AddressPointMatch& a = *result.addressPoint;
    py::dict point;
    point["fid"] = a.fid;
    point["number"] = DecodeText(a.number);
    point["street"] = DecodeText(a.street);
    point["place"] = DecodeText(a.place);
    point["postcode"] = DecodeText(a.postcode);
    point["point"] = py::make_tuple(a.point.x, a.point.y);
    point["distance"] = a.distance;
    d["address_point"] = point;
  } else {
    d["address_point"] = py::none();
  }
  d["between"] = result.between ? py::object(py::make_tuple(DecodeText(result.between->first),
                                                            DecodeText(result.between->second)))
                                : py::object(py::none());
  py::list candidates;
  for (const geocoder::ReverseStreet& c : result.candidates) candidates.append(StreetToPython(c));
  d["candidates"] = candidates;
  return d;
}

}  // namespace

PyLocator::PyLocator(const py::dict& sources, const py::dict& settings) {
  uint32_t nameColumn = 1;
  const geocoder::Sources parsedSources = SourcesArg(sources, nameColumn);
  const geocoder::Settings parsedSettings = SettingsArg(settings);
  // All Python values have been parsed by now. The GIL must go before the load section is entered:
  // a batch run takes the GIL inside its find section to check for signals, so waiting for that
  // run with the GIL held would block both.
  py::gil_scoped_release release;
  LoadSection load;
  locator_ = std::make_unique<geocoder::Locator>(parsedSources, parsedSettings,
                                                 geocoder::SettingNaming::kPython);
  (void)nameColumn;
  nameColumn_ = locator_->nameColumn();  // a field name given is resolved by the load
}

PyLocator::~PyLocator() {
  if (!locator_) return;
#if PY_VERSION_HEX >= 0x030D0000
  // Python 3.13 made this call public; earlier versions have it only under the name with the
  // underscore.
  const bool finalizing = Py_IsFinalizing();
#else
  const bool finalizing = _Py_IsFinalizing();
#endif
  if (finalizing) {
    // Threads still geocoding may never return now; the process ends anyway.
    (void)locator_.release();
    return;
  }
  // Python code can run inside a find section: Geocode's signal check may call a handler that
  // drops the last reference to another PyLocator. Waiting here for finds to end would then mean
  // waiting for the very run this thread is in.
  if (InFindSection()) {  // deferred, no wait
    DropLocator(std::move(locator_));
    return;
  }
  // Released for the same reason as in the constructor: the finds being waited for may need the
  // GIL before they can finish.
  py::gil_scoped_release release;
  DropLocator(std::move(locator_));
}

// Wraps a Locator that is ready for use and takes ownership of it, so there is no load section.
// The name column comes along as a number because the first load has already resolved it.
PyLocator::PyLocator(std::unique_ptr<geocoder::Locator> locator, uint32_t nameColumn)
    : locator_(std::move(locator)), nameColumn_(nameColumn) {}

void PyLocator::Apply(const py::dict& settings) {
  // Parsing comes before the lock, so a wrong name or type throws while the session's settings are
  // still untouched.
  const geocoder::Settings parsed = SettingsArg(settings);
  py::gil_scoped_release release;
  std::lock_guard<std::mutex> lock(mutex_);
  locator_->Apply(parsed, geocoder::SettingNaming::kPython);
}

py::dict PyLocator::Settings() {
  geocoder::SettingValues values;
  {
    py::gil_scoped_release release;
    std::lock_guard<std::mutex> lock(mutex_);
    // Copied out under the lock. The block then ends, which gives the GIL back before the dict is
    // built.
    values = locator_->settings();
  }
  py::dict result;
  for (const geocoder::SettingRow& row : geocoder::SettingRows()) {
    // The visit hands Python whichever type the variant holds, so a switch is not turned into a
    // number on the way.
    std::visit([&](auto value) { result[row.python] = value; }, row.held(values));
  }
  return result;
}

bool PyLocator::HasAddressColumns() {
  py::gil_scoped_release release;
  std::lock_guard<std::mutex> lock(mutex_);
  return locator_->hasAddressColumns();
}

bool PyLocator::HasRegionTable() {
  py::gil_scoped_release release;
  std::lock_guard<std::mutex> lock(mutex_);
  return locator_->hasRegionTable();
}

py::dict PyLocator::Find(const py::object& text, const py::object& region, bool restart,
                         bool drain) {
  geocoder::FindRequest request;
  request.text = OptionalText(text, "text");
  request.region = OptionalText(region, "region");
  request.restart = restart;
  request.drainCandidates = drain;
  // The result is a value of its own, so converting it after the lock is gone is not disturbed by
  // another thread's find.
  const geocoder::FindResult result = AsFind(mutex_, [&] { return locator_->Find(request); });
  return ResultToPython(result);
}

py::object PyLocator::NextCandidate() {
  // The lock covers this one call, not the Find before it. Another thread that uses the same
  // PyLocator can come in between, so threads that step through candidates should each have a
  // share.
  const std::optional<geocoder::Candidate> candidate =
      Locked(mutex_, [&] { return locator_->NextCandidate(); });
  if (!candidate) return py::none();
  return CandidateToPython(*candidate);
}

py::list PyLocator::DrainCandidates() {
  const std::vector<geocoder::Candidate> candidates =
      Locked(mutex_, [&] { return locator_->DrainCandidates(); });
  py::list result;
  for (const geocoder::Candidate& c : candidates) result.append(CandidateToPython(c));
  return result;
}

py::tuple PyLocator::Normalize(const py::object& text) {
  const std::string input = EncodeText(text, "text");
  // Takes a find section like Find, so no Locator is loaded or dropped while the text is being
  // normalized.
  const std::pair<bool, std::string> result =
      AsFind(mutex_, [&] { return locator_->Normalize(input); });
  return py::make_tuple(result.first, DecodeText(result.second));
}

py::dict PyLocator::Reverse(double x, double y, const py::dict& options) {
  const geocoder::ReverseRequest request = ReverseArgs(x, y, options);
  const geocoder::ReverseResult result =
      AsFind(mutex_, [&] { return locator_->Reverse(request); });
  return ReverseToPython(result);
}

py::dict PyLocator::ReverseMany(const py::object& xs, const py::object& ys,
                                const py::dict& options) {
  // Lists and arrays of other number types are converted to contiguous doubles, which lets the
  // loop below index plain memory. On failure ensure clears the Python error and returns an empty
  // handle, so that has to be tested before ndim is asked.
  const auto x = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(xs);
  const auto y = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(ys);
  if (!x || !y || x.ndim() != 1 || y.ndim() != 1 || x.size() != y.size()) {
    ThrowUsage("x and y must be one-dimensional sequences of numbers of one length");
  }
  // The options are parsed once, while the GIL is held. The zeros are placeholders that every row
  // overwrites in its own copy.
  const geocoder::ReverseRequest base = ReverseArgs(0.0, 0.0, options);
  const std::size_t count = static_cast<std::size_t>(x.size());
  std::vector<geocoder::ReverseResult> results(count);
  std::vector<std::string> refusals(count);
  {
    // One find section and one lock span the whole run. Other Python threads go on, but another
    // find on this same Locator waits until the last point is done.
    py::gil_scoped_release release;
    FindSection finds;
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = 0; i < count; ++i) {
      geocoder::ReverseRequest request = base;
      request.x = x.data()[i];
      request.y = y.data()[i];
      try {
        results[i] = locator_->Reverse(request);
      } catch (const geocoder::Error& error) {
        // A usage error concerns one point only: its message becomes that row's reason and the run
        // continues. Any other kind ends the call, and the rows already done are dropped.
        if (error.kind() != geocoder::Error::Kind::kUsage) throw;
        refusals[i] = error.what();
      }
    }
  }
  std::vector<uint8_t> found(count);
  std::vector<double> distance(count), position(count);
  std::vector<int64_t> fid(count);
  // Lists made with a length start with empty slots that are not valid Python objects, so the loop
  // must assign every index of all seven.
  py::list method(count), address(count), street(count), number(count), side(count),
      region(count), reason(count);
  for (std::size_t i = 0; i < count; ++i) {
    const geocoder::ReverseResult& r = results[i];
    found[i] = r.found;
    // An answer can be found without a street row behind it. Its texts are still reported, but
    // distance and position become NaN and side becomes None.
    const bool onStreet = r.found && !r.best.row.fields.empty();
    distance[i] = onStreet ? r.best.distance : std::numeric_limits<double>::quiet_NaN();
    position[i] = onStreet ? r.best.position : std::numeric_limits<double>::quiet_NaN();
    // An integer column has no way to say none, so 0 stands in. Tell such rows by their NaN
    // distance, not by the fid.
    fid[i] = onStreet ? r.best.row.fid : 0;
    auto text = [&](const std::string& value, bool set) {
      return set ? py::object(DecodeText(value)) : py::object(py::none());
    };
    method[i] = text(r.method, r.found);
    address[i] = text(r.best.address, r.found);
    street[i] = text(r.best.street, r.found);
    number[i] = text(r.best.number, r.found && !r.best.number.empty());
    side[i] = text(r.best.side, onStreet);
    region[i] = text(r.region.value_or(""), r.region.has_value());
    reason[i] = text(refusals[i], !refusals[i].empty());
  }
  py::dict result;
  // The bytes become real booleans so that the column works as a numpy mask. Left as uint8, the
  // values 0 and 1 would select rows 0 and 1 instead.
  result["found"] = ToArray(found).attr("astype")("bool");
  result["method"] = method;
  result["address"] = address;
  result["street"] = street;
  result["number"] = number;
  result["side"] = side;
  result["distance"] = ToArray(distance);
  result["position"] = ToArray(position);
  result["region"] = region;
  result["fid"] = ToArray(fid);
  result["reason"] = reason;
  return result;
}

std::unique_ptr<PyLocator> PyLocator::Share() {
  // The mutex guards this Locator while it is being copied from. The new wrapper has a mutex of
  // its own, so finds on the two do not wait for each other.
  py::gil_scoped_release release;
  std::lock_guard<std::mutex> lock(mutex_);
  return std::make_unique<PyLocator>(locator_->Share(), nameColumn_);
}

py::dict PyLocator::Geocode(const py::list& texts, const py::object& regions,
                            const py::object& threads) {
  std::vector<std::string> textRows;
  textRows.reserve(texts.size());
  // Every text is copied while the GIL is held, because the workers may not touch Python objects.
  // The input below only points at these vectors, so they have to outlive the run.
  for (const py::handle item : texts) textRows.push_back(EncodeText(item, "text"));
  std::vector<std::string> regionRows;
  if (!regions.is_none()) {
    const py::list regionList = regions.cast<py::list>();
    // Regions pair with texts by position, so a difference in length is refused before any work
    // starts.
    if (regionList.size() != texts.size()) {
      ThrowUsage("regions has " + std::to_string(regionList.size()) +
                            " items, texts has " + std::to_string(texts.size()));
    }
    regionRows.reserve(regionList.size());
    for (const py::handle item : regionList) regionRows.push_back(EncodeText(item, "region"));
  }
  // The default, which an explicit count replaces; either is then cut to one thread per 256 texts
  // begun. With 8 threads and 1000 texts, (1000 + 255) / 256 is 4, so four threads run. An empty
  // list gives 0, which is raised to 1.
  std::size_t threadCount = geocoder::UsableCores();
  if (!threads.is_none()) {
    threadCount = static_cast<std::size_t>(IntegerArg(threads, "threads", 1, 1024));
  }
  // No more threads than there are chunks worth sharing out.
  threadCount = std::max<std::size_t>(1, std::min(threadCount, (textRows.size() + 255) / 256));

  BatchColumns columns(textRows.size());
  BatchInput input;
  input.texts = &textRows;
  // A null pointer means no regions were given, which the empty vector alone could not tell from
  // an empty list.
  input.regions = regions.is_none() ? nullptr : &regionRows;
  input.nameColumn = nameColumn_;
  bool interrupted = false;
  {
    py::gil_scoped_release release;
    FindSection finds;
    // Every thread runs on a shared copy that it makes itself, so the run
    // leaves this Locator's search state alone and holds its lock only
    // while the copies are made.
    std::unique_lock<std::mutex> lock(mutex_);
    // Runs on the worker threads and takes no lock itself: the calling thread holds the mutex for
    // them until sharesDone. Locking it here would block for good.
    auto share = [this]() { return locator_->Share(); };
    // From here on other calls on this Locator may proceed while the batch goes on. It must run on
    // the calling thread, since a mutex may be unlocked only by the thread that locked it. If it
    // is never reached, unique_lock unlocks on the way out.
    auto sharesDone = [&lock]() { lock.unlock(); };
    auto keepGoing = [&interrupted]() {
      py::gil_scoped_acquire acquire;
      // Without this check Ctrl-C would have no effect until the run ended. A handler that raises
      // leaves its error pending on this thread, and the flag stays set, so later calls answer
      // false as well.
      if (PyErr_CheckSignals() != 0) interrupted = true;
      return !interrupted;
    };
    GeocodeRows(threadCount, share, sharesDone, input, columns, keepGoing);
  }
  // Raises what the signal handler left pending, typically KeyboardInterrupt. It comes before any
  // other Python object is made, and the rows finished so far are discarded.
  if (interrupted) throw py::error_already_set();

  py::list names(textRows.size());
  for (std::size_t i = 0; i < textRows.size(); ++i) {
    // None means no matched row; a row whose name is empty gives an empty text instead.
    names[i] = columns.hasRow[i] ? py::object(DecodeText(columns.name[i])) : py::object(py::none());
  }
  py::dict result;
  result["found"] = ToArray(columns.found).attr("astype")("bool");
  result["code"] = ToArray(columns.code);
  // These three keys are in camel case, whereas Find's dict has name_result and its like, so code
  // that reads one dict cannot read the other unchanged.
  result["nameResult"] = ToArray(columns.nameResult);
  result["locationResult"] = ToArray(columns.locationResult);
  result["regionResult"] = ToArray(columns.regionResult);
  result["x"] = ToArray(columns.x);
  result["y"] = ToArray(columns.y);
  result["lon"] = ToArray(columns.lon);
  result["lat"] = ToArray(columns.lat);
  result["fid"] = ToArray(columns.fid);
  result["has_row"] = ToArray(columns.hasRow).attr("astype")("bool");
  result["name"] = names;
  auto textList = [](const std::vector<std::string>& values) {
    // A value that is missing stays an empty text in these columns, unlike source and precision
    // below, where it becomes None.
    py::list list(values.size());
    for (std::size_t i = 0; i < values.size(); ++i) list[i] = DecodeText(values[i]);
    return list;
  };
  result["street"] = textList(columns.street);
  result["number"] = textList(columns.number);
  result["place"] = textList(columns.place);
  result["postcode"] = textList(columns.postcode);
  result["unit"] = textList(columns.unit);
  result["corrections"] = textList(columns.corrections);
  result["guess"] = ToArray(columns.guess).attr("astype")("bool");
  py::list sources(textRows.size());
  for (std::size_t i = 0; i < textRows.size(); ++i) {
    sources[i] = columns.source[i].empty() ? py::object(py::none())
                                           : py::object(py::str(columns.source[i]));
  }
  result["source"] = sources;
  py::list precisions(textRows.size());
  for (std::size_t i = 0; i < textRows.size(); ++i) {
    precisions[i] = columns.precision[i].empty() ? py::object(py::none())
                                                 : py::object(py::str(columns.precision[i]));
  }
  result["precision"] = precisions;
  py::list reasons;
  for (const std::string& reason : columns.reason) reasons.append(DecodeText(reason));
  result["reason"] = reasons;
  result["refused_rows"] = columns.refusedRows;
  // This is 0 both when the first row was refused and when none was, so refused_rows has to be
  // looked at first.
  result["first_refused_row"] = columns.firstRefusedRow;
  result["first_refusal"] = DecodeText(columns.firstRefusal);
  return result;
}

// The loaded tables never change after loading: no lock needed.
py::dict PyLocator::TableInfo() {
  return LayerInfo(locator_->table());
}

py::list PyLocator::Warnings() {
  py::list warnings;
  for (const std::string& warning : locator_->warnings()) warnings.append(DecodeText(warning));
  return warnings;
}

py::object PyLocator::RegionsInfo() {
  // The pointer is null when there is no region table. The layer still belongs to the Locator;
  // LayerInfo copies what it needs into Python objects.
  const gis::LoadedLayer* regions = locator_->regions();
  if (regions == nullptr) return py::none();
  return LayerInfo(*regions);
}

}  // namespace geofind_py
