/*
 * Carries one find from its settings to a plain outcome record, and wraps libxml2 for XPath
 * queries on a drawing. The find object lives only inside the run, so its results are read out
 * before returning, with rows held as indexes into the streets table. A document that failed to
 * parse can still be queried and then gives fixed fallback values.
 */
#include "tests/geofind/mapview/MapTestSupport.h"

#include <cstring>

#include "host/VnTable.h"

#if defined(MAP_TEST_HAVE_LIBXML2)
#include <libxml/parser.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>
#endif

namespace map_test {

mapview::FindOutcome RunFind(fixture::FixtureTable& streets, fixture::FixtureTable* regions,
                             const FindSetup& setup) {
  std::unique_ptr<FindObject> find(FindObject::Create(
      streets, fixture::kNameColumn, regions != nullptr ? static_cast<VnTable*>(*regions) : nullptr,
      fixture::kNameColumn));
  mapview::FindOutcome outcome;
  EXPECT_NE(find, nullptr);
  // EXPECT_NE records a failure but does not stop the function, so this return keeps the null
  // pointer from being used.
  if (!find) return outcome;
  find->SetCollectCandidates(setup.collectCandidates);
  find->SetCandidateCount(10);
  // A single candidate outside every named region is taken, so that the
  // drawings of one-street fixtures show a result.
  find->SetAcceptSingleCandidate(true);
  find->SetAddressByRegion(setup.addressByRegion);
  find->SetInset(setup.inset);
  find->SetOffset(setup.offset);
  find->SetInsetIsDistance(setup.insetIsDistance);
  find->SetSearchText(setup.text.c_str());
  find->SetRegionText(setup.region.c_str());
  outcome.searchText = setup.text;
  outcome.regionText = setup.region;
  outcome.found = find->Find(true);
  outcome.code = find->GetResultCode();
  outcome.nameResult = find->GetNameResult();
  outcome.locationResult = find->GetLocationResult();
  outcome.regionResult = find->GetRegionResult();
  outcome.addressColumns = find->HasAddressColumns();
  // Read back from the find, not copied from the setup, so the outcome also carries the units.
  outcome.settings = {find->GetInset(), find->GetInsetIsDistance(), find->GetInsetUnits(),
                      find->GetOffset(), find->GetOffsetUnits()};
  if (outcome.found) {
    // The Cartesian converter's output location is the real point.
    const DPOINT p = find->GetResultPoint();
    outcome.point = mapview::RealPoint{p.x, p.y};
    const int64_t row = streets.IndexOf(find->GetResultRow());
    // A negative index leaves the row unset; cast to uint32_t, -1 would become row 4294967295.
    if (row >= 0) outcome.row = static_cast<uint32_t>(row);
  }
  char name[256];
  RowRef* row = nullptr;
  int score = 0;
  while (find->GetNextCandidate(name, &row, &score)) {
    mapview::FindOutcome::Candidate candidate{name, score, std::nullopt};
    if (row != nullptr) {
      const int64_t index = streets.IndexOf(row);
      if (index >= 0) candidate.row = static_cast<uint32_t>(index);
      delete row;
      // Each candidate row is deleted here, and the reset keeps a stale pointer from being deleted
      // again on a later pass.
      row = nullptr;
    }
    outcome.candidates.push_back(candidate);
  }
  return outcome;
}

mapview::TableView ViewOf(fixture::FixtureTable& table) {
  mapview::TableView view;
  // The view points into the fixture, which must outlive it.
  view.table = &table.table();
  view.nameColumn = fixture::kNameColumn;
  view.name = "fixture";
  return view;
}

#if defined(MAP_TEST_HAVE_LIBXML2)

XmlDoc::XmlDoc(const std::string& text) {
  // The file name only labels messages, as the text comes from memory. The flags forbid network
  // access and silence printed errors, which xmlGetLastError still reports.
  xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "drawing.xml", "UTF-8",
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  if (doc == nullptr) {
    const xmlError* last = xmlGetLastError();
    error_ = last != nullptr && last->message != nullptr ? last->message : "does not parse";
    return;
  }
  doc_ = doc;
}

XmlDoc::~XmlDoc() {
  if (doc_ != nullptr) xmlFreeDoc(static_cast<xmlDocPtr>(doc_));
}

namespace {

// Evaluates `xpath` with "s" bound to the SVG namespace; the caller frees.
xmlXPathObjectPtr Evaluate(void* doc, const std::string& xpath) {
  if (doc == nullptr) return nullptr;
  xmlXPathContextPtr context = xmlXPathNewContext(static_cast<xmlDocPtr>(doc));
  xmlXPathRegisterNs(context, BAD_CAST "s", BAD_CAST "http://www.w3.org/2000/svg");
  xmlXPathObjectPtr result = xmlXPathEvalExpression(BAD_CAST xpath.c_str(), context);
  xmlXPathFreeContext(context);
  return result;
}

}  // namespace

int XmlDoc::Count(const std::string& xpath) const {
  xmlXPathObjectPtr result = Evaluate(doc_, xpath);
  if (result == nullptr) return -1;
  // Zero means nothing was selected, or that the expression gives no node set, as with "1+1"; -1
  // means it could not be evaluated.
  const int count = result->nodesetval != nullptr ? result->nodesetval->nodeNr : 0;
  xmlXPathFreeObject(result);
  return count;
}

std::string XmlDoc::Value(const std::string& xpath) const {
  // XPath's string() takes the first node in document order, so three matches give the first one's
  // text. No match gives "", the same as a failure; Count tells them apart.
  xmlXPathObjectPtr result = Evaluate(doc_, "string(" + xpath + ")");
  if (result == nullptr) return "";
  std::string value =
      result->stringval != nullptr ? reinterpret_cast<const char*>(result->stringval) : "";
  xmlXPathFreeObject(result);
  return value;
}

#else

// doc_ stays null, so ok() is false here too.
XmlDoc::XmlDoc(const std::string&) { error_ = "no XML parser"; }
XmlDoc::~XmlDoc() = default;
int XmlDoc::Count(const std::string&) const { return -1; }
std::string XmlDoc::Value(const std::string&) const { return ""; }

#endif

}  // namespace map_test
