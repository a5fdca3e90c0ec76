/*
 * Splits each incoming block after its last loud frame: everything up to there goes out, preceded
 * by the frames held from earlier blocks, and the rest joins the held frames. Calls to write must
 * come in stream order, with finish last.
 */
#include "TailTrim.h"

#include <algorithm>
#include <cmath>

namespace kyvrender
{

TailTrim::TailTrim (SafeWavOutput& out, int channels, double sampleRate)
    : output (out), numChannels (channels), quietFramesKept ((int64_t) std::llround (quietSecondsKept * sampleRate)),
      held ((size_t) channels)
{
}

void TailTrim::write (const juce::AudioBuffer<float>& buffer, int startSample, int numSamples)
{
    // The last frame of this stretch with a sample at or above the threshold.
    int lastLoud = -1;
    for (int c = 0; c < numChannels; ++c)
    {
        const float* samples = buffer.getReadPointer (c, startSample);
        // Scans backwards, stopping at the last loud frame found in earlier channels. The negated
        // comparison makes a NaN count as loud.
        for (int i = numSamples; --i > lastLoud;)
            if (! (std::abs (samples[i]) < quietBelow))
            {
                lastLoud = i;
                break;
            }
    }

    if (lastLoud >= 0)
    {
        writeHeld ((int64_t) held[0].size());
        output.write (buffer, startSample, lastLoud + 1);
    }
    for (int c = 0; c < numChannels; ++c)
    {
        const float* samples = buffer.getReadPointer (c, startSample);
        // With 512 samples and lastLoud 99, 100 frames were written and 412 are held; with
        // lastLoud -1, all 512 are held.
        held[(size_t) c].insert (held[(size_t) c].end(), samples + lastLoud + 1, samples + numSamples);
    }
}

void TailTrim::finish() { writeHeld (std::min ((int64_t) held[0].size(), quietFramesKept)); }

void TailTrim::writeHeld (int64_t frames)
{
    // In pieces, as the output takes an int count.
    constexpr int64_t piece = 1 << 20;
    for (int64_t start = 0; start < frames; start += piece)
    {
        // Room for two channel pointers, so numChannels must not exceed 2.
        float* channels[2] {};
        for (int c = 0; c < numChannels; ++c)
            channels[c] = held[(size_t) c].data() + start;
        const juce::AudioBuffer<float> view (channels, numChannels, (int) std::min (piece, frames - start));
        output.write (view, 0, view.getNumSamples());
    }
    // Also drops frames beyond the requested count, which is how finish discards the excess.
    for (auto& samples : held)
        samples.clear();
}

} // namespace kyvrender
