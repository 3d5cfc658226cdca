#!/usr/bin/env python3
"""The panel in a browser, end to end: `panelhost serve` on a free loopback
port, the page in headless Chromium driven over its DevTools pipe. The page
fits a 1366 x 768 screen; a pilot's left engine start clicked on the drawn
panel, the Ng and ITT needles seen moving in the page's pictures, which
arrive at the panel's rate; a master warning brought up from the side panel
and acknowledged by a click on the lamp, with its tone started and stopped
in the page; pause, single update, speed and reset; and a flight recorded
in the page, replayed by `panelhost script` and compared with the page's
own trace line by line. Only the Python standard library is used.

usage: panel_in_browser.py PANELHOST PANEL_CFG [--screenshot FILE.png]
Exits 77 (skipped) when no chromium is installed.
"""
import argparse
import base64
import fcntl
import json
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

SKIP = 77


class Failure(Exception):
    pass


def check(condition, what):
    if not condition:
        raise Failure(what)
    print("ok:", what, flush=True)


# ---- the DevTools protocol over --remote-debugging-pipe (fd 3 in, fd 4 out) ----------

class DevTools:
    def __init__(self, chromium, user_data_dir):
        self.to_browser_r, self.to_browser_w = os.pipe()
        self.from_browser_r, self.from_browser_w = os.pipe()
        flags = [
            "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--user-data-dir=" + user_data_dir,
            "--remote-debugging-pipe", "--autoplay-policy=no-user-gesture-required",
            "--window-size=1366,768", "--mute-audio",
        ]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")   # Chromium's sandbox refuses to run as root

        def pipes_at_3_and_4():
            # Out of the way first: either end may itself be fd 3 or 4.
            into = fcntl.fcntl(self.to_browser_r, fcntl.F_DUPFD, 10)
            out = fcntl.fcntl(self.from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(into, 3)
            os.dup2(out, 4)

        # Only fds 0 to 4 reach chromium: Python opens every other one not inheritable.
        self.process = subprocess.Popen([chromium] + flags + ["about:blank"], stdin=subprocess.DEVNULL,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        close_fds=False, preexec_fn=pipes_at_3_and_4)
        os.close(self.to_browser_r)
        os.close(self.from_browser_w)
        self.buffer = b""
        self.next_id = 0
        self.session = None

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        for fd in (self.to_browser_w, self.from_browser_r):
            try:
                os.close(fd)
            except OSError:
                pass

    def _message(self, deadline):
        while b"\0" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0:
                raise Failure("no answer from chromium in time")
            ready, _, _ = select.select([self.from_browser_r], [], [], left)
            if ready:
                chunk = os.read(self.from_browser_r, 1 << 20)
                if not chunk:
                    raise Failure("chromium closed its pipe")
                self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True, timeout=30):
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            request["sessionId"] = self.session
        os.write(self.to_browser_w, json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._message(deadline)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                 "returnByValue": True})
        if "exceptionDetails" in result:
            raise Failure("page script failed: " + json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def open_page(self, url, width=1366, height=768):
        target = self.call("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = self.call("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True},
                             session=False)
        self.session = attached["sessionId"]
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.screen(width, height)
        self.call("Page.navigate", {"url": url})

    def screen(self, width, height):
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})

    def mouse(self, kind, x, y, buttons=0):
        params = {"type": kind, "x": x, "y": y, "button": "left" if kind != "mouseMoved" else "none",
                  "buttons": buttons, "clickCount": 1 if kind != "mouseMoved" else 0}
        self.call("Input.dispatchMouseEvent", params)


# ---- the panel ---------------------------------------------------------------------

def wait_for(what, condition, timeout, every=0.2):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = condition()
        if value:
            return value
        time.sleep(every)
    raise Failure("timed out waiting for " + what)


