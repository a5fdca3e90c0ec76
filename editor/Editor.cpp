#include "Editor.h"

#include "../shell/CabinetLoader.h"
#include "../shell/PresetFiles.h"
#include "../shell/Processor.h"
#include "../shell/UserMessages.h"
#include "DisplayView.h"
#include "FineDragSlider.h"
#include "MeterReadings.h"
#include "PanelColours.h"
#include "PanelImage.h"
#include "PanelLayout.h"
#include "PanelPainter.h"

#include <cmath>
#include <optional>

namespace kyvsuite
{

namespace
{
// The software renderer keeps its transform in a protected member. A class derived from it may
// name that member, and the pointer to it reads it from any renderer; nothing is instantiated.
struct SoftwareRendererTransform : juce::LowLevelGraphicsSoftwareRenderer
{
    static const juce::RenderingHelpers::TranslationOrTransform& of (const juce::LowLevelGraphicsSoftwareRenderer& r)
    {
        return (r.*&SoftwareRendererTransform::stack)->transform;
    }
};

// How the context maps the window's units onto its pixels, as a scale, when that map is a scale
// along the axes followed by a shift by whole pixels; the window's image made under this scale
// then lands on the context's pixels one to one. Anything else (rotated, mirrored, shifted by a
// fraction of a pixel, or a renderer whose transform cannot be read that scales) gives nothing.
std::optional<juce::AffineTransform> pixelGridScale (juce::Graphics& g)
{
    auto& context = g.getInternalContext();
    const auto* software = dynamic_cast<const juce::LowLevelGraphicsSoftwareRenderer*> (&context);
    if (software == nullptr)
        return context.getPhysicalPixelScaleFactor() == 1.0f ? std::optional<juce::AffineTransform> (juce::AffineTransform())
                                                             : std::nullopt;
    const auto& transform = SoftwareRendererTransform::of (*software);
    if (transform.isOnlyTranslated)
        return juce::AffineTransform();
    const auto& m = transform.complexTransform;
    const bool alongTheAxes = m.mat01 == 0.0f && m.mat10 == 0.0f && m.mat00 > 0.0f && m.mat11 > 0.0f;
    const bool wholePixels = m.mat02 == std::round (m.mat02) && m.mat12 == std::round (m.mat12);
    if (! alongTheAxes || ! wholePixels)
        return std::nullopt;
    return juce::AffineTransform::scale (m.mat00, m.mat11);
}

// The parts of `c` that its opaque children cover, in the order the framework finds them to leave
// them out of the clip before it paints `c`: last child first, looking into children that are not
// opaque themselves.
void addOpaqueChildAreas (const juce::Component& c, juce::Rectangle<int> area, juce::Point<int> offset,
                          std::vector<juce::Rectangle<int>>& found)
{
    for (int i = c.getNumChildComponents(); --i >= 0;)
    {
        const auto& child = *c.getChildComponent (i);
        if (! child.isVisible() || child.isTransformed())
            continue;
        const auto covered = area.getIntersection (child.getBounds());
        if (covered.isEmpty())
            continue;
        if (child.isOpaque() && child.getAlpha() == 1.0f)
            found.push_back (covered + offset);
        else
            addOpaqueChildAreas (child, covered - child.getPosition(), offset + child.getPosition(), found);
    }
}

// Parameters drawn as faders; every other parameter is a knob.
bool isFader (int modelId, int index) noexcept
{
    // The numbers are descriptor positions, so reordering a model's parameters means updating its
    // row here. For id 15 the faders are the six band gains, 0 to 5; for id 16 they are the twelve
    // band gains and index 12, the output gain.
    switch (modelId)
    {
        case 6: return index == 0 || index == 1;
        case 9: return index == 0 || index == 3;
        case 10: return index >= 2 && index <= 4;
        case 15: return index <= 5;
        case 16: return index <= 12;
        case 17: return index <= 3;
        case 60: return index >= 5 && index <= 13;
        case 61: return index >= 7 && index <= 12;
        default: return false;
    }
}

// Texts and browser flags of one dialog, so that dialog() can open each action through the same
// code.
struct DialogSpec
{
    messages::FileDialog texts;
    int flags;
};

DialogSpec dialogFor (int action) noexcept
{
    using FC = juce::FileBrowserComponent;
    // The action is a plain int, so a value other than the two named here opens the preset load
    // dialog. Only saving sets warnAboutOverwriting, which makes the chooser ask before an
    // existing file is replaced.
    switch (action)
    {
        case Editor::SavePreset: return { messages::savePreset, FC::saveMode | FC::canSelectFiles | FC::warnAboutOverwriting };
        case Editor::LoadImpulseResponse: return { messages::loadImpulseResponse, FC::openMode | FC::canSelectFiles };
        default: return { messages::loadPreset, FC::openMode | FC::canSelectFiles };
    }
}

// Returns at once, so the message thread is not held while the box is open.
void warn (const messages::Warning& warning)
{
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, warning.title, warning.sentence);
}

juce::Rectangle<int> rectangle (const DesignRect& r) noexcept { return { r.x, r.y, r.width, r.height }; }

// Narrows the context to `child` of `parent` the way the framework does before it paints the child:
// through the child's transform, or else leaving out the opaque siblings painted after it. Whatever
// is drawn for the child afterwards then meets the same clip, pixel for pixel.
void clipLikeTheFramework (juce::Graphics& g, const juce::Component& parent, const juce::Component& child)
{
    if (child.isTransformed())
    {
        g.addTransform (child.getTransform());
        g.reduceClipRegion (child.getBounds());
    }
    else if (g.reduceClipRegion (child.getBounds()))
    {
        for (int j = parent.getIndexOfChildComponent (&child) + 1; j < parent.getNumChildComponents(); ++j)
        {
            const auto& sibling = *parent.getChildComponent (j);
            if (sibling.isOpaque() && sibling.isVisible() && ! sibling.isTransformed())
                g.excludeClipRegion (sibling.getBounds());
        }
    }
    g.setOrigin (child.getPosition());
}
} // namespace

