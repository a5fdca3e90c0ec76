// Cost of painting the editor: one full repaint in the software renderer of model 14 at the design
// size and at the largest window, of the models whose display windows carry the busiest
// illustrations, of every model at its design size and of the busiest at the largest window; the
// parts of a frame; and what is painted once per window size.
#include "editor/Editor.h"
#include "editor/Illustrations.h"
#include "editor/PanelColours.h"
#include "editor/PanelImage.h"
#include "editor/PanelPainter.h"
#include "shell/Processor.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace kyvsuite;

// The editor of a model (model 14 unless given) at a window width given by the benchmark
// argument, and an image of the window's size to paint into. On a display with a scale other
// than 1 the image has the display's pixels and the window is painted scaled into it, as the
// window's peer does.
struct SizedEditor
{
    explicit SizedEditor (int windowWidth, int modelId = 14, float displayScale = 1.0f)
        : processor (modelId), width (windowWidth), height ((int) ((double) windowWidth * editor.getDesignHeight() / 1100.0)),
          scale (displayScale),
          target (juce::Image::RGB, (int) std::ceil ((float) width * scale), (int) std::ceil ((float) height * scale), true,
                  juce::SoftwareImageType())
    {
        editor.setSize (width, height);
    }

    Processor processor;
    Editor editor { processor };
    int width, height;
    float scale;
    juce::Image target;
};

// Paints the whole window, children included, into the target.
void paintWindow (SizedEditor& e)
{
    juce::Graphics g (e.target);
    if (e.scale != 1.0f)
        g.addTransform (juce::AffineTransform::scale (e.scale));
    e.editor.paintEntireComponent (g, true);
}

// Paints the whole window once per iteration.
void repaintLoop (benchmark::State& state, SizedEditor& e)
{
    for (auto _ : state)
    {
        paintWindow (e);
        benchmark::DoNotOptimize (e.target.getPixelAt (e.width / 2, e.height / 2));
    }
}

void fullRepaint (benchmark::State& state)
{
    SizedEditor e ((int) state.range (0));
    repaintLoop (state, e);
    state.SetLabel (std::to_string (e.width) + " x " + std::to_string (e.height));
}
BENCHMARK (fullRepaint)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

// The editor of the model given by the benchmark argument, at a window width.
void repaintModel (benchmark::State& state, int windowWidth)
{
    const int id = (int) state.range (0);
    SizedEditor e (windowWidth, id);
    repaintLoop (state, e);
    state.SetLabel ("model " + std::to_string (id) + ", " + std::to_string (e.width) + " x " + std::to_string (e.height));
}

// Illustrated models at design size, by model id: the grille with rotor (41 bars, wooden
// cheeks), the springs (three 60-segment paths), the drum pads and the speaker cabinet next to
// instruments with many controls.
void fullRepaintIllustrated (benchmark::State& state) { repaintModel (state, 1100); }
BENCHMARK (fullRepaintIllustrated)->Arg (44)->Arg (33)->Arg (52)->Arg (61)->Arg (60)->Arg (57)->Arg (2)->Unit (benchmark::kMillisecond);

// Model 14 and the busiest panels at design size on a display scaled by the second argument in
// percent (a scaled desktop or a host that scales the window).
void fullRepaintScaledDisplay (benchmark::State& state)
{
    const int id = (int) state.range (0);
    SizedEditor e (1100, id, (float) state.range (1) / 100.0f);
    repaintLoop (state, e);
    state.SetLabel ("model " + std::to_string (id) + " at " + std::to_string (state.range (1)) + " %, "
                    + std::to_string (e.target.getWidth()) + " x " + std::to_string (e.target.getHeight()) + " pixels");
}
BENCHMARK (fullRepaintScaledDisplay)
    ->ArgsProduct ({ { 14, 44, 57, 60 }, { 100, 125, 150, 200 } })
    ->Unit (benchmark::kMillisecond);

