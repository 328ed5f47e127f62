// The geofind web page in headless Chromium, on Liechtenstein's streets
// and regions and on the sample town (no coordinate system): the map shows
// the table before any search; it pans and zooms, the view going into the
// URL; a search puts its answer on the map with the reason; suggestions
// close on Enter; a search with several candidates shows the reason and
// lets one be picked; a click on the map asks what stands there; a shared
// URL (#q=...&lat=...&lon=...&z=..., or ?text=...) shows the same; the
// explaining drawing is one click away; and no request leaves 127.0.0.1.
// Environment: GEOFIND (the binary), SOURCE (the repository), CHROMIUM.
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";
import { chromium } from "playwright-core";

const geofind = process.env.GEOFIND;
const source = process.env.SOURCE;
const liechtenstein = path.join(source, "data/osm-liechtenstein-2024");
const streets = path.join(liechtenstein, "streets.gpkg");
const regions = path.join(liechtenstein, "regions.gpkg");
const sampleTown = path.join(source, "data/sample/streets.csv");

function fail(message) {
  console.log("FAIL: " + message);
  process.exitCode = 1;
}

function check(condition, message) {
  if (!condition) fail(message);
}

// The server on a free port; resolves with its address once it listens.
function startServer(args) {
  const server = spawn(geofind, ["web", ...args, "--listen", "127.0.0.1:0", "--threads", "2",
                                 "--quiet"], { stdio: ["ignore", "ignore", "pipe"] });
  let log = "";
  const listening = new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error("geofind web did not listen: " + log)), 20000);
    server.stderr.on("data", (data) => {
      log += data;
      const match = log.match(/listening on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (match) {
        clearTimeout(timer);
        resolve(match[1]);
      }
    });
    server.on("exit", (code) => {
      clearTimeout(timer);
      reject(new Error("geofind web exited " + code + ": " + log));
    });
  });
  return { server, listening };
}

// What geofind find answers; it exits 1 for an answer not found.
function find(args) {
  try {
    return JSON.parse(execFileSync(geofind, ["find", ...args], { encoding: "utf8" }));
  } catch (error) {
    if (error.status === 1 && error.stdout) return JSON.parse(error.stdout);
    throw error;
  }
}

// A page that records what goes wrong and every address it asks.
async function openPage(browser, base, problems) {
  const page = await browser.newPage({ viewport: { width: 1400, height: 900 } });
  page.setDefaultTimeout(10000);
  page.on("pageerror", (error) => problems.push("page error: " + error.message));
  page.on("console", (message) => {
    if (message.type() === "error") problems.push("console: " + message.text());
  });
  page.on("request", (request) => {
    const url = request.url();
    if (!url.startsWith(base) && !url.startsWith("data:")) problems.push("fetched from elsewhere: " + url);
  });
  return page;
}

// Polls `predicate` in the page (waitForFunction would evaluate a string,
// which the page's Content-Security-Policy forbids, as it should).
async function waitUntil(page, predicate, arg, what) {
  const deadline = Date.now() + 10000;
  while (Date.now() < deadline) {
    if (await page.evaluate(predicate, arg)) return;
    await page.waitForTimeout(50);
  }
  throw new Error("timed out waiting for " + (what || predicate.toString()));
}

const view = (page) => page.evaluate(() => {
  const map = GeofindMap.map();
  const c = map.getCenter();
  return { lat: c.lat, lon: c.lng, z: map.getZoom() };
});

const hashOf = (page) => new URLSearchParams(new URL(page.url()).hash.slice(1));

// The table's shapes drawn, and not from an earlier view.
async function shapesDrawn(page) {
  await waitUntil(page, () => Number(document.getElementById("map").dataset.shapes) > 0, null,
                  "the table's shapes drawn");
}

// The popups closed and the view still: where a point is drawn stays put
// until the click lands (an open popup may pan the map to show itself).
async function settle(page) {
  await page.evaluate(() => { GeofindMap.map().closePopup(); });
  let last = null;
  for (;;) {
    await page.waitForTimeout(150);
    const now = JSON.stringify(await view(page));
    if (now === last) return;
    last = now;
  }
}

// The pixel of the map at a longitude and latitude.
async function pixelOf(page, lon, lat) {
  return page.evaluate(([lon, lat]) => {
    const map = GeofindMap.map();
    const p = map.latLngToContainerPoint([lat, lon]);
    const box = map.getContainer().getBoundingClientRect();
    return { x: box.left + p.x, y: box.top + p.y };
  }, [lon, lat]);
}

