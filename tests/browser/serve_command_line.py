#!/usr/bin/env python3
"""`panelhost serve` as a user starts and stops it: bad options are refused
with status 2 and one line that says what is wrong; `--x value` and
`--x=value` both work; another address than 127.0.0.1 is taken only with a
warning; Ctrl-C (SIGINT) and SIGTERM stop it cleanly. Only loopback
addresses are used.

usage: serve_command_line.py PANELHOST PANEL_CFG
"""
import os
import signal
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

results = {"passed": 0, "failed": 0}


def check(condition, what):
    results["passed" if condition else "failed"] += 1
    print(("ok: " if condition else "FAILED: ") + what, flush=True)


def refused(panelhost, panel_cfg, folder):
    cases = [
        ([], "serve needs --panel FILE"),
        (["--panel", panel_cfg, "--port", "http"], "--port: \"http\" is not a whole number from 0 to 65535"),
        (["--panel", panel_cfg, "--port", "65536"], "--port: \"65536\" is not a whole number from 0 to 65535"),
        (["--panel", panel_cfg, "--port=4294967296"], "--port: \"4294967296\" is not a whole number"),
        (["--panel", panel_cfg, "--port", "99999999999999999999"], "is not a whole number from 0 to 65535"),
        (["--panel", panel_cfg, "--port"], "--port needs a value"),
        (["--panel", "--port", "0"], "--panel: needs a value, not the option \"--port\""),
        (["--panel", panel_cfg, "--scale", "0"], "--scale: \"0\" is not a number from 0.25 to 4"),
        (["--panel", panel_cfg, "--scale", "nan"], "--scale: \"nan\" is not a number from 0.25 to 4"),
        (["--panel", panel_cfg, "--wobble"], "unknown option \"--wobble\""),
        (["--panel", panel_cfg, "--plot", "x.png"], "--plot is an option of run, not of serve"),
        (["--panel", folder + "/none.cfg", "--port", "0"], "none.cfg"),
        (["--panel", panel_cfg, "--port", "0", "--web", folder], "no index.html"),
    ]
    for args, message in cases:
        r = subprocess.run([panelhost, "serve"] + args, cwd=folder, capture_output=True, text=True, timeout=60)
        lines = r.stderr.splitlines()
        check(r.returncode == 2 and len(lines) == 1 and message in r.stderr,
              f"serve {' '.join(args)!s}: status 2 and \"{message}\" (got {r.returncode}: {r.stderr.strip()!r})")


def serve(panelhost, panel_cfg, folder, extra, stop):
    p = subprocess.Popen([panelhost, "serve", "--panel=" + panel_cfg, "--port=0"] + extra, cwd=folder,
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    line = p.stdout.readline()
    url = line.split(" on ")[1].split(" ")[0] if " on http://" in line else None
    answered = None
    if url:
        try:
            with urllib.request.urlopen(url + "api/status", timeout=10) as r:
                answered = r.status
        except urllib.error.HTTPError as e:
            answered = e.code
    p.send_signal(stop)
    # Read through the same buffer as the first line (communicate() would skip what it holds).
    out, err = line + p.stdout.read(), p.stderr.read()
    p.wait(timeout=30)
    return url, answered, p.returncode, out, err


def port_in_use(panelhost, panel_cfg, folder):
    """A second serve on a port in use is refused: one line, status 2, and the
    first one keeps answering alone."""
    first = subprocess.Popen([panelhost, "serve", "--panel", panel_cfg, "--port", "0"], cwd=folder,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        line = first.stdout.readline()
        port = line.split("http://127.0.0.1:")[1].split("/")[0]
        r = subprocess.run([panelhost, "serve", "--panel", panel_cfg, "--port", port], cwd=folder,
                           capture_output=True, text=True, timeout=60)
        lines = r.stderr.strip().splitlines()
        check(r.returncode == 2 and len(lines) == 1 and "cannot listen on 127.0.0.1:" + port in lines[0],
              f"a second serve on port {port} is refused in one line with status 2 ({r.returncode}: {lines})")
        with urllib.request.urlopen(f"http://127.0.0.1:{port}/api/status", timeout=10) as answer:
            check(answer.status == 200, "the first serve answers on")
    finally:
        first.send_signal(signal.SIGTERM)
        first.communicate(timeout=30)


def main():
    panelhost, panel_cfg = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    with tempfile.TemporaryDirectory(prefix="panel-serve-") as folder:
        refused(panelhost, panel_cfg, folder)

        url, answered, code, out, err = serve(panelhost, panel_cfg, folder, [], signal.SIGINT)
        check(url is not None and url.startswith("http://127.0.0.1:"), f"listens on 127.0.0.1 by default ({url})")
        check(answered == 200, f"answers on it ({answered})")
        check("warning" not in err, "no warning for loopback")
        check(code == 0 and "stopped after" in out, f"Ctrl-C stops it cleanly (status {code})")

        port_in_use(panelhost, panel_cfg, folder)

        url, answered, code, out, err = serve(panelhost, panel_cfg, folder, ["--listen", "127.0.0.2"],
                                              signal.SIGTERM)
        check(url is not None and url.startswith("http://127.0.0.2:") and answered == 403,
              f"--listen 127.0.0.2 listens there, and drives nothing for an unpaired client ({url}: {answered})")
        check("warning: listening on 127.0.0.2" in err and "paired" in err, f"with a warning ({err.strip()!r})")
        check(f"{url}?pair=" in out, "and the pairing address")
        check(code == 0, f"SIGTERM stops it cleanly (status {code})")
    print(f"{results['passed']} passed, {results['failed']} failed", flush=True)
    return 1 if results["failed"] else 0


if __name__ == "__main__":
    sys.exit(main())
