/*
 * Draws the equaliser display and turns mouse input into parameter changes. A 30 Hz timer drains
 * the audio feed into spectrumDb and repaints, and painting reads the parameter values again each
 * time, so the parameter tree is the one place where node positions live. Mouse handlers find a
 * node with hitNode, which measures against nodePosition just as painting does, then write through
 * writeValue, and the next paint shows the result. A write belongs between beginGesture and
 * endAllGestures; for a drag the two are split between mouseDown and mouseUp.
 */
#include "SpectrumView.h"

#include "EqResponse.h"

#include <algorithm>
#include <cmath>

namespace kyvspectrum
{

namespace
{
const juce::Colour background { 0xff0d151b };
const juce::Colour labelInk { 0xffb0bec5 };
const juce::Colour captionInk { 0xffd5e1e5 };
const juce::Colour spectrumFill { 0xff69aab5 };
const juce::Colour rangeCurve { 0xffefc478 };  // gold: the static response
const juce::Colour activeCurve { 0xff82d9cf }; // teal: the second curve

const juce::String gridFrequencyLabel (int f)
{
    // The division drops the remainder, so thousands must be whole: 2000 gives "2k", but 1500
    // would give "1k".
    return f < 1000 ? juce::String (f) : juce::String (f / 1000) + "k";
}
} // namespace

// Keeps plain pointers to the tree, the feed and the live band values, so those must outlive the
// view. The descriptor object is copied, and the nodes are built once for the model id.
View::View (juce::AudioProcessorValueTreeState& tree, kyvsuite::AnalysisFifo& feed,
            const std::atomic<float>* liveBandValues, int id, const kyvsuite::ModelDescriptor& model)
    : modelId (id), descriptor (model), parameters (&tree), fifo (&feed), bandValues (liveBandValues),
      nodes (buildEqNodes (id))
{
    // The analyser limits the fall against the previous levels, so the array needs defined values
    // before the first analyseFifo.
    std::fill (std::begin (spectrumDb), std::end (spectrumDb), SpectrumAnalyser::floorDb);
    setName ("Interactive spectrum EQ");
    analyseFifo();
    startTimerHz (30);
}

View::~View()
{
    stopTimer();
    // A window closed mid-drag must not leave the host with an unbalanced gesture.
    endAllGestures();
}

void View::timerCallback()
{
    analyseFifo();
    // Repaints even when no new block came in: the bins still fall, and parameter changes made by
    // the host are picked up only by painting again.
    repaint();
}

void View::analyseFifo() noexcept
{
    // At 48 kHz about 23 blocks arrive per second against 30 ticks, so some ticks find none and
    // lower the bins by 1.5 dB instead.
    analyser.analyse (*fifo, spectrumDb);
}

SpectrumGeometry View::geometry() const noexcept
{
    // The values follow the field order of SpectrumGeometry: width, height, sample rate. Loading
    // the rate on each call lets the frequency axis follow a change of rate.
    return { (double) getWidth(), (double) getHeight(), fifo->sampleRate.load() };
}

float View::plainValue (int index) const noexcept
{
    // The raw value is in the parameter's own units, not 0 to 1. The id must exist in the tree, as
    // the returned pointer is used unchecked.
    return parameters->getRawParameterValue (descriptor.params[index].id)->load();
}

juce::RangedAudioParameter* View::parameterAt (int index) const noexcept
{
    return parameters->getParameter (descriptor.params[index].id);
}

// Mid/side model: the side shelves are drawn lower so that they do not hide the mid nodes.
float View::nodeLowering (int k) const noexcept
{
    return modelId == 18 && (k == 2 || k == 3) ? 7.0f : 0.0f;
}

juce::Point<double> View::nodePosition (int k) const noexcept
{
    const auto g = geometry();
    const auto& node = nodes[(size_t) k];
    // A negative parameter index means the node lacks that control: it then stays at its base
    // frequency, or on the 0 dB line.
    const double frequency = node.frequencyParameter >= 0
                                 ? (double) (plainValue (node.frequencyParameter) * node.frequencyScale)
                                 : (double) node.baseFrequency;
    const double gain = node.gainParameter >= 0
                            ? std::clamp ((double) (plainValue (node.gainParameter) * node.gainScale), -24.0, 24.0)
                            : 0.0;
    return { g.frequencyToX (frequency), g.gainToY (gain) + nodeLowering (k) };
}

int View::hitNode (juce::Point<double> position) const noexcept
{
    int hit = -1;
    // Starting at 24 with a strict comparison makes a node exactly 24 pixels away a miss.
    double nearest = 24.0;
    for (int k = 0; k < (int) nodes.size(); ++k)
    {
        const double distance = nodePosition (k).getDistanceFrom (position);
        if (distance < nearest)
        {
            nearest = distance;
            hit = k;
        }
    }
    return hit;
}

void View::beginGesture (int index)
{
    // Skips controls the node lacks, and parameters already open, so that each begin is matched by
    // exactly one end.
    if (index < 0 || std::find (gestureParameters.begin(), gestureParameters.end(), index) != gestureParameters.end())
        return;
    parameterAt (index)->beginChangeGesture();
    gestureParameters.push_back (index);
}

void View::endAllGestures()
{
    // Does nothing when the list is empty, so handlers can call it without checking first.
    for (int index : gestureParameters)
        parameterAt (index)->endChangeGesture();
    gestureParameters.clear();
}

void View::writeValue (int index, float plain)
{
    const auto& parameterSpec = descriptor.params[index];
    auto* parameter = parameterAt (index);
    // Clamped in plain units before the conversion, because a pointer position or wheel step can
    // ask for more than the parameter's range.
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (std::clamp (plain, parameterSpec.minimum, parameterSpec.maximum)));
}

