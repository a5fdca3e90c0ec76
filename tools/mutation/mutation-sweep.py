#!/usr/bin/env python3
"""Hand-run mutation sweep over one engine's sources: finds behaviour no test pins.

It applies one single-line change at a time to the engine's sources (a flipped sign, a swapped
operator, a moved comparison boundary, a nudged constant, a swapped channel), rebuilds that
engine's framework-free tests, runs them, restores the file, and lists the changes every test
survived. A survivor is a place to look: either a missing test, or a change that cannot be heard
(equivalent, or unobservable); it is not a score. Nothing here runs in CI.

  tools/mutation/mutation-sweep.py ENGINE [--build DIR] [--limit N] [--seed S] [--files GLOB] [--jobs J]

ENGINE is dynamics, colour, time or instrument. The build folder (default build-mutation, made
with -DKYV_BUILD_PLUGIN=OFF when missing) must not be one you are using: the sweep edits the
work tree's sources in place and puts each file back after each change, also when interrupted.
Run it in a checkout with no uncommitted engine changes.
"""
import argparse
import glob
import os
import random
import re
import signal
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# The framework-free suites that exercise each engine (kyv_engine_tests pins every catalogue).
SUITES = {
    "dynamics": ["kyv_engine_tests", "kyv_dynamics_model_tests", "kyv_reference_tests"],
    "colour": ["kyv_engine_tests", "kyv_colour_tests", "kyv_colour2_tests", "kyv_reference_tests"],
    "time": ["kyv_engine_tests", "kyv_time_tests", "kyv_reference_tests"],
    "instrument": ["kyv_engine_tests", "kyv_instrument_tests", "kyv_reference_tests"],
}

# The engine's own models in the literal-reading suite (the other engines' sources are untouched
# by a change here, so their cases cannot fail and only cost time).
def reference_filter(ids, extra=()):
    return ":".join([f"*/id{i}_*" for i in ids] + list(extra))


REFERENCE_FILTERS = {
    "dynamics": reference_filter(range(2, 21)),
    "colour": reference_filter(list(range(21, 31)) + list(range(49, 55)), ["ColourReading*"]),
    "time": reference_filter(range(31, 49)),
    "instrument": reference_filter(range(55, 63), ["*InstrumentEventsAgainstTheReading*"]),
}

# (name, pattern, replacement): each applies to one occurrence on one line.
OPERATORS = [
    ("flip + to -", r"(?<=[\w)\]] )\+(?= [\w(])", "-"),
    ("flip - to +", r"(?<=[\w)\]] )-(?= [\w(])", "+"),
    ("swap * and /", r"(?<=[\w)\]] )\*(?= [\w(])", "/"),
    ("swap / and *", r"(?<=[\w)\]] )/(?= [\w(])", "*"),
    ("< to <=", r"(?<=[\w)\]] )<(?= [\w(-])", "<="),
    ("<= to <", r"(?<=[\w)\]] )<=(?= [\w(-])", "<"),
    ("> to >=", r"(?<=[\w)\]] )>(?= [\w(-])", ">="),
    (">= to >", r"(?<=[\w)\]] )>=(?= [\w(-])", ">"),
    ("negate a unary minus", r"(?<=[(=,] )-(?=[\w(])", ""),
    ("nudge a constant", r"(?<![\w.])(\d+\.\d+)(?=f?\b)", None),
    ("swap left and right", r"\b(left|right)\b", None),
    ("true to false", r"\btrue\b", "false"),
]


def mutations_of(line):
    stripped = line.strip()
    if not stripped or stripped.startswith(("//", "#", "*", "/*")) or "static_assert" in line:
        return
    code = line.split("//")[0]
    # Text inside string literals (names, units, labels such as "4.8 kHz") is no behaviour.
    literals = [m.span() for m in re.finditer(r'"(?:[^"\\]|\\.)*"', code)]
    for name, pattern, replacement in OPERATORS:
        for match in re.finditer(pattern, code):
            if any(a <= match.start() < b for a, b in literals):
                continue
            if name == "nudge a constant":
                value = float(match.group(1))
                if value == 0.0:
                    continue
                new = repr(value * 1.01 if value != 1.0 else 1.01)
            elif name == "swap left and right":
                new = "right" if match.group(1) == "left" else "left"
            else:
                new = replacement
            yield name, line[: match.start()] + new + line[match.end():]