async function checkLiechtenstein(browser) {
  const schaan = find(["--table", streets, "--regions", regions, "--number-after-name",
                       "--region", "Schaan", "Landstrasse 120"]);
  const ambiguous = find(["--table", streets, "--regions", regions, "--number-after-name",
                          "Landstrasse 120"]);
  const { server, listening } = startServer(["--table", streets, "--regions", regions,
                                             "--number-after-name"]);
  const problems = [];
  try {
    const base = await listening;
    const page = await openPage(browser, base, problems);
    await page.goto(base);

    // Before any search: the table drawn, the header naming its file only.
    await shapesDrawn(page);
    const header = await page.locator("#table-info").textContent();
    check(header.startsWith("streets.gpkg") && !header.includes(liechtenstein),
          "the header reads " + header);
    check(header.includes("3406 rows"), "the header reads " + header);

    // Pan: a drag moves the view, and the URL follows.
    const before = await view(page);
    const box = await page.locator("#map").boundingBox();
    const mid = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    await page.mouse.move(mid.x, mid.y);
    await page.mouse.down();
    await page.mouse.move(mid.x - 200, mid.y - 120, { steps: 8 });
    await page.mouse.up();
    // Once the drag's glide has ended, the URL holds the view.
    await waitUntil(page, () => {
      const lon = Number(new URLSearchParams(location.hash.slice(1)).get("lon"));
      return Math.abs(lon - GeofindMap.map().getCenter().lng) < 1e-5;
    }, null, "the view in the URL");
    const panned = await view(page);
    check(panned.lon > before.lon && panned.lat < before.lat,
          "a drag to the upper left moves the view " + JSON.stringify({ before, panned }));

    // Zoom: the button zooms in, the shapes are asked for at the new zoom.
    const features = page.waitForRequest((r) => r.url().includes("/features?") &&
                                              r.url().includes("zoom=" + (panned.z + 1)));
    await page.locator(".leaflet-control-zoom-in").click();
    await features;
    await waitUntil(page, (z) => GeofindMap.map().getZoom() === z, panned.z + 1);
    await waitUntil(page, (z) => new URLSearchParams(location.hash.slice(1)).get("z") === z,
                               String(panned.z + 1));

    // A search: suggestions while typing; Enter searches and closes them,
    // and they stay closed once the typing pause is over.
    await page.fill("#region-text", "Schaan");
    await page.locator("#search-text").pressSequentially("Landstrasse 120", { delay: 20 });
    await page.locator("#suggestions li").first().waitFor();
    await page.press("#search-text", "Enter");
    const result = page.locator("#answers li.result");
    await result.waitFor();
    await page.waitForTimeout(400);
    check(await page.locator("#suggestions").isHidden(), "the suggestions stay open after Enter");
    check((await result.locator(".title").textContent()) === "Landstrasse 120", "the answer's title");
    check((await result.locator(".reason").textContent()) === schaan.reason,
          "the reason shown differs from find's " + schaan.reason);
    check((await page.locator("#answers li").count()) === 1,
          "the found answer is listed again as a candidate");
    // The marker at find's point, its popup open with the reason.
    await page.locator(".answer-marker.result").waitFor();
    const popup = await page.locator(".leaflet-popup-content").textContent();
    check(popup.includes("Landstrasse 120") && popup.includes(schaan.reason), "the popup: " + popup);
    check(popup.includes("precision: " + schaan.precision), "the popup's precision: " + popup);
    const marker = await page.evaluate(() => {
      const p = GeofindMap.map().getCenter();
      return { lat: p.lat, lon: p.lng };
    });
    check(Math.abs(marker.lon - schaan.lonlat[0]) < 1e-6 && Math.abs(marker.lat - schaan.lonlat[1]) < 1e-6,
          "the map centres on " + JSON.stringify(marker) + ", find says " + schaan.lonlat);
    let hash = hashOf(page);
    check(hash.get("q") === "Landstrasse 120" && hash.get("region") === "Schaan",
          "the URL holds the query: " + page.url());

    // The explaining drawing, one click away.
    await page.locator("#explain-button").click();
    await page.locator("#explain-drawing svg #result-point").waitFor();
    await page.locator("#explain-close").click();
    check(await page.locator("#explain-panel").isHidden(), "the drawing does not close");

    // A click beside the answer: a marker there, the address in its popup,
    // the status in longitude and latitude.
    await settle(page);
    const at = await pixelOf(page, schaan.lonlat[0], schaan.lonlat[1]);
    await page.mouse.click(at.x + 12, at.y + 6);
    await page.locator(".answer-marker.reverse").waitFor();
    const status = await page.locator("#status").filter({ hasText: /^At / }).textContent();
    const [lat, lon] = status.match(/-?\d+\.\d+/g).map(Number);
    check(Math.abs(lat - schaan.lonlat[1]) < 0.001 && Math.abs(lon - schaan.lonlat[0]) < 0.001,
          "a click beside the answer reads " + status);
    const here = await page.locator(".leaflet-popup-content .popup-title").textContent();
    check(/^Landstrasse \d+/.test(here), "the click's answer is " + here);
    check((await page.locator("#answers li.reverse.result .title").textContent()) === here,
          "the list and the popup disagree");

    // Several candidates: the reason shown, each candidate picked from the
    // list or the map.
    await page.fill("#region-text", "");
    await page.fill("#search-text", "Landstrasse 120");
    await page.press("#search-text", "Enter");
    await page.locator("#summary .reason").waitFor();
    check((await page.locator("#summary .reason").textContent()) === ambiguous.reason,
          "the reason of the candidates is not shown");
    const candidates = page.locator("#answers li.candidate");
    await candidates.nth(2).waitFor();
    check((await candidates.count()) === 3, "three candidates, not " + (await candidates.count()));
    check((await page.locator(".answer-marker.candidate").count()) === 3, "three candidate markers");
    for (let i = 0; i < 3; i++) {
      const detail = await candidates.nth(i).locator(".detail").first().textContent();
      await candidates.nth(i).click();
      await waitUntil(page, (i) => document.querySelectorAll("#answers li")[i]
        .classList.contains("picked"), i);
      const region = detail.split(" · ").pop();
      await page.locator(".leaflet-popup-content", { hasText: region }).waitFor();
    }
    // The last one picked is in view: its marker, clicked, opens its popup.
    await page.evaluate(() => { GeofindMap.map().closePopup(); });
    await page.locator(".answer-marker.candidate").nth(2).click();
    await page.locator(".leaflet-popup-content", { hasText: "close match" }).waitFor();

    // The URL reproduces the view and the search in another page.
    await page.waitForTimeout(300);
    const shared = page.url();
    const shownView = await view(page);
    const other = await openPage(browser, base, problems);
    await other.goto(shared);
    await other.locator("#answers li.candidate").nth(2).waitFor();
    const otherView = await view(other);
    check(Math.abs(otherView.lat - shownView.lat) < 1e-5 && Math.abs(otherView.lon - shownView.lon) < 1e-5 &&
          otherView.z === shownView.z,
          "the shared URL shows " + JSON.stringify(otherView) + ", not " + JSON.stringify(shownView));
    check((await other.inputValue("#search-text")) === "Landstrasse 120", "the shared URL's text");
    await shapesDrawn(other);
    // ?text= as a link from elsewhere would give it.
    await other.goto(base + "?text=Landstrasse%20120&region=Schaan");
    await other.locator("#answers li.result").waitFor();
    hash = hashOf(other);
    check(hash.get("q") === "Landstrasse 120", "?text= is not taken: " + other.url());

    // Markup typed into the box stays text.
    await page.fill("#search-text", '<img src=x onerror="window.injected=1">');
    await page.press("#search-text", "Enter");
    await page.locator("#status").filter({ hasText: "Not found" }).waitFor();
    const injected = await page.evaluate(() => window.injected === 1 ||
      document.querySelectorAll("#search-panel img, .leaflet-popup img").length > 0);
    check(!injected, "typed markup became part of the page");
  } finally {
    server.kill("SIGTERM");
  }
  for (const problem of problems) fail(problem);
}

