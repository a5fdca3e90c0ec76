#include "ParameterLayout.h"

#include "ModelDescriptor.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kyvsuite
{

float skewForUnit (const char* unit) noexcept
{
    // A skew below 1 gives the low end more travel: at 0.45 the knob's midpoint lands about 21% up
    // the range (0.5 to the power 1/0.45). A null or other unit stays linear.
    if (unit != nullptr && (std::strcmp (unit, "Hz") == 0 || std::strcmp (unit, "ms") == 0))
        return 0.45f;
    return 1.0f;
}

namespace
{
// Hosts store automation as these 0..1 values: the map to them is the framework's own float
// formula, unchanged, so stored automation and states keep their meaning.
float toNormalised (float start, float end, float skew, float v) noexcept
{
    const auto proportion = juce::jlimit (0.0f, 1.0f, (v - start) / (end - start));
    return skew == 1.0f ? proportion : std::pow (proportion, skew);
}

constexpr double gridStep = 0.001;

// The grid value `k` steps above `start`, as the float the engine runs on: the float nearest the
// decimal number (0.12, not 0.1f + 0.02), when the range starts on a thousandth.
float gridValue (double start, double end, long long k) noexcept
{
    const auto startThousandths = std::llround (start * 1000.0);
    const bool decimalStart = std::abs (start * 1000.0 - (double) startThousandths) < 1e-3;
    const double v = decimalStart ? (double) (startThousandths + k) / 1000.0 : start + (double) k * gridStep;
    return (float) std::min (v, end);
}

// How round a value is: the number of trailing zeros of its count of thousandths (0 counts
// as roundest).
int roundness (float value) noexcept
{
    auto thousandths = std::llabs (std::llround ((double) value * 1000.0));
    if (thousandths == 0)
        return 99;
    int zeros = 0;
    for (; thousandths % 10 == 0; thousandths /= 10)
        ++zeros;
    return zeros;
}

// The way back from a 0..1 value. A float 0..1 value cannot tell neighbouring 0.001 steps of a
// wide range apart, so several grid values may map to it; of those the roundest (then the
// nearest) is the value, so a round default or a typed round number comes back as itself and
// the text, the host and the engine all see that one number. Where no grid value maps to it
// exactly, the nearest grid value (in double precision) is taken. Plain arithmetic: hosts call
// this on the audio thread.
float fromNormalised (float start, float end, float skew, float normalised) noexcept
{
    const double p = juce::jlimit (0.0, 1.0, (double) normalised);
    const double shaped = skew == 1.0f || p <= 0.0 ? p : std::exp (std::log (p) / (double) skew);
    const double first = start, last = end;
    const auto k0 = std::llround ((first + (last - first) * shaped - first) / gridStep);
    const auto steps = (long long) std::ceil ((last - first) / gridStep - 1e-9);

    float best = gridValue (first, last, juce::jlimit (0LL, steps, k0));
    int bestRoundness = -1;
    long long bestDistance = 0;
    // A float 0..1 value spans at most three steps of the widest range; eight on each side is ample.
    for (long long k = std::max (0LL, k0 - 8); k <= std::min (steps, k0 + 8); ++k)
    {
        const float v = gridValue (first, last, k);
        if (toNormalised (start, end, skew, v) != normalised)
            continue;
        const int r = roundness (v);
        const auto distance = std::llabs (k - k0);
        if (r > bestRoundness || (r == bestRoundness && distance < bestDistance))
            best = v, bestRoundness = r, bestDistance = distance;
    }
    return best;
}

float snapToGrid (float start, float end, float v) noexcept
{
    if (! (v > start))
        return start;
    const auto k = std::llround (((double) v - (double) start) / gridStep);
    return juce::jlimit (start, end, gridValue (start, end, k));
}
} // namespace

juce::NormalisableRange<float> makeParameterRange (float minimum, float maximum, float skew)
{
    juce::NormalisableRange<float> range (
        minimum, maximum,
        [skew] (float start, float end, float normalised) { return fromNormalised (start, end, skew, normalised); },
        [skew] (float start, float end, float v) { return toNormalised (start, end, skew, v); },
        [] (float start, float end, float v) { return snapToGrid (start, end, v); });
    // What the framework reads for the text's three decimals and for the knob's travel.
    range.interval = (float) gridStep;
    range.skew = skew;
    return range;
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout (int modelId)
{
    const ModelDescriptor d = describeModel (modelId);
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int k = 0; k < d.count; ++k)
    {
        const auto& spec = d.params[k];
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { spec.id, 1 }, spec.name,
                                                                 makeParameterRange (spec.minimum, spec.maximum, skewForUnit (spec.unit)),
                                                                 spec.defaultValue));
    }
    layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "bypass", 1 }, "Bypass", false));
    return layout;
}

} // namespace kyvsuite
