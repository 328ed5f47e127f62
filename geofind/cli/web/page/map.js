// The page's map: Leaflet (built into the program from Debian's
// libjs-leaflet) over the table's own streets, regions and places, which
// the server sends for the view (/features) simplified to its zoom; no
// tiles, nothing from elsewhere. A table without a coordinate system is
// drawn on a plain plane in its own units.
// Positions handed in and out are {lon, lat}: for a plane, x and y.
"use strict";

const GeofindMap = (() => {
  const COLOURS = {
    result: "#e31a1c", candidate: "#ff7f00", reverse: "#1f78b4",
    street: "#7a7a7a", region: "#6a3d9a", place: "#33a02c",
  };
  const LOAD_PAUSE_MS = 150;

  let map = null;
  let planar = false;
  let shapes = null;      // the table's geometry in view
  let answers = null;     // markers of the answers
  let reverseMarker = null;
  let loadSerial = 0;
  let loadTimer = 0;
  let shapeCount = 0;
  let markerRenderer = null;  // SVG: each marker an element of the page

  function element(tag, className, text) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (text !== undefined) node.textContent = text;
    return node;
  }

  function shapeStyle(feature) {
    const layer = feature.properties.layer;
    if (layer === "region") {
      return { color: COLOURS.region, weight: 1.5, opacity: 0.7, fillColor: COLOURS.region,
               fillOpacity: 0.05 };
    }
    return { color: COLOURS.street, weight: 2, opacity: 0.9 };
  }

  function create(container, info, handlers) {
    planar = !info.map || info.map.crs !== "lonlat";
    map = L.map(container, {
      crs: planar ? L.CRS.Simple : L.CRS.EPSG3857,
      minZoom: planar ? -8 : 2,
      maxZoom: planar ? 6 : 20,
      zoomControl: true,
      attributionControl: false,
      fadeAnimation: false,  // a popup replaced goes at once
      // Clicks on the table's shapes fall through to the map (reverse).
      renderer: L.canvas({ padding: 0.3 }),
    });
    shapes = L.geoJSON(null, {
      style: shapeStyle,
      interactive: false,
      pointToLayer: (feature, latlng) => L.circleMarker(latlng, {
        radius: 3, color: COLOURS.place, weight: 1, fillOpacity: 0.8, interactive: false }),
    }).addTo(map);
    answers = L.layerGroup().addTo(map);
    markerRenderer = L.svg();
    map.on("moveend", () => {
      clearTimeout(loadTimer);
      loadTimer = setTimeout(loadShapes, LOAD_PAUSE_MS);
      handlers.moved();
    });
    map.on("click", (event) => handlers.clicked(toPosition(event.latlng)));
    return map;
  }

  function toPosition(latlng) {
    return { lon: latlng.lng, lat: latlng.lat };
  }

  function tableBounds(info) {
    const b = info.map && info.map.bounds;
    if (!b) return null;
    return L.latLngBounds([b[1], b[0]], [b[3], b[2]]);
  }

  // The table's shapes in the view and a margin around it.
  async function loadShapes() {
    const serial = ++loadSerial;
    const view = map.getBounds().pad(0.25);
    let west = view.getWest(), south = view.getSouth(), east = view.getEast(),
      north = view.getNorth();
    if (!planar) {
      west = Math.max(west, -180); east = Math.min(east, 180);
      south = Math.max(south, -90); north = Math.min(north, 90);
    }
    const query = new URLSearchParams({
      bbox: [west, south, east, north].join(","), zoom: String(Math.round(map.getZoom())) });
    try {
      const response = await fetch("/features?" + query.toString());
      if (!response.ok || serial !== loadSerial) return;
      const collection = await response.json();
      if (serial !== loadSerial) return;
      shapes.clearLayers();
      shapes.addData(collection);
      shapeCount = collection.features.length;
      container().dataset.shapes = String(shapeCount);
    } catch (error) {
      // The next move loads again.
    }
  }

  function container() {
    return map.getContainer();
  }

  // Where a feature of an answer lies: its geometry, or on a plane the
  // table's x and y.
  function positionOf(feature) {
    const g = feature.geometry;
    if (g && g.type === "Point") return { lon: g.coordinates[0], lat: g.coordinates[1] };
    const p = feature.properties;
    if (planar && p.x !== null && p.x !== undefined) return { lon: p.x, lat: p.y };
    return null;
  }

  function latlngOf(position) {
    return L.latLng(position.lat, position.lon);
  }

  // Markers for the answers: the result red, the candidates orange, each
  // with `popupOf(feature)` (a DOM node) and calling `picked(index)` when
  // clicked. Returns the marker of each feature (null where it has no place).
  function showAnswers(features, popupOf, picked) {
    answers.clearLayers();
    return features.map((feature, index) => {
      const position = positionOf(feature);
      if (!position) return null;
      const role = feature.properties.role;
      const marker = L.circleMarker(latlngOf(position), {
        renderer: markerRenderer,
        bubblingMouseEvents: false,
        radius: role === "result" ? 9 : 7,
        color: "#fff", weight: 2, fillColor: COLOURS[role] || COLOURS.candidate, fillOpacity: 1,
        className: "answer-marker " + role,
      });
      marker.bindPopup(() => popupOf(feature), { autoPan: true });
      marker.on("click", () => picked(index));
      marker.addTo(answers);
      return marker;
    });
  }

  function showReverse(position, popup) {
    if (reverseMarker) reverseMarker.remove();
    reverseMarker = L.circleMarker(latlngOf(position), {
      renderer: markerRenderer,
      bubblingMouseEvents: false,
      radius: 7, color: "#fff", weight: 2, fillColor: COLOURS.reverse, fillOpacity: 1,
      className: "answer-marker reverse",
    }).addTo(map);
    reverseMarker.bindPopup(popup).openPopup();
  }

  function clearReverse() {
    if (reverseMarker) reverseMarker.remove();
    reverseMarker = null;
  }

  // Shows the places: one at a close zoom, several all in view.
  function frame(positions, closeZoom) {
    const points = positions.filter(Boolean).map(latlngOf);
    if (points.length === 0) return;
    if (points.length === 1) {
      map.setView(points[0], Math.max(map.getZoom(), closeZoom));
    } else {
      map.fitBounds(L.latLngBounds(points).pad(0.3), { maxZoom: closeZoom });
    }
  }

  return {
    create, tableBounds, showAnswers, showReverse, clearReverse, frame, positionOf, element,
    isPlanar: () => planar,
    map: () => map,
    shapeCount: () => shapeCount,
  };
})();
