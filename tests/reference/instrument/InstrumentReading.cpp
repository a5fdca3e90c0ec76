#include "reference/LiteralReading.h"

namespace kyvreference
{

LiteralReading createInstrumentReading (int modelId)
{
    (void) modelId;
    return {};
}

} // namespace kyvreference
