#include "reference/LiteralReading.h"

namespace kyvreference
{

LiteralReading createDynamicsReading (int modelId)
{
    (void) modelId;
    return {};
}

} // namespace kyvreference
