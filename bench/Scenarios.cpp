/*
 * Sets up one synthetic city with its tables and a Find object for each kind of query, then
 * checks, measures and times searches on it. The constructor writes the dictionary and initialises
 * FindObject before it creates a table or Find object, and makes the registered scenarios last.
 * Check belongs before Register, because the timed loops take working Find objects and non-empty
 * query lists for granted. Register hands plain pointers into the World to the benchmark library,
 * so the World must live until the benchmarks have run. Scenario numbers tie the names, the
 * queries and the Find objects together.
 */
#include "bench/Scenarios.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

#include "bench/HeapUse.h"
#include "find/FindRules.h"
#include "host/Memory.h"

namespace bench {

// Names 0 to 6 follow the order of enum Scenario, which also indexes finds_. Register picks 7 and
// 8 by number for the two loops that run no find, so reordering this list would mislabel results.
const char* const kScenarioNames[] = {
    "exact address",     "address by region", "close-match list", "misspelt street",
    "abbreviated street", "street crossing",   "place name",       "similarity score",
    "name rewriting"};
const std::size_t kScenarioCount = sizeof kScenarioNames / sizeof kScenarioNames[0];
const char* const kFloorName = "floor";
const char* const kUnrefinedName = "address by region, unrefined";

bool RunQuery(FindObject* find, const city::Query& query) {
  find->SetSearchText(query.text.c_str());
  find->SetRegionText(query.region.c_str());
  return find->Find(true);
}

void TimeFinds(benchmark::State& state, FindObject* find, const std::vector<city::Query>* queries) {
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(RunQuery(find, (*queries)[next]));
    if (++next == queries->size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

namespace {

enum Scenario {
  eExact,
  eRegion,
  eCandidates,
  eMisspelling,
  eAbbreviation,
  eCrossing,
  ePlace,
  // Its value, 7, is the last index of finds_, but in kScenarioNames that place holds another
  // scenario's name, so it must not be used to index the names.
  eUnrefined  // not a scenario: the by-region queries without the refining table
};
constexpr int kCandidateCount = 7;

using city::Query;

const std::vector<Query>& QueriesOf(const city::City& c, int scenario) {
  switch (scenario) {
    case eExact: return c.queries.exact;
    case eRegion: return c.queries.region;
    case eCandidates: return c.queries.unknown;
    case eMisspelling: return c.queries.misspelt;
    case eAbbreviation: return c.queries.abbreviation;
    case eCrossing: return c.queries.crossing;
    default: return c.queries.place;
  }
}

// The outcome a scenario's query must have; empty when it has it.
std::string Verdict(int scenario, FindObject* find, bool found) {
  char text[160];
  const int code = find->GetResultCode();
  std::snprintf(text, sizeof text, "found %d, code %d (name %d, location %d, region %d)",
                found ? 1 : 0, code, find->GetNameResult(), find->GetLocationResult(),
                find->GetRegionResult());
  // Stays false for a number without a case. Being found is not enough: a misspelt query, for
  // example, must come back as a best match, or the timed loop would measure a different kind of
  // search than its name says.
  bool good = false;
  switch (scenario) {
    case eExact:
    case eRegion: good = found && code == eNameFound; break;
    case eCandidates: {
      char name[256];
      RowRef* row = nullptr;
      int score = 0;
      // The candidate is fetched only when the first two tests hold, so row may still be null at
      // the delete, which then does nothing. A row that was returned is freed here.
      good = !found && code < 0 && find->GetNextCandidate(name, &row, &score);
      delete row;
      break;
    }
    case eMisspelling: good = found && find->GetNameResult() == eNameBestMatch; break;
    case eAbbreviation: good = found && find->GetNameResult() == eNameNormalized; break;
    case eCrossing: good = found && find->GetLocationResult() != eLocationNoIntersection; break;
    case ePlace: good = found && code == eNameFound + eLocationParityMiss; break;
  }
  return good ? std::string() : std::string(text);
}

void TimeFloor(benchmark::State& state, const city::Floor* floor,
               const std::vector<Query>* queries) {
  std::size_t next = 0;
  DPOINT point{};
  for (auto _ : state) {
    benchmark::DoNotOptimize(floor->Find((*queries)[next].text.c_str(), &point));
    benchmark::DoNotOptimize(point);
    if (++next == queries->size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// NameSimilarity of each misspelt name against its street's name.
void TimeSimilarity(benchmark::State& state, const city::City* c) {
  const std::vector<Query>& misspelt = c->queries.misspelt;
  const std::vector<Query>& exact = c->queries.exact;
  std::size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        NameSimilarity(exact[next].text.c_str(), misspelt[next].text.c_str()));
    // Names are paired by index, so the shorter list decides the wrap: 1000 names against 800
    // start over after 800.
    if (++next == misspelt.size() || next == exact.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

// NormalizeName of each written-out name.
void TimeNormalize(benchmark::State& state, FindObject* find, const city::City* c) {
  const std::vector<Query>& texts = c->queries.abbreviation;
  std::size_t next = 0;
  char text[256];
  for (auto _ : state) {
    // NormalizeName is given a writable buffer, so each iteration starts from a fresh copy, whose
    // cost is timed as well. strncpy writes no terminator when the text has 79 characters or more,
    // hence the next line; a text of 100 is cut to 79.
    std::strncpy(text, texts[next].text.c_str(), 79);
    text[79] = '\0';
    benchmark::DoNotOptimize(find->NormalizeName(text));
    if (++next == texts.size()) next = 0;
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}

}  // namespace

World::World(uint32_t segments, uint64_t seed, const std::string& workDir,
             uint32_t queriesPerSet)
    : workDir_(workDir) {
  city_ = city::Generate(segments, seed, queriesPerSet);
  sizeName_ = city::SizeName(segments);
  segments_ = static_cast<uint32_t>(city_.segments.size());

  dictionaryPath_ = workDir + "/city-" + sizeName_ + ".dict";
  {
    // The inner block ends the stream's life, which flushes and closes the file before Init is
    // given its path.
    std::ofstream out(dictionaryPath_);
    out << city_.dictionary;
  }
  FindObject::Init(dictionaryPath_.c_str());

  // The table's cost: its cells, geometries, text pool and the key order a
  // first find builds.
  const std::size_t before = HeapBytesInUse();
  // Only the street table and one find come between the two heap readings. The Find object is
  // released before the second, so that its own memory stays out of the figure. 64000000 bytes
  // over 500000 segments would give 128.
  streets_ = city::StreetTable(city_);
  std::unique_ptr<FindObject> exact(FindObject::Create(streets_.get(), 1, nullptr, 0));
  if (exact && !city_.queries.exact.empty()) RunQuery(exact.get(), city_.queries.exact[0]);
  exact.reset();
  const std::size_t after = HeapBytesInUse();
  tableBytesPerSegment_ = static_cast<double>(after - before) / segments_;
  vertexBytesPerSegment_ = static_cast<double>(city_.VertexCount() * sizeof(LPOINT)) / segments_;

  districts_ = city::DistrictTable(city_);
  places_ = city::PlaceTable(city_);
  floor_ = std::make_unique<city::Floor>(city_);

  auto make = [&](VnTable* table, VnTable* refine) {
    return std::unique_ptr<FindObject>(FindObject::Create(table, 1, refine, 1));
  };
  // The order must follow enum Scenario, whose numbers index this vector. The objects are separate
  // so that the options set below for one scenario do not change the searches of another.
  finds_.push_back(make(streets_.get(), nullptr));          // a
  finds_.push_back(make(streets_.get(), districts_.get()));  // b
  finds_.push_back(make(streets_.get(), nullptr));          // c
  finds_.push_back(make(streets_.get(), nullptr));          // d
  finds_.push_back(make(streets_.get(), nullptr));          // e
  finds_.push_back(make(streets_.get(), nullptr));          // f
  finds_.push_back(make(places_.get(), nullptr));           // g
  finds_.push_back(make(streets_.get(), nullptr));          // b without regions
  for (auto& find : finds_) {
    // Leaving here means no options are set and runs_ stays empty, so such a world must not go on
    // to Register.
    if (!find) return;  // Check reports it
  }
  finds_[eCandidates]->SetCollectCandidates(true);
  finds_[eCandidates]->SetCandidateCount(kCandidateCount);
  finds_[eMisspelling]->SetAcceptBestMatch(true);
  finds_[eMisspelling]->SetCandidateCount(kCandidateCount);
  finds_[eAbbreviation]->SetNormalizeNames(true);

  for (const RegisteredScenario& scenario : RegisteredScenarios()) {
    std::unique_ptr<ScenarioRun> run = scenario.make(*this);
    if (run) runs_.emplace_back(scenario.name, std::move(run));
  }
  // The order of addition depends on static initialisation, so sorting by name is what gives the
  // report a steady order.
  std::sort(runs_.begin(), runs_.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::vector<std::string> World::registeredNames() const {
  std::vector<std::string> names;
  for (const auto& run : runs_) names.push_back(run.first);
  return names;
}

World::~World() {
  runs_.clear();   // before the tables they search
  finds_.clear();
  // Comes after the runs and Find objects are gone; the tables are members and are destroyed after
  // this body.
  FindObject::DeInit();
  std::remove(dictionaryPath_.c_str());
}

bool World::Check(std::string* error) {
  // The constructor fills all eight slots even when a creation fails, so a failure shows as a null
  // entry. The last one is tested here because the loop below ends at ePlace and does not reach
  // it.
  if (finds_.size() != eUnrefined + 1 || !finds_.back()) {
    *error = "a Find object cannot be created";
    return false;
  }
  for (int scenario = eExact; scenario <= ePlace; ++scenario) {
    FindObject* find = finds_[scenario].get();
    if (find == nullptr) {
      *error = std::string(kScenarioNames[scenario]) + ": the Find object cannot be created";
      return false;
    }
    const std::vector<Query>& queries = QueriesOf(city_, scenario);
    if (queries.empty()) {
      *error = std::string(kScenarioNames[scenario]) + ": no queries";
      return false;
    }
    // Running every query once also means that the key order a first find builds is ready before
    // the timed loops start.
    for (const Query& query : queries) {
      const bool found = RunQuery(find, query);
      const std::string verdict = Verdict(scenario, find, found);
      if (!verdict.empty()) {
        *error = std::string(kScenarioNames[scenario]) + ": \"" + query.text + "\"" +
                 (query.region.empty() ? "" : " in \"" + query.region + "\"") + ": " + verdict;
        return false;
      }
    }
  }
  for (const auto& run : runs_) {
    const std::string failure = run.second->Check();
    if (!failure.empty()) {
      *error = run.first + ": " + failure;
      return false;
    }
  }
  DPOINT point{};
  for (const Query& query : city_.queries.exact) {
    if (!floor_->Find(query.text.c_str(), &point)) {
      *error = "floor: \"" + query.text + "\" not found";
      return false;
    }
  }
  return true;
}

void World::CountExactAllocations(std::size_t (*heapAllocations)(), double* fallocCalls,
                                  double* heapCalls) {
  const std::vector<Query>& queries = city_.queries.exact;
  FindObject* find = finds_[eExact].get();
  const long fallocBefore = falloc_stats::Calls();
  const std::size_t heapBefore = heapAllocations != nullptr ? heapAllocations() : 0;
  for (const Query& query : queries) RunQuery(find, query);
  const std::size_t heapAfter = heapAllocations != nullptr ? heapAllocations() : 0;
  // Without queries the divisor is 1, which avoids dividing by zero. 3000 calls over 1000 queries
  // are reported as 3.0, and with no heap counter passed in the heap figure is 0.
  const double finds = queries.empty() ? 1.0 : static_cast<double>(queries.size());
  *fallocCalls = static_cast<double>(falloc_stats::Calls() - fallocBefore) / finds;
  *heapCalls = static_cast<double>(heapAfter - heapBefore) / finds;
}

namespace {

// The fastest repetition: on a shared machine other work only ever slows a
// run down, so the minimum is the steadiest estimate of a find's cost.
double Fastest(const std::vector<double>& values) {
  return values.empty() ? 0.0 : *std::min_element(values.begin(), values.end());
}

void AddMinimum(benchmark::internal::Benchmark* benchmark) {
  benchmark->ComputeStatistics("min", Fastest);
}

}  // namespace

void World::Register() {
  const std::string size = "/" + sizeName_;
  for (int scenario = eExact; scenario <= ePlace; ++scenario) {
    AddMinimum(benchmark::RegisterBenchmark((kScenarioNames[scenario] + size).c_str(), TimeFinds,
                                            finds_[scenario].get(), &QueriesOf(city_, scenario)));
  }
  AddMinimum(benchmark::RegisterBenchmark((std::string(kScenarioNames[7]) + size).c_str(),
                                          TimeSimilarity, &city_));
  AddMinimum(benchmark::RegisterBenchmark((std::string(kScenarioNames[8]) + size).c_str(),
                                          TimeNormalize, finds_[eAbbreviation].get(), &city_));
  AddMinimum(benchmark::RegisterBenchmark((std::string(kFloorName) + size).c_str(), TimeFloor,
                                          floor_.get(), &city_.queries.exact));
  // Runs the by-region queries on an object without the district table, so the difference from the
  // by-region scenario shows what the refining table costs or saves.
  AddMinimum(benchmark::RegisterBenchmark((std::string(kUnrefinedName) + size).c_str(), TimeFinds,
                                          finds_[eUnrefined].get(), &city_.queries.region));
  for (const auto& run : runs_) {
    // The closure copies this pointer, because the loop's own reference ends with the iteration
    // while the benchmark runs later.
    ScenarioRun* timed = run.second.get();
    AddMinimum(benchmark::RegisterBenchmark((run.first + size).c_str(),
                                            [timed](benchmark::State& state) { timed->Time(state); }));
  }
}

}  // namespace bench