// Every catalogue model at its design size, by model id.
void fullRepaintEveryModel (benchmark::State& state) { repaintModel (state, 1100); }
BENCHMARK (fullRepaintEveryModel)->DenseRange (2, 62)->Unit (benchmark::kMillisecond);

// The tallest and busiest panels at the largest window.
void fullRepaintLargestWindow (benchmark::State& state) { repaintModel (state, 1650); }
BENCHMARK (fullRepaintLargestWindow)->Arg (14)->Arg (44)->Arg (57)->Arg (60)->Arg (61)->Unit (benchmark::kMillisecond);

// One step of dragging the window's size and the repaint that follows: the background resampled,
// the controls placed, the chrome and the control bodies painted into the window's image again.
void resizeLoop (benchmark::State& state, SizedEditor& e)
{
    int step = 0;
    for (auto _ : state)
    {
        const int width = 1100 - (++step % 2) * 10;
        e.editor.setSize (width, (int) ((double) width * e.editor.getDesignHeight() / 1100.0));
        paintWindow (e);
    }
}

void resizeStep (benchmark::State& state)
{
    SizedEditor e (1100, (int) state.range (0));
    resizeLoop (state, e);
}
BENCHMARK (resizeStep)->Arg (14)->Arg (57)->Arg (60)->Unit (benchmark::kMillisecond);

// The same on a display scaled by the second argument in percent, where the window's image has
// the display's pixels.
void resizeStepScaledDisplay (benchmark::State& state)
{
    SizedEditor e (1100, (int) state.range (0), (float) state.range (1) / 100.0f);
    resizeLoop (state, e);
}
BENCHMARK (resizeStepScaledDisplay)->Args ({ 14, 200 })->Args ({ 60, 150 })->Args ({ 60, 200 })->Unit (benchmark::kMillisecond);

// The background and chrome alone (no child controls), by window width and model.
void panelOnly (benchmark::State& state)
{
    SizedEditor e ((int) state.range (0), state.range (1));
    for (auto _ : state)
    {
        juce::Graphics g (e.target);
        e.editor.paint (g);
    }
}
BENCHMARK (panelOnly)->Args ({ 1100, 14 })->Args ({ 1650, 14 })->Args ({ 1100, 60 })->Args ({ 1100, 44 })->Unit (benchmark::kMillisecond);

// One knob of the layout's size, as every frame drew six of them before their bodies went into
// the window's image; with argument 1 over a window that has already painted its body, so only
// the pointer is drawn.
void oneKnob (benchmark::State& state)
{
    kyvhardware::Look look;
    look.setBodiesPaintedBehind (state.range (0) == 1);
    juce::Slider slider;
    juce::Image target (juce::Image::RGB, 151, 108, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (target);
        look.drawRotarySlider (g, 0, 0, 151, 83, 0.4f, 3.77f, 8.80f, slider);
    }
}
BENCHMARK (oneKnob)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);

// One illustration alone, at design scale, by model id.
void illustrationOnly (benchmark::State& state)
{
    const int id = (int) state.range (0);
    juce::Image target (juce::Image::RGB, 520, 240, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (target);
        drawIllustration (g, id);
    }
}
BENCHMARK (illustrationOnly)->Arg (44)->Arg (33)->Arg (52)->Arg (61)->Arg (60)->Arg (2)->Unit (benchmark::kMicrosecond);

void buildPanelImage (benchmark::State& state)
{
    const auto d = describeModel (14);
    for (auto _ : state)
        benchmark::DoNotOptimize (makePanelImage (1100, 671, accentColour (d), 14 * 1249));
}
BENCHMARK (buildPanelImage)->Unit (benchmark::kMillisecond);
} // namespace

int main (int argc, char** argv)
{
    // Components, fonts and images need the framework's message manager on this thread.
    juce::ScopedJuceInitialiser_GUI framework;
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
