/*
 * Routes a model id to the reading function of its engine by id range.
 */
#include "reference/LiteralReading.h"

namespace kyvreference
{

LiteralReading createLiteralReading (int modelId)
{
    if (modelId <= 20)
        return createDynamicsReading (modelId);
    if ((modelId >= 21 && modelId <= 30) || (modelId >= 49 && modelId <= 54))
        return createColourReading (modelId);
    if (modelId >= 31 && modelId <= 48)
        return createTimeReading (modelId);
    // Only ids from 55 up get here, since 49 to 54 returned above.
    return createInstrumentReading (modelId);
}

} // namespace kyvreference
