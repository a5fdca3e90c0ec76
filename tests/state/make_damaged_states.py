#!/usr/bin/env python3
"""Writes the damaged host states in tests/state/corpus/damaged and their expected results.

Usage: make_damaged_states.py REFERENCE_RENDER [OUTPUT_DIR]

REFERENCE_RENDER is the kyv_reference_render program of a build (build/tests/kyv_reference_render):
it saves the two states every case starts from, exactly as today's processor writes them (model 14
at the member render's settings, and model 53 after loading a short response file). Each case then
damages one thing in the saved bytes. Run it again after a change to what the processor writes,
and commit the files.

expected.txt has one line per file: the file, its model, and what restoring it must do through
the processor and the LV2 wrapper ("state"), loaded as a preset file ("preset") and through the
VST3 wrapper ("vst3"): "taken" (applied whole) or "refused" (nothing changes). Nothing may crash.
"""

import math
import os
import struct
import subprocess
import sys
import tempfile
import wave

MAGIC = b"VC2!"


def saved_state(program, model, cabinet=None):
    with tempfile.TemporaryDirectory() as folder:
        state = os.path.join(folder, "state")
        args = [program, str(model), os.path.join(folder, "render"), "--state=" + state]
        if cabinet is not None:
            args.append("--cabinet=" + cabinet)
        subprocess.run(args, check=True)
        with open(state, "rb") as f:
            return f.read()


