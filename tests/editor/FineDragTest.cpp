// Shift-drags move knobs and faders with a quarter of their usual sensitivity, as every control's
// tooltip promises, inside the one change gesture of the drag; Shift pressed or released
// mid-drag carries on from where the control is, and a fader pressed with Shift does not jump.
#include "EditorTestSupport.h"

#include "support/MouseEvents.h"

#include <gtest/gtest.h>

using kyvtest::draggingAt;
using kyvtest::EditorFixture;
using kyvtest::GestureCounter;

namespace
{
struct Control
{
    int model, index;
};

// The point to grab: a knob anywhere, a fader on its cap.
juce::Point<float> grip (juce::Slider& s)
{
    const auto centre = s.getLocalBounds().getCentre().toFloat();
    return s.isRotary() ? centre : juce::Point<float> (centre.x, (float) s.getPositionOfValue (s.getValue()));
}

// Drags upwards by `distance` in steps of 2.5 pixels, with Shift held for the steps `shiftFor`
// says; returns how far the parameter moved in its 0..1 range.
template <typename ShiftFor>
float dragUp (juce::Slider& slider, juce::RangedAudioParameter& parameter, float distance, ShiftFor shiftFor)
{
    const float before = parameter.getValue();
    const auto start = grip (slider);
    slider.mouseDown (draggingAt (slider, start, shiftFor (0.0f)));
    for (float moved = 2.5f; moved <= distance; moved += 2.5f)
        slider.mouseDrag (draggingAt (slider, start.translated (0.0f, -moved), shiftFor (moved)));
    slider.mouseUp (draggingAt (slider, start.translated (0.0f, -distance), false));
    return parameter.getValue() - before;
}
} // namespace

TEST (FineDrag, ShiftDragsMoveKnobsAndFadersAQuarterAsFarInOneGesture)
{
    // A skewed frequency knob, a linear gain knob, and a fader.
    for (const auto c : { Control { 14, 0 }, Control { 14, 2 }, Control { 16, 6 } })
    {
        SCOPED_TRACE ("model " + std::to_string (c.model) + " parameter " + std::to_string (c.index));
        EditorFixture f (c.model);
        auto& slider = *f.editor->getSliders()[(size_t) c.index];
        auto& parameter = *f.processor.parameters.getParameter (f.processor.descriptor.params[c.index].id);
        GestureCounter gestures (f.processor);

        const auto start = parameter.getValue();
        const float normal = dragUp (slider, parameter, 20.0f, [] (float) { return false; });
        parameter.setValueNotifyingHost (start);
        const float fine = dragUp (slider, parameter, 20.0f, [] (float) { return true; });
        ASSERT_GT (normal, 0.05f);
        ASSERT_LT (parameter.getValue(), 1.0f); // short of the end of the travel
        EXPECT_GT (fine, 0.0f);
        EXPECT_LE (fine, normal * 0.25f + 0.002f) << "normal " << normal << ", fine " << fine;
        EXPECT_EQ (gestures.begins, 2);
        EXPECT_EQ (gestures.ends, 2);

        // Shift for the middle of a drag: 5 normal pixels, 10 fine ones (worth 2.5), 5 normal:
        // as far as 12.5 normal pixels, with no jump when Shift comes or goes, in one gesture.
        parameter.setValueNotifyingHost (start);
        const float mixed = dragUp (slider, parameter, 20.0f, [] (float moved) { return moved > 5.0f && moved <= 15.0f; });
        parameter.setValueNotifyingHost (start);
        const float quarter = dragUp (slider, parameter, 12.5f, [] (float) { return false; });
        EXPECT_NEAR (mixed, quarter, 0.004f);
        EXPECT_EQ (gestures.begins, 4);
        EXPECT_EQ (gestures.ends, 4);
    }
}

TEST (FineDrag, AFaderPressedWithShiftAwayFromItsCapKeepsItsValue)
{
    EditorFixture f (16);
    auto& fader = *f.editor->getSliders()[0];
    ASSERT_FALSE (fader.isRotary());
    const double before = fader.getValue();
    const auto below = grip (fader).translated (0.0f, 30.0f);
    fader.mouseDown (draggingAt (fader, below, true));
    EXPECT_EQ (fader.getValue(), before);
    fader.mouseDrag (draggingAt (fader, below.translated (0.0f, -8.0f), true));
    fader.mouseUp (draggingAt (fader, below.translated (0.0f, -8.0f), false));
    EXPECT_GT (fader.getValue(), before); // two pixels' worth up from the cap, not to the pointer
    EXPECT_LT (fader.valueToProportionOfLength (fader.getValue()) - fader.valueToProportionOfLength (before), 0.05);
}
