#include "DisplayView.h"

#include "../shell/Processor.h"

namespace kyvsuite
{

// NOT BUILT YET: no spectrum view until it lands.
std::unique_ptr<juce::Component> createDisplayView (Processor&)
{
    return nullptr;
}

} // namespace kyvsuite
