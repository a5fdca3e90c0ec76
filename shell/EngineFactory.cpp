/*
 * Picks the engine class for a model id and wraps it in the Model adaptor, so the caller owns it
 * through the Engine interface alone.
 */
#include "Engine.h"
#include "ModelDescriptor.h"

#include "../engines/colour/ColourEngine.h"
#include "../engines/dynamics/DynamicsEngine.h"
#include "../engines/instrument/InstrumentEngine.h"
#include "../engines/time/TimeEngine.h"

namespace kyvsuite
{

// Model compiles to neutral results where a concept fails, so without these checks a changed
// engine signature would silently lose reduction readings, cabinet responses or notes.
static_assert (ReportsDynamics<DynamicsEngine>);
static_assert (TakesImpulseResponse<ColourEngine>);
static_assert (PlaysNotes<InstrumentEngine>);

std::unique_ptr<Engine> createEngine (int modelId)
{
    // Colour ids form two ranges: 25 and 53 both give ColourEngine, while 40 gives TimeEngine.
    switch (engineKindForId (modelId))
    {
        case EngineKind::dynamics:   return std::make_unique<Model<DynamicsEngine>> (modelId);
        case EngineKind::colour:     return std::make_unique<Model<ColourEngine>> (modelId);
        case EngineKind::time:       return std::make_unique<Model<TimeEngine>> (modelId);
        case EngineKind::instrument: return std::make_unique<Model<InstrumentEngine>> (modelId);
    }
    // Not reached while engineKindForId returns only the four kinds above.
    return nullptr;
}

std::vector<float> builtInCabinetResponse (double sampleRate)
{
    return proceduralCabinetResponse (sampleRate);
}

} // namespace kyvsuite
