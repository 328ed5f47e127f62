"""Renders a geofind map page in headless Chromium and checks the
screenshot: it is not blank, and the result point is drawn at the pixel
where the page's SVG puts it; then measures the labels as the browser sets
them and checks that no two overlap.

Usage: render_check.py GEOFIND SAMPLE_DIR WORK_DIR
Exit 0 pass, 1 fail, 77 skip (no browser and none can be installed)."""

import html
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngread import pixel, read_png  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
ONLINE_COLOUR = (0x6a, 0x3d, 0x9a)
RESULT_COLOUR = (0xE3, 0x1A, 0x1C)  # mapview colour::kResult
MAP_WIDTH, MAP_HEIGHT = 900, 640    # the map frame at the page's top left
SKIP = 77


def find_browser():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    # Debian's browser, installed by the test setup where it is missing.
    if os.geteuid() == 0 and shutil.which("apt-get"):
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        subprocess.run(["apt-get", "install", "-y", "--no-install-recommends", "chromium"],
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=False)
        return shutil.which("chromium")
    return None


def screenshot(browser, page, png, size):
    # A small /dev/shm (containers) and a shared profile folder are the usual
    # reasons headless runs fail on CI machines; avoid both.
    profile = tempfile.mkdtemp(prefix="render-check-profile-")
    command = [browser, "--headless", "--disable-gpu", "--hide-scrollbars",
               "--disable-dev-shm-usage", "--user-data-dir=" + profile,
               "--force-device-scale-factor=1", "--screenshot=" + png,
               "--window-size=%d,%d" % size, "file://" + os.path.abspath(page)]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    try:
        subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=120, check=True)
    finally:
        shutil.rmtree(profile, ignore_errors=True)


# Measures every label as the browser lays it out and lists the pairs
# whose boxes overlap; the page is the map's own SVG with this script.
MEASURE = """<pre id="measured"></pre><script>
const labels = [...document.querySelectorAll('text.label')];
const boxes = labels.map(t => t.getBoundingClientRect());
const overlaps = [];
for (let i = 0; i < boxes.length; i++)
  for (let j = i + 1; j < boxes.length; j++) {
    const a = boxes[i], b = boxes[j];
    if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
      overlaps.push(labels[i].textContent + ' / ' + labels[j].textContent);
  }
document.getElementById('measured').textContent =
  JSON.stringify({labels: labels.length, overlaps: overlaps});
</script>"""


def measured_labels(browser, page, work):
    text = open(page, encoding="utf-8").read()
    start, end = text.find("<svg"), text.find("</svg>") + len("</svg>")
    wrapper = os.path.join(work, "labels.html")
    with open(wrapper, "w", encoding="utf-8") as out:
        out.write("<!DOCTYPE html><html><body style=\"margin:0\">" + text[start:end] + MEASURE +
                  "</body></html>")
    profile = tempfile.mkdtemp(prefix="render-check-profile-")
    command = [browser, "--headless", "--disable-gpu", "--disable-dev-shm-usage",
               "--user-data-dir=" + profile, "--dump-dom", "file://" + os.path.abspath(wrapper)]
    if os.geteuid() == 0:
        command.insert(1, "--no-sandbox")
    try:
        dom = subprocess.run(command, capture_output=True, text=True, timeout=120).stdout
    finally:
        shutil.rmtree(profile, ignore_errors=True)
    found = re.search(r'<pre id="measured">(.*?)</pre>', dom, re.S)
    return json.loads(html.unescape(found.group(1))) if found else None