void View::mouseDown (const juce::MouseEvent& e)
{
    endAllGestures();
    // A press away from the nodes gives -1, which removes the ring and makes the following drag do
    // nothing.
    selectedNode = hitNode (e.position.toDouble());
    // A fine drag starts where the node is instead of pulling it under the pointer.
    const bool fine = e.mods.isShiftDown() && selectedNode >= 0;
    // The offset is node minus pointer: a node at (200, 100) pressed at (206, 103) gives (-6, -3).
    drag.begin (e.position, fine ? nodePosition (selectedNode).toFloat() - e.position : juce::Point<float>());
    if (selectedNode >= 0)
    {
        beginGesture (nodes[(size_t) selectedNode].gainParameter);
        beginGesture (nodes[(size_t) selectedNode].frequencyParameter);
    }
    repaint();
}

void View::mouseDrag (const juce::MouseEvent& e)
{
    if (selectedNode < 0)
        return;
    const auto g = geometry();
    const auto& node = nodes[(size_t) selectedNode];
    // Absolute positioning: the node jumps under the point the drag acts at.
    const auto at = drag.follow (e.position, e.mods.isShiftDown());
    if (node.frequencyParameter >= 0)
        writeValue (node.frequencyParameter, (float) (g.xToFrequency (at.x) / node.frequencyScale));
    if (node.gainParameter >= 0)
    {
        const double o = nodeLowering (selectedNode);
        // Undoes gainToY and the lowering from nodePosition. With a height of 300 the plot is 240
        // high and 0 dB lies at y = 148, so y = 88 gives 60 * 48 / 240 = 12 dB; a side shelf drawn
        // 7 pixels lower, at 95, gives the same 12 dB.
        const double gain = (SpectrumGeometry::top + g.plotHeight() / 2.0 - at.y + o) * 48.0 / g.plotHeight();
        writeValue (node.gainParameter, (float) (gain / node.gainScale));
    }
    repaint();
}

void View::mouseUp (const juce::MouseEvent&)
{
    // The selection stays, so the ring marks the node last touched.
    endAllGestures();
}

void View::mouseDoubleClick (const juce::MouseEvent& e)
{
    const int hit = hitNode (e.position.toDouble());
    if (hit < 0)
        return;
    endAllGestures();
    const auto& node = nodes[(size_t) hit];
    for (int index : { node.gainParameter, node.frequencyParameter, node.qParameter })
    {
        // Must come before writeValue, which indexes the descriptor without a check.
        if (index < 0)
            continue;
        beginGesture (index);
        writeValue (index, descriptor.params[index].defaultValue);
    }
    endAllGestures();
    repaint();
}

