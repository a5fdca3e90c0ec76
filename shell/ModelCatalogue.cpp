/*
 * Builds a model's descriptor by value, letting the catalogue of its engine kind fill it in.
 */
#include "ModelDescriptor.h"

#include "../engines/colour/ColourCatalogue.h"
#include "../engines/dynamics/DynamicsCatalogue.h"
#include "../engines/instrument/InstrumentCatalogue.h"
#include "../engines/time/TimeCatalogue.h"

namespace kyvsuite
{

ModelDescriptor describeModel (int modelId) noexcept
{
    ModelDescriptor d;
    // The id mapping is the one createEngine uses, so descriptor and engine agree: id 52 gets
    // colour for both.
    switch (engineKindForId (modelId))
    {
        case EngineKind::dynamics:   fillDynamicsDescriptor (d, modelId); break;
        case EngineKind::colour:     fillColourDescriptor (d, modelId); break;
        case EngineKind::time:       fillTimeDescriptor (d, modelId); break;
        case EngineKind::instrument: fillInstrumentDescriptor (d, modelId); break;
    }
    return d;
}

} // namespace kyvsuite
