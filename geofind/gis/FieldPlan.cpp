/*
 * Decides which fields of a layer become table columns, under which names and types. PlanFields
 * works in a fixed order: select the fields, number them and choose a read by OGR type, apply the
 * renames, reject equal column names, then switch the requested fields to integers. Each failure
 * leaves as a LoadError through Fail, prefixed with where.
 */
#include "geofind/gis/FieldPlan.h"

#include <cpl_string.h>

namespace gis {

namespace {

// Ignores ASCII case, so "Name" and "NAME" count as one name throughout the plan.
bool SameName(const std::string& a, const std::string& b) { return EQUAL(a.c_str(), b.c_str()); }

std::vector<std::string> NamesOf(const std::vector<FieldPlan>& plans) {
  std::vector<std::string> names;
  for (const FieldPlan& plan : plans) names.push_back(plan.name);
  return names;
}

[[noreturn]] void Fail(const std::string& where, const std::string& message) {
  throw LoadError(LoadError::Kind::kInput, where + ": " + message);
}

}  // namespace

// kTextToInteger gives a 32-bit column, like kInteger; only kInteger64 has the 64-bit type.
ALLTYPE_TYPE FieldPlan::Type() const {
  switch (read) {
    case kInteger:
    case kTextToInteger:
      return ALLTYPE_LONG;
    case kInteger64:
      return ALLTYPE_INT64;
    case kDouble:
      return ALLTYPE_DOUBLE;
    case kText:
      break;
  }
  return ALLTYPE_STRING;
}

std::string JoinNames(const std::vector<std::string>& names) {
  std::string joined;
  for (std::size_t i = 0; i < names.size(); ++i) joined += (i > 0 ? ", " : "") + names[i];
  return joined;
}

// A name that two fields of the source share says nothing about which.
void CheckNamesOne(const std::vector<std::string>& available, const std::string& name,
                   const std::string& where) {
  // A count of 0 passes: callers report a missing field themselves, with the list of those there
  // are.
  int count = 0;
  for (const std::string& field : available) count += SameName(field, name) ? 1 : 0;
  if (count > 1) {
    Fail(where, "'" + name + "' names " + std::to_string(count) +
                    " fields; give them distinct names in the source");
  }
}

std::vector<FieldPlan> PlanFields(OGRLayerH layer, const LayerOptions& options,
                                  const std::string& where) {
  OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
  int count = OGR_FD_GetFieldCount(definition);
  std::vector<std::string> available;
  for (int i = 0; i < count; ++i) {
    available.push_back(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, i)));
  }
  std::vector<int> chosen;
  if (options.fields.empty()) {
    for (int i = 0; i < count; ++i) {
      // The index alone would be clear here, but renames, integer requests and the columns
      // themselves go by name.
      CheckNamesOne(available, available[static_cast<std::size_t>(i)], where);
      chosen.push_back(i);
    }
  } else {
    for (const std::string& wanted : options.fields) {
      // Columns follow the order of options.fields here, not the layer's. A field listed twice
      // gets two plans, which the name check below rejects unless a rename sets them apart.
      int index = OGR_FD_GetFieldIndex(definition, wanted.c_str());
      if (index < 0) Fail(where, "no field '" + wanted + "' (fields: " + JoinNames(available) + ")");
      CheckNamesOne(available, wanted, where);
      chosen.push_back(index);
    }
  }
  std::vector<FieldPlan> plans;
  // Numbers run over the chosen fields: choosing OGR fields 4 and 2 gives columns 1 and 2, while
  // source keeps 4 and 2.
  uint32_t column = 1;
  for (int index : chosen) {
    FieldPlan plan;
    plan.source = index;
    plan.sourceName = available[static_cast<std::size_t>(index)];
    plan.name = plan.sourceName;
    plan.column = column++;
    OGRFieldType type = OGR_Fld_GetType(OGR_FD_GetFieldDefn(definition, index));
    plan.gdalType = OGR_GetFieldTypeName(type);
    switch (type) {
      case OFTInteger:
        plan.read = FieldPlan::kInteger;
        break;
      case OFTInteger64:
        plan.read = FieldPlan::kInteger64;
        break;
      case OFTReal:
        plan.read = FieldPlan::kDouble;
        break;
      // Dates, lists, binary and other types are read as text.
      default:
        plan.read = FieldPlan::kText;
        break;
    }
    plans.push_back(plan);
  }
  for (const auto& rename : options.renames) {
    CheckNamesOne(available, rename.first, where);
    FieldPlan* target = nullptr;
    for (FieldPlan& plan : plans) {
      // Matched against the layer's name, not the new one, so renames do not chain: a to b
      // together with b to a swaps the two.
      if (target == nullptr && SameName(plan.sourceName, rename.first)) target = &plan;
    }
    if (target == nullptr) {
      Fail(where, "no field '" + rename.first + "' to rename (fields: " +
                      JoinNames(NamesOf(plans)) + ")");
    }
    if (rename.second.empty()) Fail(where, "field '" + rename.first + "' renamed to an empty name");
    target->name = rename.second;
  }
  // Columns are found by name (and rows show their fields by name): two of
  // one name would hide one behind the other.
  for (std::size_t i = 0; i < plans.size(); ++i) {
    // With j below i each pair is compared once, and the message names the lower column first.
    for (std::size_t j = 0; j < i; ++j) {
      if (!SameName(plans[i].name, plans[j].name)) continue;
      Fail(where, "columns " + std::to_string(plans[j].column) + " and " +
                      std::to_string(plans[i].column) + " are both named '" + plans[i].name +
                      "' (load one with --fields, or give one another name with --rename)");
    }
  }
  for (const std::string& wanted : options.integerFields) {
    FieldPlan* target = nullptr;
    for (FieldPlan& plan : plans) {
      // Either the layer's name or the new one will do; the first plan that fits is taken.
      if (target == nullptr && (SameName(plan.sourceName, wanted) || SameName(plan.name, wanted))) {
        target = &plan;
      }
    }
    if (target == nullptr) {
      Fail(where, "no field '" + wanted + "' to read as integers (fields: " +
                      JoinNames(NamesOf(plans)) + ")");
    }
    // Fields already read as integers keep their type, so an Integer64 field stays 64 bits wide.
    if (target->read == FieldPlan::kText || target->read == FieldPlan::kDouble) {
      target->read = FieldPlan::kTextToInteger;
    }
  }
  return plans;
}

}  // namespace gis