def run(command, timeout):
    try:
        return subprocess.run(command, cwd=ROOT, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=timeout).returncode
    except subprocess.TimeoutExpired:
        return "timeout"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("engine", choices=sorted(SUITES))
    parser.add_argument("--build", default=os.path.join(ROOT, "build-mutation"))
    parser.add_argument("--limit", type=int, default=150, help="changes to try (a random sample)")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--files", default="*", help="file name pattern inside the engine's folder")
    parser.add_argument("--test-timeout", type=int, default=300)
    parser.add_argument("--jobs", type=int, default=4, help="parallel compile jobs (the machine is shared)")
    args = parser.parse_args()

    suites = SUITES[args.engine]
    if not os.path.exists(os.path.join(args.build, "build.ninja")):
        subprocess.check_call(["cmake", "-S", ROOT, "-B", args.build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                               "-DKYV_BUILD_PLUGIN=OFF"], stdout=subprocess.DEVNULL)
    build = ["cmake", "--build", args.build, "-j", str(args.jobs), "--target"] + suites
    if run(build, 1800) != 0:
        sys.exit("the unchanged tree does not build")
    def command(suite):
        line = [os.path.join(args.build, "tests", suite), "--gtest_brief=1"]
        if suite == "kyv_reference_tests":
            line.append("--gtest_filter=" + REFERENCE_FILTERS[args.engine])
        return line

    commands = [command(s) for s in suites]
    for c in commands:
        if run(c, args.test_timeout) != 0:
            sys.exit(f"{os.path.basename(c[0])} fails on the unchanged tree")

    sources = sorted(glob.glob(os.path.join(ROOT, "engines", args.engine, args.files)))
    candidates = []
    for path in sources:
        with open(path) as f:
            lines = f.readlines()
        for number, line in enumerate(lines):
            for name, changed in mutations_of(line):
                candidates.append((path, number, name, changed))
    random.Random(args.seed).shuffle(candidates)
    candidates = candidates[: args.limit]

    current = {"path": None, "text": None}

    def restore(*_):
        if current["path"] is not None:
            with open(current["path"], "w") as f:
                f.write(current["text"])
            current["path"] = None
        if _:
            sys.exit(130)

    signal.signal(signal.SIGINT, restore)
    signal.signal(signal.SIGTERM, restore)

    survivors, killed, unbuildable = [], 0, 0
    started = time.time()
    for index, (path, number, name, changed) in enumerate(candidates, 1):
        with open(path) as f:
            text = f.read()
        lines = text.splitlines(keepends=True)
        current.update(path=path, text=text)
        with open(path, "w") as f:
            f.write("".join(lines[:number] + [changed] + lines[number + 1:]))
        try:
            if run(build, 900) != 0:
                unbuildable += 1
                verdict = "does not build"
            elif any(run(c, args.test_timeout) != 0 for c in commands):
                killed += 1
                verdict = "caught"
            else:
                survivors.append((path, number, name, lines[number].strip(), changed.strip()))
                verdict = "SURVIVED"
        finally:
            restore()
        where = f"{os.path.relpath(path, ROOT)}:{number + 1}"
        print(f"[{index}/{len(candidates)}] {verdict:14} {where} ({name})", flush=True)
    run(build, 1800)  # leave the build matching the restored sources

    print(f"\n{len(candidates)} changes in {time.time() - started:.0f} s: {killed} caught, "
          f"{len(survivors)} survived, {unbuildable} did not build")
    for path, number, name, before, after in survivors:
        print(f"\n{os.path.relpath(path, ROOT)}:{number + 1} ({name})\n  - {before}\n  + {after}")


if __name__ == "__main__":
    main()
