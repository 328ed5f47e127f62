// The geofind web page: suggestions while typing (/autocomplete), the
// answers of a search (/search) in the list and as markers on the map
// (map.js), a click on the map asking what stands there (/reverse), the
// view and the query kept in the URL (#q=...&region=...&lat=...&lon=...&z=...)
// so that a link shows the same, and the explaining drawing of an answer
// (/map) one click away. Everything comes from the server that served this
// page; every text from an answer goes into the page as text.
"use strict";

const SUGGESTION_SIZE = 8;
const ANSWER_SIZE = 10;
const REVERSE_SIZE = 3;
const TYPING_PAUSE_MS = 120;
const CLOSE_ZOOM = { lonlat: 17, plane: 1 };

const form = document.getElementById("search-form");
const textBox = document.getElementById("search-text");
const regionBox = document.getElementById("region-text");
const suggestionList = document.getElementById("suggestions");
const statusLine = document.getElementById("status");
const summary = document.getElementById("summary");
const answerList = document.getElementById("answers");
const explainButton = document.getElementById("explain-button");
const explainPanel = document.getElementById("explain-panel");
const explainDrawing = document.getElementById("explain-drawing");
const element = GeofindMap.element;

let info = null;          // GET /info
let suggestions = [];     // labels offered for the current input
let selected = -1;        // highlighted suggestion
let typingTimer = 0;
let suggestSerial = 0;    // only the latest input's suggestions are shown
let searchSerial = 0;
let shown = { text: "", region: "" };  // the search the answers are of
let answerFeatures = [];
let answerMarkers = [];

function closeZoom() {
  return GeofindMap.isPlanar() ? CLOSE_ZOOM.plane : CLOSE_ZOOM.lonlat;
}

