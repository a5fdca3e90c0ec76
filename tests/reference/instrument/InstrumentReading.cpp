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
        default: break;
    }
    return reading;
}

} // namespace kyvreference
