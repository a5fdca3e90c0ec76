// Cost of painting the editor of this build's model: one full repaint in the software renderer
// at the design size and at the largest window, its parts, and the one-time panel image.
#include "editor/Editor.h"
#include "editor/PanelColours.h"
#include "editor/PanelImage.h"
#include "editor/PanelPainter.h"
#include "shell/Processor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
using namespace kyvsuite;

// The model 14 editor at a window width given by the benchmark argument, and an image of the
// window's size to paint into.
struct SizedEditor
{
    explicit SizedEditor (int windowWidth)
        : width (windowWidth), height ((int) ((double) windowWidth * editor.getDesignHeight() / 1100.0)),
          target (juce::Image::RGB, width, height, true, juce::SoftwareImageType())
    {
        editor.setSize (width, height);
    }

    Processor processor { 14 };
    Editor editor { processor };
    int width, height;
    juce::Image target;
};

void fullRepaint (benchmark::State& state)
{
    SizedEditor e ((int) state.range (0));
    for (auto _ : state)
    {
        juce::Graphics g (e.target);
        e.editor.paintEntireComponent (g, true);
        benchmark::DoNotOptimize (e.target.getPixelAt (e.width / 2, e.height / 2));
    }
    state.SetLabel (std::to_string (e.width) + " x " + std::to_string (e.height));
}
BENCHMARK (fullRepaint)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

// The background and chrome alone (no child controls), at the same sizes.
void panelOnly (benchmark::State& state)
{
    SizedEditor e ((int) state.range (0));
    for (auto _ : state)
    {
        juce::Graphics g (e.target);
        e.editor.paint (g);
    }
}
BENCHMARK (panelOnly)->Arg (1100)->Arg (1650)->Unit (benchmark::kMillisecond);

// One knob of the layout's size, as every frame draws six of them.
void oneKnob (benchmark::State& state)
{
    kyvhardware::Look look;
    juce::Slider slider;
    juce::Image target (juce::Image::RGB, 151, 108, true, juce::SoftwareImageType());
    for (auto _ : state)
    {
        juce::Graphics g (target);
        look.drawRotarySlider (g, 0, 0, 151, 83, 0.4f, 3.77f, 8.80f, slider);
    }
}
BENCHMARK (oneKnob)->Unit (benchmark::kMicrosecond);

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