Editor::Editor (Processor& p) : juce::AudioProcessorEditor (p), processorRef (p)
{
    setLookAndFeel (&look);
    // Clicks on the panel between the controls still reach the editor.
    designContent.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (designContent);

    const auto& descriptor = processorRef.descriptor;
    const int id = processorRef.modelId;
    designHeight = designHeightFor (id, computePanelLayout (id, descriptor));
    panelImage = makePanelImage (1100, designHeight, accentColour (descriptor), (juce::int64) id * 1249);

    const auto ink = titleColour (descriptor);
    const int count = juce::jlimit (0, maxParameters, (int) descriptor.count);
    for (int i = 0; i < count; ++i)
    {
        const auto& spec = descriptor.params[i];
        const juce::String name (spec.name);

        auto& slider = *sliders.emplace_back (std::make_unique<FineDragSlider>());
        slider.setSliderStyle (isFader (id, i) ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 115, 25);
        slider.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colour (0xff232b2b));
        slider.setColour (juce::Slider::textBoxTextColourId, juce::Colours::ivory);
        slider.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff78827a));
        slider.setTextValueSuffix (" " + juce::String (spec.unit));
        slider.setName (name);
        slider.setTooltip (name + ": Shift-drag for fine control; double-click resets; type in the value box.");
        slider.setWantsKeyboardFocus (true);
        designContent.addAndMakeVisible (slider);

        sliderAttachments.push_back (std::make_unique<juce::AudioProcessorValueTreeState::SliderAttachment> (
            processorRef.parameters, spec.id, slider));
        // After the attachment, which installs the default it gets back from the normalised
        // range (off by rounding); double-click must land on the exact default.
        slider.setDoubleClickReturnValue (true, spec.defaultValue);

        auto& label = *labels.emplace_back (std::make_unique<juce::Label>());
        label.setText (name, juce::dontSendNotification);
        label.setJustificationType (juce::Justification::centred);
        label.setFont (juce::Font (13.0f, juce::Font::bold));
        label.setColour (juce::Label::textColourId, ink);
        designContent.addAndMakeVisible (label);
    }

    designContent.addAndMakeVisible (saveButton);
    designContent.addAndMakeVisible (loadButton);
    designContent.addAndMakeVisible (defaultButton);
    saveButton.onClick = [this] { dialog (SavePreset); };
    loadButton.onClick = [this] { dialog (LoadPreset); };
    defaultButton.onClick = [this] { resetToDefaults (processorRef); };

    designContent.addAndMakeVisible (bypassButton);
    bypassButton.setColour (juce::ToggleButton::textColourId, ink);
    bypassAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ButtonAttachment> (
        processorRef.parameters, "bypass", bypassButton);

    if (id == 53)
    {
        designContent.addAndMakeVisible (loadIrButton);
        loadIrButton.onClick = [this] { dialog (LoadImpulseResponse); };
    }

    if (hasOnScreenKeyboard (id))
    {
        keyboard = std::make_unique<juce::MidiKeyboardComponent> (processorRef.keyboardState,
                                                                  juce::MidiKeyboardComponent::horizontalKeyboard);
        keyboard->setAvailableRange (24, 96);
        keyboard->setLowestVisibleKey (36);
        designContent.addAndMakeVisible (*keyboard);
    }

    if (isEqualiserId (id))
        if ((spectrumView = createDisplayView (processorRef)) != nullptr)
            designContent.addAndMakeVisible (*spectrumView);

    setResizable (true, true);
    setResizeLimits (990, (int) (0.9 * designHeight), 1650, (int) (1.5 * designHeight));
    if (auto* aspect = getConstrainer())
        aspect->setFixedAspectRatio (1100.0 / designHeight);
    setSize (1100, designHeight);

    startTimerHz (30);
}

