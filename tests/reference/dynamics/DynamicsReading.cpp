/*
 * Supplies what the dynamics and equaliser models share: a cached second-order filter section,
 * level and gain conversions, the knee, state reset and the per-frame dispatch. prepare must come
 * before process, since the time coefficients and filters depend on its sample rate. process
 * builds a checked copy of the parameters, hands the frame to the model chosen by id and blends
 * the result with the dry signal. Envelopes, filter sections and smoothers persist between frames
 * until the next prepare.
 */
#include "reference/dynamics/DynamicsReading.h"

#include <algorithm>
#include <cmath>

namespace kyvreference
{

// Recomputes coefficients only when a setting changes, so it can be called on every frame. It
// leaves s1 and s2 alone, which lets a filter be retuned while sound runs through it.
void Section::design (Kind kind, double f, double q, double gainDb, double rate)
{
    f = std::min (0.45 * rate, std::max (5.0, f));
    q = q < 0.2 ? 0.2 : std::min (20.0, q);
    // Compared after clamping, so two requests beyond the same limit count as equal.
    if ((int) kind == cacheKind && f == cacheF && q == cacheQ && gainDb == cacheGain && rate == cacheRate)
        return;
    cacheKind = (int) kind;
    cacheF = f;
    cacheQ = q;
    cacheGain = gainDb;
    cacheRate = rate;

    const double w0 = f * 6.283185307179586 / rate;
    const double sn = std::sin (w0), cs = std::cos (w0);
    // A is the square root of the linear gain: 12 dB gives A of about 2 and a gain of about 4.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double alpha = sn / (q + q);
    double nb0 = 1, nb1 = 0, nb2 = 0, na0 = 1, na1 = 0, na2 = 0;
    switch (kind)
    {
        case Kind::lowPass:  nb0 = (1 - cs) * 0.5; nb1 = 1 - cs; nb2 = (1 - cs) * 0.5; na0 = alpha + 1; na1 = cs * -2; na2 = 1 - alpha; break;
        case Kind::highPass: nb0 = (cs + 1) * 0.5; nb1 = -1 - cs; nb2 = (cs + 1) * 0.5; na0 = alpha + 1; na1 = cs * -2; na2 = 1 - alpha; break;
        case Kind::bandPass: nb0 = alpha; nb1 = 0; nb2 = -alpha; na0 = alpha + 1; na1 = cs * -2; na2 = 1 - alpha; break;
        case Kind::peak:     nb0 = A * alpha + 1; nb1 = cs * -2; nb2 = 1 - A * alpha; na0 = alpha / A + 1; na1 = cs * -2; na2 = 1 - alpha / A; break;
        case Kind::lowShelf:
        case Kind::highShelf:
        {
            const double S = q;
            // For shelves q serves as a slope. E is held at 3 below 0.25 and at 0 above 1, the
            // values 1 / S - 1 has at those points, so it has no steps and the square root's
            // argument stays positive.
            const double E = S < 0.25 ? 3.0 : (S > 1.0 ? 0.0 : 1.0 / S - 1.0);
            const double t = 2.0 * std::sqrt (A) * (std::sqrt ((1.0 / A + A) * E + 2.0) * (sn * 0.5));
            if (kind == Kind::lowShelf)
            {
                nb0 = A * ((A + 1) - (A - 1) * cs + t);
                nb1 = 2 * A * ((A - 1) - (A + 1) * cs);
                nb2 = A * ((A + 1) - (A - 1) * cs - t);
                na0 = (A + 1) + (A - 1) * cs + t;
                na1 = -2 * ((A - 1) + (A + 1) * cs);
                na2 = (A + 1) + (A - 1) * cs - t;
            }
            else
            {
                nb0 = A * ((A + 1) + (A - 1) * cs + t);
                nb1 = -2 * A * ((A - 1) + (A + 1) * cs);
                nb2 = A * ((A + 1) + (A - 1) * cs - t);
                na0 = (A + 1) - (A - 1) * cs + t;
                na1 = 2 * ((A - 1) - (A + 1) * cs);
                na2 = (A + 1) - (A - 1) * cs - t;
            }
            break;
        }
    }
    // Dividing by na0 scales the leading feedback coefficient to 1, so tick needs no division.
    b0 = nb0 / na0;
    b1 = nb1 / na0;
    b2 = nb2 / na0;
    a1 = na1 / na0;
    a2 = na2 / na0;
}

// Two state values carry the filter's memory. s1 needs the old s2, so the order of the updates
// matters. Tiny states become zero so that decaying tails end.
double Section::tick (double x)
{
    const double y = b0 * x + s1;
    s1 = b1 * x - a1 * y + s2;
    s2 = b2 * x - a2 * y;
    if (std::fabs (s1) < 1e-25) s1 = 0;
    if (std::fabs (s2) < 1e-25) s2 = 0;
    return y;
}

// c is negative, as coefficient returns it, so the envelope moves towards the level: from 0 with
// level 1 and c = -0.1 it goes to 0.1.
float follow (float envelope, float level, float c) { return envelope - c * (level - envelope); }
float flushed (float x) { return std::fabs (x) < 1e-25f ? 0.0f : x; }
// The floor makes silence read as -240 dB instead of minus infinity.
float levelDb (float x) { return 20.0f * std::log10 (std::max (1e-12f, x)); }
float dbToGain (float x) { return std::pow (10.0f, 0.05f * x); }

float kneeReduction (float over, float slope, float width)
{
    if (width <= 0.0f)
        return slope * std::max (over, 0.0f);
    const float half = width / 2.0f;
    if (over <= -half)
        return slope * 0.0f;
    if (over < half)
        return slope * (over + half) * (over + half) / (2.0f * width);
    return slope * over;
}

DynamicsReading::DynamicsReading (int modelId) : id (modelId), descriptor (kyvsuite::describeModel (modelId))
{
    gains.fill (1.0f);
}

void DynamicsReading::prepare (double rate, int)
{
    // A non-finite rate or one below 8 kHz is replaced by 44.1 kHz.
    sampleRate = std::isfinite (rate) && rate >= 8000.0 ? rate : 44100.0;
    lfoPhase = 0.0;
    holdCounter = 0;
    gateOpen = false;
    frameCounter = 0;
    reduction = feedbackLevel = 0.0f;
    bandValues = {};
    sections = {};
    envelopes = {};
    gains.fill (1.0f);
    crossover = {};
    ladder = {};
    previousInput = {};
    smoothers = {};
    ring.clear();
    ringPeaks.clear();
    latencySamples = 0;
    if (id == 9)
    {
        latencySamples = (int) std::ceil (sampleRate * 0.01);
        // One slot more than the latency lets the ring hold both the present frame and the one
        // latencySamples older: 481 slots for 480 samples at 48 kHz.
        ring.assign ((size_t) latencySamples + 1, { 0.0f, 0.0f });
        ringPeaks.assign ((size_t) latencySamples + 1, 0.0f);
    }
}

float DynamicsReading::coefficient (float milliseconds) const
{
    const double t = std::max (milliseconds, 0.001f);
    // The result is negative, to suit follow: 10 ms at 48 kHz gives about -0.00208. expm1 keeps
    // precision where the exponent is this close to zero.
    return (float) std::expm1 (-1.0 / (sampleRate * t * 0.001));
}

// Pair n owns sections 2n and 2n + 1, so pair 12 uses 24 and 25. Two different filters must not
// share a pair, or they would mix their states.
void DynamicsReading::processPair (int pair, Kind kind, double f, double q, double gainDb, float& l, float& r)
{
    auto& left = sections[(size_t) (2 * pair)];
    auto& right = sections[(size_t) (2 * pair + 1)];
    left.design (kind, f, q, gainDb, sampleRate);
    right.design (kind, f, q, gainDb, sampleRate);
    l = (float) left.tick (l);
    r = (float) right.tick (r);
}

void DynamicsReading::process (float& left, float& right, const float* values) noexcept
{
    float p[kyvsuite::maxParameters] {};
    for (int k = 0; k < descriptor.count; ++k)
    {
        const auto& spec = descriptor.params[k];
        const float v = values != nullptr ? values[k] : spec.defaultValue;
        // Clamped to the model's range; a non-finite value, like a null array, falls back to the
        // default.
        p[k] = std::isfinite (v) ? std::min (std::max (v, spec.minimum), spec.maximum) : spec.defaultValue;
    }
    const float dryL = std::isfinite (left) ? left : 0.0f;
    const float dryR = std::isfinite (right) ? right : 0.0f;
    const float peak = std::max (std::fabs (dryL), std::fabs (dryR));

    WetFrame wet { dryL, dryR, 1.0f, 0.0f, true };
    switch (id)
    {
        case 2: wet = korvel (dryL, dryR, p); break;
        case 3: wet = ambrine (dryL, dryR, p); break;
        case 4: wet = velmora (dryL, dryR, p); break;
        case 5: wet = grizzen (dryL, dryR, peak, p); break;
        case 6: wet = stavrik (dryL, dryR, peak, p); break;
        case 7: wet = sarnet (dryL, dryR, peak, p); break;
        case 8: wet = whisra (dryL, dryR, p); break;
        // Model 9 writes left and right itself and returns before the shared mix and reduction
        // steps.
        case 9:
            left = dryL;
            right = dryR;
            bastrel (left, right, peak, p);
            return;
        case 10: wet = morvane (dryL, dryR, p); break;
        case 11: case 12: case 13: case 14: case 15: case 16: case 18: wet = equaliser (dryL, dryR, p); break;
        case 17: wet = fennick (dryL, dryR, p); break;
        case 19: wet = cindral (dryL, dryR, peak, p); break;
        case 20: wet = oravel (dryL, dryR, p); break;
        default: break;
    }
    left = dryL + (wet.left - dryL) * wet.mix;
    right = dryR + (wet.right - dryR) * wet.mix;
    // Only a dynamics stage reports reduction; negative values and NaN fail the comparison and
    // become 0.
    reduction = wet.dynamicsStage && wet.reduction > 0.0f ? wet.reduction : 0.0f;
}

LiteralReading createDynamicsReading (int modelId)
{
    // Ids outside 2 to 20 get an empty reading, with no DynamicsReading made.
    if (modelId < 2 || modelId > 20)
        return {};
    return { std::make_unique<DynamicsReading> (modelId) };
}

} // namespace kyvreference
