// The spectrum view against its processor: FFT scaling, rise and decay of the displayed levels,
// where nodes are drawn and hit, and every mouse edit — written inside balanced change gestures,
// clamped to the parameter's range, and closed when the view goes away mid-drag.
#include "ProcessorDriving.h"
#include "ViewMouse.h"
#include "editor/SpectrumView.h"
#include "editor/PixelChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using kyvspectrum::SpectrumAnalyser;
using kyvspectrum::View;
using kyvtest::mouseAt;
using kyvtest::wheelBy;

namespace
{
// The view is handed the processor's parameters, its FIFO and a raw pointer into bandValues, so
// the processor has to outlive the view returned here.
std::unique_ptr<View> makeView (kyvsuite::Processor& p)
{
    auto view = std::make_unique<View> (p.parameters, p.analysisFifo, p.bandValues.data(), p.modelId, p.descriptor);
    // The size feeds the plot geometry: at 990 x 240 the frequency axis runs from x = 42 to 948,
    // and +24 to -24 dB runs from y = 28 down to 208.
    view->setSize (990, 240);
    return view;
}

// Reads the value in the parameter's own unit, not the 0 to 1 form a host sees. The id must exist,
// because the lookup gives null for an unknown one.
float plain (kyvsuite::Processor& p, const char* id)
{
    return p.parameters.getRawParameterValue (id)->load();
}

// Both channels get the same samples. The phase restarts at zero on every call, so consecutive
// calls form one continuous sine only when each holds whole cycles.
void pushFrames (kyvsuite::AnalysisFifo& fifo, int count, double frequency, double rate, float amplitude)
{
    for (int n = 0; n < count; ++n)
    {
        const auto x = (float) (amplitude * std::sin (2.0 * M_PI * frequency * n / rate));
        fifo.push (x, x);
    }
}

// One processor per test, prepared at 48 kHz, with a 990 x 240 view and a gesture log.

struct Rig
{
    // Default member initialisers run before this body, so the log is already listening while the
    // processor is prepared and the view is built.
    explicit Rig (int id, double rate = 48000.0) : processor (id)
    {
        processor.prepareToPlay (rate, 512);
        view = makeView (processor);
    }

    // k counts from 0, while the test names count nodes from 1. The position is asked for afresh
    // each time, so it follows the current parameter values.
    juce::Point<float> node (int k) const { return view->nodePosition (k).toFloat(); }
    float xAt (double frequency) const { return (float) view->geometry().frequencyToX (frequency); }
    float yAt (double gain) const { return (float) view->geometry().gainToY (gain); }

    // Presses exactly on the node's centre, so no grab offset enters the result, and makes one
    // move straight to the target before releasing there.
    void drag (int k, juce::Point<float> to)
    {
        view->mouseDown (mouseAt (*view, node (k)));
        view->mouseDrag (mouseAt (*view, to));
        view->mouseUp (mouseAt (*view, to));
    }

    // The order of these members matters: the log and the view are both built from the processor,
    // and destruction runs in reverse, so the view goes first and the processor last.
    kyvsuite::Processor processor;
    kyvtest::GestureLog log { processor };
    std::unique_ptr<View> view;
};
} // namespace

TEST (SpectrumAnalysis, FullScaleSineInBothChannelsReadsZeroDbAndSilenceDecaysToTheFloor)
{
    kyvsuite::Processor p (14);
    auto view = makeView (p);
    for (float level : view->spectrumDb)
        ASSERT_EQ (level, -100.0f); // no audio yet: the construction's drain only decays

    // Bin 100 is 2343.75 Hz at 48 kHz, exactly 100 cycles in a 2048-sample block. A frequency
    // between bins would spread its energy and miss the 0 dB reading.
    constexpr int bin = 100;
    pushFrames (p.analysisFifo, 2048, bin * 48000.0 / 2048.0, 48000.0, 1.0f);
    view->analyseFifo();
    // One block lifts the bin from -100 to 0 dB, so the rise is immediate and only the fall is
    // limited.
    EXPECT_NEAR (view->spectrumDb[bin], 0.0f, 0.05f);
    // A Hann window puts half the amplitude of a centred sine into each neighbouring bin, and 20 *
    // log10 (0.5) is about -6.02 dB.
    EXPECT_NEAR (view->spectrumDb[bin + 1], -6.0f, 0.1f); // Hann main lobe
    EXPECT_LT (view->spectrumDb[bin + 10], -60.0f);

    // A silent block lets each bin fall by at most 4 dB.
    const float peak = view->spectrumDb[bin];
    pushFrames (p.analysisFifo, 2048, 0.0, 48000.0, 0.0f);
    view->analyseFifo();
    EXPECT_FLOAT_EQ (view->spectrumDb[bin], peak - 4.0f);

    // No audio at all: 1.5 dB per tick, down to exactly -100.
    const float before = view->spectrumDb[bin];
    // With the FIFO empty the tick has no block to analyse, which selects the slower idle decay.
    view->timerCallback();
    EXPECT_FLOAT_EQ (view->spectrumDb[bin], before - 1.5f);
    // The bin stands near -5.5 dB here, so 63 ticks of 1.5 dB reach -100. The remaining ticks show
    // that the level stops there.
    for (int tick = 0; tick < 80; ++tick)
        view->timerCallback();
    for (float level : view->spectrumDb)
        ASSERT_EQ (level, -100.0f);
}

