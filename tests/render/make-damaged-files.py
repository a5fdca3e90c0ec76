#!/usr/bin/env python3
"""Writes the committed damaged impulse responses (corpus/) and MIDI files (midi-corpus/).

Each file is built byte by byte, so it shows exactly one kind of damage; DamagedFilesTest.cpp
lists what the renderer and the cabinet loader must make of each. Run from anywhere:
    python3 tests/render/make-damaged-files.py
The output is the same on every run; commit what changes.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
AUDIO = os.path.join(HERE, "corpus")
MIDI = os.path.join(HERE, "midi-corpus")


def write(folder, name, data):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# --- audio -------------------------------------------------------------------------------------

def chunk(tag, body, little=True):
    size = struct.pack("<I" if little else ">I", len(body))
    return tag + size + body + (b"\0" if len(body) % 2 else b"")


def wav(bits, frames=64, channels=1, rate=48000):
    """A PCM WAV whose samples take `bits` bits in whole bytes, as the format stores them."""
    bytes_per_sample = (bits + 7) // 8
    block_align = bytes_per_sample * channels
    fmt = struct.pack("<HHIIHH", 1, channels, rate, rate * block_align, block_align, bits)
    data = bytearray()
    for i in range(frames):
        value = int(0.5 * math.sin(i * 0.3) * (1 << (bits - 1))) if bits > 1 else i & 1
        value <<= bytes_per_sample * 8 - bits  # left-justified, as the format asks
        for _ in range(channels):
            data += (value & ((1 << (bytes_per_sample * 8)) - 1)).to_bytes(bytes_per_sample, "little")
    body = b"WAVE" + chunk(b"fmt ", fmt) + chunk(b"data", bytes(data))
    return b"RIFF" + struct.pack("<I", len(body)) + body


def extended(rate):
    """An 80-bit IEEE extended number, as AIFF stores its sample rate (whole rates only)."""
    exponent = rate.bit_length() - 1
    mantissa = rate << (63 - exponent)
    return struct.pack(">HQ", 16383 + exponent, mantissa)


def aiff(bits, frames, sound_bytes, channels=1, rate=44100):
    comm = struct.pack(">hIh", channels, frames, bits) + extended(rate)
    ssnd = struct.pack(">II", 0, 0) + sound_bytes
    body = b"AIFF" + chunk(b"COMM", comm, False) + chunk(b"SSND", ssnd, False)
    return b"FORM" + struct.pack(">I", len(body)) + body


def flac_without_frames():
    """A FLAC stream info declaring 4096 samples, followed by bytes that hold no frame."""
    info = struct.pack(">HH", 4096, 4096) + b"\0\0\0" + b"\0\0\0"
    rate, channels, bits, total = 48000, 1, 16, 4096
    packed = (rate << 44) | ((channels - 1) << 41) | ((bits - 1) << 36) | total
    info += packed.to_bytes(8, "big") + b"\0" * 16
    header = bytes([0x80, 0, 0, len(info)])  # the last (and only) metadata block: stream info
    return b"fLaC" + header + info + bytes((i * 37) & 0x7F for i in range(300))


def write_audio():
    for bits in (1, 4, 9, 12, 20, 31):
        write(AUDIO, "sample-size-%d-bits.wav" % bits, wav(bits))
    write(AUDIO, "sample-size-12-bits.aiff", aiff(12, 64, bytes(128)))
    write(AUDIO, "no-sound-data.aiff", aiff(16, 1000, b""))
    # A channel count no file has: one frame would not fit the readers' buffer.
    write(AUDIO, "channel-count-30000.aiff", aiff(16, 4, bytes(256), channels=30000))
    write(AUDIO, "no-decodable-frame.flac", flac_without_frames())


# --- MIDI --------------------------------------------------------------------------------------

def vlq(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


END_OF_TRACK = b"\x00\xff\x2f\x00"


def track(events, end=True, declared=None):
    """events: (delta ticks, bytes) pairs; `declared` overrides the chunk's length field."""
    body = b"".join(vlq(d) + bytes(e) for d, e in events) + (END_OF_TRACK if end else b"")
    return b"MTrk" + struct.pack(">I", len(body) if declared is None else declared) + body


def midi(tracks, format=None, declared_tracks=None, division=480):
    format = (0 if len(tracks) == 1 else 1) if format is None else format
    count = len(tracks) if declared_tracks is None else declared_tracks
    return b"MThd" + struct.pack(">IHHH", 6, format, count, division) + b"".join(tracks)


def note(delta, key, velocity=100, channel=0):
    return (delta, [0x90 | channel, key, velocity])


def release(delta, key, channel=0):
    return (delta, [0x80 | channel, key, 0])


def write_midi():
    # At 480 ticks a quarter and 120 bpm, 960 ticks are one second.
    write(MIDI, "zero-length-note.mid", midi([track([note(480, 60), release(0, 60)])]))
    # A message divided into packets: F0 without its closing F7, then F7 continuations. The bytes
    # inside look like note-ons; none may sound.
    sysex = [(0, [0xF0, 5, 0x43, 0x10, 0x4C, 0x00, 0x01]),
             (96, [0xF7, 3, 0x90, 0x01, 0x7F]),
             (96, [0xF7, 3, 0x40, 0x00, 0xF7])]
    write(MIDI, "divided-sysex.mid", midi([track(sysex)]))
    # The file ends inside the track: the note-off and the rest are gone.
    cut = track([note(0, 60), note(480, 64), release(480, 60), release(0, 64)])
    write(MIDI, "track-cut-short.mid", midi([track([(0, [0xFF, 0x51, 3, 0x07, 0xA1, 0x20])]), cut[:8 + 9]]))
    # In the second track, a data byte where an event must start (no running status yet).
    write(MIDI, "track-breaks-off.mid", midi([track([note(0, 62), release(960, 62)]),
                                              track([(0, [0x3C, 0x64]), note(0, 60), release(480, 60)])]))
    # The header declares three tracks; one is there.
    write(MIDI, "tracks-missing.mid", midi([track([note(0, 62), release(960, 62)])], format=1, declared_tracks=3))
    # A key of 200 (a data byte with its top bit set) between two good notes.
    write(MIDI, "value-out-of-range.mid", midi([track([note(0, 60), (0, [0x90, 200, 100]), release(480, 60)])]))
    # Sound but for a note nobody released.
    write(MIDI, "never-released.mid", midi([track([note(0, 60), note(0, 67), release(480, 60)])]))
    # Nothing left to play after the damage.
    write(MIDI, "nothing-playable.mid", midi([track([(0, [0x90])], end=False)]))
    write(MIDI, "zero-time-division.mid", midi([track([note(0, 60), release(480, 60)])], division=0))
    write(MIDI, "not-midi.mid", b"MTrk this is not a standard MIDI file\n")


if __name__ == "__main__":
    write_audio()
    write_midi()
