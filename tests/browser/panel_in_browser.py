#!/usr/bin/env python3
"""The panel in a browser, end to end: `panelhost serve` on a free loopback
port, its pages in headless Chromium driven over its DevTools pipe. The
pilot's page fits a 1366 x 768 screen; a pilot's left engine start clicked on
the drawn panel, the Ng and ITT needles seen moving in the page's pictures,
which arrive at the panel's rate; a master warning brought up from the
instructor's page and acknowledged by a click on the lamp, with its tone
started and stopped in the pilot's page; pause, single update, speed and
reset from the instructor's page. A window page shows its one window filling
the screen, at devicePixelRatio 2 in pictures twice the size; fingers (the
DevTools protocol's touch events) drag the condition lever in a phone-sized
and a tablet-sized window without scrolling or zooming the page, a second
finger ignored; a failure set on the instructor's page shows in the pilot's
window; a flight recorded there is replayed by `panelhost script` and its
trace compared with the flight's line by line; a restarted server is found
again without a reload. A server on --listen 127.0.0.2 drives nothing for
an unpaired client and everything for one that opened its pairing address.
Only the Python standard library is used.

usage: panel_in_browser.py PANELHOST PANEL_CFG [--screenshot FILE.png] [--pictures DIR]
--pictures writes the README's pictures of a window page and of the
instructor's page there. Exits 77 (skipped) when no chromium is installed.
"""
import argparse
import base64
import fcntl
import json
import os
import queue
import re
import select
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.parse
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
    def __init__(self, chromium, user_data_dir, autoplay=True):
        self.to_browser_r, self.to_browser_w = os.pipe()
        self.from_browser_r, self.from_browser_w = os.pipe()
        flags = [
            "--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", "--user-data-dir=" + user_data_dir,
            "--remote-debugging-pipe", "--window-size=1366,768", "--mute-audio",
            # Pages side by side, as on a home cockpit's screens: none held back in the background.
            "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
            "--disable-backgrounding-occluded-windows",
        ]
        if autoplay:
            flags.append("--autoplay-policy=no-user-gesture-required")
        else:
            flags.append("--autoplay-policy=document-user-activation-required")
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

    def close(self):
        try:
            self.call("Browser.close", timeout=5)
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

    def call(self, method, params=None, session=None, timeout=30):
        """A call to the browser, or with `session` to one page."""
        self.next_id += 1
        request = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            request["sessionId"] = session
        os.write(self.to_browser_w, json.dumps(request).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            message = self._message(deadline)
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise Failure(f"{method}: {message['error']}")
                return message.get("result", {})

    def open_page(self, url, width=1366, height=768, scale=1, mobile=False):
        target = self.call("Target.createTarget", {"url": "about:blank"})
        attached = self.call("Target.attachToTarget", {"targetId": target["targetId"], "flatten": True})
        tab = Tab(self, attached["sessionId"], target["targetId"])
        tab.call("Page.enable")
        tab.call("Runtime.enable")
        tab.screen(width, height, scale, mobile)
        tab.call("Page.navigate", {"url": url})
        return tab


class Tab:
    """One page of the browser, as its own DevTools session."""

    def __init__(self, devtools, session, target):
        self.devtools = devtools
        self.session = session
        self.target = target

    def call(self, method, params=None, timeout=30):
        return self.devtools.call(method, params, session=self.session, timeout=timeout)

    def close(self):
        self.devtools.call("Target.closeTarget", {"targetId": self.target})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "awaitPromise": True,
                                                 "returnByValue": True})
        if "exceptionDetails" in result:
            raise Failure("page script failed: " + json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def screen(self, width, height, scale=1, mobile=False):
        self.call("Page.bringToFront")
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": scale, "mobile": mobile})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": mobile, "maxTouchPoints": 5})

    def mouse(self, kind, x, y, buttons=0):
        params = {"type": kind, "x": x, "y": y, "button": "left" if kind != "mouseMoved" else "none",
                  "buttons": buttons, "clickCount": 1 if kind != "mouseMoved" else 0}
        self.call("Input.dispatchMouseEvent", params)

    def touch(self, kind, points):
        """Fingers on the screen: `points` are every finger down after this
        event, as (x, y, id); a touchEnd lifts them all."""
        self.call("Input.dispatchTouchEvent",
                  {"type": kind, "touchPoints": [{"x": x, "y": y, "id": i} for x, y, i in points]})

    def screenshot(self, file):
        shot = self.call("Page.captureScreenshot", {"format": "png"})
        with open(file, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
        print("screenshot:", file, flush=True)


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
        self.windows = {w["title"]: w for w in self.layout["windows"]}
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

    def last_event(self):
        return max([e["seq"] for e in self.get("/api/status")["events"]] or [0])

    def needle_angle(self, gauge):
        elements = self.get(f"/api/elements?gauge={self.gauges[gauge]['index']}")["elements"]
        return next(e["angle"] for e in elements if e["kind"] == 1)

    def element(self, gauge, index):
        return self.get(f"/api/elements?gauge={self.gauges[gauge]['index']}")["elements"][index]


class Pilot:
    """Works the panel as a person would: the mouse on the drawn page."""

    def __init__(self, tab, panel):
        self.tab = tab
        self.panel = panel

    def page_point(self, gauge, gx, gy):
        """The page position of root-bitmap pixel (gx, gy) of a gauge, through the
        picture's size on the page and the gauge's frame in its window."""
        g = self.panel.gauges[gauge]
        rect = self.tab.evaluate(
            f"(() => {{ const i = document.querySelector('canvas[data-window=\"{g['window']}\"]');"
            " const r = i.getBoundingClientRect();"
            " return [r.left, r.top, r.width / i.dataset.pixelsW, r.height / i.dataset.pixelsH]; })()")
        left, top, sx, sy = rect
        x = left + (g["x"] + (gx + 0.5) * g["width"] / g["pixels"][0]) * sx
        y = top + (g["y"] + (gy + 0.5) * g["height"] / g["pixels"][1]) * sy
        return x, y

    def click(self, gauge, gx, gy, held=0.08):
        x, y = self.page_point(gauge, gx, gy)
        self.tab.mouse("mouseMoved", x, y)
        self.tab.mouse("mousePressed", x, y, buttons=1)
        time.sleep(held)
        self.tab.mouse("mouseReleased", x, y)
        time.sleep(0.25)   # the page sends press and release in order; let them land

    def drag(self, gauge, from_xy, to_xy, steps=8):
        x0, y0 = self.page_point(gauge, *from_xy)
        x1, y1 = self.page_point(gauge, *to_xy)
        self.tab.mouse("mouseMoved", x0, y0)
        self.tab.mouse("mousePressed", x0, y0, buttons=1)
        for i in range(1, steps + 1):
            time.sleep(0.04)
            self.tab.mouse("mouseMoved", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, buttons=1)
        self.tab.mouse("mouseReleased", x1, y1)
        time.sleep(0.3)

    def hover(self, gauge, gx, gy):
        x, y = self.page_point(gauge, gx, gy)
        self.tab.mouse("mouseMoved", x - 1, y)
        self.tab.mouse("mouseMoved", x, y)

    def picture_of(self, gauge):
        """A digest of the gauge's pixels as the page shows them now, at
        whatever scale the page's pictures have."""
        g = self.panel.gauges[gauge]
        return self.tab.evaluate(f"""(() => {{
            const c = document.querySelector('canvas[data-window="{g['window']}"]');
            const k = c.width / c.dataset.pixelsW;
            const d = c.getContext('2d').getImageData(Math.floor({g['x']} * k), Math.floor({g['y']} * k),
                                                      Math.ceil({g['width']} * k), Math.ceil({g['height']} * k)).data;
            let h = 0;
            for (let i = 0; i < d.length; i += 4) h = (h * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) >>> 0;
            return h;
        }})()""")


def start_panelhost(panelhost, panel_cfg, folder, options=("--port", "0")):
    """`panelhost serve` and the address it says it is on; with the lines it
    printed up to there. What it prints later comes to `process.printed`, a
    queue of lines."""
    process = subprocess.Popen([panelhost, "serve", "--panel", panel_cfg] + list(options), cwd=folder,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    process.printed = queue.Queue()

    def read():
        for line in process.stdout:
            process.printed.put(line)
        process.printed.put("")

    threading.Thread(target=read, daemon=True).start()
    lines = []
    while True:
        try:
            line = process.printed.get(timeout=30)
        except queue.Empty:
            line = ""
        lines.append(line)
        found = re.search(r"the panel is on (http://[0-9.]+:\d+)/", line)
        if found:
            return process, found.group(1), lines
        if not line or len(lines) > 40:
            process.kill()
            raise Failure("panelhost serve did not start: " + "".join(lines))


def printed_lines(server, lines, enough, timeout=10):
    """Lines `server` prints next, added to `lines` until `enough(lines)`."""
    deadline = time.monotonic() + timeout
    while not enough(lines) and time.monotonic() < deadline:
        try:
            lines.append(server.printed.get(timeout=max(0.01, deadline - time.monotonic())))
        except queue.Empty:
            break
    return lines


def stop_panelhost(server):
    server.terminate()
    try:
        server.wait(timeout=10)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def pictures_drawn(tab, at_least=1, timeout=30):
    wait_for("the page's pictures", lambda: (tab.evaluate("window.panelPage ? window.panelPage.pictures : 0")
                                             or 0) >= at_least, timeout)


def fits(tab, width, height):
    """The pilot's page at this screen size: no sideways scrolling, every
    window and the links to the window pages within the width, the windows
    within the height."""
    tab.screen(width, height)
    time.sleep(0.5)
    got = tab.evaluate("""(() => {
        const d = document.documentElement;
        const windows = [...document.querySelectorAll('#windows canvas')].map(c => c.getBoundingClientRect());
        const links = document.getElementById('screens').getBoundingClientRect();
        return {scroll: d.scrollWidth - d.clientWidth, right: Math.max(links.right, ...windows.map(r => r.right)),
                bottom: Math.max(...windows.map(r => r.bottom)), fit: window.panelPage.fit,
                used: Math.max(...windows.map(r => r.right)) - Math.min(...windows.map(r => r.left))};
    })()""")
    check(got["scroll"] <= 0 and got["right"] <= width, f"{width} x {height}: no sideways scrolling, nothing cut off "
          f"at the right ({got})")
    check(got["bottom"] <= height, f"{width} x {height}: every window within the screen's height ({got})")
    return got


def pictures_at_the_panels_rate(tab, panel):
    """Over three seconds with the engine running: the page receives 18
    updates a second, and the running Ng gauge a picture in nearly each."""
    ng = panel.gauges["Taliq L-NG"]["index"]
    read = f"[window.panelPage.messages, window.panelPage.gaugePictures[{ng}] || 0, performance.now()]"
    m0, p0, t0 = tab.evaluate(read)
    time.sleep(3.0)
    m1, p1, t1 = tab.evaluate(read)
    seconds = (t1 - t0) / 1000
    check((m1 - m0) / seconds >= 15, f"the page receives {(m1 - m0) / seconds:.1f} updates a second (18 sent)")
    check((p1 - p0) / seconds >= 15, f"the running Ng gauge gets {(p1 - p0) / seconds:.1f} pictures a second")
    shown = tab.evaluate("document.getElementById('update').textContent")
    check("pictures/s" in shown, f"the rate received is shown beside the update count ({shown!r})")


def pilot_sees_no_failure(pilot_tab):
    text = pilot_tab.evaluate("document.body.innerText")
    boxes = pilot_tab.evaluate("document.querySelectorAll('input').length")
    check("fail" not in text.lower() and boxes == 0,
          f"the pilot's page shows no failure and no instructor's control ({boxes} inputs)")


def engine_start_and_master_warning(pilot_tab, instructor, panel, screenshot):
    pilot = Pilot(pilot_tab, panel)
    pictures_drawn(pilot_tab, 5)
    fits(pilot_tab, 1024, 768)
    fits(pilot_tab, 800, 1000)
    small = fits(pilot_tab, 1366, 768)
    large = fits(pilot_tab, 1920, 1080)
    check(large["fit"] > small["fit"] * 1.2, f"at 1920 x 1080 the panel is drawn larger ({small['fit']:.2f} -> "
          f"{large['fit']:.2f} page pixels per layout pixel)")
    fits(pilot_tab, 1366, 768)
    links = pilot_tab.evaluate("[...document.querySelectorAll('#window-links a')].map(a => [a.textContent, a.href])")
    check([t for t, _ in links] == list(panel.windows) and all(h.endswith("?window=" + urllib.parse.quote(t))
                                                              for t, h in links),
          f"the pilot's page links every window's own page, to open on another screen ({[t for t, _ in links]})")
    # Past the instruments' start-up pauses, as a pilot waits for them.
    wait_for("the start-up pauses", lambda: panel.status()["update"] > 150, 30)

    # Hovering shows the gauge's own tooltip, and the cursor follows the area.
    pilot.hover("Taliq L-RPM", 150, 150)
    tip = wait_for("a tooltip", lambda: pilot_tab.evaluate(
        "(() => { const t = document.getElementById('tooltip'); return t.hidden ? '' : t.textContent; })()"), 5)
    check("RPM" in tip, f"hovering the left propeller gauge shows its tooltip ({tip!r})")
    pilot.hover("Taliq Starter Panel", 10, 60)
    cursor = wait_for("the hand cursor", lambda: pilot_tab.evaluate(
        "document.querySelector('canvas[data-window=\"2\"]').className") == "cursor-hand", 5)
    check(cursor, "the starter guard shows the pointing hand")
    # A simulator string id reads as what the area is, the id beside it.
    pilot.hover("Taliq Fuel Panel", 100, 92)
    # The tooltip before (the starter's) may still show until the answer comes.
    tip = wait_for("the pumps' tooltip", lambda: (lambda t: t if "0xAB14" in t else "")(pilot_tab.evaluate(
        "(() => { const t = document.getElementById('tooltip'); return t.hidden ? '' : t.textContent; })()")), 5)
    check(tip == "Main tank boost pumpsstring 0xAB14", f"the boost pumps' simulator string is named ({tip!r})")
    wait_for("the instructor's page", lambda: instructor.evaluate(
        "window.instructorPage && window.instructorPage.polls"), 10)
    names = instructor.evaluate("[...document.querySelectorAll('.failure')].map(l => [l.textContent.trim(), l.title])")
    electrical = [n for n in names if n[1].startswith("simulator failure 20:")]
    check(electrical and electrical[0][0] == "Electrical panel", f"the instructor's failure 20 is named, its number "
          f"in the tooltip ({electrical})")
    engines = [n[0] for n in names if n[0].endswith("engine failure")]
    check(engines == ["Left engine failure", "Right engine failure"], f"and the engines' failures by name ({engines})")
    units = instructor.evaluate("document.getElementById('input-altitude').nextSibling.textContent")
    check(units.endswith(" ft"), f"the instructor's altitude is shown in feet ({units!r})")
    check(instructor.evaluate("document.getElementById('map') !== null"), "the instructor's page has the map")
    pilot_sees_no_failure(pilot_tab)

    ng_before = panel.needle_angle("Taliq L-NG")
    itt_before = panel.needle_angle("Taliq L-ITT")
    ng_picture = pilot.picture_of("Taliq L-NG")
    itt_picture = pilot.picture_of("Taliq L-ITT")

    # The left engine start: boost pump 1, guard up, switch to START, and the
    # condition lever to the idle gate once the Ng reads past 12 % (earlier
    # would be a hot start).
    sounds_before = len(pilot_tab.evaluate("window.panelPage.played"))
    pilot.click("Taliq Fuel Panel", 100, 92)
    pilot.click("Taliq Starter Panel", 10, 60)
    pilot.click("Taliq Starter Panel", 55, 20)
    wait_for("the left Ng past 12 %", lambda: panel.element("Taliq L-NG", 1)["value"] > 125, 30)
    pilot.click("Taliq Throttle", 356, 130)
    played = pilot_tab.evaluate("window.panelPage.played")
    check(len(played) > sounds_before, f"the clicks played their sounds in the pilot's page ({played[sounds_before:]})")
    check(instructor.evaluate("window.instructorPage.sound.played.length") > 0 and
          not instructor.evaluate("window.instructorPage.sound.wanted"),
          "the instructor's page is silent: it hears of the sounds and plays none")
    wait_for("the start event on the instructor's page", lambda: any(
        text.startswith("left engine starter on") and "0x1018B = 65931" in title for text, title in instructor.evaluate(
            "[...document.querySelectorAll('#events li')].map(l => [l.textContent, l.title])")), 5)
    check(True, "the instructor's page names the left start event, 0x1018B in its tooltip")

    # The engine lights and runs up: both needles move in the served state and in the page.
    wait_for("the left engine to run up", lambda: panel.element("Taliq L-NG", 1)["value"] > 400, 60)
    time.sleep(1.0)
    ng_after = panel.needle_angle("Taliq L-NG")
    itt_after = panel.needle_angle("Taliq L-ITT")
    check(abs(ng_after - ng_before) > 20, f"the Ng needle moved ({ng_before:.1f} -> {ng_after:.1f} degrees)")
    check(abs(itt_after - itt_before) > 20, f"the ITT needle moved ({itt_before:.1f} -> {itt_after:.1f} degrees)")
    check(pilot.picture_of("Taliq L-NG") != ng_picture, "the page's picture of the Ng gauge changed")
    check(pilot.picture_of("Taliq L-ITT") != itt_picture, "the page's picture of the ITT gauge changed")
    pictures_at_the_panels_rate(pilot_tab, panel)
    pilot.click("Taliq Starter Panel", 55, 70)   # switch back to the centre

    # A drag on the page moves the left power lever: its events follow the pointer up.
    seen = panel.last_event()
    pilot.drag("Taliq Throttle", (50, 200), (50, 60))
    lever = [e["value"] for e in panel.get(f"/api/status?events={seen}")["events"] if e["id"] == "0x1011C"]
    check(len(lever) >= 3 and lever[-1] > lever[0], f"dragging the power lever up sends rising lever events {lever}")

    # The radio stack clicks through its FSSound slots: COMM 1's transfer rocker.
    before = len(pilot_tab.evaluate("window.panelPage.played"))
    pilot.click("comm1", 170, 25)
    radio = wait_for("the radio's click", lambda: [p for p in pilot_tab.evaluate("window.panelPage.played")[before:]
                                                   if "360" in p or "brel" in p], 5)
    check(radio, f"the COMM transfer played its FSSound slot in the page ({radio})")

    # The oil lamps lit the master warning at start-up; acknowledge that one first.
    pilot.click("Taliq warning", 100, 30)
    wait_for("the tone to stop", lambda: not panel.status()["looping"], 10)

    # A master warning: the instructor fails the left engine, its oil pressure falls,
    # OIL LO PRESS LH lights and the master warning flashes with its tone.
    instructor.evaluate("document.getElementById('engine-failure-left_engine').click()")
    wait_for("the engine failure to reach the panel", lambda: panel.status()["inputs"]["left_engine"] == 0, 5)
    wait_for("the warning tone", lambda: "/sound/1000Hz.wav" in panel.status()["looping"], 30)
    wait_for("the page to loop the tone", lambda: pilot_tab.evaluate(
        "[...window.panelPage.loops.entries()].some(([u, a]) => u.endsWith('1000Hz.wav') && !a.paused)"), 10)
    check(pilot_tab.evaluate("[...window.panelPage.loops.values()].every(l => l.source && l.source.loop)"),
          "the page loops the 1000 Hz tone as one Web Audio buffer, without a gap")
    lamp = wait_for("the master warning lamp lit", lambda: panel.element("Taliq warning", 3)["drawn"], 10, every=0.05)
    check(lamp, "MASTER WARNING is lit")
    pilot_sees_no_failure(pilot_tab)
    pilot_tab.mouse("mouseMoved", 5, 5)   # no tooltip over the picture
    time.sleep(0.3)   # the page's next picture
    if screenshot:
        pilot_tab.screenshot(screenshot)

    pilot.click("Taliq warning", 100, 30)
    wait_for("the tone to stop after the acknowledgement", lambda: not panel.status()["looping"], 10)
    wait_for("the page to stop the tone", lambda: pilot_tab.evaluate(
        "![...window.panelPage.loops.values()].some(a => !a.paused)"), 10)
    check(True, "acknowledged: the tone stopped in the panel and in the page")
    time.sleep(0.5)
    check(not panel.element("Taliq warning", 3)["drawn"], "MASTER WARNING is dark after the acknowledgement")
    played = pilot_tab.evaluate("window.panelPage.played")
    check(any(p.endswith("ZOLT_Click2.wav") for p in played), "the lamp's click sound played in the page")
    instructor.evaluate("document.getElementById('engine-failure-left_engine').click()")


def button(tab, selector):
    tab.evaluate(f"document.querySelector({json.dumps(selector)}).click()")


def shown_update(tab):
    return tab.evaluate("window.instructorPage.status.update")


def time_controls(instructor, pilot_tab, panel):
    button(instructor, "#pause")
    wait_for("the pause", lambda: instructor.evaluate("window.instructorPage.status.paused"), 5)
    wait_for("the pilot's page to show the pause", lambda: pilot_tab.evaluate(
        "!document.getElementById('paused').hidden"), 5)
    held = panel.status()["update"]
    time.sleep(1.0)
    check(panel.status()["update"] == held and shown_update(instructor) == held, f"paused: the panel stays at {held}")
    button(instructor, "#step")
    wait_for("one update", lambda: shown_update(instructor) == held + 1, 5)
    time.sleep(0.5)
    check(panel.status()["update"] == held + 1, "Step runs exactly one update")
    button(instructor, "#pause")
    wait_for("the pilot's page to show it runs", lambda: pilot_tab.evaluate(
        "document.getElementById('paused').hidden"), 5)
    button(instructor, "input[name=speed][value='4']")
    wait_for("speed x4", lambda: instructor.evaluate("window.instructorPage.status.speed") == 4, 5)
    u0, t0 = panel.status()["update"], time.monotonic()
    time.sleep(2.0)
    rate = (panel.status()["update"] - u0) / (time.monotonic() - t0)
    check(rate > 50, f"at x4 the panel runs {rate:.0f} updates a second")
    page_rate = pilot_tab.evaluate("window.panelPage.rate")
    check(page_rate < 22, f"and the pilot's page still gets the panel's own rate of pictures ({page_rate:.1f}/s)")
    button(instructor, "input[name=speed][value='1']")
    button(instructor, "#reset")
    wait_for("a fresh panel", lambda: panel.status()["update"] < 40, 10)
    check(True, "Reset starts a fresh panel")


def window_page_geometry(tab):
    return tab.evaluate("""(() => {
        const cs = [...document.querySelectorAll('#windows canvas')];
        const r = cs[0].getBoundingClientRect();
        return {count: cs.length, left: r.left, top: r.top, width: r.width, height: r.height,
                header: document.querySelector('header').getBoundingClientRect().height,
                vw: document.documentElement.clientWidth, vh: window.innerHeight,
                fullscreen: !document.getElementById('fullscreen').hidden,
                links: !document.getElementById('screens').hidden,
                pixels: [cs[0].width, cs[0].height], scale: window.panelPage.scale,
                status: document.getElementById('connection').textContent,
                update: document.getElementById('update').textContent};
    })()""")


def window_pages(browser, base, panel, pictures, shots):
    """A window page shows its one window as large as the screen allows;
    at devicePixelRatio 2 its pictures come twice the size."""
    for title, width, height in [("Radio Stack", 1366, 768), ("Pedestal", 1366, 768), ("Pedestal", 800, 1000)]:
        tab = browser.open_page(base + "/?window=" + urllib.parse.quote(title), width, height)
        pictures_drawn(tab)
        w = panel.windows[title]
        got = window_page_geometry(tab)
        room_w, room_h = got["vw"], got["vh"] - got["header"]
        filled = abs(got["width"] - room_w) <= 2 or abs(got["height"] - room_h) <= 2
        inside = got["width"] <= room_w + 1 and got["height"] <= room_h + 1
        aspect = abs(got["width"] / got["height"] - w["width"] / w["height"]) < 0.02
        check(got["count"] == 1 and filled and inside and aspect,
              f"{title} at {width} x {height}: one window filling the screen, its aspect kept ({got})")
        check(got["header"] <= 26 and got["fullscreen"] and not got["links"] and got["status"] == "live" and
              got["update"].startswith("update "), f"with a full-screen button and a thin status line ({got})")
        sharp = got["pixels"][0] >= got["width"] - 1 and got["pixels"][0] <= got["width"] * 1.3 + 4
        check(sharp, f"its picture has a pixel for each of the screen's ({got['pixels']} for {got['width']:.0f} "
              f"x {got['height']:.0f})")
        if title == "Pedestal" and width == 1366:
            if pictures:
                tab.screenshot(os.path.join(pictures, "browser-window-page.png"))
            tab.screen(width, height, scale=2)
            doubled = wait_for("pictures at devicePixelRatio 2", lambda: (lambda g: g if g["pixels"][0] >= 2 *
                               g["width"] - 1 else None)(window_page_geometry(tab)), 10)
            check(doubled["pixels"][0] > 1.8 * got["pixels"][0] and
                  doubled["pixels"][0] <= 2 * doubled["width"] * 1.1 and
                  abs(doubled["pixels"][0] / doubled["pixels"][1] - got["pixels"][0] / got["pixels"][1]) < 0.02,
                  f"at devicePixelRatio 2 the pictures come twice the size ({got['pixels']} -> {doubled['pixels']}, "
                  f"scale {got['scale']} -> {doubled['scale']})")
            time.sleep(0.5)
            if shots:
                tab.screenshot(os.path.join(shots, "browser-window-dpr2.png"))
        tab.close()
    tab = browser.open_page(base + "/?window=" + urllib.parse.quote("No such window"))
    text = wait_for("the page to say so", lambda: tab.evaluate(
        "(() => { const n = document.getElementById('no-window'); return n && !n.hidden && n.textContent; })()"), 10)
    check("No window" in text and "Pedestal" in text, f"a window title the panel lacks is named, with its windows "
          f"({text!r})")
    tab.close()


def touch_drags(browser, base, panel):
    """Fingers as a mouse: a drag of the left condition lever on a phone and
    a tablet moves it, the page neither scrolls nor zooms meanwhile, and a
    second finger put down during the drag does nothing."""
    for name, width, height, scale in [("a phone", 390, 844, 3), ("a tablet", 1024, 1366, 2)]:
        tab = browser.open_page(base + "/?window=Pedestal", width, height, scale=scale, mobile=True)
        pictures_drawn(tab)
        pilot = Pilot(tab, panel)
        viewport = "[window.scrollX, window.scrollY, window.visualViewport.scale, String(getSelection())]"
        before = tab.evaluate(viewport)
        seen = panel.last_event()
        x0, y0 = pilot.page_point("Taliq Throttle", 356, 280)
        x1, y1 = pilot.page_point("Taliq Throttle", 356, 140)
        px, py = pilot.page_point("Taliq Throttle", 50, 200)   # the left power lever
        tab.touch("touchStart", [(x0, y0, 1)])
        held = wait_for("the press", lambda: panel.status()["held"], 2, every=0.05)
        check(held == "Taliq Throttle", f"{name}: the finger presses the lever as it touches ({held})")
        during = []
        for i in range(1, 11):
            x, y = x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10
            fingers = [(x, y, 1)]
            if i >= 3:
                # A second finger, pinching out over the power lever.
                fingers.append((px + 6 * (i - 3), py - 12 * (i - 3), 2))
            tab.touch("touchStart" if i == 3 else "touchMove", fingers)
            time.sleep(0.05)
            during.append(tab.evaluate(viewport))
        tab.touch("touchEnd", [])
        time.sleep(0.5)
        events = panel.get(f"/api/status?events={seen}")["events"]
        condition = [e["value"] for e in events if e["id"] == "0x1017F"]
        power = [e["value"] for e in events if e["id"] == "0x1011C"]
        check(len(condition) >= 3 and condition[-1] > condition[0],
              f"{name}: the drag moves the left condition lever up ({condition})")
        check(not power, f"{name}: the second finger on the power lever is ignored ({power})")
        check(all(d == before for d in during), f"{name}: no scrolling, zooming or selecting during the drag "
              f"({before} -> {during[-1]})")
        check(panel.status()["held"] is None, f"{name}: lifting the finger releases the lever")
        tab.close()


def failure_reaches_the_pilot(browser, base, instructor, panel):
    """A failure the instructor sets shows in the pilot's window, and nowhere
    else on the pilot's page."""
    tab = browser.open_page(base + "/?window=" + urllib.parse.quote("Main Panel"))
    pictures_drawn(tab)
    pilot = Pilot(tab, panel)
    time.sleep(0.5)
    # The electrical panel's failure darkens the annunciator's lamps lit on the ground.
    wait_for("the start-up pauses", lambda: panel.status()["update"] > 150, 30)
    before = pilot.picture_of("Taliq annunciator")
    instructor.evaluate("document.getElementById('failure-20').click()")
    wait_for("the failure on the panel", lambda: 20 in panel.status()["failures"], 5)
    changed = wait_for("the electrical failure in the pilot's window", lambda: pilot.picture_of(
        "Taliq annunciator") != before, 5, every=0.05)
    check(changed, "the instructor's failure of the electrical panel shows in the pilot's window")
    pilot_sees_no_failure(tab)
    instructor.evaluate("document.getElementById('failure-20').click()")
    wait_for("the failure cleared", lambda: 20 not in panel.status()["failures"], 5)
    wait_for("the lamps back", lambda: pilot.picture_of("Taliq annunciator") == before, 5, every=0.05)
    check(True, "and cleared, the pilot's window is as before")
    tab.close()


def recorded_flight(instructor, pilot_tab, panel, panelhost, folder):
    """A flight flown while the instructor records, replayed by `panelhost
    script`: the replay's trace is the flight's own, line by line, but for
    the lines marked as the run's."""
    pilot = Pilot(pilot_tab, panel)
    label = instructor.evaluate("document.getElementById('record').textContent")
    check("restarts the flight" in label, f"the Record button says that it restarts the flight ({label!r})")
    button(instructor, "#record")
    wait_for("the recording", lambda: instructor.evaluate("window.instructorPage.status.recording"), 5)
    wait_for("the start-up pauses", lambda: panel.status()["update"] > 120, 30)
    pilot.click("Taliq Fuel Panel", 100, 92)
    pilot.click("Taliq Throttle", 356, 130)
    pilot.click("Taliq Starter Panel", 10, 60)
    pilot.click("Taliq Starter Panel", 55, 20)
    instructor.evaluate("document.getElementById('failure-20').click()")
    time.sleep(1.0)
    instructor.evaluate("document.getElementById('failure-20').click()")
    instructor.evaluate("""(() => { const a = document.getElementById('input-airspeed');
                          a.value = 120; a.dispatchEvent(new Event('change')); })()""")
    pilot.drag("Taliq Throttle", (50, 200), (50, 80))
    pilot.click("comm1", 170, 25)
    time.sleep(2.0)
    button(instructor, "#record")
    flight = wait_for("the recorded flight", lambda: instructor.evaluate("window.instructorPage.lastFlight"), 10)
    link = instructor.evaluate("[document.getElementById('flight').download, document.getElementById('flight').hidden]")
    check(link[0].endswith(".lua") and not link[1], f"the instructor's page offers the flight for download ({link[0]})")
    check(os.path.exists(flight["script"]) and open(flight["script"]).read() == flight["text"],
          f"the server saved the same script ({flight['script']})")
    check(flight["actions"] >= 12, f"the script holds the flight's {flight['actions']} actions")
    listed = wait_for("the list of recordings", lambda: instructor.evaluate(
        "[...document.querySelectorAll('#recordings a')].map(a => [a.textContent, a.href])"), 5)
    name = os.path.basename(flight["script"])
    check(any(t == name for t, _ in listed), f"the list of recorded flights names it ({listed})")
    with urllib.request.urlopen(next(h for t, h in listed if t == name), timeout=10) as r:
        check(r.read().decode() == flight["text"], "and downloads it from the server")
    script = open(flight["script"]).read()
    check(os.path.dirname(panel.panel_cfg) not in script and os.path.abspath(folder) not in script,
          "the script names its panel without the folders it was recorded in")
    # Moved elsewhere, it flies all the same: beside a copy of the aircraft folder.
    travelled = os.path.join(folder, "travelled")
    shutil.copytree(os.path.dirname(panel.panel_cfg), os.path.join(travelled, "aircraft"))
    moved = os.path.join(travelled, name)
    shutil.copy(flight["script"], moved)
    replay_trace = os.path.join(folder, "replayed.jsonl")
    r = subprocess.run([panelhost, "script", "--trace", replay_trace, moved], cwd=travelled,
                       capture_output=True, text=True, timeout=120)
    check(r.returncode == 0, f"panelhost script flies it again from another folder ({r.stderr.strip()[:300]!r})")
    flown = open(flight["trace"]).read().splitlines()
    replayed = [line for line in open(replay_trace).read().splitlines() if '"run":true' not in line]
    check(len(flown) > 50 and any('"key_event"' in line for line in flown),
          f"the flight's trace has its events ({len(flown)} lines)")
    first_difference = next((i for i, (a, b) in enumerate(zip(flown, replayed)) if a != b), None)
    check(first_difference is None and len(replayed) == len(flown),
          "the replay's trace is the flight's, line by line, once the run's own lines are left out" +
          ("" if first_difference is None else
           f" (line {first_difference + 1}: {flown[first_difference]!r} against {replayed[first_difference]!r})") +
          f" ({len(flown)} and {len(replayed)} lines)")


def server_found_again(pilot_tab, instructor, server, base, panelhost, panel_cfg, folder):
    """The server stops and comes back on the same address: both pages say
    they lost it at once and find the new one by themselves, without a
    reload."""
    pilot_tab.evaluate("window.stillThisPage = true")
    instructor.evaluate("window.stillThisPage = true")
    stop_panelhost(server)
    for tab in (pilot_tab, instructor):
        lost = wait_for("the page to see the loss", lambda: tab.evaluate(
            "document.getElementById('connection').className") == "bad", 5, every=0.1)
        check(lost, "the page says at once that it lost the server (" +
              tab.evaluate("document.getElementById('connection').textContent") + ")")
    port = base.rsplit(":", 1)[1]
    server, again, _ = start_panelhost(panelhost, panel_cfg, folder, ["--port", port])
    check(again == base, f"a new server on the same address ({again})")
    fresh = Panel(base)
    messages = pilot_tab.evaluate("window.panelPage.messages")
    for tab, what in ((pilot_tab, "pilot's"), (instructor, "instructor's")):
        wait_for(f"the {what} page to find the server", lambda: tab.evaluate(
            "document.getElementById('connection').className") == "good", 20)
        check(tab.evaluate("window.stillThisPage === true && connection.token") == fresh.token,
              f"the {what} page found the new server without a reload, with its new token")
    wait_for("pictures from the new server", lambda: pilot_tab.evaluate("window.panelPage.messages") > messages + 5, 10)
    seen = fresh.last_event()
    Pilot(pilot_tab, fresh).click("Taliq Fuel Panel", 100, 92)
    wait_for("the new server to hear the page", lambda: fresh.get(f"/api/status?events={seen}")["events"], 5)
    check(True, "the page drives the new server")
    return server


class NoRedirects(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


def sound_waits_for_a_gesture(chromium, base, folder):
    """In a browser that lets no page play before a gesture, the pilot's
    page offers "sound on", and one press of it turns the sound on."""
    browser = DevTools(chromium, os.path.join(folder, "chromium-profile-2"), autoplay=False)
    try:
        tab = browser.open_page(base + "/")
        pictures_drawn(tab)
        shown = lambda: tab.evaluate("[document.getElementById('sound').textContent, window.panelPage.sound.blocked]")
        offered = wait_for("the sound on button", lambda: shown() == ["sound on", True], 5)
        check(offered, "a page opened without a gesture offers its \"sound on\" button")
        x, y = tab.evaluate("(() => { const r = document.getElementById('sound').getBoundingClientRect();"
                            " return [r.left + r.width / 2, r.top + r.height / 2]; })()")
        tab.mouse("mouseMoved", x, y)
        tab.mouse("mousePressed", x, y, buttons=1)
        tab.mouse("mouseReleased", x, y)
        on = wait_for("the sound on", lambda: shown() == ["sound off", False], 5)
        check(on, "and pressed, the page plays its sounds (its button now turns them off)")
    finally:
        browser.close()


def refused(url, method="GET", headers=None):
    """The status, body and headers of a request, as the server answers it
    (a redirection is not followed)."""
    try:
        request = urllib.request.Request(url, method=method, headers=headers or {})
        with urllib.request.build_opener(NoRedirects).open(request, timeout=10) as r:
            return r.status, r.read().decode(), r.headers
    except urllib.error.HTTPError as e:
        return e.code, e.read().decode(), e.headers


def pairing(browser, panelhost, panel_cfg, folder):
    """A server for the home network (--listen 127.0.0.2, over loopback):
    it prints a pairing address and its QR code; an unpaired client gets
    the page that asks for the code and drives nothing; the pairing address
    pairs a browser once, whose page then drives the panel."""
    server, base, lines = start_panelhost(panelhost, panel_cfg, folder, ["--listen", "127.0.0.2", "--port", "0"])
    try:
        # The pairing address, then its QR code: lines of blocks and spaces.
        def code_lines(lines):
            return sum(1 for line in lines if line.strip() and not line.strip(" \u2580\u2584\u2588\n"))
        printed_lines(server, lines, lambda lines: any("?pair=" in line for line in lines) and code_lines(lines) >= 12)
        printed = "".join(lines)
        found = re.search(r"(http://127\.0\.0\.2:\d+/\?pair=([0-9a-z]+))", printed)
        check(found and len(found.group(2)) * 5 >= 64, f"serve --listen prints a pairing address with a code of at "
              f"least 64 bits ({found.group(1) if found else printed!r})")
        check("\u2580" in printed or "\u2584" in printed, "and its QR code in half blocks")
        address, code = found.group(1), found.group(2)
        status, body, _ = refused(base + "/")
        check(status == 200 and 'name="pair"' in body and not re.search(r'panel-token" content="[0-9a-f]', body),
              "an unpaired client gets the page that asks for the code, with no token")
        for path, method in [("/api/layout", "GET"), ("/api/status", "GET"), ("/api/stream", "GET"),
                             ("/api/press?window=0&x=10&y=10", "POST"), ("/instructor", "GET")]:
            status, body, _ = refused(base + path, method)
            check(status == 403 or (path == "/instructor" and 'name="pair"' in body),
                  f"unpaired: {method} {path} is refused ({status}" +
                  (", the page that asks for the code)" if status == 200 else ")"))
        status, _, headers = refused(base + "/?pair=" + ("0" * len(code)))
        check(headers.get("Set-Cookie") is None, f"a wrong code pairs nothing ({status})")

        tab = browser.open_page(base + "/")
        shown = wait_for("the pairing page", lambda: tab.evaluate(
            "document.querySelector('input[name=pair]') !== null"), 10)
        check(shown and tab.evaluate("document.querySelectorAll('canvas').length") == 0,
              "in a browser the unpaired page asks for the code and shows no panel")
        tab.call("Page.navigate", {"url": address})
        pictures_drawn(tab)
        check(tab.evaluate("location.search") == "", "the pairing address pairs, and the code leaves the address bar")
        cookie = tab.call("Network.getCookies", {"urls": [base + "/"]})["cookies"]
        pair = [c for c in cookie if c["name"] == "panel_pair"]
        check(pair and pair[0]["httpOnly"] and pair[0]["sameSite"] == "Strict",
              f"the credential is a cookie out of scripts' reach, for this site alone ({pair and pair[0]['sameSite']})")
        check(tab.evaluate("document.cookie") == "", "the page's scripts cannot read it")
        token = tab.evaluate("connection.token")
        # The page's token without the cookie still drives nothing.
        status, _, _ = refused(base + "/api/press?window=2&x=100&y=100", "POST",
                               {"X-Panel-Token": token, "Origin": base})
        check(status == 403, f"a client with the page's token but no cookie is refused ({status})")
        status, _, headers = refused(address)
        check(headers.get("Set-Cookie") is None, f"the code works once ({status})")
        # The paired page drives the panel.
        status = lambda: tab.evaluate("fetch('/api/status').then(r => r.json())")
        seen = max([e["seq"] for e in status()["events"]] or [0])
        panel = Panel.__new__(Panel)
        panel.gauges = {g["name"]: g for g in tab.evaluate("fetch('/api/layout').then(r => r.json())")["gauges"]}
        Pilot(tab, panel).click("Taliq Fuel Panel", 100, 92)
        events = wait_for("the paired page's press", lambda: [
            e for e in tab.evaluate(f"fetch('/api/status?events={seen}').then(r => r.json())")["events"]], 5)
        check(events, f"the paired page drives the panel ({events[0]['meaning']!r})")
        tab.close()
        # --pair: a new code, printed where serve runs.
        r = subprocess.run([panelhost, "serve", "--pair", "--port", base.rsplit(":", 1)[1]], cwd=folder,
                           capture_output=True, text=True, timeout=30)
        check(r.returncode == 0, f"serve --pair asks the running server for a new code ({r.stdout.strip()!r})")
        again = "".join(printed_lines(server, [], lambda lines: any("?pair=" in line for line in lines)))
        new = re.search(r"\?pair=([0-9a-z]+)", again)
        check(new and new.group(1) != code, "which prints a new pairing address")
        status, _, headers = refused(base + "/?pair=" + new.group(1))
        check(status == 303 and headers.get("Set-Cookie", "").startswith("panel_pair="),
              f"and the new code pairs ({status})")
    finally:
        stop_panelhost(server)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("panelhost")
    parser.add_argument("panel_cfg")
    parser.add_argument("--screenshot")
    parser.add_argument("--pictures", help="write the README's pictures of the pages here")
    args = parser.parse_args()
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    if not chromium:
        print("SKIPPED: no chromium on PATH (./panel.sh installs Debian's chromium); "
              "the browser test did not run", flush=True)
        return SKIP
    folder = tempfile.mkdtemp(prefix="panel-browser-")
    shots = os.path.dirname(os.path.abspath(args.screenshot)) if args.screenshot else None
    panelhost, panel_cfg = os.path.abspath(args.panelhost), os.path.abspath(args.panel_cfg)
    server = browser = None
    try:
        server, base, _ = start_panelhost(panelhost, panel_cfg, folder)
        panel = Panel(base)
        panel.panel_cfg = panel_cfg
        browser = DevTools(chromium, os.path.join(folder, "chromium-profile"))
        browser.call("Browser.getVersion")
        pilot_tab = browser.open_page(base + "/")
        instructor = browser.open_page(base + "/instructor")
        engine_start_and_master_warning(pilot_tab, instructor, panel, args.screenshot)
        time_controls(instructor, pilot_tab, panel)
        window_pages(browser, base, panel, args.pictures, shots)
        touch_drags(browser, base, panel)
        failure_reaches_the_pilot(browser, base, instructor, panel)
        recorded_flight(instructor, pilot_tab, panel, panelhost, folder)
        if args.pictures:
            instructor.screen(1366, 768)
            time.sleep(1.0)
            instructor.screenshot(os.path.join(args.pictures, "browser-instructor-page.png"))
        server = server_found_again(pilot_tab, instructor, server, base, panelhost, panel_cfg, folder)
        sound_waits_for_a_gesture(chromium, base, folder)
        pairing(browser, panelhost, panel_cfg, folder)
        print("1 passed, 0 failed", flush=True)
        return 0
    except Failure as failure:
        print("FAILED:", failure, flush=True)
        return 1
    finally:
        if browser:
            browser.close()
        if server:
            stop_panelhost(server)
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