TEST (SpectrumAnalysis, DrainsWholeBlocksOnlyAndAtMostEightPerCall)
{
    kyvsuite::Processor p (14);
    auto view = makeView (p);
    auto& fifo = p.analysisFifo;

    pushFrames (fifo, 16384, 1000.0, 48000.0, 0.5f); // a full FIFO: exactly eight blocks
    view->analyseFifo();
    // readCount is a running total of frames consumed, which is why the later check adds to 16384
    // instead of starting again from zero.
    EXPECT_EQ (fifo.readCount.load(), 16384u);

    pushFrames (fifo, 3 * 2048 + 100, 1000.0, 48000.0, 0.5f);
    view->analyseFifo();
    EXPECT_EQ (fifo.readCount.load(), 16384u + 3 * 2048);
    // The 100 frames that do not fill a block stay queued, ready to be completed by later audio.
    EXPECT_EQ (fifo.fillLevel(), 100u);
}

TEST (SpectrumGeometry, AxisEndsAtTwentyKilohertzOrPoint45TimesTheRate)
{
    kyvspectrum::SpectrumGeometry g { 990.0, 240.0, 44100.0 };
    // 0.45 * 44100 = 19845 lies under the 20 kHz cap. At 48000 the product would be 21600, so the
    // cap applies.
    EXPECT_DOUBLE_EQ (g.topFrequency(), 19845.0);
    EXPECT_DOUBLE_EQ (g.frequencyToX (20000.0), 990.0 - 42.0); // above the axis: drawn at the right edge
    EXPECT_DOUBLE_EQ (g.frequencyToX (10.0), 42.0);
    // Changing the rate on the same object is enough, because the top frequency is derived from it
    // at each call.
    g.sampleRate = 48000.0;
    EXPECT_DOUBLE_EQ (g.topFrequency(), 20000.0);
    EXPECT_NEAR (g.xToFrequency (g.frequencyToX (1234.0)), 1234.0, 1e-9);
    // The two ends of the gain scale lie 180 pixels apart, the same height that a 0 dB spectrum
    // level fills below.
    EXPECT_DOUBLE_EQ (g.gainToY (24.0), 28.0);
    EXPECT_DOUBLE_EQ (g.gainToY (-24.0), 240.0 - 32.0);
    EXPECT_DOUBLE_EQ (g.levelToHeight (0.0), 180.0);
    EXPECT_DOUBLE_EQ (g.levelToHeight (-120.0), 0.0);
}

TEST (SpectrumViewMouse, ResonantLowEndNodeTwoDragsFundamentalAndBoostInsideGestures)
{
    Rig rig (14);
    // Log indices follow the parameter order: 0 is low_cut, 1 fundamental, 2 boost and 3
    // resonance. This node writes 1 and 2 together, one per axis.
    rig.drag (1, { rig.xAt (200.0), rig.yAt (6.0) });
    EXPECT_NEAR (plain (rig.processor, "fundamental"), 200.0f, 0.01f);
    EXPECT_NEAR (plain (rig.processor, "boost"), 6.0f, 0.002f);
    EXPECT_EQ (rig.log.begins[1], 1);
    EXPECT_EQ (rig.log.begins[2], 1);
    // count() is used instead of the subscript, which would insert an entry for a parameter that
    // was never written.
    EXPECT_EQ (rig.log.writes.count (0) + rig.log.writes.count (3), 0u); // low cut and resonance untouched
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
    EXPECT_EQ (rig.log.unbalanced, 0);
    EXPECT_TRUE (rig.log.allClosed());
    EXPECT_EQ (rig.view->selectedNode, 1); // the ring stays on the node last touched

    // Beyond the plot the values stop at their ranges.
    rig.drag (1, { 5000.0f, -500.0f });
    // Boost stops at 18 dB although the plot reaches 24 dB, so the limit comes from the
    // parameter's range and not from the edge of the drawing.
    EXPECT_EQ (plain (rig.processor, "fundamental"), 350.0f);
    EXPECT_EQ (plain (rig.processor, "boost"), 18.0f);
    rig.drag (1, { -100.0f, 900.0f });
    EXPECT_EQ (plain (rig.processor, "fundamental"), 30.0f);
    EXPECT_EQ (plain (rig.processor, "boost"), -18.0f);
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
    EXPECT_TRUE (rig.log.allClosed());
}

