#pragma once

// The equaliser models' display: the live output spectrum, the model's response curve(s) and
// numbered nodes that drag frequency and gain, wheel Q and double-click back to defaults. Every
// parameter write happens inside a change gesture so hosts record it as automation.
#include "EqNodes.h"
#include "FineDrag.h"
#include "SpectrumAnalyser.h"
#include "SpectrumGeometry.h"
#include "shell/AnalysisFifo.h"
#include "shell/ModelDescriptor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

namespace kyvspectrum
{

class View : public juce::Component, public juce::Timer
{
public:
    View (juce::AudioProcessorValueTreeState& parameters, kyvsuite::AnalysisFifo& fifo,
          const std::atomic<float>* bandValues, int modelId, const kyvsuite::ModelDescriptor& descriptor);
    ~View() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void timerCallback() override;

    // Drains the feed into spectrumDb (also what every timer tick does before repainting).
    void analyseFifo() noexcept;

    SpectrumGeometry geometry() const noexcept;
    // Where node k is drawn, in the view's pixels.
    juce::Point<double> nodePosition (int k) const noexcept;
    // The nearest node within 24 pixels (the earlier one on a tie), or -1.
    int hitNode (juce::Point<double> position) const noexcept;

    const int modelId;
    const kyvsuite::ModelDescriptor descriptor;
    juce::AudioProcessorValueTreeState* const parameters;
    kyvsuite::AnalysisFifo* const fifo;
    const std::atomic<float>* const bandValues; // four live band gains in dB (dynamic equaliser)
    float spectrumDb[SpectrumAnalyser::binCount];
    std::vector<EqNode> nodes;
    int selectedNode = -1;
    std::vector<int> gestureParameters; // descriptor indices whose change gesture is open

private:
    float plainValue (int index) const noexcept;
    juce::RangedAudioParameter* parameterAt (int index) const noexcept;
    void beginGesture (int index);
    void endAllGestures();
    void writeValue (int index, float plain);
    float nodeLowering (int k) const noexcept;

    void paintGrid (juce::Graphics&, const SpectrumGeometry&) const;
    void paintSpectrum (juce::Graphics&, const SpectrumGeometry&) const;
    void paintCurves (juce::Graphics&, const SpectrumGeometry&) const;
    void paintNodes (juce::Graphics&) const;
    void paintCaptions (juce::Graphics&) const;

    SpectrumAnalyser analyser;
    // Where the current drag acts: under the pointer, or finer while Shift is held.
    kyvsuite::FineDrag drag;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (View)
};

} // namespace kyvspectrum
