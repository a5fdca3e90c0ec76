#pragma once

#include "Look.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_audio_utils/juce_audio_utils.h>

#include <memory>
#include <vector>

namespace kyvsuite
{

class Processor;

// The plug-in window: one knob or fader per model parameter in the panel layout's sections,
// header buttons, the bypass switch, the keyboard for instruments and the spectrum view for
// the equalisers. Everything is placed in design coordinates (1100 x designHeight) and scaled
// to the window as one: the children sit at their design rectangles inside a design-size
// content component that carries the window's scale as its transform, so their text, text boxes
// and switch grow and shrink exactly like the painted panel. Painting lives in PanelPainter, the
// look in kyvhardware::Look.
class Editor : public juce::AudioProcessorEditor, private juce::Timer
{
public:
    // What a file dialog was opened for; carried to its completion.
    enum FileAction
    {
        LoadPreset = 0,
        SavePreset = 1,
        LoadImpulseResponse = 2
    };

    explicit Editor (Processor&);
    ~Editor() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Opens the asynchronous file dialog for the action; a running one is replaced.
    void dialog (int action);

    // Completion of a file dialog. The editor may have been closed meanwhile (then nothing
    // happens); an empty result means the dialog was cancelled (nothing happens either).
    static void onFileChosen (juce::Component::SafePointer<Editor>, FileAction, const juce::File& result);

    // What the 30 Hz timer does: moves the reduction meter toward the processor's value and
    // repaints the window.
    void refreshMeters();
    float getSmoothedReduction() const noexcept { return smoothedReduction; }

    // Whether paint draws the window's unchanging layer from the image made once per size and
    // display scale (the default) or paints every layer on every frame. Both give the same
    // pixels; the second is what the editor does by itself where the display's pixels do not
    // line up with the window's scaled units (rotated, or shifted by a fraction of a pixel).
    void setChromeImageEnabled (bool enabled);
    // The pixels of that image; empty until a paint has made it.
    juce::Rectangle<int> getChromeImageBounds() const noexcept { return chromeImage.getBounds(); }

    int getDesignHeight() const noexcept { return designHeight; }
    const std::vector<std::unique_ptr<juce::Slider>>& getSliders() const noexcept { return sliders; }
    const std::vector<std::unique_ptr<juce::Label>>& getLabels() const noexcept { return labels; }
    juce::ToggleButton& getBypassButton() noexcept { return bypassButton; }
    juce::TextButton& getSaveButton() noexcept { return saveButton; }
    juce::TextButton& getLoadButton() noexcept { return loadButton; }
    juce::TextButton& getDefaultButton() noexcept { return defaultButton; }
    juce::TextButton& getLoadIrButton() noexcept { return loadIrButton; }
    juce::MidiKeyboardComponent* getKeyboard() const noexcept { return keyboard.get(); }
    juce::Component* getSpectrumView() const noexcept { return spectrumView.get(); }
    juce::FileChooser* getFileChooser() const noexcept { return fileChooser.get(); }
    // The parent of every control, at design size; its transform maps design units to the window.
    const juce::Component& getDesignContent() const noexcept { return designContent; }

private:
    void timerCallback() override;
    void paintChromeImage (const juce::AffineTransform& toPixels);
    juce::AffineTransform designToWindow() const noexcept;

    // Members are destroyed in reverse order: the views and dialogs first, attachments before
    // the controls they are attached to, and the look last.
    Processor& processorRef;
    kyvhardware::Look look;
    // Declared before the controls so that they leave it, not it them, when the editor goes.
    juce::Component designContent;
    std::vector<std::unique_ptr<juce::Slider>> sliders;
    std::vector<std::unique_ptr<juce::Label>> labels;
    std::vector<std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment>> sliderAttachments;
    juce::ToggleButton bypassButton { "BYPASS" };
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;
    juce::TextButton saveButton { "SAVE" }, loadButton { "LOAD" }, defaultButton { "DEFAULT" }, loadIrButton { "LOAD IR" };
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::TooltipWindow tooltipWindow { this, 600 };
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<juce::Component> spectrumView;
    juce::Image panelImage;
    // panelImage resampled to the window size once per resize: drawing it scaled on every frame
    // costs more than everything else on the panel together.
    juce::Image windowPanelImage;
    // windowPanelImage with everything painted over it that changes only with the window size:
    // the panel's chrome and illustration, the knob bodies and fader slots. The cheeks' grain and
    // the knobs' knurling took three quarters of a frame on the busiest panels. Emptied on
    // resize, made on the next paint, at the resolution of the pixels it is drawn onto: the window
    // size scaled by chromeImageScale, and made again when that scale changes.
    juce::Image chromeImage;
    juce::AffineTransform chromeImageScale;
    // The areas of opaque children (the keyboard, while the content is at design size and so
    // not transformed) left out of the image's clip; made again when they change.
    std::vector<juce::Rectangle<int>> chromeImageHoles;
    bool chromeImageEnabled = true;
    float smoothedReduction = 0.0f;
    int designHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Editor)
};

} // namespace kyvsuite