TEST (SpectrumViewMouse, ResonantLowEndNodeOneMovesOnlyTheLowCutAndStaysOnTheZeroLine)
{
    Rig rig (14);
    // The target is 12 dB up, but this node has no gain of its own: the vertical part is dropped
    // and boost keeps its default of 3 dB.
    rig.drag (0, { rig.xAt (100.0), rig.yAt (12.0) });
    EXPECT_NEAR (plain (rig.processor, "low_cut"), 100.0f, 0.01f);
    EXPECT_NEAR (plain (rig.processor, "boost"), 3.0f, 1e-4f); // the tree snaps to 0.001 steps
    EXPECT_EQ (rig.log.writes.count (2), 0u);
    EXPECT_FLOAT_EQ (rig.node (0).y, rig.yAt (0.0));
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
    EXPECT_TRUE (rig.log.allClosed());
}

TEST (SpectrumViewMouse, WheelMultipliesQByTwoToTheDeltaWithinItsRange)
{
    Rig rig (14);
    rig.view->mouseWheelMove (mouseAt (*rig.view, rig.node (0)), wheelBy (0.5f));
    // The factor is 2 to the power 0.5, about 1.414, which takes the default 0.707 to about 1.0.
    EXPECT_NEAR (plain (rig.processor, "resonance"), 0.707f * std::sqrt (2.0f), 0.002f);
    // Each wheel event is a complete gesture of its own, opened and closed before the handler
    // returns.
    EXPECT_EQ (rig.log.begins[3], 1);
    EXPECT_EQ (rig.log.ends[3], 1);

    // Away from every node the wheel acts on the selected node; huge deltas clamp.
    rig.view->mouseDown (mouseAt (*rig.view, rig.node (0)));
    rig.view->mouseUp (mouseAt (*rig.view, rig.node (0)));
    rig.view->mouseWheelMove (mouseAt (*rig.view, { 900.0f, 40.0f }), wheelBy (10.0f));
    EXPECT_EQ (plain (rig.processor, "resonance"), 3.0f);
    rig.view->mouseWheelMove (mouseAt (*rig.view, rig.node (0)), wheelBy (-10.0f));
    EXPECT_EQ (plain (rig.processor, "resonance"), 0.5f);

    // Node 2 has no Q: the wheel there does nothing at all.
    const auto writes = rig.log.writes;
    // Node 0 is still selected and its Q of 0.5 has room to double, so unchanged writes prove that
    // the node under the pointer takes precedence over the selection.
    rig.view->mouseWheelMove (mouseAt (*rig.view, rig.node (1)), wheelBy (1.0f));
    EXPECT_EQ (rig.log.writes, writes);
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
    EXPECT_TRUE (rig.log.allClosed());
}

TEST (SpectrumViewMouse, DoubleClickRestoresTheNodesDefaults)
{
    Rig rig (14);
    rig.drag (1, { rig.xAt (250.0), rig.yAt (-9.0) });
    rig.view->mouseDoubleClick (mouseAt (*rig.view, rig.node (1), 2));
    EXPECT_NEAR (plain (rig.processor, "fundamental"), 80.0f, 1e-3f);
    EXPECT_NEAR (plain (rig.processor, "boost"), 3.0f, 1e-4f); // the tree snaps to 0.001 steps

    // Both of this node's parameters are moved off their defaults first, Q to about 1.414 and the
    // cut to 60 Hz, so the reset has something to undo.
    rig.view->mouseWheelMove (mouseAt (*rig.view, rig.node (0)), wheelBy (1.0f));
    rig.drag (0, { rig.xAt (60.0), rig.yAt (0.0) });
    rig.view->mouseDoubleClick (mouseAt (*rig.view, rig.node (0), 2));
    EXPECT_NEAR (plain (rig.processor, "low_cut"), 25.0f, 1e-3f);
    EXPECT_NEAR (plain (rig.processor, "resonance"), 0.707f, 1e-4f);

    // A double-click on empty plot changes nothing.
    const auto writes = rig.log.writes;
    rig.view->mouseDoubleClick (mouseAt (*rig.view, { 900.0f, 40.0f }, 2));
    EXPECT_EQ (rig.log.writes, writes);
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
    EXPECT_EQ (rig.log.unbalanced, 0);
    EXPECT_TRUE (rig.log.allClosed());
}