void View::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const int hit = hitNode (e.position.toDouble());
    // Away from the nodes the wheel acts on the selected one.
    const int target = hit >= 0 ? hit : selectedNode;
    if (target < 0 || nodes[(size_t) target].qParameter < 0)
        return;
    const int q = nodes[(size_t) target].qParameter;
    endAllGestures();
    beginGesture (q);
    // Equal wheel steps change Q by equal ratios: a delta of 0.5 takes 1.0 to about 1.41, and -0.5
    // takes it back.
    writeValue (q, plainValue (q) * std::pow (2.0f, wheel.deltaY));
    endAllGestures();
    repaint();
}

void View::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    g.setColour (background);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 8.0f);
    paintGrid (g, geo);
    paintSpectrum (g, geo);
    paintCurves (g, geo);
    paintNodes (g);
    paintCaptions (g);
}

void View::paintGrid (juce::Graphics& g, const SpectrumGeometry& geo) const
{
    const int w = getWidth(), h = getHeight();
    g.setFont (11.0f);
    for (int f : { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 })
    {
        // At 44.1 kHz the axis ends at 19845 Hz, so the 20k line is left out; frequencyToX would
        // otherwise clamp it to the right edge.
        if (f > geo.topFrequency())
            continue;
        const int x = (int) geo.frequencyToX (f);
        g.setColour (juce::Colours::white.withAlpha (0.09f));
        // The literals 28, 32 and 42 here and below repeat the margins in SpectrumGeometry and
        // must change with them.
        g.drawVerticalLine (x, 28.0f, (float) (h - 32));
        g.setColour (labelInk);
        g.drawText (gridFrequencyLabel (f), x - 18, h - 29, 36, 16, juce::Justification::centred);
    }

    int index = 0;
    for (int gain : { -24, -12, 0, 12, 24 })
    {
        const int y = (int) geo.gainToY (gain);
        g.setColour (juce::Colours::white.withAlpha (gain == 0 ? 0.25f : 0.08f));
        g.drawHorizontalLine (y, 42.0f, (float) (w - 42));
        g.setColour (labelInk);
        g.drawText (juce::String (gain), 0, y - 7, 37, 14, juce::Justification::centredRight);
        // The same five lines serve the spectrum scale on the right: index 0 to 4 gives -96 to 0
        // dB in steps of 24, so +12 dB of gain shares its line with a level of -24 dB.
        g.drawText (juce::String (-96 + 24 * index++), w - 38, y - 7, 35, 14, juce::Justification::centredLeft);
    }
}

void View::paintSpectrum (juce::Graphics& g, const SpectrumGeometry& geo) const
{
    const float bottom = (float) geo.bottom();
    const int columns = (int) geo.plotWidth();
    juce::Path fill;
    fill.preallocateSpace (3 * (columns + 4));
    fill.startNewSubPath (42.0f, bottom);
    for (int j = 0; j <= columns; ++j)
    {
        const double f = geo.columnFrequency (j);
        // At 48 kHz a bin is about 23.4 Hz wide, so 1 kHz falls in bin 42. The lower limit keeps
        // the DC bin out: 20 Hz would otherwise land in bin 0.
        const int bin = std::clamp ((int) (f * SpectrumAnalyser::blockSize / geo.sampleRate), 1, SpectrumAnalyser::binCount - 1);
        fill.lineTo (42.0f + (float) j, bottom - (float) geo.levelToHeight (spectrumDb[bin]));
    }
    fill.lineTo (42.0f + (float) columns, bottom);
    fill.closeSubPath();
    g.setColour (spectrumFill.withAlpha (0.28f));
    g.fillPath (fill);
}

