#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) over every source of a build's
compile database that is ours and not a test: not under tests/, not made by
the build. Several files at once; any finding fails the run.

    tools/check_tidy.py --build build [--jobs N] [--clang-tidy PATH]
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Headers of these folders are checked as part of each source that includes them.
OWN_FOLDERS = ("frame", "platform", "fssound", "modules", "host", "tools", "bench")


def own_sources(build_dir):
    database = os.path.join(build_dir, "compile_commands.json")
    try:
        with open(database, encoding="utf-8") as f:
            entries = json.load(f)
    except OSError as error:
        sys.exit(f"{database}: {error.strerror}: configure the build first (cmake --preset native)")
    sources = set()
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        relative = os.path.relpath(path, SOURCE_DIR)
        if relative.split(os.sep)[0] in OWN_FOLDERS:
            sources.add(path)
    return sorted(sources)


def tidy(clang_tidy, build_dir, source):
    header_filter = "^" + SOURCE_DIR + "/(" + "|".join(OWN_FOLDERS) + ")/"
    # The compiler's own warnings are the build's to report (-Werror there
    # would make each of them an error here).
    command = [clang_tidy, "-p", build_dir, "--quiet", "--extra-arg=-Wno-error",
               "--header-filter=" + header_filter, source]
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    findings = [line for line in run.stdout.splitlines() if "warnings generated" not in line]
    return run.returncode, findings


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build folder holding compile_commands.json")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--clang-tidy", default="clang-tidy")
    options = parser.parse_args()
    if shutil.which(options.clang_tidy) is None:
        sys.exit(f"{options.clang_tidy}: not found: install clang-tidy (panel.sh test does)")
    build_dir = os.path.abspath(options.build)
    sources = own_sources(build_dir)
    if not sources:
        sys.exit(f"{build_dir}/compile_commands.json: names none of our sources")
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        runs = {pool.submit(tidy, options.clang_tidy, build_dir, s): s for s in sources}
        for done in concurrent.futures.as_completed(runs):
            status, findings = done.result()
            if status != 0 or findings:
                failed.append(runs[done])
                print("\n".join(findings), flush=True)
    if failed:
        print(f"clang-tidy: findings in {len(failed)} of {len(sources)} sources (above, each with its file and "
              "line): mend them, or give a line that does it on purpose a NOLINT(check) and a comment saying why",
              file=sys.stderr)
        return 1
    print(f"clang-tidy: {len(sources)} sources, no findings")
    return 0


if __name__ == "__main__":
    sys.exit(main())
