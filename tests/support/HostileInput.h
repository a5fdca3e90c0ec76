#pragma once

// The random automation and hostile input that the all-model robustness tests feed each engine.
#include "shell/ModelDescriptor.h"

#include <cmath>
#include <random>
#include <vector>

namespace kyvtest
{

// Every 16 frames one parameter takes a new random value: within, at or beyond its range, or not a number.
inline void automateRandomly (int frame, const kyvsuite::ModelDescriptor& descriptor, std::vector<float>& values,
                              std::mt19937& random, std::uniform_real_distribution<float>& unit)
{
    if (frame % 16 != 0 || descriptor.count <= 0)
        return;
    const int k = (int) (random() % (unsigned) descriptor.count);
    const auto& spec = descriptor.params[k];
    const float u = unit (random);
    float v = spec.minimum + (spec.maximum - spec.minimum) * unit (random);
    if (u < 0.05f) v = NAN;
    else if (u < 0.1f) v = u < 0.075f ? INFINITY : -1e30f;
    else if (u < 0.2f) v = u < 0.15f ? spec.minimum : spec.maximum;
    values[(size_t) k] = v;
}

// Seven phases of 1500 frames: noise, a full-scale square, NaN and infinities, DC, silence after
// loud input, huge and denormal samples, clicks. unit gives values in [0, 1).
inline void hostileFrame (int frame, std::mt19937& random, std::uniform_real_distribution<float>& unit, float& l, float& r)
{
    l = r = 0.0f;
    switch ((frame / 1500) % 7)
    {
        case 0: l = unit (random) * 2.0f - 1.0f; r = unit (random) * 2.0f - 1.0f; break;
        case 1: l = r = (frame / 7) % 2 ? 1.0f : -1.0f; break;
        case 2: l = NAN; r = (frame % 3) ? INFINITY : -INFINITY; break;
        case 3: l = 1.0f; r = -1.0f; break;
        case 4: l = r = 0.0f; break;
        case 5: l = (frame % 2) ? 1e30f : -1e30f; r = 1e-40f; break;
        case 6: l = r = (frame % 50 == 0) ? 1.0f : 0.0f; break;
        default: break;
    }
}

} // namespace kyvtest
