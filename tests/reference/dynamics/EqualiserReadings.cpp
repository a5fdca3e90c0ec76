// The static equalisers (ids 11 to 16 and 18): fixed chains of sections, an output gain and the
// plain blend with the dry signal.
#include "reference/dynamics/DynamicsReading.h"

namespace kyvreference
{

// Each processPair call rewrites l and r in place, so the calls in a case form a series chain and
// their order matters. Where a case has a blend control it is a percentage, hence the 0.01f; ids
// 11, 15 and 16 have none and return fully wet.
WetFrame DynamicsReading::equaliser (float l, float r, const float* p)
{
    const auto G = dbToGain;
    switch (id)
    {
        case 11:
            processPair (0, Kind::lowShelf, p[2], 0.7, p[0], l, r);
            // p[1] and p[4] are negated, so positive values cut. With p[2] at 100 and p[1] at 4,
            // this shelf takes 4 dB off below about 180 Hz while the one before it lifts from 100
            // Hz.
            processPair (1, Kind::lowShelf, p[2] * 1.8f, 0.55, -p[1], l, r);
            processPair (2, Kind::peak, p[5], p[6], p[3], l, r);
            processPair (3, Kind::highShelf, p[5] * 1.3f, 0.65, -p[4], l, r);
            return { l * G (p[7]), r * G (p[7]), 1.0f };
        case 12:
            processPair (0, Kind::highPass, p[0], 0.707, 0.0, l, r);
            processPair (1, Kind::lowShelf, 110.0, 0.7, p[1], l, r);
            processPair (2, Kind::peak, p[2], p[4], p[3], l, r);
            processPair (3, Kind::highShelf, 9000.0, 0.7, p[5], l, r);
            return { l * G (p[6]), r * G (p[6]), 0.01f * p[7] };
        case 13:
            processPair (0, Kind::highShelf, p[0], p[2], p[1], l, r);
            return { l * G (p[3]), r * G (p[3]), 0.01f * p[4] };
        case 14:
            processPair (0, Kind::highPass, p[0], p[3], 0.0, l, r);
            processPair (1, Kind::lowShelf, p[1], 0.8, p[2], l, r);
            return { l * G (p[4]), r * G (p[4]), 0.01f * p[5] };
        case 15:
        {
            const float bands[] = { 60, 180, 540, 1600, 4800, 12000 };
            // p[6] scales all six centres together: at 2 the lowest bell moves from 60 to 120 Hz.
            for (int i = 0; i < 6; ++i)
                processPair (1 + i, Kind::peak, bands[i] * p[6], p[7], p[i], l, r);
            return { l, r, 1.0f };
        }
        case 16:
        {
            const float bands[] = { 31, 63, 125, 250, 500, 1000, 2000, 3000, 4000, 6000, 8000, 16000 };
            // Q follows the size of the gain, not its sign: 1.1 at 0 dB and 2.0 at plus or minus
            // 10 dB.
            for (int i = 0; i < 12; ++i)
                processPair (1 + i, Kind::peak, bands[i], std::fabs (p[i]) * 0.09f + 1.1f, p[i], l, r);
            return { l * G (p[12]), r * G (p[12]), 1.0f };
        }
        case 18:
        {
            // Scaling by the root of one half on the way in and out restores unity: l = 1, r = 0
            // gives mid = side = 0.707, then 1 and 0 again. Single sections are used instead of
            // pairs because mid and side need different gains; 0 and 2 hold mid's state, 1 and 3
            // side's.
            const float k = 0.70710677f;
            sections[0].design (Kind::lowShelf, p[4], 0.7, p[0], sampleRate);
            sections[1].design (Kind::lowShelf, p[4], 0.7, p[2], sampleRate);
            sections[2].design (Kind::highShelf, p[5], 0.7, p[1], sampleRate);
            sections[3].design (Kind::highShelf, p[5], 0.7, p[3], sampleRate);
            float mid = (l + r) * k, side = (l - r) * k;
            mid = (float) sections[2].tick ((float) sections[0].tick (mid));
            side = (float) sections[3].tick ((float) sections[1].tick (side));
            const float g = G (p[6]);
            return { (side + mid) * k * g, (mid - side) * k * g, 0.01f * p[7] };
        }
        default:
            return { l, r, 1.0f };
    }
}

} // namespace kyvreference
