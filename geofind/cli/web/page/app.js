// The geofind web page: suggestions while typing, the answer list and the
// map of the chosen answer. Everything comes from the server that served
// this page; every text from an answer goes into the page as text.
"use strict";

const SUGGESTION_LIMIT = 8;
const ANSWER_LIMIT = 10;
const TYPING_PAUSE_MS = 120;

const form = document.getElementById("search-form");
const textBox = document.getElementById("search-text");
const regionBox = document.getElementById("region-text");
const suggestionList = document.getElementById("suggestions");
const statusLine = document.getElementById("status");
const answerList = document.getElementById("answers");
const mapFrame = document.getElementById("map-view");

let info = null;          // GET /info
let suggestions = [];     // texts offered for the current input
let selected = -1;        // highlighted suggestion
let typingTimer = 0;
let suggestSerial = 0;    // only the latest input's suggestions are shown
let searchSerial = 0;
let mapView = null;       // the map frame's size and the real box it shows

function element(tag, className, text) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (text !== undefined) node.textContent = text;
  return node;
}

function searchUrl(path, text, region, limit) {
  const query = new URLSearchParams({ text: text });
  if (region) query.set("region", region);
  if (limit !== undefined) query.set("limit", String(limit));
  return path + "?" + query.toString();
}

async function fetchJson(url) {
  const response = await fetch(url);
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

// The house numbers typed, to keep them in a suggestion.
function typedNumbers(text) {
  return text.match(/\b\d+[A-Za-z]?\b/g) || [];
}

// A suggestion's text: the candidate's name, with the typed house number
// where the table writes it.
function suggestionText(name, typed) {
  const numbers = typedNumbers(typed);
  if (numbers.length === 0 || typed.includes("&&")) return name;
  const after = info && info.settings && info.settings.numberAfterName;
  return after ? name + " " + numbers[0] : numbers[0] + " " + name;
}

// The names to offer for `collection`: the result, then the candidates
// best first, each name once.
function suggestionsOf(collection, typed) {
  const out = [];
  const seen = new Set();
  const add = (name, score) => {
    if (!name || seen.has(name.toUpperCase())) return;
    seen.add(name.toUpperCase());
    out.push({ text: suggestionText(name, typed), name: name, score: score });
  };
  const features = collection.features || [];
  const result = features.find((f) => f.properties.role === "result");
  if (result && result.properties.found) add(result.properties.name, 100);
  features.filter((f) => f.properties.role === "candidate")
    .sort((a, b) => b.properties.score - a.properties.score)
    .forEach((f) => add(f.properties.name, f.properties.score));
  return out.slice(0, SUGGESTION_LIMIT);
}

function showSuggestions(list) {
  suggestions = list;
  selected = -1;
  suggestionList.replaceChildren();
  list.forEach((s, i) => {
    const item = element("li");
    item.id = "suggestion-" + i;
    item.setAttribute("role", "option");
    item.appendChild(element("span", "name", s.text));
    item.appendChild(element("span", "score", String(s.score)));
    item.addEventListener("mousedown", (event) => {
      event.preventDefault();  // keep the focus in the box
      choose(i);
    });
    suggestionList.appendChild(item);
  });
  suggestionList.hidden = list.length === 0;
  textBox.setAttribute("aria-expanded", list.length > 0 ? "true" : "false");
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
      searchUrl("/search", text, regionBox.value, SUGGESTION_LIMIT));
    if (serial === suggestSerial) showSuggestions(suggestionsOf(collection, text));
  } catch (error) {
    if (serial === suggestSerial) showSuggestions([]);
  }
}

function choose(index) {
  const suggestion = suggestions[index];
  if (!suggestion) return;
  textBox.value = suggestion.text;
  showSuggestions([]);
  search();
}

function describe(p) {
  if (p.role === "candidate") return "close match, score " + p.score;
  const words = [];
  if (!p.found) words.push("not found");
  if (p.exact) words.push("exact");
  if (p.normalized) words.push("normalised");
  if (p.numberOutOfRange) words.push("number out of range");
  if (p.noIntersection) words.push("no crossing");
  if (p.ambiguous) words.push("ambiguous");
  return words.join(", ");
}

// One answer of /reverse: the address, how it was found, how far away.
function reverseAnswer(p) {
  const item = element("li", p.role);
  item.appendChild(element("div", "title", p.address || p.street || "(no name)"));
  const words = [p.role === "result" ? p.method : "nearby", Math.round(p.distance) + " m away"];
  if (p.region) words.push(p.region);
  item.appendChild(element("div", "detail", words.join(" · ")));
  if (p.fid !== null) item.appendChild(element("div", "detail", "fid " + p.fid));
  return item;
}

