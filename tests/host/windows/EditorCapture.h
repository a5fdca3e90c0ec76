#pragma once
// The Windows test program's picture of a hosted member's editor: the editor opened as a host
// opens it (the plug-in's own window inside the host's), shown on the desktop, and the screen's
// pixels where it is, read back through GDI as a user's screenshot would be.
#include <juce_audio_processors/juce_audio_processors.h>

namespace kyvtest
{

// Empty when the editor did not open or the screen could not be read.
juce::Image captureEditor (juce::AudioPluginInstance& plugin);

} // namespace kyvtest
