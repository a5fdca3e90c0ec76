#!/usr/bin/env python3
"""Runs the peer benchmark: each group (one of our members and its peers) interleaved in rotated
rounds through kyv_peer_bench, then prints the ratio table (ours / peer) and how well the two
passes agree. See README.md beside this file."""

import argparse
import glob
import math
import os
import statistics
import struct
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
OUR_URI = "https://kyv.audio/lv2/kv{:02d}"


def read_tsv(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                rows.append(line.split("\t"))
    return rows


def load_tables(peers_path, pairs_path):
    peers = {}
    for name, package, plugin, settings, instances, signal in read_tsv(peers_path):
        peers[name] = {
            "name": name, "package": package, "plugin": plugin,
            "settings": [] if settings == "-" else settings.split(" "),
            "instances": int(instances), "signal": signal,
        }
    groups = {}
    for ours, peer in read_tsv(pairs_path):
        if peer not in peers:
            sys.exit(f"pairs: unknown peer {peer}")
        groups.setdefault(ours, []).append(peer)
    return peers, groups


def parse_ours(label):
    """kv31 -> (31, pink, None); kv50_voice -> voice; kv53ir -> cabinet response; kv55_hold8 -> notes."""
    body = label[2:]
    notes = None
    signal = "pink"
    ir = False
    if "_" in body:
        body, suffix = body.split("_", 1)
        if suffix == "voice":
            signal = "voice"
        else:
            notes = suffix
    if body.endswith("ir"):
        body, ir = body[:-2], True
    return int(body), signal, notes, ir


def write_cabinet_response(path, taps=2048, rate=48000):
    """A fixed 2048-tap cabinet-like response (decaying, band-limited noise), 32-bit float mono."""
    state = 12345
    samples = []
    low = 0.0
    for i in range(taps):
        state = (1103515245 * state + 12345) % 2**31
        white = state / 2**30 - 1.0
        low += 0.35 * (white - low)
        samples.append(low * math.exp(-i / 300.0))
    peak = max(abs(x) for x in samples)
    data = b"".join(struct.pack("<f", x / peak * 0.5) for x in samples)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 3, 1, rate, rate * 4, 4, 32))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def juce_base64(data):
    """The framework's own base-64 text: the byte count, a dot, then 6 bits a character, low bits first."""
    table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    value = int.from_bytes(data, "little")
    return f"{len(data)}." + "".join(table[(value >> (6 * i)) & 63] for i in range((len(data) * 8 + 5) // 6))


def juce_base64_decode(text):
    table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
    count, _, body = text.partition(".")
    value = sum(table.index(c) << (6 * i) for i, c in enumerate(body))
    return (value & ((1 << (8 * int(count))) - 1)).to_bytes(int(count), "little")


def write_our_cabinet_state(bench, env, ir_path, state_path, model=53):
    """Our member's saved state with that response in it, so our cabinet convolves the same 2048
    taps as the peers. The state our LV2 saves at its defaults (the framework's base-64 text of
    the processor's XML) gets the cabinet's three properties, as our processor writes them."""
    key = our_state_key(model)
    subprocess.run([bench, "--seconds", "0.01", "--save-state", f"{key}={state_path}", OUR_URI.format(model)],
                   env=env, check=True, stdout=subprocess.DEVNULL)
    wrapped = juce_base64_decode(open(state_path, encoding="ascii").read())
    xml = wrapped[8:8 + struct.unpack("<I", wrapped[4:8])[0]].decode()
    raw = open(ir_path, "rb").read()
    at = raw.find(b"data")
    samples = raw[at + 8:at + 8 + struct.unpack("<I", raw[at + 4:at + 8])[0]]
    root = "<KyvState"
    cabinet = (f' cabinetIR="{juce_base64(samples)}" cabinetName="{os.path.basename(ir_path)}"'
               f' cabinetRate="48000.0"')
    xml = xml.replace(root, root + cabinet, 1).encode()
    wrapped = b"VC2!" + struct.pack("<I", len(xml)) + xml + b"\0"
    with open(state_path, "w", encoding="ascii") as f:
        f.write(juce_base64(wrapped))


def our_state_key(model):
    return OUR_URI.format(model) + ":StateString"


class Item:
    def __init__(self, label, shown_settings, args, package="", instances=1):
        self.label, self.shown_settings, self.args = label, shown_settings, args
        self.package, self.instances = package, instances
        self.runs = {}  # pass index -> list of ns/frame
        self.error = None


def our_item(label, bench_args, state_path):
    model, signal, notes, ir = parse_ours(label)
    args = ["--signal", signal] if notes is None else ["--notes", notes]
    if ir:
        # The response reaches our LV2 the way a host's saved session brings it: through its state.
        args += ["--state", our_state_key(model) + "=" + state_path]
    return Item(label, "defaults", bench_args + args + [OUR_URI.format(model)])


def peer_item(peer, notes, bench_args, ir_path):
    label = peer["name"] + ("_" + notes if notes else "")
    shown = " ".join("file=cab2048.wav" if s.startswith("path:") else s for s in peer["settings"]) or "defaults"
    if peer["instances"] > 1:
        shown += " (x2 mono)"
    if peer["plugin"] == "-":
        item = Item(label, shown, None, peer["package"])
        item.error = "not a plug-in: the host cannot time its run()"
        return item
    args = list(bench_args)
    for setting in peer["settings"]:
        if setting.startswith("path:"):
            args += ["--path", setting[len("path:"):].replace("=IR", "=" + ir_path)]
        else:
            args += ["--set", setting]
    if peer["instances"] > 1:
        args += ["--instances", str(peer["instances"])]
    if notes:
        args += ["--notes", notes]
    elif peer["signal"] == "voice":
        args += ["--signal", "voice"]
    return Item(label, shown, args + [peer["plugin"]], peer["package"], peer["instances"])


def run_once(bench, item, env):
    if item.args is None or item.error is not None:
        return None
    done = subprocess.run([bench] + item.args, env=env, capture_output=True, text=True)
    for word in done.stdout.split():
        if word.startswith("ns_per_frame="):
            return float(word.split("=", 1)[1])
    lines = [l for l in done.stderr.splitlines() if "kyv_peer_bench:" in l] or done.stderr.splitlines()[-1:]
    item.error = lines[0] if lines else f"exit code {done.returncode}"
    return None


def run_group(bench, items, passes, rounds, env):
    count = len(items)
    for p in range(passes):
        for r in range(rounds):
            shift = (p * rounds + r) % count
            for item in items[shift:] + items[:shift]:
                value = run_once(bench, item, env)
                if value is not None:
                    item.runs.setdefault(p, []).append(value)
    return items


def median(values):
    return statistics.median(values) if values else math.nan


def all_runs(item):
    return [v for runs in item.runs.values() for v in runs]


def lv2_path(build):
    bundles = sorted(d for d in glob.glob(os.path.join(build, "*_artefacts", "Release", "LV2"))
                     if glob.glob(os.path.join(d, "*.lv2", "manifest.ttl")))
    system = ["/usr/lib/lv2", "/usr/lib/x86_64-linux-gnu/lv2", "/usr/local/lib/lv2"]
    return ":".join(bundles + system)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"), help="the build folder")
    parser.add_argument("--bench", help="kyv_peer_bench (default: BUILD/bench/kyv_peer_bench)")
    parser.add_argument("--peers", default=os.path.join(HERE, "peers.tsv"))
    parser.add_argument("--pairs", default=os.path.join(HERE, "pairs.tsv"))
    parser.add_argument("--seconds", type=float, default=60.0, help="input length per run (60)")
    parser.add_argument("--rounds", type=int, default=9, help="rounds per pass (9)")
    parser.add_argument("--passes", type=int, default=2, help="passes (2)")
    parser.add_argument("--groups", help="only these of our rows, comma-separated (e.g. kv31,kv55_hold8)")
    parser.add_argument("--jobs", type=int, default=1, help="groups run at once (1; more disturbs the timing)")
    parser.add_argument("--raw", help="also write every run to this TSV")
    args = parser.parse_args()

    peers, groups = load_tables(args.peers, args.pairs)
    if args.groups:
        wanted = args.groups.split(",")
        unknown = [g for g in wanted if g not in groups]
        if unknown:
            sys.exit("no such group: " + ", ".join(unknown))
        groups = {g: groups[g] for g in wanted}
    build = os.path.abspath(args.build)
    bench = args.bench or os.path.join(build, "bench", "kyv_peer_bench")
    if not os.access(bench, os.X_OK):
        sys.exit(f"{bench} is missing: cmake --build {build} --target kyv_peer_bench")
    env = dict(os.environ, LV2_PATH=lv2_path(build))
    bench_args = ["--seconds", str(args.seconds)]

    workdir = tempfile.mkdtemp(prefix="kyv-peers-")
    ir_path = os.path.join(workdir, "cab2048.wav")
    write_cabinet_response(ir_path)
    state_path = os.path.join(workdir, "kv53-cab2048.state")
    if any(parse_ours(ours)[3] for ours in groups):
        write_our_cabinet_state(bench, env, ir_path, state_path)

    plan = []
    for ours, names in groups.items():
        notes = parse_ours(ours)[2]
        items = [our_item(ours, bench_args, state_path)] + [peer_item(peers[n], notes, bench_args, ir_path) for n in names]
        plan.append((ours, items))
    with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        futures = [pool.submit(run_group, bench, items, args.passes, args.rounds, env) for _, items in plan]
        for (ours, _), future in zip(plan, futures):
            future.result()
            print(f"# {ours} done", file=sys.stderr, flush=True)

    print("| our id | ours ns/frame | peer (package) | peer settings | peer ns/frame | ours / peer |")
    print("|---|---|---|---|---|---|")
    agreements = []
    for ours, items in plan:
        mine = items[0]
        for peer in items[1:]:
            ratio = median(all_runs(mine)) / median(all_runs(peer)) if all_runs(peer) else math.nan
            print(f"| {ours} | {median(all_runs(mine)):.1f} | {peer.label} | {peer.shown_settings} | "
                  f"{median(all_runs(peer)):.1f} | {ratio:.2f} |")
            if args.passes >= 2 and all(len(x.runs) >= 2 for x in (mine, peer)):
                by_pass = [median(mine.runs[p]) / median(peer.runs[p]) for p in (0, 1)]
                agreements.append(abs(by_pass[0] / by_pass[1] - 1.0))
    print()
    if agreements:
        print(f"The two passes agree on the ratios to a median of {100 * statistics.median(agreements):.1f} % "
              f"({len(agreements)} pairs; {args.seconds:g} s of input, {args.passes} passes of {args.rounds} rounds).")
    for _, items in plan:
        for item in items:
            if item.error:
                print(f"not measured: {item.label}: {item.error}")
    if args.raw:
        with open(args.raw, "w", encoding="utf-8") as f:
            f.write("group\titem\tpass\tns_per_frame\n")
            for ours, items in plan:
                for item in items:
                    for p, runs in sorted(item.runs.items()):
                        for v in runs:
                            f.write(f"{ours}\t{item.label}\t{p}\t{v:.3f}\n")


if __name__ == "__main__":
    main()