function showAnswers(collection) {
  answerList.replaceChildren();
  if (collection.features.length === 0) answerList.appendChild(element("li", "", "Nothing here"));
  for (const feature of collection.features) {
    const p = feature.properties;
    if (p.address !== undefined) {
      answerList.appendChild(reverseAnswer(p));
      continue;
    }
    if (p.role === "result" && !p.found && collection.features.length > 1) continue;
    const item = element("li", p.role);
    const title = p.role === "result" && !p.found ? "Not found" : (p.name || "(no name)");
    item.appendChild(element("div", "title", title));
    const code = p.role === "result" ? "code " + p.code + " (" + p.nameResult + " + " +
      p.locationResult + " + " + p.regionResult + ")" : "";
    item.appendChild(element("div", "detail", [code, describe(p)].filter(Boolean).join(" · ")));
    if (p.reason) item.appendChild(element("div", "reason", p.reason));
    for (const c of p.corrections || []) {
      item.appendChild(element("div", "detail", c.kind + ": " + c.before + " → " + c.after));
    }
    if (p.guess) item.appendChild(element("div", "detail", "a guess"));
    if (p.x !== null && p.x !== undefined) {
      const at = p.lon !== null ? p.lon.toFixed(6) + ", " + p.lat.toFixed(6)
                                : p.x + ", " + p.y;
      item.appendChild(element("div", "detail", "at " + at + (p.fid !== null ? " · fid " + p.fid : "")));
    }
    answerList.appendChild(item);
  }
}

async function showMap(text, region, serial) {
  const response = await fetch(searchUrl("/map", text, region, ANSWER_LIMIT));
  if (!response.ok || serial !== searchSerial) return;
  const svgText = await response.text();
  const doc = new DOMParser().parseFromString(svgText, "image/svg+xml");
  const svg = doc.documentElement;
  if (svg.nodeName !== "svg" || serial !== searchSerial) return;
  const view = (response.headers.get("X-Map-View") || "").split(" ").map(Number);
  mapView = view.length === 6 && view.every(Number.isFinite)
    ? { width: view[0], height: view[1], xmin: view[2], ymin: view[3], xmax: view[4], ymax: view[5] }
    : null;
  mapFrame.replaceChildren(document.importNode(svg, true));
}

// The table coordinates under a click on the map frame; null elsewhere.
function realPointOf(event) {
  const svg = mapFrame.querySelector("svg");
  if (!svg || !mapView) return null;
  const point = svg.createSVGPoint();
  point.x = event.clientX;
  point.y = event.clientY;
  const pixel = point.matrixTransform(svg.getScreenCTM().inverse());
  if (pixel.x < 0 || pixel.y < 0 || pixel.x > mapView.width || pixel.y > mapView.height) return null;
  return {
    x: mapView.xmin + (pixel.x / mapView.width) * (mapView.xmax - mapView.xmin),
    y: mapView.ymax - (pixel.y / mapView.height) * (mapView.ymax - mapView.ymin),
  };
}

async function search() {
  const text = textBox.value;
  const region = regionBox.value;
  if (text.trim() === "") return;
  const serial = ++searchSerial;
  suggestSerial++;  // a pending suggestion list is stale now
  showSuggestions([]);
  statusLine.textContent = "Searching…";
  statusLine.className = "";
  try {
    const collection = await fetchJson(searchUrl("/search", text, region, ANSWER_LIMIT));
    if (serial !== searchSerial) return;
    showAnswers(collection);
    statusLine.textContent = collection.found ? "Found" : "Not found (code " + collection.code + ")";
    await showMap(text, region, serial);
  } catch (error) {
    if (serial !== searchSerial) return;
    statusLine.textContent = error.message;
    statusLine.className = "error";
  }
}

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
    choose(selected);
    event.preventDefault();
  } else if (event.key === "Escape") {
    showSuggestions([]);
  }
});

textBox.addEventListener("blur", () => showSuggestions([]));

form.addEventListener("submit", (event) => {
  event.preventDefault();
  search();
});

// Clicking the map asks what stands there where the server answers
// /reverse (its /info says so); elsewhere it tells where the click landed.
mapFrame.addEventListener("click", async (event) => {
  const at = realPointOf(event);
  if (!at) return;
  const where = at.x.toFixed(3) + ", " + at.y.toFixed(3);
  statusLine.className = "";
  if (!info || !info.server || !info.server.reverse) {
    statusLine.textContent = "Clicked at " + where + " (this server does not reverse-geocode)";
    return;
  }
  const serial = ++searchSerial;
  statusLine.textContent = "What is at " + where + "…";
  try {
    const query = new URLSearchParams({ x: String(at.x), y: String(at.y), limit: "3" });
    const collection = await fetchJson("/reverse?" + query.toString());
    if (serial !== searchSerial) return;
    showAnswers(collection);
    statusLine.textContent = "At " + where;
  } catch (error) {
    if (serial !== searchSerial) return;
    statusLine.textContent = error.message;
    statusLine.className = "error";
  }
});

fetchJson("/info").then((body) => {
  info = body;
  const table = body.table;
  document.getElementById("table-info").textContent =
    table.source + " · " + table.rows + " rows" + (table.crs ? " · " + table.crs.name : "");
}).catch(() => {});