def near(colour, target, tolerance=40):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, target))


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 1
    geofind, sample, work = sys.argv[1:]
    os.makedirs(work, exist_ok=True)
    page = os.path.join(work, "map.html")
    png = os.path.join(work, "map.png")
    subprocess.run([geofind, "map", "--table", os.path.join(sample, "streets.csv"),
                    "--regions", os.path.join(sample, "districts.csv"), "--region", "North",
                    "--output", page, "150 Main Street"], check=True)

    # Where the SVG puts the result point.
    tree = ET.parse(page)
    circles = [c for c in tree.iter(SVG + "circle") if c.get("id") == "result-point"]
    if len(circles) != 1:
        print("FAIL: the page holds %d result points" % len(circles))
        return 1
    cx, cy = float(circles[0].get("cx")), float(circles[0].get("cy"))

    browser = find_browser()
    if browser is None:
        print("SKIP: no chromium, and it cannot be installed here")
        return SKIP
    screenshot(browser, page, png, (1600, 900))
    image = read_png(png)
    width, height = image[0], image[1]
    if width < MAP_WIDTH or height < MAP_HEIGHT:
        print("FAIL: screenshot of %dx%d is smaller than the map" % (width, height))
        return 1

    # Not blank: many colours and plenty of ink in the map frame.
    colours = set()
    ink = 0
    red = []
    for y in range(0, MAP_HEIGHT):
        for x in range(0, MAP_WIDTH):
            c = pixel(image, x, y)
            if (x % 3 == 0 and y % 3 == 0):
                colours.add(c)
                if sum(c) < 3 * 235:
                    ink += 1
            if near(c, RESULT_COLOUR, 24):
                red.append((x, y))
    sampled = (MAP_WIDTH // 3) * (MAP_HEIGHT // 3)
    if len(colours) < 20 or ink < sampled // 50:
        print("FAIL: the screenshot looks blank (%d colours, %d of %d sampled pixels inked)"
              % (len(colours), ink, sampled))
        return 1

    # The result point: its pixel has the result colour, and the red
    # pixels of the frame gather around it.
    # A result that would cover the position on the line is a ring around
    # it: the ring has the result colour, its middle shows the mark beneath.
    ring = "ring" in (circles[0].get("class") or "").split()
    radius = float(circles[0].get("r"))
    probe = (int(round(cx + radius - 0.5)), int(round(cy))) if ring else \
        (int(round(cx)), int(round(cy)))
    centre = pixel(image, *probe)
    if not near(centre, RESULT_COLOUR):
        print("FAIL: pixel (%d, %d) is %s, not the result colour" % (probe + (centre,)))
        return 1
    online = [c for c in tree.iter(SVG + "circle") if c.get("id") == "online-point"]
    if ring and online:
        ox, oy = float(online[0].get("cx")), float(online[0].get("cy"))
        seen = pixel(image, int(round(ox)), int(round(oy)))
        if not near(seen, ONLINE_COLOUR, 40):
            print("FAIL: the position on the line at (%.1f, %.1f) is hidden: %s" % (ox, oy, seen))
            return 1
    # Pixel (x, y) covers x..x+1: its centre is half a pixel on.
    mx = sum(p[0] for p in red) / len(red) + 0.5
    my = sum(p[1] for p in red) / len(red) + 0.5
    if abs(mx - cx) > 1.5 or abs(my - cy) > 1.5:
        print("FAIL: the red dot is drawn at (%.1f, %.1f), the SVG puts it at (%.1f, %.1f)"
              % (mx, my, cx, cy))
        return 1
    # The labels as the browser sets them: none overlaps another, on the
    # found address and on a not-found one with its candidates.
    streets = ["--table", os.path.join(sample, "streets.csv"), "--regions",
               os.path.join(sample, "districts.csv")]
    missing = os.path.join(work, "missing.html")
    subprocess.run([geofind, "map", *streets, "--collect-candidates", "--candidate-count", "5",
                    "--output", missing, "151 Mian Street"], check=False,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for checked in (page, missing):
        result = measured_labels(browser, checked, work)
        if result is None or result["labels"] < 2:
            print("FAIL: %s: the labels could not be measured (%s)" % (checked, result))
            return 1
        if result["overlaps"]:
            print("FAIL: %s: labels overlap: %s" % (checked, result["overlaps"]))
            return 1
    print("PASS: result point at (%.1f, %.1f), drawn at (%.1f, %.1f); %d colours; labels apart"
          % (cx, cy, mx, my, len(colours)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
