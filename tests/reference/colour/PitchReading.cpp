#include "reference/colour/ColourReading.h"

namespace kyvreference
{

// The mono signal, decimated towards 8 kHz, is searched every 128 decimated samples for the lag
// of best normalised autocorrelation.
void ColourReading::detectPitch (const Frame& f)
{
    if (++decimationCounter >= decimation)
    {
        decimationCounter = 0;
        ring[ringIndex] = (f.in[0] + f.in[1]) * 0.5f;
        ringIndex = (ringIndex + 1) % 1024;
        ++analysisCounter;
    }
    if (analysisCounter > 127)
    {
        analysisCounter = 0;
        auto at = [this] (int back) { return ring[((ringIndex - 1 - back) % 1024 + 1024) % 1024]; };
        double energy = 0.0;
        for (int k = 0; k < 512; ++k)
            energy += (double) (at (k) * at (k));
        const double fd = rate / decimation;
        const int shortest = std::max (2, (int) (fd / 1000.0)), longest = std::min (400, (int) (fd / 65.0));
        int pitchLag = 0;
        // The normalised correlation of the newest window with the one lag places older.
        const auto correlation = [&at] (int lag)
        {
            double ab = 0.0, aa = 0.0, bb = 0.0;
            for (int k = 0; k < 512; ++k)
            {
                const float a = at (k), b = at (k + lag);
                ab += (double) (a * b);
                aa += (double) (a * a);
                bb += (double) (b * b);
            }
            const double denominator = aa * bb > 1e-20 ? std::sqrt (aa * bb) : 1e-10;
            return (float) (ab / denominator);
        };
        if (energy >= 0.0001 && shortest <= longest)
        {
            // Whether the correlation rose into the shortest lag is judged against the lag below
            // it, not against -1: a sine low enough to correlate above 0.88 at the shortest lag
            // would otherwise stop the search there and read as the highest pitch.
            bool rising = false;
            float previous = correlation (shortest - 1), best = 0.0f;
            int bestLag = 0;
            for (int lag = shortest; lag <= longest; ++lag)
            {
                const float r = correlation (lag);
                if (rising && previous > r && previous > 0.88f)
                {
                    pitchLag = lag - 1;
                    break;
                }
                if (bestLag == 0 || r > best)
                {
                    best = r;
                    bestLag = lag;
                }
                rising = r > previous;
                previous = r;
            }
            if (pitchLag == 0 && best > 0.7f)
                pitchLag = bestLag;
        }
        detectedFrequency = pitchLag > 0 ? (float) (fd / pitchLag) : 0.0f;
    }
    for (int ch = 0; ch < 2; ++ch)
        pitchLine[ch][(size_t) pitchWrite] = f.in[ch];
}

double ColourReading::quantise (double note) const
{
    const int scale = (int) std::round (p (1));
    if (scale == 0)
        return std::round (note);
    static const bool major[12] = { 1, 0, 1, 0, 1, 1, 0, 1, 0, 1, 0, 1 };
    static const bool minor[12] = { 1, 0, 1, 1, 0, 1, 0, 1, 1, 0, 1, 0 };
    const int key = (int) std::round (p (0));
    const int centre = (int) std::round (note);
    double chosen = centre;
    double nearest = INFINITY;
    for (int c = centre - 7; c <= centre + 7; ++c)
    {
        const int interval = ((c - key) % 12 + 12) % 12;
        if ((scale == 1 ? major : minor)[interval] && std::fabs (c - note) < nearest)
        {
            nearest = std::fabs (c - note);
            chosen = c;
        }
    }
    return chosen;
}

// Two taps 20 ms apart on the channel's buffer, crossfaded by a raised cosine of the phase.
double ColourReading::grain (int ch, double phase) const
{
    auto delayAt = [this] (double ph) { return ph * 0.04 * rate + 0.01 * rate; };
    const double other = phase + 0.5 - std::floor (phase + 0.5);
    const double w = 0.5 - 0.5 * std::cos (2.0 * pi * phase);
    return readFractional (pitchLine[ch], pitchWrite, delayAt (phase)) * w + readFractional (pitchLine[ch], pitchWrite, delayAt (other)) * (1.0 - w);
}

void ColourReading::pitchModels (Frame& f)
{
    // The ratios' glide coefficient is held in single precision, as the filters' are: the grain
    // phase sums the ratio over every frame of a glide, so a coefficient one bit apart moves the
    // read point by far more than float rounding. The ratios themselves stay double, since a
    // float ratio stalls short of its target on slow glides and never returns to exactly 1.
    const auto glide = [this] (double timeConstant) { return (double) (float) (1.0 - std::exp (-1.0 / (timeConstant * rate))); };
    detectPitch (f);
    const bool pitched = detectedFrequency > 0.0f;
    const double x = pitched ? 69.0 + 12.0 * std::log2 (detectedFrequency / 440.0) : 60.0;
    const double target = id == 50 && pitched ? std::pow (2.0, (quantise (x) - x) * p (3) / 12.0) : 1.0;
    const double timeConstant = id == 50 ? p (2) * 0.001 : 0.03;
    mainRatio += glide (timeConstant) * (target - mainRatio);
    mainPhase += (1.0 - mainRatio) / (0.04 * rate);
    mainPhase -= std::floor (mainPhase);
    if (id == 51)
        for (int v = 0; v < 2; ++v)
        {
            const double voiceTarget = std::pow (2.0, (quantise (x + p (2 + v)) - x) / 12.0);
            voiceRatio[v] += glide (0.02) * (voiceTarget - voiceRatio[v]);
            voicePhase[v] += (1.0 - voiceRatio[v]) / (0.04 * rate);
            voicePhase[v] -= std::floor (voicePhase[v]);
        }

    for (int ch = 0; ch < 2; ++ch)
    {
        f.dry[ch] = readFractional (pitchLine[ch], pitchWrite, latencySamples);
        if (id == 50)
            f.wet[ch] = std::fabs (mainRatio - 1.0) >= 0.0001 ? (float) grain (ch, mainPhase) : f.dry[ch];
        else
        {
            const double spread = p (4);
            f.wet[ch] = (float) (0.6 * (grain (ch, voicePhase[0]) * (ch == 0 ? 1.0 : 1.0 - spread)
                                        + grain (ch, voicePhase[1]) * (ch == 1 ? 1.0 : 1.0 - spread)));
        }
    }
    pitchWrite = (pitchWrite + 1) % pitchLine[0].size();
}

} // namespace kyvreference
