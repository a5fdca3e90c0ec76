#include "reference/LiteralReading.h"

namespace kyvreference
{

LiteralReading createColourReading (int modelId)
{
    (void) modelId;
    return {};
}

} // namespace kyvreference