// A table without a coordinate system: drawn on its own plane, a search
// placed on it, a click answered in the table's coordinates.
async function checkPlane(browser) {
  const expected = find(["--table", sampleTown, "12 Main Street"]);
  const { server, listening } = startServer(["--table", sampleTown]);
  const problems = [];
  try {
    const base = await listening;
    const page = await openPage(browser, base, problems);
    await page.goto(base + "#q=12%20Main%20Street");
    await page.locator("#answers li.result").waitFor();
    await shapesDrawn(page);
    await page.locator(".answer-marker.result").waitFor();
    // The view goes to the answer once the zoom's animation is over.
    await waitUntil(page, ([x, y]) => {
      const c = GeofindMap.map().getCenter();
      return Math.abs(c.lng - x) < 1e-6 && Math.abs(c.lat - y) < 1e-6;
    }, expected.point, "the plane centred on find's point " + expected.point);
    await settle(page);
    const at = await pixelOf(page, expected.point[0], expected.point[1]);
    // Beside the answer's marker (9 px across), not on it.
    await page.mouse.click(at.x + 16, at.y);
    await waitUntil(page, () => /^At /.test(document.getElementById("status").textContent), null,
                    "the click's answer; the status reads " +
                    await page.locator("#status").textContent());
    const status = await page.locator("#status").textContent();
    const [x, y] = status.match(/-?\d+\.\d+/g).map(Number);
    check(Math.hypot(x - expected.point[0], y - expected.point[1]) < 12, "the click reads " + status);
    const here = await page.locator("#answers li.reverse.result .title").textContent();
    check(/^\d+ Main Street$/.test(here), "the click's answer is " + here);
  } finally {
    server.kill("SIGTERM");
  }
  for (const problem of problems) fail(problem);
}

async function main() {
  const args = ["--disable-dev-shm-usage", "--disable-gpu"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM, headless: true, args });
  try {
    await checkLiechtenstein(browser);
    await checkPlane(browser);
  } finally {
    await browser.close();
  }
  if (!process.exitCode) {
    console.log("ok: map drawn before a search, pan and zoom in the URL, search, candidates picked, " +
                "click reverse-geocoded, shared URL reproduced, the plane of a table without CRS, " +
                "nothing fetched from elsewhere");
  }
}

main().catch((error) => {
  fail(error.stack || String(error));
});