class Panel:
    """The served panel, read from its own API (as the page reads it)."""

    def __init__(self, base):
        self.base = base
        self.layout = self.get("/api/layout")
        self.gauges = {g["name"]: g for g in self.layout["gauges"]}
        with urllib.request.urlopen(self.base + "/", timeout=10) as r:
            page = r.read().decode()
        self.token = page.split('name="panel-token" content="')[1].split('"')[0]

    def get(self, path):
        with urllib.request.urlopen(self.base + path, timeout=10) as r:
            return json.loads(r.read())

    def post(self, path):
        request = urllib.request.Request(self.base + path, method="POST", headers={"X-Panel-Token": self.token})
        with urllib.request.urlopen(request, timeout=10) as r:
            return json.loads(r.read())

    def status(self):
        return self.get("/api/status?events=999999999&sounds=999999999&messages=999999999")

    def needle_angle(self, gauge):
        elements = self.get(f"/api/elements?gauge={self.gauges[gauge]['index']}")["elements"]
        return next(e["angle"] for e in elements if e["kind"] == 1)

    def element(self, gauge, index):
        return self.get(f"/api/elements?gauge={self.gauges[gauge]['index']}")["elements"][index]


class Pilot:
    """Works the panel as a person would: the mouse on the drawn page."""

    def __init__(self, browser, panel):
        self.browser = browser
        self.panel = panel

    def page_point(self, gauge, gx, gy):
        """The page position of root-bitmap pixel (gx, gy) of a gauge, through the
        picture's size on the page and the gauge's frame in its window."""
        g = self.panel.gauges[gauge]
        rect = self.browser.evaluate(
            f"(() => {{ const i = document.querySelector('canvas[data-window=\"{g['window']}\"]');"
            " const r = i.getBoundingClientRect();"
            " return [r.left, r.top, r.width / i.dataset.pixelsW, r.height / i.dataset.pixelsH]; })()")
        left, top, sx, sy = rect
        x = left + (g["x"] + (gx + 0.5) * g["width"] / g["pixels"][0]) * sx
        y = top + (g["y"] + (gy + 0.5) * g["height"] / g["pixels"][1]) * sy
        return x, y

    def click(self, gauge, gx, gy, held=0.08):
        x, y = self.page_point(gauge, gx, gy)
        self.browser.mouse("mouseMoved", x, y)
        self.browser.mouse("mousePressed", x, y, buttons=1)
        time.sleep(held)
        self.browser.mouse("mouseReleased", x, y)
        time.sleep(0.25)   # the page sends press and release in order; let them land

    def drag(self, gauge, from_xy, to_xy, steps=8):
        x0, y0 = self.page_point(gauge, *from_xy)
        x1, y1 = self.page_point(gauge, *to_xy)
        self.browser.mouse("mouseMoved", x0, y0)
        self.browser.mouse("mousePressed", x0, y0, buttons=1)
        for i in range(1, steps + 1):
            time.sleep(0.04)
            self.browser.mouse("mouseMoved", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, buttons=1)
        self.browser.mouse("mouseReleased", x1, y1)
        time.sleep(0.3)

    def hover(self, gauge, gx, gy):
        x, y = self.page_point(gauge, gx, gy)
        self.browser.mouse("mouseMoved", x - 1, y)
        self.browser.mouse("mouseMoved", x, y)

    def picture_of(self, gauge):
        """A digest of the gauge's pixels as the page shows them now."""
        g = self.panel.gauges[gauge]
        return self.browser.evaluate(f"""(() => {{
            const c = document.querySelector('canvas[data-window="{g['window']}"]');
            const d = c.getContext('2d').getImageData({int(g['x'])}, {int(g['y'])}, {int(g['width'])},
                                                      {int(g['height'])}).data;
            let h = 0;
            for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) >>> 0;
            return h;
        }})()""")


