// /info: what the server searches and how.
#include "geofind/session/ResultJson.h"
#include "memhost/MemTable.h"
#include "geofind/cli/web/QueryParams.h"
#include "geofind/cli/web/Routes.h"

namespace geofind::web {

namespace {

using Json = nlohmann::ordered_json;

// Describes one layer, for the main table as well as for the regions, so both appear in the answer
// with the same keys. The name column is passed in because the layer does not supply it here.
Json LayerJson(const gis::LoadedLayer& layer, uint32_t nameColumn) {
  Json json;
  json["source"] = layer.source;
  json["layer"] = layer.layerName;
  json["driver"] = layer.driver;
  json["rows"] = layer.table->RowCount();
  if (layer.crs.HasCrs()) {
    Json crs;
    crs["name"] = layer.crs.name;
    // An EPSG code of 0 marks a reference system without a code and is sent as null, while its
    // name and kind are still given.
    crs["epsg"] = layer.crs.epsg == 0 ? Json(nullptr) : Json(layer.crs.epsg);
    crs["geographic"] = layer.crs.IsGeographic();
    json["crs"] = std::move(crs);
  } else {
    json["crs"] = nullptr;
  }
  Json columns = Json::array();
  // Column 0 is left out, so the first entry of "columns" is the table's column 1 and entry i is
  // column i + 1.
  for (uint32_t column = 1; column < layer.table->ColumnCount(); ++column) {
    columns.push_back(layer.table->ColumnName(column));
  }
  json["columns"] = std::move(columns);
  json["nameColumn"] = nameColumn;
  return json;
}

}  // namespace

void HandleInfo(const RouteContext& context, const Request& request, Response& response) {
  const QueryParams params(request, {});
  const geocoder::Locator& origin = context.origin;
  Json body;
  body["ok"] = true;
  body["table"] = LayerJson(origin.table(), origin.nameColumn());
  // Added to the object LayerJson() returned, so this must follow the assignment above, which
  // replaces the whole value.
  body["table"]["hasAddressColumns"] = origin.hasAddressColumns();
  const gis::LoadedLayer* regions = origin.regions();
  // Both branches are Json so that the conditional has one type; without a regions layer the key
  // stays, with null.
  body["regions"] =
      regions != nullptr ? LayerJson(*regions, context.config.regionColumn) : Json(nullptr);
  body["settings"] = geocoder::SettingsJson(context.pool.settings());
  // What the page's map shows: longitude and latitude, or the table's own
  // plane, and the box of the table's shapes.
  Json map;
  map["crs"] = context.shapes.geographic() ? "lonlat" : "table";
  // Without bounds the key is still sent as null, so a reader can count on it being there.
  if (const std::optional<MapBox> box = context.shapes.bounds()) {
    map["bounds"] = Json::array({box->xmin, box->ymin, box->xmax, box->ymax});
  } else {
    map["bounds"] = nullptr;
  }
  body["map"] = std::move(map);
  Json server;
  server["threads"] = context.pool.size();
  server["connections"] = context.config.connections;
  server["queue"] = context.config.queue;
  server["maxBody"] = context.config.maxBody;
  server["maxLimit"] = context.config.maxLimit;
  server["reverse"] = true;
  body["server"] = std::move(server);
  SetJson(response, body);
}

}  // namespace geofind::web
