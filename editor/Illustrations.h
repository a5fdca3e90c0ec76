#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kyvsuite
{

// What the left part of a model's display window shows.
enum class IllustrationKind
{
    dynamicsDiagram, // four labelled boxes: input, detector, gain, return
    signalDiagram,   // three labelled boxes of the model's signal path
    tapeReels,
    cassette,
    space,           // a room in perspective; its depth depends on the model
    plate,
    springs,
    shimmerSpace,
    rotaryGrille,    // grille with horn and rotor
    cabinetGrille,   // grille with one to three speakers
    drumPads
};

IllustrationKind illustrationKindFor (int modelId) noexcept;

// The two-part caption over the drawing ("TAPE / DECORATIVE REELS").
const char* illustrationCaption (int modelId) noexcept;

// Draws the model's illustration and its caption in design coordinates, inside x 65 to 505 and
// y 127 to 230 of the display window. Changes the colour and font; the caller restores them.
void drawIllustration (juce::Graphics&, int modelId);

} // namespace kyvsuite