Editor::~Editor()
{
    // The callback uses the processor and repaints, so it is stopped before anything is taken
    // down.
    stopTimer();
    // A control still held when the window closes never gets its mouse-up, so the gesture its
    // attachment began would stay open and the host would keep the parameter in touch mode.
    for (size_t i = 0; i < sliders.size(); ++i)
        if (sliders[i]->getThumbBeingDragged() >= 0)
            if (auto* parameter = processorRef.parameters.getParameter (processorRef.descriptor.params[i].id))
                parameter->endChangeGesture();
    // look is destroyed before the base component is, so the base must not keep pointing at it.
    setLookAndFeel (nullptr);
}

void Editor::paint (juce::Graphics& g)
{
    juce::Graphics::ScopedSaveState saved (g);
    // The chrome image is made at the resolution of the pixels it is drawn onto, so on a scaled
    // display it is as sharp as painting every layer; where those pixels do not line up with a
    // scaled window, everything is painted as vectors again.
    const auto grid = chromeImageEnabled && ! getLocalBounds().isEmpty() ? pixelGridScale (g) : std::nullopt;
    const bool fromImage = grid.has_value();
    if (fromImage)
    {
        std::vector<juce::Rectangle<int>> holes;
        addOpaqueChildAreas (*this, getLocalBounds(), {}, holes);
        if (! chromeImage.isValid() || *grid != chromeImageScale || holes != chromeImageHoles)
        {
            chromeImageHoles = std::move (holes);
            paintChromeImage (*grid);
        }
    }
    // The sliders are painted right after this, in the same pass.
    look.setBodiesPaintedBehind (fromImage);

    const int id = processorRef.modelId;
    const auto& descriptor = processorRef.descriptor;
    if (fromImage)
        g.drawImageTransformed (chromeImage, grid->inverted());
    else
        g.drawImageAt (windowPanelImage, 0, 0);
    g.addTransform (designToWindow());
    if (! fromImage)
        paintPanelChrome (g, id, descriptor, designHeight);
    paintPanelReadings (g, id, descriptor, designHeight, readMeters (processorRef, smoothedReduction));
}

juce::AffineTransform Editor::designToWindow() const noexcept
{
    return juce::AffineTransform::scale ((float) getWidth() / 1100.0f, (float) getHeight() / (float) designHeight);
}

void Editor::setChromeImageEnabled (bool enabled)
{
    chromeImageEnabled = enabled;
    repaint();
}

void Editor::paintChromeImage (const juce::AffineTransform& toPixels)
{
    // The window's extent in pixels, a partly covered last row or column included.
    const auto extent = getLocalBounds().toFloat().transformedBy (toPixels);
    chromeImage = juce::Image (windowPanelImage.getFormat(), (int) std::ceil (extent.getWidth() - 0.001f),
                               (int) std::ceil (extent.getHeight() - 0.001f), true);
    chromeImageScale = toPixels;
    // Everything below goes through the same transforms and clip, in the same order, as when the
    // window paints it straight onto a context that scales it, so the pixels are the same. The
    // window's own layer is clipped to leave out what opaque children cover, as the framework's
    // is: where a scale puts their edges between pixels that clip is anti-aliased, and an
    // anti-aliased clip weights every anti-aliased pixel painted through it by 255/256.
    juce::Graphics g (chromeImage);
    g.addTransform (toPixels);
    {
        juce::Graphics::ScopedSaveState saved (g);
        for (const auto& hole : chromeImageHoles)
            g.excludeClipRegion (hole);
        g.drawImageAt (windowPanelImage, 0, 0);
        g.addTransform (designToWindow());
        paintPanelChrome (g, processorRef.modelId, processorRef.descriptor, designHeight);
    }

    // Each body goes where and how the slider's own painting would put it: through the content's
    // transform, clipped to the slider, from its origin, in the area its layout gives the knob or
    // fader.
    if (! designContent.isVisible())
        return;
    clipLikeTheFramework (g, *this, designContent);
    for (const auto& slider : sliders)
    {
        if (! slider->isVisible() || slider->getBounds().isEmpty())
            continue;
        juce::Graphics::ScopedSaveState saved (g);
        clipLikeTheFramework (g, designContent, *slider);
        if (g.isClipEmpty())
            continue;
        const auto area = slider->getLookAndFeel().getSliderLayout (*slider).sliderBounds;
        if (slider->isRotary())
        {
            const auto rotary = slider->getRotaryParameters();
            look.drawKnobBody (g, area.getX(), area.getY(), area.getWidth(), area.getHeight(), rotary.startAngleRadians,
                               rotary.endAngleRadians);
        }
        else
        {
            look.drawFaderSlot (g, area.getX(), area.getY(), area.getWidth(), area.getHeight());
        }
    }
}

