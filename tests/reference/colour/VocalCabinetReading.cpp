/*
 * Processes a frame for the vocal and cabinet models and manages the cabinet's impulse response.
 * The vocal path derives one gain from the louder channel and applies it after a two-band tone
 * stage. The cabinet path convolves each channel's recent input with response, trims both ends of
 * the spectrum and adds a few echoes. response comes from the setter or from the procedural
 * fallback, and must not exceed the 2048 samples of history.
 */
#include "reference/colour/ColourReading.h"

#include <algorithm>

namespace kyvreference
{

// One level for both channels: fast attack, slow release; Front compresses above -24 x Front dB
// and makes up to 3 dB.
void ColourReading::vocal (Frame& f)
{
    const double peak = std::max (std::fabs (f.in[0]), std::fabs (f.in[1]));
    const double timeConstant = vocalEnvelope < peak ? 0.006 : 0.18;
    vocalEnvelope = (float) (vocalEnvelope + (1.0 - std::exp (-1.0 / (timeConstant * rate))) * (peak - vocalEnvelope));
    // The floor keeps the logarithm finite: silence reads as -180 dB.
    const float level = 20.0f * std::log10 (std::max (vocalEnvelope, 1e-9f));
    const double front = p (0);
    const double over = level + 24.0 * front;
    // With Front at 1 and a level of -14 dB, over is 10 and the gain is 3 - 6 = -3 dB. At Front 0
    // the gain stays at 0 dB.
    const double gainDb = over > 0.0 ? 3.0 * front - 0.6 * over * front : 3.0 * front;
    const double gain = gainOf (gainDb);
    for (int ch = 0; ch < 2; ++ch)
    {
        const double x = f.in[ch];
        const float b = clampedLowPass (preA[ch], x, p (3));
        const float h = fixedLowPass (preB[ch], x, 3500.0);
        // The bands are added to x rather than replacing it, so with both gains at 0 dB x passes
        // unchanged but for the compressor's gain.
        f.wet[ch] = (float) ((x + (gainOf (p (2)) - 1.0) * b + (gainOf (p (1)) - 1.0) * (x - h)) * gain);
    }
}

void ColourReading::cabinet (Frame& f)
{
    const size_t roomSize = roomLine[0].size();
    for (int ch = 0; ch < 2; ++ch)
    {
        const size_t position = (size_t) (historyWrite % 2048);
        history[ch][position] = f.in[ch];
        double sum = 0.0;
        for (size_t j = 0; j < response.size(); ++j)
            sum += (double) (history[ch][(position + 2048 - j) % 2048] * response[j]);
        const float c = (float) sum;
        const float l = clampedLowPass (preA[ch], c, p (0));
        // Subtracting the low-pass leaves the part above p (0), which the next filter then limits
        // at p (1).
        const float c2 = (float) ((double) c - l);
        const float k = clampedLowPass (postC[ch], c2, p (1));
        roomLine[ch][(size_t) (roomWrite % roomSize)] = k;
        // The first echo differs between the sides, 23 ms left and 31 ms right, for width; the 47
        // ms one is common. Nothing feeds back into the line, so the echoes do not repeat.
        const float a = readFractional (roomLine[ch], roomWrite, (float) ((ch == 0 ? 0.023 : 0.031) * rate));
        const float r = readFractional (roomLine[ch], roomWrite, (float) (0.047 * rate));
        f.wet[ch] = (float) (k + p (2) * (0.4 * a + 0.2 * r));
    }
    historyWrite = (historyWrite + 1) % 2048;
    roomWrite = (roomWrite + 1) % roomSize;
}

void ColourReading::setImpulseResponse (const std::vector<float>& samples)
{
    // Taps beyond the length of history could only meet samples already overwritten, so they are
    // cut.
    response.assign (samples.begin(), samples.begin() + (std::ptrdiff_t) std::min<size_t> (samples.size(), 2048));
    if (response.empty())
        response.push_back (1.0f);
    // Old input must not sound through the new response. The filters and the room line keep their
    // contents.
    for (auto& channel : history)
        std::fill (std::begin (channel), std::end (channel), 0.0f);
    historyWrite = 0;
}

// A damped pair of resonances, normalised so that the taps' magnitudes sum to 1 / 0.45.
void ColourReading::makeProceduralResponse()
{
    response.assign (256, 0.0f);
    double sum = 0.0;
    for (int i = 0; i < 256; ++i)
    {
        const float t = (float) (i / rate);
        const double ring = std::sin (15079.644737231007 * t) + 0.35 * std::sin (2638.9378290154264 * t);
        // The decay reaches about e^-9.6 by the end of 256 taps at 48 kHz, so the cut there is
        // inaudibly small.
        response[(size_t) i] = (float) (ring * std::exp (-1800.0f * t));
        sum += std::fabs (response[(size_t) i]);
    }
    if (sum > 0.0)
    {
        const float divisor = (float) (0.45 * sum);
        for (auto& tap : response)
            tap = tap / divisor;
    }
}

} // namespace kyvreference