async function fetchJson(url) {
  const response = await fetch(url);
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

function searchQuery(text, region, size) {
  const query = new URLSearchParams({ text: text, size: String(size) });
  if (region) query.set("region", region);
  return query.toString();
}

// ---- the URL: the query and the view ----

function readUrl() {
  const hash = new URLSearchParams(location.hash.replace(/^#/, ""));
  const search = new URLSearchParams(location.search);
  const text = hash.get("q") || search.get("q") || search.get("text") || "";
  const region = hash.get("region") || search.get("region") || "";
  const lat = Number(hash.get("lat")), lon = Number(hash.get("lon")), z = Number(hash.get("z"));
  const view = hash.has("lat") && hash.has("lon") && hash.has("z") &&
    [lat, lon, z].every(Number.isFinite) ? { lat, lon, z } : null;
  return { text, region, view };
}

function writeUrl() {
  const map = GeofindMap.map();
  if (!map) return;
  const hash = new URLSearchParams();
  if (shown.text) hash.set("q", shown.text);
  if (shown.region) hash.set("region", shown.region);
  const centre = map.getCenter();
  const digits = GeofindMap.isPlanar() ? 2 : 6;
  hash.set("lat", centre.lat.toFixed(digits));
  hash.set("lon", centre.lng.toFixed(digits));
  hash.set("z", String(map.getZoom()));
  // The query is in the hash; a ?text= that started the page is not kept.
  history.replaceState(null, "", location.pathname + "#" + hash.toString());
}

// ---- suggestions ----

function showSuggestions(list) {
  suggestions = list;
  selected = -1;
  suggestionList.replaceChildren();
  list.forEach((s, i) => {
    const item = element("li");
    item.id = "suggestion-" + i;
    item.setAttribute("role", "option");
    item.appendChild(element("span", "name", s.label));
    if (s.score !== undefined) item.appendChild(element("span", "score", String(s.score)));
    item.addEventListener("mousedown", (event) => {
      event.preventDefault();  // keep the focus in the box
      choose(i);
    });
    suggestionList.appendChild(item);
  });
  suggestionList.hidden = list.length === 0;
  textBox.setAttribute("aria-expanded", list.length > 0 ? "true" : "false");
}

function hideSuggestions() {
  clearTimeout(typingTimer);
  suggestSerial++;  // a list still on its way is stale now
  showSuggestions([]);
}

function highlight(index) {
  selected = index;
  Array.from(suggestionList.children).forEach((item, i) => {
    item.setAttribute("aria-selected", i === index ? "true" : "false");
  });
  if (index >= 0) textBox.setAttribute("aria-activedescendant", "suggestion-" + index);
  else textBox.removeAttribute("aria-activedescendant");
}

async function suggest() {
  const text = textBox.value;
  const serial = ++suggestSerial;
  if (text.trim() === "") {
    showSuggestions([]);
    return;
  }
  try {
    const collection = await fetchJson(
      "/autocomplete?" + searchQuery(text, regionBox.value, SUGGESTION_SIZE));
    if (serial !== suggestSerial) return;
    showSuggestions(collection.features.map((f) => ({
      label: f.properties.label,
      score: f.properties.role === "result" ? 100 : f.properties.score,
    })));
  } catch (error) {
    if (serial === suggestSerial) showSuggestions([]);
  }
}

function choose(index) {
  const suggestion = suggestions[index];
  if (!suggestion) return;
  textBox.value = suggestion.label;
  search(true);
}

// ---- answers ----

function outcomeWords(g) {
  const words = [];
  if (g.exact) words.push("exact");
  if (g.normalized) words.push("normalised");
  if (g.numberOutOfRange) words.push("number out of range");
  if (g.noIntersection) words.push("no crossing");
  if (g.ambiguous) words.push("ambiguous");
  if (g.guess) words.push("a guess");
  return words;
}

function where(p) {
  if (p.lon !== null && p.lon !== undefined) return p.lat.toFixed(6) + ", " + p.lon.toFixed(6);
  if (p.x !== null && p.x !== undefined) return p.x + ", " + p.y;
  return "";
}

// What a popup and the list say of one answer.
function describe(feature) {
  const p = feature.properties;
  const lines = [];
  if (p.role === "result") {
    lines.push("code " + p.code + " (" + p.nameResult + " + " + p.locationResult + " + " +
               p.regionResult + ")" + (outcomeWords(p).length ? " · " + outcomeWords(p).join(", ") : ""));
    if (p.precision) lines.push("precision: " + p.precision);
  } else if (p.role === "candidate") {
    lines.push("close match, score " + p.score + (p.fields && regionField(p.fields)
      ? " · " + regionField(p.fields) : ""));
  }
  const at = where(p);
  if (at) lines.push("at " + at + (p.fid !== null && p.fid !== undefined ? " · fid " + p.fid : ""));
  return lines;
}

// A candidate's region, when its row has a column named so: what tells
// candidates of the same name apart.
function regionField(fields) {
  for (const key of Object.keys(fields)) {
    if (/^(region|town|city|place|district|municipality|gemeinde)$/i.test(key) && fields[key]) {
      return String(fields[key]);
    }
  }
  return "";
}

function popupOf(feature) {
  const node = element("div", "popup");
  node.appendChild(element("div", "popup-title", feature.properties.label || "(no name)"));
  for (const line of describe(feature)) node.appendChild(element("div", "popup-detail", line));
  if (feature.properties.role === "result" && feature.properties.reason) {
    node.appendChild(element("div", "popup-detail", feature.properties.reason));
  }
  return node;
}

function showSummary(geocoding) {
  summary.replaceChildren();
  if (geocoding.reason && (!geocoding.found || geocoding.guess)) {
    summary.appendChild(element("p", "reason", geocoding.reason));
  }
  for (const warning of geocoding.warnings || []) summary.appendChild(element("p", "error", warning));
  // The close names of a street not found: each a search of its own.
  const names = geocoding.closeNames || [];
  if (names.length > 0) {
    const list = element("ul", "close-names");
    for (const name of names) {
      const item = element("li");
      const button = element("button", "close-name", name.label);
      button.type = "button";
      button.addEventListener("click", () => {
        textBox.value = name.label;
        search(true);
      });
      item.appendChild(button);
      item.appendChild(element("span", "score", " " + name.score));
      list.appendChild(item);
    }
    summary.appendChild(element("div", "detail", "Close names in the table:"));
    summary.appendChild(list);
  }
}

function pick(index) {
  answerList.querySelectorAll("li").forEach((item, i) => {
    item.classList.toggle("picked", i === index);
  });
  const marker = answerMarkers[index];
  if (!marker) return;
  GeofindMap.frame([GeofindMap.positionOf(answerFeatures[index])], closeZoom());
  marker.openPopup();
}

function showAnswers(collection) {
  answerFeatures = collection.features;
  answerList.replaceChildren();
  GeofindMap.clearReverse();
  answerFeatures.forEach((feature, index) => {
    const p = feature.properties;
    const item = element("li", p.role);
    item.appendChild(element("div", "title", p.label || p.name || "(no name)"));
    for (const line of describe(feature)) item.appendChild(element("div", "detail", line));
    if (p.role === "result" && p.reason) item.appendChild(element("div", "reason", p.reason));
    for (const c of p.corrections || []) {
      item.appendChild(element("div", "detail", c.kind + ": " + c.before + " → " + c.after));
    }
    if (p.role === "candidate") {
      item.tabIndex = 0;
      item.addEventListener("click", () => pick(index));
      item.addEventListener("keydown", (event) => {
        if (event.key === "Enter") pick(index);
      });
    }
    answerList.appendChild(item);
  });
  answerMarkers = GeofindMap.showAnswers(answerFeatures, popupOf, pick);
}

async function search(moveMap) {
  const text = textBox.value;
  const region = regionBox.value;
  hideSuggestions();
  if (text.trim() === "") return;
  const serial = ++searchSerial;
  statusLine.textContent = "Searching…";
  statusLine.className = "";
  try {
    const collection = await fetchJson("/search?" + searchQuery(text, region, ANSWER_SIZE));
    if (serial !== searchSerial) return;
    const g = collection.geocoding;
    shown = { text, region };
    showSummary(g);
    showAnswers(collection);
    const count = collection.features.length;
    statusLine.textContent = g.found ? "Found"
      : "Not found (code " + g.code + ")" + (count ? ", " + count + " candidates" : "");
    explainButton.hidden = false;
    if (!explainPanel.hidden) explain();
    if (moveMap) {
      const result = collection.features.find((f) => f.properties.role === "result");
      GeofindMap.frame(result ? [GeofindMap.positionOf(result)]
                              : collection.features.map(GeofindMap.positionOf), closeZoom());
      if (answerMarkers[0] && result) answerMarkers[0].openPopup();
    }
    writeUrl();
  } catch (error) {
    if (serial !== searchSerial) return;
    statusLine.textContent = error.message;
    statusLine.className = "error";
  }
}

// ---- a click on the map: what stands there ----

function reversePopup(collection) {
  const node = element("div", "popup");
  const first = collection.features[0];
  if (!first) {
    node.appendChild(element("div", "popup-title", "Nothing near"));
    for (const w of collection.geocoding.warnings || []) node.appendChild(element("div", "popup-detail", w));
  } else {
    node.appendChild(element("div", "popup-title", first.properties.label || "(no name)"));
    const p = first.properties;
    const words = [p.method, Math.round(p.distance) + " m away"];
    if (p.region) words.push(p.region);
    node.appendChild(element("div", "popup-detail", words.join(" · ")));
  }
  return node;
}

async function reverse(position) {
  hideSuggestions();
  const serial = ++searchSerial;
  const planar = GeofindMap.isPlanar();
  const at = planar ? position.lon.toFixed(2) + ", " + position.lat.toFixed(2)
                    : position.lat.toFixed(6) + ", " + position.lon.toFixed(6);
  statusLine.className = "";
  statusLine.textContent = "What is at " + at + "…";
  const query = planar
    ? new URLSearchParams({ x: String(position.lon), y: String(position.lat) })
    : new URLSearchParams({ "point.lat": String(position.lat), "point.lon": String(position.lon) });
  query.set("size", String(REVERSE_SIZE));
  try {
    const collection = await fetchJson("/reverse?" + query.toString());
    if (serial !== searchSerial) return;
    summary.replaceChildren();
    for (const w of collection.geocoding.warnings || []) summary.appendChild(element("p", "error", w));
    answerList.replaceChildren();
    GeofindMap.showAnswers([], popupOf, pick);
    answerFeatures = [];
    answerMarkers = [];
    if (collection.features.length === 0) answerList.appendChild(element("li", "", "Nothing near"));
    for (const feature of collection.features) {
      const p = feature.properties;
      const item = element("li", "reverse " + p.role);
      item.appendChild(element("div", "title", p.label || "(no name)"));
      const words = [p.role === "result" ? p.method : "nearby", Math.round(p.distance) + " m away"];
      if (p.region) words.push(p.region);
      item.appendChild(element("div", "detail", words.join(" · ")));
      answerList.appendChild(item);
    }
    GeofindMap.showReverse(position, reversePopup(collection));
    statusLine.textContent = "At " + at;
  } catch (error) {
    if (serial !== searchSerial) return;
    statusLine.textContent = error.message;
    statusLine.className = "error";
  }
}

// ---- the explaining drawing ----

async function explain() {
  explainPanel.hidden = false;
  explainDrawing.replaceChildren(element("p", "", "Drawing…"));
  const response = await fetch("/map?" + searchQuery(shown.text || textBox.value,
                                                      shown.region, ANSWER_SIZE));
  if (!response.ok) {
    explainDrawing.replaceChildren(element("p", "error", "No drawing: " + response.status));
    return;
  }
  const doc = new DOMParser().parseFromString(await response.text(), "image/svg+xml");
  const svg = doc.documentElement;
  if (svg.nodeName !== "svg") return;
  explainDrawing.replaceChildren(document.importNode(svg, true));
}

// ---- wiring ----

textBox.addEventListener("input", () => {
  clearTimeout(typingTimer);
  typingTimer = setTimeout(suggest, TYPING_PAUSE_MS);
});

textBox.addEventListener("keydown", (event) => {
  if (suggestionList.hidden) return;
  if (event.key === "ArrowDown") {
    highlight(Math.min(selected + 1, suggestions.length - 1));
    event.preventDefault();
  } else if (event.key === "ArrowUp") {
    highlight(Math.max(selected - 1, -1));
    event.preventDefault();
  } else if (event.key === "Enter" && selected >= 0) {
    event.preventDefault();
    choose(selected);
  } else if (event.key === "Escape") {
    hideSuggestions();
  }
});

textBox.addEventListener("blur", hideSuggestions);

form.addEventListener("submit", (event) => {
  event.preventDefault();
  search(true);
});

explainButton.addEventListener("click", explain);
document.getElementById("explain-close").addEventListener("click", () => {
  explainPanel.hidden = true;
});

function applyUrl(state) {
  const map = GeofindMap.map();
  if (state.view) map.setView([state.view.lat, state.view.lon], state.view.z);
  if (state.text && (state.text !== shown.text || state.region !== shown.region)) {
    textBox.value = state.text;
    regionBox.value = state.region;
    search(!state.view);
  }
  return state;
}

async function start() {
  try {
    info = await fetchJson("/info");
  } catch (error) {
    statusLine.textContent = "The server does not answer: " + error.message;
    statusLine.className = "error";
    return;
  }
  const table = info.table;
  const file = table.source.split(/[\\/]/).pop();
  document.getElementById("table-info").textContent =
    file + (table.layer && table.layer !== file ? " (" + table.layer + ")" : "") + " · " +
    table.rows + " rows" + (table.crs ? " · " + table.crs.name : "");
  GeofindMap.create(document.getElementById("map"), info, {
    moved: writeUrl,
    clicked: reverse,
  });
  // Read before the map's first view rewrites the URL.
  const state = readUrl();
  if (!state.view) {
    const bounds = GeofindMap.tableBounds(info);
    if (bounds) GeofindMap.map().fitBounds(bounds);
    else GeofindMap.map().setView([0, 0], 0);
  }
  applyUrl(state);
  window.addEventListener("hashchange", () => {
    const now = readUrl();
    const map = GeofindMap.map();
    const centre = map.getCenter();
    const same = now.view && Math.abs(now.view.lat - centre.lat) < 1e-6 &&
      Math.abs(now.view.lon - centre.lng) < 1e-6 && now.view.z === map.getZoom();
    if (!same || now.text !== shown.text) applyUrl(now);
  });
}

start();
