// The geofind web page in headless Chromium: typing an address offers
// suggestions, choosing one shows the answer in the list and on the map,
// the red dot of the result drawn, a click on the dot gives the address
// back, and nothing is fetched from elsewhere.
// Environment: GEOFIND (the binary), SAMPLE (data/sample), CHROMIUM.
import { spawn, execFileSync } from "node:child_process";
import path from "node:path";
import { chromium } from "playwright-core";

const geofind = process.env.GEOFIND;
const sample = process.env.SAMPLE;
const table = path.join(sample, "streets.csv");
const RESULT_COLOUR = "#e31a1c";  // mapview colour::kResult

function fail(message) {
  console.log("FAIL: " + message);
  process.exitCode = 1;
}

// The server on a free port; resolves with its address once it listens.
function startServer() {
  const server = spawn(geofind, ["web", "--table", table, "--listen", "127.0.0.1:0",
                                 "--threads", "2"], { stdio: ["ignore", "ignore", "pipe"] });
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

async function main() {
  // What geofind find answers for the address, worked out by the command.
  const expected = JSON.parse(execFileSync(geofind, ["find", "--table", table, "12 Main Street"],
                                           { encoding: "utf8" }));
  const { server, listening } = startServer();
  let browser;
  try {
    const base = await listening;
    const args = ["--disable-dev-shm-usage", "--disable-gpu"];
    if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
    browser = await chromium.launch({ executablePath: process.env.CHROMIUM, headless: true, args });
    const page = await browser.newPage({ viewport: { width: 1500, height: 900 } });
    page.setDefaultTimeout(10000);
    const problems = [];
    page.on("pageerror", (error) => problems.push("page error: " + error.message));
    page.on("console", (message) => {
      if (message.type() === "error") problems.push("console: " + message.text());
    });
    page.on("request", (request) => {
      if (!request.url().startsWith(base)) problems.push("fetched from elsewhere: " + request.url());
    });

    await page.goto(base);
    await page.locator("#table-info").filter({ hasText: "62 rows" }).waitFor();
    await page.locator("#search-text").pressSequentially("12 Main Str", { delay: 30 });
    const suggestion = page.locator("#suggestions li", { hasText: "12 Main Street" }).first();
    await suggestion.waitFor();
    const offered = await page.locator("#suggestions li .name").allTextContents();
    if (offered[0] !== "12 Main Street") fail("best suggestion is " + JSON.stringify(offered));
    await suggestion.click();

    const result = page.locator("#answers li.result");
    await result.waitFor();
    const title = await result.locator(".title").textContent();
    const details = (await result.locator(".detail").allTextContents()).join(" | ");
    if (title !== "Main Street") fail("the answer is " + title);
    if (!details.includes("code " + expected.code + " (1 + 0 + 0)")) fail("answer details: " + details);
    const at = "at " + expected.point[0] + ", " + expected.point[1];
    if (!details.includes(at)) fail("answer details " + details + " lack " + at);
    if ((await page.inputValue("#search-text")) !== "12 Main Street") fail("the box holds another text");
    const reason = await result.locator(".reason").textContent();
    if (reason !== expected.reason) fail("the reason shown is " + reason + ", find says " + expected.reason);

    const dot = page.locator("#map-view svg #result-point");
    await dot.waitFor();
    // A dot, or a ring where it would cover the mark of the place on the
    // line beneath it: either way drawn in the result colour.
    const fill = ((await dot.getAttribute("fill")) || "").toLowerCase();
    const stroke = ((await dot.getAttribute("stroke")) || "").toLowerCase();
    if (fill !== RESULT_COLOUR && !(fill === "none" && stroke === RESULT_COLOUR)) {
      fail("the result point is drawn in fill " + fill + ", stroke " + stroke);
    }
    const box = await dot.boundingBox();
    const frame = await page.locator("#map-view svg").boundingBox();
    if (!box || !frame || box.width <= 0 || box.x < frame.x || box.y < frame.y ||
        box.x + box.width > frame.x + frame.width || box.y + box.height > frame.y + frame.height) {
      fail("the red dot is not inside the map: " + JSON.stringify({ box, frame }));
    } else {
      // On screen, the red pixels of its box gather around its centre.
      const centre = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
      const clip = { x: Math.floor(box.x), y: Math.floor(box.y),
                     width: Math.ceil(box.width) + 1, height: Math.ceil(box.height) + 1 };
      const png = await page.screenshot({ clip });
      const red = await page.evaluate(async ({ data, width, height }) => {
        const image = new Image();
        image.src = "data:image/png;base64," + data;
        await image.decode();
        const canvas = new OffscreenCanvas(width, height);
        const context = canvas.getContext("2d");
        context.drawImage(image, 0, 0);
        const pixels = context.getImageData(0, 0, width, height).data;
        let count = 0, sx = 0, sy = 0;
        for (let y = 0; y < height; y++) {
          for (let x = 0; x < width; x++) {
            const i = 4 * (y * width + x);
            if (Math.abs(pixels[i] - 0xe3) < 40 && Math.abs(pixels[i + 1] - 0x1a) < 40 &&
                Math.abs(pixels[i + 2] - 0x1c) < 40) {
              count++;
              sx += x + 0.5;
              sy += y + 0.5;
            }
          }
        }
        return { count, x: sx / count, y: sy / count };
      }, { data: png.toString("base64"), width: clip.width, height: clip.height });
      if (red.count < 10 || Math.hypot(clip.x + red.x - centre.x, clip.y + red.y - centre.y) > 1.5) {
        fail("the red pixels of the dot: " + JSON.stringify(red) + ", its centre " +
             JSON.stringify(centre));
      }
      // A click on the dot lands on the answer's point, within a pixel of
      // the map (a few metres at this scale), and asks what stands there:
      // Main Street, the number within the step of a pixel (even numbers
      // 2 to 98 along 200 m: about 4 m apart) of the 12 typed.
      await page.mouse.click(Math.round(centre.x), Math.round(centre.y));
      const status = await page.locator("#status").filter({ hasText: /^At / }).textContent();
      const [x, y] = status.match(/-?\d+\.\d+/g).map(Number);
      if (Math.hypot(x - expected.point[0], y - expected.point[1]) > 5) {
        fail("a click on the dot reads " + status + ", the answer is at " + expected.point);
      }
      const here = await page.locator("#answers li.result .title").textContent();
      if (!["10 Main Street", "12 Main Street", "14 Main Street"].includes(here)) {
        fail("the click's answer is " + here);
      }
    }
    // Markup typed into the box stays text.
    await page.fill("#search-text", '<img src=x onerror="window.injected=1">');
    await page.press("#search-text", "Enter");
    await page.locator("#status").filter({ hasText: "Not found" }).waitFor();
    const injected = await page.evaluate(() => window.injected === 1 ||
                                                document.querySelectorAll("img").length > 0);
    if (injected) fail("typed markup became part of the page");
    for (const problem of problems) fail(problem);
    if (!process.exitCode) console.log("ok: suggestion chosen, answer listed, red dot drawn, click reverse-geocoded");
  } finally {
    if (browser) await browser.close();
    server.kill("SIGTERM");
  }
}

main().catch((error) => {
  fail(error.stack || String(error));
});
