#include "reference/LiteralReading.h"

namespace kyvreference
{

LiteralReading createTimeReading (int modelId)
{
    (void) modelId;
    return {};
}

} // namespace kyvreference
