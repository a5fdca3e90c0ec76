/*
 * Maps model ids 55 to 62 to newly built instrument engines, handing ownership to the returned
 * LiteralReading. An id without a case leaves engine as LiteralReading initialises it, so callers
 * should check it before use, as the events test does.
 */
#include "reference/LiteralReading.h"
#include "reference/instrument/InstrumentModelReadings.h"

namespace kyvreference
{

LiteralReading createInstrumentReading (int modelId)
{
    using namespace instrument;
    LiteralReading reading;
    switch (modelId)
    {
        case 55: reading.engine = polyraReading(); break;
        case 56: reading.engine = leadwinReading(); break;
        case 57: reading.engine = operixReading(); break;
        case 58: reading.engine = scanyraReading(); break;
        case 59: reading.engine = tinellaReading(); break;
        case 60: reading.engine = drawbelReading(); break;
        case 61: reading.engine = kitrixReading(); break;
        case 62: reading.engine = lowdropReading(); break;
        default: break;
    }
    return reading;
}

} // namespace kyvreference
