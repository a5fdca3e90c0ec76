#include "Editor.h"

#include "../shell/Processor.h"

namespace kyvsuite
{

Editor::Editor (Processor& p) : juce::GenericAudioProcessorEditor (p) {}

} // namespace kyvsuite