TEST (SpectrumViewMouse, DestroyingTheViewMidDragClosesItsGestures)
{
    Rig rig (14);
    rig.view->mouseDown (mouseAt (*rig.view, rig.node (1)));
    rig.view->mouseDrag (mouseAt (*rig.view, { rig.xAt (120.0), rig.yAt (4.0) }));
    EXPECT_FALSE (rig.log.allClosed());
    // Only the view is destroyed. The log and processor live on to receive the closing calls, and
    // one end per parameter shows that no gesture is closed twice.
    rig.view.reset();
    EXPECT_TRUE (rig.log.allClosed());
    EXPECT_EQ (rig.log.ends[1], 1);
    EXPECT_EQ (rig.log.ends[2], 1);
}

TEST (SpectrumViewMouse, PressPicksTheNearestNodeAndTheEarlierOnATie)
{
    Rig rig (18); // node 3 is drawn 7 pixels below node 1 at the default settings
    const auto mid = rig.node (0), side = rig.node (2);
    ASSERT_FLOAT_EQ (side.y - mid.y, 7.0f);
    // At 3.5 pixels both nodes are equally far and the lower index wins. At 3.6 the distances are
    // 3.6 and 3.4, so node 3 takes the press.
    EXPECT_EQ (rig.view->hitNode ({ mid.x, mid.y + 3.5 }), 0);
    EXPECT_EQ (rig.view->hitNode ({ mid.x, mid.y + 3.6 }), 2);
    // The reach is a radius just short of 24 pixels: 23.9 still hits, while exactly 24.0 misses
    // and gives -1.
    EXPECT_EQ (rig.view->hitNode ({ mid.x + 23.9, mid.y }), 0);
    EXPECT_EQ (rig.view->hitNode ({ mid.x, mid.y - 24.0 }), -1);
}

TEST (SpectrumViewMouse, PassiveCutNodeSitsAboveTheBoostAndDragsTheSharedFrequency)
{
    Rig rig (11);
    kyvtest::setParameter (rig.processor, "low_cut", 6.0f);
    rig.log.writesOutsideGesture = 0; // that was the host, not the view
    EXPECT_NEAR (rig.node (1).x, rig.xAt (144.0), 1e-3);
    // The cut is stored as a positive amount but drawn below the zero line, so low_cut = 6 appears
    // at -6 dB and a drag to -9 dB stores 9.
    EXPECT_NEAR (rig.node (1).y, rig.yAt (-6.0), 1e-3);

    rig.drag (1, { rig.xAt (180.0), rig.yAt (-9.0) });
    // The node is drawn at 1.8 times low_freq, so dropping it at 180 Hz has to write 100 Hz.
    EXPECT_NEAR (plain (rig.processor, "low_freq"), 100.0f, 0.01f);
    EXPECT_NEAR (plain (rig.processor, "low_cut"), 9.0f, 0.002f);
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
}

TEST (SpectrumViewMouse, LinkedBandsMoveTogetherAndResetTogether)
{
    Rig rig (15);
    rig.drag (2, { rig.xAt (810.0), rig.yAt (6.0) }); // node 3: 540 Hz base
    // The shared frequency parameter is a multiplier on each band's base: 810 / 540 = 1.5, and the
    // first band's 60 Hz base moves to 90 Hz.
    EXPECT_NEAR (plain (rig.processor, "frequency"), 1.5f, 0.001f);
    EXPECT_NEAR (plain (rig.processor, "gain3"), 6.0f, 0.002f);
    EXPECT_NEAR (rig.node (0).x, rig.xAt (90.0), 0.1); // band 1 moved with it
    // The wheel acts on another node here, yet it is the single shared q that doubles from 1 to 2.
    rig.view->mouseWheelMove (mouseAt (*rig.view, rig.node (4)), wheelBy (1.0f));
    EXPECT_NEAR (plain (rig.processor, "q"), 2.0f, 0.001f);

    // Resetting node 3 also restores the shared frequency and q, so the other bands return with
    // it.
    rig.view->mouseDoubleClick (mouseAt (*rig.view, rig.node (2), 2));
    EXPECT_EQ (plain (rig.processor, "gain3"), 0.0f);
    EXPECT_EQ (plain (rig.processor, "frequency"), 1.0f);
    EXPECT_EQ (plain (rig.processor, "q"), 1.0f);
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
    EXPECT_EQ (rig.log.unbalanced, 0);
    EXPECT_TRUE (rig.log.allClosed());
}