def start_panelhost(panelhost, panel_cfg, folder):
    process = subprocess.Popen([panelhost, "serve", "--panel", panel_cfg, "--port", "0"], cwd=folder,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    line = process.stdout.readline()
    if "http://127.0.0.1:" not in line:
        process.kill()
        raise Failure("panelhost serve did not start: " + line + process.stdout.read())
    port = int(line.split("http://127.0.0.1:")[1].split("/")[0])
    return process, f"http://127.0.0.1:{port}"


def fits(browser, width, height):
    """The page at this screen size: no sideways scrolling, every window and
    the side panel within the width, the windows within the height."""
    browser.screen(width, height)
    time.sleep(0.5)
    got = browser.evaluate("""(() => {
        const d = document.documentElement;
        const windows = [...document.querySelectorAll('#windows canvas')].map(c => c.getBoundingClientRect());
        const side = document.getElementById('side').getBoundingClientRect();
        return {scroll: d.scrollWidth - d.clientWidth, right: Math.max(side.right, ...windows.map(r => r.right)),
                bottom: Math.max(...windows.map(r => r.bottom)), fit: window.panelPage.fit,
                below: document.getElementById('layout').classList.contains('below'),
                used: Math.max(...windows.map(r => r.right)) - Math.min(...windows.map(r => r.left))};
    })()""")
    check(got["scroll"] <= 0 and got["right"] <= width, f"{width} x {height}: no sideways scrolling, nothing cut off "
          f"at the right ({got})")
    check(got["bottom"] <= height, f"{width} x {height}: every window within the screen's height ({got})")
    return got


def pictures_at_the_panels_rate(browser, panel):
    """Over three seconds with the engine running: the page receives 18
    updates a second, and the running Ng gauge a picture in nearly each."""
    ng = panel.gauges["Taliq L-NG"]["index"]
    read = f"[window.panelPage.messages, window.panelPage.gaugePictures[{ng}] || 0, performance.now()]"
    m0, p0, t0 = browser.evaluate(read)
    time.sleep(3.0)
    m1, p1, t1 = browser.evaluate(read)
    seconds = (t1 - t0) / 1000
    check((m1 - m0) / seconds >= 15, f"the page receives {(m1 - m0) / seconds:.1f} updates a second (18 sent)")
    check((p1 - p0) / seconds >= 15, f"the running Ng gauge gets {(p1 - p0) / seconds:.1f} pictures a second")
    shown = browser.evaluate("document.getElementById('update').textContent")
    check("pictures/s" in shown, f"the rate received is shown beside the update count ({shown!r})")


def engine_start_and_master_warning(browser, panel, screenshot):
    pilot = Pilot(browser, panel)
    wait_for("the page's pictures", lambda: (browser.evaluate("window.panelPage ? window.panelPage.pictures : 0")
                                             or 0) >= 10, 30)
    fits(browser, 1024, 768)
    narrow = fits(browser, 800, 1000)
    check(narrow["below"], "on a narrow screen the side panel goes below the panel")
    small = fits(browser, 1366, 768)
    large = fits(browser, 1920, 1080)
    check(large["fit"] > small["fit"] * 1.2, f"at 1920 x 1080 the panel is drawn larger ({small['fit']:.2f} -> "
          f"{large['fit']:.2f} page pixels per picture pixel)")
    fits(browser, 1366, 768)
    # Past the instruments' start-up pauses, as a pilot waits for them.
    wait_for("the start-up pauses", lambda: panel.status()["update"] > 150, 30)

    # Hovering shows the gauge's own tooltip, and the cursor follows the area.
    pilot.hover("Taliq L-RPM", 150, 150)
    tip = wait_for("a tooltip", lambda: browser.evaluate(
        "(() => { const t = document.getElementById('tooltip'); return t.hidden ? '' : t.textContent; })()"), 5)
    check("RPM" in tip, f"hovering the left propeller gauge shows its tooltip ({tip!r})")
    pilot.hover("Taliq Starter Panel", 10, 60)
    cursor = wait_for("the hand cursor", lambda: browser.evaluate(
        "document.querySelector('canvas[data-window=\"2\"]').className") == "cursor-hand", 5)
    check(cursor, "the starter guard shows the pointing hand")
    # A simulator string id reads as what the area is, the id beside it.
    pilot.hover("Taliq Fuel Panel", 100, 92)
    # The tooltip before (the starter's) may still show until the answer comes.
    tip = wait_for("the pumps' tooltip", lambda: (lambda t: t if "0xAB14" in t else "")(browser.evaluate(
        "(() => { const t = document.getElementById('tooltip'); return t.hidden ? '' : t.textContent; })()")), 5)
    check(tip == "Main tank boost pumpsstring 0xAB14", f"the boost pumps' simulator string is named ({tip!r})")
    names = browser.evaluate("[...document.querySelectorAll('.failure')].map(l => [l.textContent.trim(), l.title])")
    electrical = [n for n in names if n[1].startswith("simulator failure 20:")]
    check(electrical and electrical[0][0] == "Electrical panel", f"failure 20 is named, its number in the tooltip "
          f"({electrical})")
    units = browser.evaluate("document.getElementById('input-altitude').nextSibling.textContent")
    check(units.endswith(" ft"), f"altitude is shown in feet ({units!r})")

    ng_before = panel.needle_angle("Taliq L-NG")
    itt_before = panel.needle_angle("Taliq L-ITT")
    ng_picture = pilot.picture_of("Taliq L-NG")
    itt_picture = pilot.picture_of("Taliq L-ITT")

    # The left engine start: boost pump 1, guard up, switch to START, and the
    # condition lever to the idle gate once the Ng reads past 12 % (earlier
    # would be a hot start).
    sounds_before = len(browser.evaluate("window.panelPage.played"))
    pilot.click("Taliq Fuel Panel", 100, 92)
    pilot.click("Taliq Starter Panel", 10, 60)
    pilot.click("Taliq Starter Panel", 55, 20)
    wait_for("the left Ng past 12 %", lambda: panel.element("Taliq L-NG", 1)["value"] > 125, 30)
    pilot.click("Taliq Throttle", 356, 130)
    played = browser.evaluate("window.panelPage.played")
    check(len(played) > sounds_before, f"the clicks played their sounds in the page ({played[sounds_before:]})")
    wait_for("the start event in the side panel", lambda: any(
        text.startswith("left engine starter on") and "0x1018B = 65931" in title for text, title in browser.evaluate(
            "[...document.querySelectorAll('#events li')].map(l => [l.textContent, l.title])")), 5)
    check(True, "the side panel names the left start event, 0x1018B in its tooltip")

    # The engine lights and runs up: both needles move in the served state and in the page.
    wait_for("the left engine to run up", lambda: panel.element("Taliq L-NG", 1)["value"] > 400, 60)
    time.sleep(1.0)
    ng_after = panel.needle_angle("Taliq L-NG")
    itt_after = panel.needle_angle("Taliq L-ITT")
    check(abs(ng_after - ng_before) > 20, f"the Ng needle moved ({ng_before:.1f} -> {ng_after:.1f} degrees)")
    check(abs(itt_after - itt_before) > 20, f"the ITT needle moved ({itt_before:.1f} -> {itt_after:.1f} degrees)")
    check(pilot.picture_of("Taliq L-NG") != ng_picture, "the page's picture of the Ng gauge changed")
    check(pilot.picture_of("Taliq L-ITT") != itt_picture, "the page's picture of the ITT gauge changed")
    pictures_at_the_panels_rate(browser, panel)
    pilot.click("Taliq Starter Panel", 55, 70)   # switch back to the centre

    # A drag on the page moves the left power lever: its events follow the pointer up.
    seen = max([e["seq"] for e in panel.get("/api/status")["events"]] or [0])
    pilot.drag("Taliq Throttle", (50, 200), (50, 60))
    lever = [e["value"] for e in panel.get(f"/api/status?events={seen}")["events"] if e["id"] == "0x1011C"]
    check(len(lever) >= 3 and lever[-1] > lever[0], f"dragging the power lever up sends rising lever events {lever}")

    # The radio stack clicks through its FSSound slots: COMM 1's transfer rocker.
    before = len(browser.evaluate("window.panelPage.played"))
    pilot.click("comm1", 170, 25)
    radio = wait_for("the radio's click", lambda: [p for p in browser.evaluate("window.panelPage.played")[before:]
                                                   if "360" in p or "brel" in p], 5)
    check(radio, f"the COMM transfer played its FSSound slot in the page ({radio})")

    # The oil lamps lit the master warning at start-up; acknowledge that one first.
    pilot.click("Taliq warning", 100, 30)
    wait_for("the tone to stop", lambda: not panel.status()["looping"], 10)

    # A master warning: the left engine fails from the side panel, its oil pressure falls,
    # OIL LO PRESS LH lights and the master warning flashes with its tone.
    browser.evaluate("document.getElementById('input-left_engine').click()")
    wait_for("the engine failure to reach the panel", lambda: panel.status()["inputs"]["left_engine"] == 0, 5)
    wait_for("the warning tone", lambda: "/sound/1000Hz.wav" in panel.status()["looping"], 30)
    wait_for("the page to loop the tone", lambda: browser.evaluate(
        "[...window.panelPage.loops.entries()].some(([u, a]) => u.endsWith('1000Hz.wav') && !a.paused)"), 10)
    check(browser.evaluate("[...window.panelPage.loops.values()].every(l => l.source && l.source.loop)"),
          "the page loops the 1000 Hz tone as one Web Audio buffer, without a gap")
    lamp = wait_for("the master warning lamp lit", lambda: panel.element("Taliq warning", 3)["drawn"], 10, every=0.05)
    check(lamp, "MASTER WARNING is lit")
    browser.mouse("mouseMoved", 5, 5)   # no tooltip over the picture
    time.sleep(0.3)   # the page's next picture
    if screenshot:
        shot = browser.call("Page.captureScreenshot", {"format": "png"})
        with open(screenshot, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print("screenshot:", screenshot, flush=True)

    pilot.click("Taliq warning", 100, 30)
    wait_for("the tone to stop after the acknowledgement", lambda: not panel.status()["looping"], 10)
    wait_for("the page to stop the tone", lambda: browser.evaluate(
        "![...window.panelPage.loops.values()].some(a => !a.paused)"), 10)
    check(True, "acknowledged: the tone stopped in the panel and in the page")
    time.sleep(0.5)
    check(not panel.element("Taliq warning", 3)["drawn"], "MASTER WARNING is dark after the acknowledgement")
    played = browser.evaluate("window.panelPage.played")
    check(any(p.endswith("ZOLT_Click2.wav") for p in played), "the lamp's click sound played in the page")


def button(browser, selector):
    browser.evaluate(f"document.querySelector({json.dumps(selector)}).click()")


def shown_update(browser):
    return browser.evaluate("window.panelPage.status.update")


def time_controls(browser, panel):
    button(browser, "#pause")
    wait_for("the pause", lambda: browser.evaluate("window.panelPage.status.paused"), 5)
    held = shown_update(browser)
    time.sleep(1.0)
    check(panel.status()["update"] == held and shown_update(browser) == held, f"paused: the panel stays at {held}")
    button(browser, "#step")
    wait_for("one update", lambda: shown_update(browser) == held + 1, 5)
    time.sleep(0.5)
    check(panel.status()["update"] == held + 1, "Step runs exactly one update")
    button(browser, "#pause")
    button(browser, "input[name=speed][value='4']")
    wait_for("speed x4", lambda: browser.evaluate("window.panelPage.status.speed") == 4, 5)
    u0, t0 = panel.status()["update"], time.monotonic()
    time.sleep(2.0)
    rate = (panel.status()["update"] - u0) / (time.monotonic() - t0)
    check(rate > 50, f"at x4 the panel runs {rate:.0f} updates a second")
    page_rate = browser.evaluate("window.panelPage.rate")
    check(page_rate < 22, f"and the page still gets the panel's own rate of pictures ({page_rate:.1f}/s)")
    button(browser, "input[name=speed][value='1']")
    button(browser, "#reset")
    wait_for("a fresh panel", lambda: panel.status()["update"] < 40, 10)
    check(True, "Reset starts a fresh panel")


def recorded_flight(browser, panel, panelhost, folder):
    """A flight flown in the page while recording, replayed by `panelhost
    script`: the replay's trace is the flight's own, line by line."""
    pilot = Pilot(browser, panel)
    button(browser, "#record")
    wait_for("the recording", lambda: browser.evaluate("window.panelPage.status.recording"), 5)
    wait_for("the start-up pauses", lambda: panel.status()["update"] > 120, 30)
    pilot.click("Taliq Fuel Panel", 100, 92)
    pilot.click("Taliq Throttle", 356, 130)
    pilot.click("Taliq Starter Panel", 10, 60)
    pilot.click("Taliq Starter Panel", 55, 20)
    browser.evaluate("document.getElementById('failure-20').click()")
    time.sleep(1.0)
    browser.evaluate("document.getElementById('failure-20').click()")
    browser.evaluate("""(() => { const a = document.getElementById('input-airspeed');
                          a.value = 120; a.dispatchEvent(new Event('change')); })()""")
    pilot.drag("Taliq Throttle", (50, 200), (50, 80))
    pilot.click("comm1", 170, 25)
    time.sleep(2.0)
    button(browser, "#record")
    flight = wait_for("the recorded flight", lambda: browser.evaluate("window.panelPage.lastFlight"), 10)
    link = browser.evaluate("[document.getElementById('flight').download, document.getElementById('flight').hidden]")
    check(link[0].endswith(".lua") and not link[1], f"the page offers the flight for download ({link[0]})")
    check(os.path.exists(flight["script"]) and open(flight["script"]).read() == flight["text"],
          f"the server saved the same script in the working folder ({flight['script']})")
    check(flight["actions"] >= 12, f"the script holds the flight's {flight['actions']} actions")
    replay_trace = os.path.join(folder, "replayed.jsonl")
    r = subprocess.run([panelhost, "script", "--trace", replay_trace, flight["script"]], cwd=folder,
                       capture_output=True, text=True, timeout=120)
    check(r.returncode == 0, f"panelhost script flies it again ({r.stderr.strip()[:300]!r})")
    flown = open(flight["trace"]).read().splitlines()
    replayed = open(replay_trace).read().splitlines()
    replayed = [line for line in replayed if not line.startswith('{"panel":')]
    check(len(flown) > 50 and any('"key_event"' in line for line in flown),
          f"the flight's trace has its events ({len(flown)} lines)")
    first_difference = next((i for i, (a, b) in enumerate(zip(flown, replayed)) if a != b), None)
    check(first_difference is None and len(replayed) >= len(flown),
          "the replay's trace is the flight's, line by line" +
          ("" if first_difference is None else
           f" (line {first_difference + 1}: {flown[first_difference]!r} against {replayed[first_difference]!r})"))
    last = json.loads(flown[-1])["update"]
    rest = [json.loads(line)["update"] for line in replayed[len(flown):]]
    check(all(u == last for u in rest), f"and goes on only with the modules' ends at update {last} ({len(rest)} lines)")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("panelhost")
    parser.add_argument("panel_cfg")
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("SKIPPED: no chromium on PATH (./panel.sh installs Debian's chromium); "
              "the browser test did not run", flush=True)
        return SKIP
    folder = tempfile.mkdtemp(prefix="panel-browser-")
    server = browser = None
    try:
        server, base = start_panelhost(os.path.abspath(args.panelhost), os.path.abspath(args.panel_cfg), folder)
        panel = Panel(base)
        browser = DevTools(chromium, os.path.join(folder, "chromium-profile"))
        browser.call("Browser.getVersion", session=False)
        browser.open_page(base + "/")
        engine_start_and_master_warning(browser, panel, args.screenshot)
        time_controls(browser, panel)
        recorded_flight(browser, panel, os.path.abspath(args.panelhost), folder)
        print("1 passed, 0 failed", flush=True)
        return 0
    except Failure as failure:
        print("FAILED:", failure, flush=True)
        return 1
    finally:
        if browser:
            browser.close()
        if server:
            server.terminate()
            try:
                server.wait(timeout=10)
            except subprocess.TimeoutExpired:
                server.kill()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
