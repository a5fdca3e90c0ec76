#pragma once
// What the benchmark feeds a plug-in: the same samples and notes for ours and every peer.
#include "PeerPlugin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kyvpeers
{
// Planar stereo: channel[0] and channel[1], each frames long.
struct StereoSignal
{
    std::vector<float> channel[2];
    size_t frames() const { return channel[0].size(); }
};

// Pink noise (independent channels, fixed seeds) scaled so its highest peak is at peakDbfs.
StereoSignal pinkNoise (size_t frames, double peakDbfs);

// A sung-like tone: a 220 Hz buzz with 5 Hz vibrato and a slow glide, the same on both channels,
// peaking at -6 dBFS. Pitch correction has a steady pitch to track in it.
StereoSignal voiceTone (size_t frames, double sampleRate);

// "hold1", "hold8", "restrike1" or "restrike8": one note or an eight-note chord, struck at frame 0
// and held, or released and struck again every restrikeSeconds. Throws on another name.
struct ChordPlan
{
    std::vector<uint8_t> keys;
    uint32_t restrikeFrames = 0; // 0: held
};
ChordPlan chordPlan (const std::string& name, double sampleRate, double restrikeSeconds = 4.0);

// The notes that fall in [start, start + frames), at frame offsets within the block.
void notesInBlock (const ChordPlan& plan, uint64_t start, uint32_t frames, std::vector<NoteEvent>& out);
} // namespace kyvpeers