TEST (SpectrumViewMouse, FixedBandNodesDragOnlyTheirGain)
{
    Rig rig (16);
    const auto start = rig.node (4);
    rig.drag (4, { start.x + 200.0f, rig.yAt (-12.0) });
    EXPECT_NEAR (plain (rig.processor, "gain5"), -12.0f, 0.002f);
    // The map gains an entry only when a parameter is written, so a size of one means that the
    // 200-pixel sideways move wrote nothing.
    EXPECT_EQ (rig.log.writes.size(), 1u);
    EXPECT_FLOAT_EQ (rig.node (4).x, start.x);
}

TEST (SpectrumViewMouse, ShiftDragsMoveANodeAQuarterAsFarFromWhereItIsInOneGesture)
{
    Rig rig (14);
    auto& view = *rig.view;
    using kyvtest::draggingAt;
    // Pressed with Shift 10 pixels off node 2, the node stays put; 40 pixels right and 20 up then
    // move it 10 right and 5 up.
    const auto node = rig.node (1);
    const auto press = node.translated (10.0f, 0.0f);
    view.mouseDown (draggingAt (view, press, true));
    view.mouseDrag (draggingAt (view, press, true));
    EXPECT_NEAR (rig.node (1).x, node.x, 0.05f);
    EXPECT_NEAR (rig.node (1).y, node.y, 0.05f);
    for (int step = 1; step <= 8; ++step)
        view.mouseDrag (draggingAt (view, press.translated (5.0f * (float) step, -2.5f * (float) step), true));
    EXPECT_NEAR (rig.node (1).x, node.x + 10.0f, 0.05f);
    EXPECT_NEAR (rig.node (1).y, node.y - 5.0f, 0.05f);

    // Shift let go: the node follows the pointer's movement fully from where it got to.
    const auto fineEnd = rig.node (1);
    view.mouseDrag (draggingAt (view, press.translated (60.0f, -20.0f), false));
    EXPECT_NEAR (rig.node (1).x, fineEnd.x + 20.0f, 0.05f);
    view.mouseUp (draggingAt (view, press.translated (60.0f, -20.0f), false));

    EXPECT_EQ (rig.log.begins[1], 1);
    EXPECT_EQ (rig.log.begins[2], 1);
    EXPECT_EQ (rig.log.writesOutsideGesture, 0);
    EXPECT_TRUE (rig.log.allClosed());
}

TEST (SpectrumViewPaint, NodeNumbersStayInsideTheirCirclesWithARimToSpare)
{
    // The octave equaliser's twelve nodes; numbers 10 to 12 are the two-digit ones. Painted at
    // twice the size, so the digits' outline is sharp.
    Rig rig (16);
    const auto image = rig.view->createComponentSnapshot (rig.view->getLocalBounds(), true, 2.0f);
    for (int k = 0; k < 12; ++k)
    {
        const auto centre = rig.node (k) * 2.0f;
        const auto fill = juce::Colour::fromHSV (std::fmod (0.09f + 0.155f * (float) k, 1.0f), 0.65f, 0.98f, 1.0f);
        // The outer unit of the circle (radius 7) keeps its fill: the black digits stay inside it.
        int inked = 0;
        for (int y = (int) centre.y - 16; y <= (int) centre.y + 16; ++y)
            for (int x = (int) centre.x - 16; x <= (int) centre.x + 16; ++x)
            {
                const float r = centre.getDistanceFrom ({ (float) x + 0.5f, (float) y + 0.5f }) / 2.0f;
                if (r > 5.5f && r < 6.5f && kyvtest::distance (image.getPixelAt (x, y), fill) > 60)
                    ++inked;
            }
        EXPECT_EQ (inked, 0) << "node " << k + 1;
    }
}