void Editor::resized()
{
    const auto layout = computePanelLayout (processorRef.modelId, processorRef.descriptor);

    if (getWidth() == panelImage.getWidth() && getHeight() == panelImage.getHeight())
        windowPanelImage = panelImage;
    else if (getWidth() > 0 && getHeight() > 0)
        windowPanelImage = panelImage.rescaled (getWidth(), getHeight(), juce::Graphics::highResamplingQuality);

    // The controls keep their design rectangles; the content's transform is the painting's scale,
    // so a control's text, text box and chrome scale with the panel around it. (At design size the
    // transform is the identity and the framework drops it.)
    designContent.setBounds (0, 0, 1100, designHeight);
    if (getWidth() > 0 && getHeight() > 0)
        designContent.setTransform (designToWindow());

    saveButton.setBounds (770, 35, 75, 28);
    loadButton.setBounds (855, 35, 75, 28);
    defaultButton.setBounds (940, 35, 95, 28);
    bypassButton.setBounds (905, 79, 130, 28);
    // Right of the description box (57 to 747), clear of the BYPASS switch at 905.
    loadIrButton.setBounds (750, 79, 145, 28);

    for (size_t i = 0; i < sliders.size(); ++i)
    {
        const bool placed = i < (size_t) maxParameters;
        sliders[i]->setBounds (placed ? rectangle (layout.knobBounds[i]) : juce::Rectangle<int>());
        labels[i]->setBounds (placed ? rectangle (layout.labelBounds[i]) : juce::Rectangle<int>());
    }

    if (spectrumView != nullptr)
        spectrumView->setBounds (55, 120, 990, 240);
    if (keyboard != nullptr)
    {
        keyboard->setBounds (50, designHeight - 105, 1000, 75);
        // The whole range fits, so spread its white keys over the full width instead of
        // leaving a blank strip on the right.
        int whiteKeys = 0;
        for (int note = keyboard->getRangeStart(); note <= keyboard->getRangeEnd(); ++note)
            whiteKeys += juce::MidiMessage::isMidiNoteBlack (note) ? 0 : 1;
        keyboard->setKeyWidth ((float) keyboard->getWidth() / (float) juce::jmax (1, whiteKeys));
    }

    // Made again on the next paint, once however many steps a drag of the window's corner takes.
    chromeImage = {};
}

void Editor::timerCallback() { refreshMeters(); }

void Editor::refreshMeters()
{
    // Relaxed ordering is enough because this reads a single number and relies on no other data
    // written with it; a late value is picked up on the next tick.
    smoothedReduction = smoothReduction (smoothedReduction, processorRef.reductionMeter.load (std::memory_order_relaxed));
    repaint();
}

void Editor::dialog (int action)
{
    const auto spec = dialogFor (action);
    // Assigning destroys the chooser of a dialog still open; only the newest one completes.
    fileChooser = std::make_unique<juce::FileChooser> (spec.texts.title,
                                                       juce::File::getSpecialLocation (juce::File::userDocumentsDirectory),
                                                       spec.texts.patterns, true, false, nullptr);
    // The callback can arrive after the window has closed, so it captures a SafePointer, which
    // then reads as null, instead of this. That is also why onFileChosen is static: it can be
    // entered without a living editor.
    fileChooser->launchAsync (spec.flags,
                              [safe = juce::Component::SafePointer<Editor> (this), action] (const juce::FileChooser& chooser)
                              { onFileChosen (safe, (FileAction) action, chooser.getResult()); });
}

void Editor::onFileChosen (juce::Component::SafePointer<Editor> editor, FileAction action, const juce::File& result)
{
    if (editor == nullptr || result == juce::File())
        return;

    auto& processor = editor->processorRef;
    switch (action)
    {
        case SavePreset:
            if (! savePresetFile (processor, result))
                warn (messages::presetSaveFailed);
            break;
        case LoadPreset:
            // Only the wrongProduct result shows a message here.
            if (loadPresetFile (processor, result) == PresetLoadResult::wrongProduct)
                warn (messages::wrongPreset);
            break;
        case LoadImpulseResponse:
            if (! loadCabinetFile (processor, result))
                warn (messages::cabinetLoadFailed);
            break;
    }
}

} // namespace kyvsuite
