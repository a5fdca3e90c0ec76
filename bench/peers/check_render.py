#!/usr/bin/env python3
"""Checks that one of our effects renders through kyv_peer_bench (our LV2, hosted like a peer) the
same samples as through kyv-render, bit for bit. kyv-render removes the model's latency, so the
host's output is compared from the shift at which the two line up (the latency it reports)."""

import argparse
import os
import random
import struct
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from run_peers import OUR_URI, lv2_path, our_state_key, write_cabinet_response, write_our_cabinet_state  # noqa: E402


def write_noise(path, frames, rate=48000):
    generator = random.Random(7)
    data = b"".join(struct.pack("<ff", generator.uniform(-0.5, 0.5), generator.uniform(-0.5, 0.5)) for _ in range(frames))
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVEfmt ")
        f.write(struct.pack("<IHHIIHH", 16, 3, 2, rate, rate * 8, 8, 32))
        f.write(b"data" + struct.pack("<I", len(data)) + data)


def read_frames(path):
    """The data chunk as a list of 8-byte stereo frames (32-bit float pairs), compared as bytes."""
    raw = open(path, "rb").read()
    at = raw.find(b"data")
    size = struct.unpack("<I", raw[at + 4:at + 8])[0]
    data = raw[at + 8:at + 8 + size]
    return [data[i:i + 8] for i in range(0, len(data), 8)]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("model", type=int, help="an effect id, e.g. 31")
    parser.add_argument("--build", default=os.path.join(HERE, "..", "..", "build"))
    parser.add_argument("--bench", help="kyv_peer_bench (default: BUILD/bench/kyv_peer_bench)")
    parser.add_argument("--seconds", type=float, default=5.0)
    parser.add_argument("--max-latency", type=int, default=16384)
    parser.add_argument("--ir", action="store_true",
                        help="the cabinet (53): load the 2048-tap response, by --ir and by our LV2's state")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="kyv-peers-check-")
    source, rendered, hosted = (os.path.join(work, n) for n in ("in.wav", "render.wav", "host.wav"))
    write_noise(source, int(args.seconds * 48000))
    bench = args.bench or os.path.join(build, "bench", "kyv_peer_bench")
    env = dict(os.environ, LV2_PATH=lv2_path(build))
    render_extra, host_extra = [], []
    if args.ir:
        response, state = os.path.join(work, "cab2048.wav"), os.path.join(work, "cab2048.state")
        write_cabinet_response(response)
        write_our_cabinet_state(bench, env, response, state, args.model)
        render_extra, host_extra = ["--ir", response], ["--state", f"{our_state_key(args.model)}={state}"]
    subprocess.run([os.path.join(build, "kyv-render"), "--model", str(args.model), "--quiet"] + render_extra
                   + [source, rendered], check=True)
    subprocess.run([bench, "--input", source, "--output", hosted] + host_extra + [OUR_URI.format(args.model)],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    want, got = read_frames(rendered), read_frames(hosted)
    for shift in range(min(args.max_latency, len(got))):
        common = min(len(want), len(got) - shift)
        if all(want[i] == got[i + shift] for i in range(min(common, 64))) and want[:common] == got[shift:shift + common]:
            print(f"kv{args.model:02d}: bit for bit over {common} frames (the host's output {shift} frames later: the latency)")
            return 0
    first = next((i for i in range(min(len(want), len(got))) if want[i] != got[i]), None)
    print(f"kv{args.model:02d}: differs at every shift up to {args.max_latency}; unshifted, first at frame {first}")
    return 1


if __name__ == "__main__":
    sys.exit(main())