void View::paintCurves (juce::Graphics& g, const SpectrumGeometry& geo) const
{
    // Indexed in descriptor order, so the descriptor's count must not exceed maxParameters.
    float values[kyvsuite::maxParameters] {};
    for (int k = 0; k < descriptor.count; ++k)
        values[k] = plainValue (k);
    // Read for every model, so bandValues must point to four values even though only model 17 uses
    // them.
    float live[4];
    for (int k = 0; k < 4; ++k)
        live[k] = bandValues[k].load();
    const auto* bypass = parameters->getRawParameterValue ("bypass");
    // A tree without a bypass parameter counts as not bypassed. Bypass draws the curves flat at 0
    // dB.
    const bool bypassed = bypass != nullptr && bypass->load() > 0.5f;

    // For model 17 only the second curve receives the live band gains; the two curves of model 18
    // differ by the curve index alone.
    const int curveCount = modelId == 17 || modelId == 18 ? 2 : 1;
    const int columns = (int) geo.plotWidth();
    for (int c = 0; c < curveCount; ++c)
    {
        // Designed once per curve; evaluating the chain equals computeResponse at every point.
        const auto chain = designResponseChain (modelId, values, geo.sampleRate, modelId == 17 && c == 1 ? live : nullptr, c);
        juce::Path curve;
        curve.preallocateSpace (3 * (columns / 2 + 2));
        for (int i = 0; i <= columns; i += 2)
        {
            double gain = 0.0;
            if (! bypassed)
            {
                const double m = std::abs (chain.at (geo.columnFrequency (i)));
                // The threshold keeps log10 away from zero, so a complete null is drawn at the
                // plot's bottom edge.
                gain = std::clamp (m > 1e-8 ? 20.0 * std::log10 (m) : -24.0, -24.0, 24.0);
            }
            const auto point = juce::Point<float> (42.0f + (float) i, (float) geo.gainToY (gain));
            if (i == 0)
                curve.startNewSubPath (point);
            else
                curve.lineTo (point);
        }
        g.setColour (c == 0 ? rangeCurve : activeCurve);
        g.strokePath (curve, juce::PathStrokeType (c == 0 ? 2.0f : 2.5f));
    }
}

void View::paintNodes (juce::Graphics& g) const
{
    const juce::Font numberFont (10.0f);
    // The widest a two-digit number may be to leave a rim of the circle (radius 7) around it.
    constexpr float maxNumberWidth = 8.5f;
    for (int k = 0; k < (int) nodes.size(); ++k)
    {
        const auto p = nodePosition (k).toFloat();
        // The hue wraps past 1: node index 5 gets 0.865, and index 6 reaches 1.02 and becomes
        // 0.02.
        const float hue = std::fmod (0.09f + 0.155f * (float) k, 1.0f);
        g.setColour (juce::Colour::fromHSV (hue, 0.65f, 0.98f, 1.0f));
        g.fillEllipse (p.x - 7.0f, p.y - 7.0f, 14.0f, 14.0f);
        if (k == selectedNode)
        {
            g.setColour (juce::Colours::white);
            g.drawEllipse (p.x - 10.0f, p.y - 10.0f, 20.0f, 20.0f, 1.5f);
        }
        g.setColour (juce::Colours::black);
        g.setFont (numberFont);
        const juce::String number (k + 1);
        // Two digits at the one-digit size are wider than the circle: they get a narrower face
        // that keeps them inside it.
        if (number.length() > 1)
        {
            auto narrow = numberFont.withHeight (8.5f);
            // Only ever narrows: text 10 pixels wide is scaled to 0.85, while text already within
            // the limit keeps its width.
            narrow.setHorizontalScale (std::min (1.0f, maxNumberWidth / narrow.getStringWidthFloat (number)));
            g.setFont (narrow);
        }
        g.drawText (number, (int) p.x - 7, (int) p.y - 7, 14, 14, juce::Justification::centred);
    }
}

void View::paintCaptions (juce::Graphics& g) const
{
    const int w = getWidth(), h = getHeight();
    g.setColour (captionInk);
    g.setFont (11.0f);
    // The colour names are plain text, so they must be edited along with the colour constants or
    // the curve order in paintCurves.
    const char* caption = modelId == 17   ? "DYNAMIC EQ  /  gold: range  |  teal: active response"
                          : modelId == 18 ? "MID / SIDE EQ  /  gold: mid  |  teal: side"
                                          : "SPECTRUM EQ  /  gold: filter response";
    g.drawText (caption, 14, 5, w - 28, 18, juce::Justification::centredLeft);

    juce::String help = "Drag nodes: gain / frequency  |  wheel: Q  |  double-click: reset   |   FFT: stereo output, dBFS";
    if (modelId == 15 || modelId == 17)
        help = juce::String ("Frequency and Q are linked across bands  |  vertical drag: individual ")
               + (modelId == 17 ? "range" : "gain") + "  |  FFT: output";
    g.drawText (help, 12, h - 19, w - 24, 16, juce::Justification::centredLeft);
}

} // namespace kyvspectrum
