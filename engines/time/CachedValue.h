#pragma once

// A function of one number that is costly (exp, pow) and whose argument rarely changes between
// frames: evaluated again only when the argument does, so the result is the very value a fresh
// evaluation would give.
#include <cmath>

namespace kyvsuite::timeblocks
{

struct CachedValue
{
    double argument = NAN;
    double result = 0.0;

    template <typename Function>
    double operator() (double x, Function&& evaluate) noexcept
    {
        if (! (x == argument))
        {
            argument = x;
            result = evaluate (x);
        }
        return result;
    }
};

} // namespace kyvsuite::timeblocks