def short_response(path):
    # 48 frames of a decaying cosine at 48 kHz (the processor's rate in the reference program).
    frames = b"".join(struct.pack("<h", int(12000 * math.exp(-0.08 * i) * math.cos(0.7 * i))) for i in range(48))
    with wave.open(path, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(48000)
        w.writeframes(frames)


def text_of(state):
    assert state[:4] == MAGIC and state[-1:] == b"\0"
    return state[8:-1]


def wrap(text):
    return MAGIC + struct.pack("<I", len(text)) + text + b"\0"


def replace_once(text, old, new):
    assert text.count(old) >= 1, old
    return text.replace(old, new, 1)


def without_attribute(text, name):
    start = text.index(b" " + name + b'="')
    end = text.index(b'"', start + len(name) + 3) + 1
    return text[:start] + text[end:]


def attribute(text, name):
    start = text.index(b" " + name + b'="') + len(name) + 3
    return text[start:text.index(b'"', start)]


def param_element(text, param_id):
    start = text.index(b'<PARAM id="' + param_id + b'"')
    return text[start:text.index(b"/>", start) + 2]


def vst3_component_state(state, private_data_size):
    # What the framework's VST3 wrapper saves around our bytes for a plug-in with its own bypass
    # parameter: a zero 64-bit word, no private data, the private data's 64-bit size, the marker.
    return state + struct.pack("<q", 0) + struct.pack("<Q", private_data_size) + b"JUCEPrivateData"


def cases(keelstone, cabinet):
    k, c = text_of(keelstone), text_of(cabinet)
    mix = param_element(k, b"mix")
    mix_value = attribute(mix, b"value")
    ir = attribute(c, b"cabinetIR")
    count, payload = ir.split(b".", 1)
    yield "unquoted-value", 14, wrap(replace_once(k, b'value="' + mix_value + b'"', b"value=" + mix_value)), "refused", "refused"
    yield "value-quote-missing", 14, wrap(replace_once(k, mix_value + b'"/>', mix_value + b"/>")), "refused", "refused"
    yield "unknown-entity", 14, wrap(replace_once(k, b'value="' + mix_value, b'value="&bogus;' + mix_value)), "refused", "refused"
    yield "text-cut-short", 14, wrap(k[: len(k) // 2]), "refused", "refused"
    yield "end-tag-missing", 14, wrap(replace_once(k, b"</KyvState>", b"")), "refused", "refused"
    yield "text-after-root", 14, wrap(k + b"<KyvState/>"), "refused", "refused"
    yield "declaration-damaged", 14, wrap(replace_once(k, b'version="1.0"', b'version="1.0')), "refused", "refused"
    yield "stored-length-short", 14, keelstone[:4] + struct.pack("<I", len(k) - 20) + keelstone[8:], "refused", "refused"
    yield "value-nan", 14, wrap(replace_once(k, mix, mix.replace(mix_value, b"nan"))), "refused", "refused"
    yield "value-with-unit", 14, wrap(replace_once(k, mix, mix.replace(mix_value, mix_value + b" %"))), "refused", "refused"
    yield "value-empty", 14, wrap(replace_once(k, mix, mix.replace(b'"' + mix_value + b'"', b'""'))), "refused", "refused"
    yield "value-letter-o-for-zero", 14, wrap(replace_once(k, mix, mix.replace(mix_value, mix_value.replace(b"0", b"O", 1)))), "refused", "refused"
    yield "parameter-missing", 14, wrap(replace_once(k, param_element(k, b"bypass"), b"")), "refused", "refused"
    yield "parameter-twice", 14, wrap(replace_once(k, mix, mix + mix)), "refused", "refused"
    yield "parameter-id-damaged", 14, wrap(replace_once(k, b'id="mix"', b'id="mox"')), "refused", "refused"
    yield "product-not-a-number", 14, wrap(replace_once(k, b'product="14"', b'product="14x"')), "refused", "refused"
    yield "product-of-another-model", 14, wrap(replace_once(k, b'product="14"', b'product="15"')), "refused", "refused"
    yield "product-missing", 14, wrap(without_attribute(k, b"product")), "taken", "refused"
    yield "value-beyond-range", 14, wrap(replace_once(k, mix, mix.replace(mix_value, b"1e30"))), "taken", "taken"
    fundamental = param_element(k, b"fundamental")
    changed = fundamental.replace(b'value="8', b'value="3')
    yield "value-digit-changed", 14, wrap(replace_once(k, fundamental, changed)), "taken", "taken"
    yield "cabinet-bad-character", 53, wrap(replace_once(c, ir, count + b"." + b"*" + payload[1:])), "refused", "refused"
    yield "cabinet-count-wrong", 53, wrap(replace_once(c, ir, str(int(count) - 4).encode() + b"." + payload)), "refused", "refused"
    yield "cabinet-rate-not-a-number", 53, wrap(replace_once(c, b'cabinetRate="', b'cabinetRate="x')), "refused", "refused"
    yield "cabinet-rate-missing", 53, wrap(without_attribute(c, b"cabinetRate")), "refused", "refused"
    rate = b'cabinetRate="' + attribute(c, b"cabinetRate") + b'"'
    first_value = b'value="' + attribute(c, b"value") + b'"'
    yield "cabinet-parameter-nan", 53, wrap(replace_once(c, first_value, b'value="nan"')), "refused", "refused"
    yield "cabinet-rate-beyond-range", 53, wrap(replace_once(c, rate, b'cabinetRate="1e12"')), "taken", "taken"
    yield "cabinet-response-removed", 53, wrap(without_attribute(without_attribute(without_attribute(c, b"cabinetIR"), b"cabinetName"), b"cabinetRate")), "taken", "taken"


def vst3_cases(keelstone):
    # The size before the marker wrapped to a length of almost 2 GiB, and the largest size.
    wrapped = (len(keelstone) + 31 - 0x7FFFFFF0) % (1 << 64)
    # Through the processor or LV2 the bytes after the text are not read: the text is intact.
    yield "vst3-private-data-size-wraps", 14, vst3_component_state(keelstone, wrapped), "taken", "taken", "refused"
    yield "vst3-private-data-size-largest", 14, vst3_component_state(keelstone, (1 << 64) - 1), "taken", "taken", "refused"
    yield "vst3-private-data-intact", 14, vst3_component_state(keelstone, 0), "taken", "taken", "taken"
    # With the stored text length damaged as well, a reader handed the wrapped length would copy
    # almost 2 GiB from a buffer of a few hundred bytes.
    long_text = keelstone[:4] + struct.pack("<I", 0x7FFFFFFF) + keelstone[8:]
    wrapped = (len(long_text) + 31 - 0x7FFFFFF0) % (1 << 64)
    yield "vst3-private-data-size-wraps-text-length-too-long", 14, vst3_component_state(long_text, wrapped), "taken", "taken", "refused"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    output = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "damaged")
    os.makedirs(output, exist_ok=True)
    with tempfile.TemporaryDirectory() as folder:
        response = os.path.join(folder, "Short Box.wav")
        short_response(response)
        keelstone = saved_state(program, 14)
        cabinet = saved_state(program, 53, response)

    rows = [(name, model, data, state, preset, state) for name, model, data, state, preset in cases(keelstone, cabinet)]
    rows += list(vst3_cases(keelstone))
    for old in os.listdir(output):
        if old.endswith(".kyvstate"):
            os.remove(os.path.join(output, old))
    lines = ["# Written by tests/state/make_damaged_states.py: file model state preset vst3"]
    for name, model, data, state, preset, vst3 in rows:
        with open(os.path.join(output, name + ".kyvstate"), "wb") as f:
            f.write(data)
        lines.append(f"{name}.kyvstate {model} {state} {preset} {vst3}")
    with open(os.path.join(output, "expected.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
