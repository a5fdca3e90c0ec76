// The editor shell built headless for representative models: its children and their scaled
// bounds, the controls' styles and bindings, DEFAULT's gestures, the window limits and the
// completion of file dialogs (cancelled, orphaned, failing).
#include "EditorTestSupport.h"

#include "editor/Meters.h"
#include "editor/PanelLayout.h"
#include "support/MouseEvents.h"

#include <gtest/gtest.h>

using namespace kyvsuite;
using kyvtest::EditorFixture;
using kyvtest::GestureCounter;

namespace
{
// The design rectangle scaled to the window, without rounding: what the painting does to it.
juce::Rectangle<float> scaledDesign (const DesignRect& r, float sx, float sy)
{
    return { (float) r.x * sx, (float) r.y * sy, (float) r.width * sx, (float) r.height * sy };
}

::testing::AssertionResult covers (const Editor& editor, const juce::Component& child, const DesignRect& design, float sx, float sy)
{
    const auto area = kyvtest::areaInEditor (editor, child), expected = scaledDesign (design, sx, sy);
    // Comparing all four edges catches a wrong size as well as a wrong position. The 0.01 pixel
    // tolerance leaves room for float rounding but not for bounds rounded to whole pixels.
    const bool same = std::abs (area.getX() - expected.getX()) < 0.01f && std::abs (area.getY() - expected.getY()) < 0.01f
                      && std::abs (area.getRight() - expected.getRight()) < 0.01f
                      && std::abs (area.getBottom() - expected.getBottom()) < 0.01f;
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << child.getName() << " covers " << area.toString() << ", not " << expected.toString();
}

// The alert windows currently open, each as its title and its sentence; closes them.
juce::StringArray takeAlerts()
{
    // The alerts are gathered first and deleted in a second loop, because deleting a window
    // removes it from the top-level list that the first loop indexes. Each entry reads "title /
    // message", the form the expected strings in the tests use.
    juce::StringArray titles;
    juce::Array<juce::AlertWindow*> alerts;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (juce::TopLevelWindow::getTopLevelWindow (i)))
        {
            // The framework describes an alert as its title, ". " and its message.
            titles.add (alert->getName() + " / " + alert->getDescription().fromFirstOccurrenceOf (alert->getName() + ". ", false, false));
            alerts.add (alert);
        }
    for (auto* alert : alerts)
        delete alert; // the modal manager lets go of a deleted window
    kyvtest::pumpMessages();
    return titles;
}

// Returns the value in the parameter's own units, not the 0 to 1 range the host sees. The id must
// exist, since the lookup gives null for an unknown one and the result is dereferenced at once.
float plainValue (Processor& p, const char* id) { return p.parameters.getRawParameterValue (id)->load(); }

// The folder is shared by the tests and is not emptied, so files from an earlier run can still be
// there. A test that checks whether a file was written deletes it first.
juce::File tempDir()
{
    auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("kyv_editor_tests");
    dir.createDirectory();
    return dir;
}

// Calls the handler directly with no press or release around it, so any gesture counted afterwards
// comes from the double-click itself.
void doubleClick (juce::Slider& slider) { slider.mouseDoubleClick (kyvtest::mouseAtCentre (slider, 2)); }

// Sends no matching release, which leaves the slider held until something else ends the drag.
void pressMouse (juce::Slider& slider) { slider.mouseDown (kyvtest::mouseAtCentre (slider)); }
} // namespace

// What differs between the models: faders holds the parameter indices drawn as vertical sliders,
// with all others rotary, and the flags say whether the Load IR button and the keyboard are in the
// window.
struct EditorModelCase
{
    int id;
    std::vector<int> faders;
    bool loadIr, keyboard;
};

class EditorForModel : public ::testing::TestWithParam<EditorModelCase>
{
};

TEST_P (EditorForModel, BuildsOneBoundControlPerParameterPlacedByTheLayoutAtEverySize)
{
    const auto& c = GetParam();
    EditorFixture f (c.id);
    auto& editor = *f.editor;
    const auto& d = f.processor.descriptor;
    // The expected rectangles come from the layout function itself, so this test shows that the
    // editor applies the layout, not that the layout is well chosen.
    const auto layout = computePanelLayout (c.id, d);
    const int h = designHeightFor (c.id, layout);

    // These two must stop the test on failure, because the loops below index both lists up to
    // d.count.
    ASSERT_EQ ((int) editor.getSliders().size(), (int) d.count);
    ASSERT_EQ ((int) editor.getLabels().size(), (int) d.count);
    EXPECT_EQ (editor.getDesignHeight(), h);
    EXPECT_EQ (editor.getWidth(), 1100);
    EXPECT_EQ (editor.getHeight(), h);
    EXPECT_TRUE (editor.isResizable());
    // The button object exists for every model, so its presence is judged by whether it is a child
    // of the editor.
    EXPECT_EQ (editor.isParentOf (&editor.getLoadIrButton()), c.loadIr);
    EXPECT_EQ (editor.getKeyboard() != nullptr, c.keyboard);
    EXPECT_TRUE (editor.isParentOf (&editor.getBypassButton()));

    auto* constrainer = editor.getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 990);
    EXPECT_EQ (constrainer->getMaximumWidth(), 1650);
    // The limits are truncated to whole pixels, and the window sizes tried further down use the
    // same casts so that they land exactly on them.
    EXPECT_EQ (constrainer->getMinimumHeight(), (int) (0.9 * h));
    EXPECT_EQ (constrainer->getMaximumHeight(), (int) (1.5 * h));
    EXPECT_DOUBLE_EQ (constrainer->getFixedAspectRatio(), 1100.0 / h);

    for (int i = 0; i < d.count; ++i)
    {
        const auto& spec = d.params[i];
        auto& slider = *editor.getSliders()[(size_t) i];
        const bool fader = std::find (c.faders.begin(), c.faders.end(), i) != c.faders.end();
        EXPECT_EQ (slider.getSliderStyle(), fader ? juce::Slider::LinearVertical : juce::Slider::RotaryHorizontalVerticalDrag) << i;
        EXPECT_EQ (slider.getTextValueSuffix(), " " + juce::String (spec.unit)) << i;
        EXPECT_TRUE (slider.getTextFromValue (slider.getValue()).endsWith (slider.getTextValueSuffix()));
        EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::TextBoxBelow);
        EXPECT_EQ (slider.getTextBoxWidth(), 115);
        EXPECT_EQ (slider.getTextBoxHeight(), 25);
        EXPECT_TRUE (slider.isTextBoxEditable());
        EXPECT_EQ (slider.getName(), juce::String (spec.name));
        EXPECT_EQ (slider.getTooltip(), juce::String (spec.name) + ": Shift-drag for fine control; double-click resets; type in the value box.");
        EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
        EXPECT_FLOAT_EQ ((float) slider.getDoubleClickReturnValue(), spec.defaultValue);
        EXPECT_NEAR (slider.getMinimum(), spec.minimum, 1e-4);
        EXPECT_NEAR (slider.getMaximum(), spec.maximum, 1e-4);
        EXPECT_EQ (editor.getLabels()[(size_t) i]->getText(), juce::String (spec.name));
    }

    // Design size, then the largest and smallest allowed windows: every control covers its design
    // rectangle scaled exactly as the painting is, and stays at that rectangle inside the content.
    for (const auto& [w, wh] : { std::pair { 1100, h }, { 1650, (int) (1.5 * h) }, { 990, (int) (0.9 * h) } })
    {
        editor.setSize (w, wh);
        // The two scales are kept apart because the truncated height makes them differ slightly.
        // For a design height of 671 the largest window gives 1650 / 1100 = 1.5 across but 1006 /
        // 671 = 1.4993 down.
        const float sx = (float) w / 1100.0f, sy = (float) wh / (float) h;
        for (int i = 0; i < d.count; ++i)
        {
            EXPECT_TRUE (covers (editor, *editor.getSliders()[(size_t) i], layout.knobBounds[(size_t) i], sx, sy)) << w << " " << i;
            EXPECT_TRUE (covers (editor, *editor.getLabels()[(size_t) i], layout.labelBounds[(size_t) i], sx, sy)) << w << " " << i;
        }
        EXPECT_TRUE (covers (editor, editor.getSaveButton(), { 770, 35, 75, 28 }, sx, sy));
        EXPECT_TRUE (covers (editor, editor.getLoadButton(), { 855, 35, 75, 28 }, sx, sy));
        EXPECT_TRUE (covers (editor, editor.getDefaultButton(), { 940, 35, 95, 28 }, sx, sy));
        EXPECT_TRUE (covers (editor, editor.getBypassButton(), { 905, 79, 130, 28 }, sx, sy));
        if (c.loadIr) // every other model keeps it at its design rectangle, outside the window
            EXPECT_TRUE (covers (editor, editor.getLoadIrButton(), { 750, 79, 145, 28 }, sx, sy));
        // getBounds leaves out a component's transform, so an unchanged rectangle at every window
        // size shows that the scaling is done by a transform and not by new bounds.
        EXPECT_EQ (editor.getLoadIrButton().getBounds(), juce::Rectangle<int> (750, 79, 145, 28));
        // The keyboard is placed from the bottom edge: it starts 105 design units above it and is
        // 75 high, which leaves 30 below.
        if (auto* keyboard = editor.getKeyboard())
            EXPECT_TRUE (covers (editor, *keyboard, { 50, h - 105, 1000, 75 }, sx, sy));
        EXPECT_EQ (editor.getBypassButton().getBounds(), juce::Rectangle<int> (905, 79, 130, 28));
    }
}

// The last argument names each case by its model, such as id14. Test names may hold only letters,
// digits and underscores, and each must be unique, so a second case for the same id would clash.
INSTANTIATE_TEST_SUITE_P (Models, EditorForModel,
                          ::testing::Values (EditorModelCase { 14, {}, false, false },
                                             EditorModelCase { 16, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, false, false },
                                             EditorModelCase { 10, { 2, 3, 4 }, false, false },
                                             EditorModelCase { 53, {}, true, false },
                                             EditorModelCase { 60, { 5, 6, 7, 8, 9, 10, 11, 12, 13 }, false, true },
                                             EditorModelCase { 0, {}, false, false }),
                          [] (const auto& info) { return "id" + std::to_string (info.param.id); });

TEST (Editor, TheLargestWindowOfModel14ScalesEveryControlByItsWidthAndHeightRatios)
{
    EditorFixture f (14);
    auto& editor = *f.editor;
    EXPECT_EQ (editor.getBounds(), juce::Rectangle<int> (0, 0, 1100, 671));
    // 0.9 x 671 = 603.9 and 1.5 x 671 = 1006.5, both cut down to whole pixels.
    EXPECT_EQ (editor.getConstrainer()->getMinimumHeight(), 603);
    EXPECT_EQ (editor.getConstrainer()->getMaximumHeight(), 1006);

    editor.setSize (1650, 1006);
    const float sx = 1.5f, sy = 1006.0f / 671.0f;
    EXPECT_TRUE (covers (editor, editor.getSaveButton(), { 770, 35, 75, 28 }, sx, sy)); // (1155, 52.5, 112.5, 41.98)
    ASSERT_NE (editor.getSpectrumView(), nullptr);
    EXPECT_TRUE (covers (editor, *editor.getSpectrumView(), { 55, 120, 990, 240 }, sx, sy));
    // The view keeps drawing in its design units: its text and nodes scale with the window.
    EXPECT_EQ (editor.getSpectrumView()->getBounds(), juce::Rectangle<int> (55, 120, 990, 240));

    const char* captions[] = { "Low Cut", "Fundamental", "Boost", "Resonance", "Output", "Mix" };
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ (editor.getLabels()[i]->getText(), captions[i]);

    // The mouse finds controls through the transform: the middle of a knob's area in the window
    // hits that knob, and the panel between the controls is the editor's.
    editor.setVisible (true);
    for (const auto& slider : editor.getSliders())
    {
        auto* hit = editor.getComponentAt (kyvtest::areaInEditor (editor, *slider).getCentre().roundToInt());
        // The hit may be a component inside the slider, such as its value box, and that counts as
        // finding the knob.
        EXPECT_TRUE (hit == slider.get() || slider->isParentOf (hit)) << slider->getName();
    }
    EXPECT_EQ (editor.getComponentAt (juce::Point<int> (1098, 630)), &editor); // design (732, 420)
}

TEST (Editor, InstrumentKeyboardCoversNotes24To96)
{
    EditorFixture f (55);
    auto* keyboard = f.editor->getKeyboard();
    ASSERT_NE (keyboard, nullptr);
    EXPECT_EQ (keyboard->getRangeStart(), 24);
    EXPECT_EQ (keyboard->getRangeEnd(), 96);
    EXPECT_EQ (keyboard->getOrientation(), juce::MidiKeyboardComponent::horizontalKeyboard);
}

TEST (Editor, ControlsAndParametersFollowEachOther)
{
    EditorFixture f (14);
    auto& p = f.processor;
    auto& lowCut = *f.editor->getSliders()[0];

    // The synchronous notification runs the listeners before setValue returns, so the parameter
    // can be read on the next line without pumping messages.
    lowCut.setValue (100.0, juce::sendNotificationSync);
    EXPECT_NEAR (plainValue (p, "low_cut"), 100.0f, 0.01f);

    auto* mix = p.parameters.getParameter ("mix");
    // The host side takes values from 0 to 1, so 40 has to be converted through the parameter's
    // range first.
    mix->setValueNotifyingHost (mix->convertTo0to1 (40.0f));
    EXPECT_NEAR (f.editor->getSliders()[5]->getValue(), 40.0, 0.01);

    auto& bypass = f.editor->getBypassButton();
    EXPECT_FALSE (bypass.getToggleState());
    bypass.setToggleState (true, juce::sendNotificationSync);
    // The bypass parameter is a float standing for on or off, so it is compared with the midpoint.
    EXPECT_GT (plainValue (p, "bypass"), 0.5f);
    p.parameters.getParameter ("bypass")->setValueNotifyingHost (0.0f);
    EXPECT_FALSE (bypass.getToggleState());
}

TEST (Editor, DoubleClickReturnsAKnobToItsDefaultInOneGesture)
{
    EditorFixture f (14);
    auto& boost = *f.editor->getSliders()[2];
    // Moves the knob away from its default of 3 before the counter exists. The reset then has
    // something to change, and this move's own notifications are not counted.
    boost.setValue (-12.0, juce::sendNotificationSync);
    GestureCounter gestures (f.processor);

    doubleClick (boost);
    EXPECT_NEAR (plainValue (f.processor, "boost"), 3.0f, 1e-4f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST (Editor, ClosingWhileAKnobIsHeldEndsItsGesture)
{
    EditorFixture f (14);
    GestureCounter gestures (f.processor);
    pressMouse (*f.editor->getSliders()[1]);
    ASSERT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 0);

    // The knob is still held here. Without an end sent during destruction, the host would be left
    // with a gesture that never closes.
    f.editor.reset();
    EXPECT_EQ (gestures.ends, 1);
    // The end must name the parameter whose knob was pressed, index 1, and not just any parameter.
    EXPECT_EQ (gestures.lastIndex, 1);
}

TEST (Editor, DefaultResetsEveryParameterInOneGestureEachAndLeavesBypassAlone)
{
    EditorFixture f (14);
    auto& p = f.processor;
    const auto& d = p.descriptor;
    for (int i = 0; i < d.count; ++i)
        f.editor->getSliders()[(size_t) i]->setValue (d.params[i].maximum, juce::sendNotificationSync);
    // Bypass is switched on so that a reset reaching it would show up as a change at the end of
    // the test.
    f.editor->getBypassButton().setToggleState (true, juce::sendNotificationSync);

    GestureCounter gestures (p);
    // Calling an empty std::function throws, so a missing handler has to stop the test here.
    ASSERT_TRUE (f.editor->getDefaultButton().onClick != nullptr);
    f.editor->getDefaultButton().onClick();

    for (int i = 0; i < d.count; ++i)
    {
        EXPECT_NEAR (plainValue (p, d.params[i].id), d.params[i].defaultValue, 1e-3f) << d.params[i].id;
        EXPECT_NEAR (f.editor->getSliders()[(size_t) i]->getValue(), d.params[i].defaultValue, 1e-3) << d.params[i].id;
    }
    // One gesture for each descriptor parameter and none beyond that: a gesture on Bypass would
    // make the count d.count + 1.
    EXPECT_EQ (gestures.begins, d.count);
    EXPECT_EQ (gestures.ends, d.count);
    EXPECT_GT (plainValue (p, "bypass"), 0.5f);
    EXPECT_TRUE (f.editor->getBypassButton().getToggleState());
}

TEST (Editor, CancelledDialogsChangeNothing)
{
    // Model 53 has the Load IR button, so all three file actions apply to it.
    EditorFixture f (53);
    juce::MemoryBlock before;
    f.processor.getStateInformation (before);
    const juce::Component::SafePointer<Editor> safe (f.editor.get());
    // An empty File is what a JUCE file chooser returns when the user cancels.
    for (const auto action : { Editor::LoadPreset, Editor::SavePreset, Editor::LoadImpulseResponse })
        Editor::onFileChosen (safe, action, juce::File());

    juce::MemoryBlock after;
    f.processor.getStateInformation (after);
    // Comparing the whole saved state covers every value stored in it, not just the ones a test
    // would think to name.
    EXPECT_EQ (before, after);
    EXPECT_TRUE (takeAlerts().isEmpty());
}

TEST (Editor, ADialogCompletingAfterTheEditorClosedDoesNothing)
{
    EditorFixture f (14);
    const auto target = tempDir().getChildFile ("orphan.kyvpreset");
    target.deleteFile();
    // Taken while the editor is alive. The pointer turns null when the editor is destroyed, which
    // is how a late completion can tell that its editor has gone.
    const juce::Component::SafePointer<Editor> safe (f.editor.get());
    f.editor.reset();

    Editor::onFileChosen (safe, Editor::SavePreset, target);
    Editor::onFileChosen (safe, Editor::LoadPreset, target);
    // The file was deleted at the start, so if it exists now, the save went ahead without an
    // editor.
    EXPECT_FALSE (target.exists());
    EXPECT_TRUE (takeAlerts().isEmpty());
}

TEST (Editor, SavedPresetsAlwaysGetThePresetExtensionAndLoadBack)
{
    EditorFixture f (14);
    const juce::Component::SafePointer<Editor> safe (f.editor.get());
    const auto dir = tempDir();
    for (const char* name : { "plain", "other.txt" })
    {
        const auto chosen = dir.getChildFile (name);
        // withFileExtension adds an extension or replaces the one already there: "plain" becomes
        // "plain.kyvpreset" and "other.txt" becomes "other.kyvpreset".
        const auto written = chosen.withFileExtension ("kyvpreset");
        chosen.deleteFile();
        written.deleteFile();
        Editor::onFileChosen (safe, Editor::SavePreset, chosen);
        EXPECT_TRUE (written.existsAsFile()) << name;
        EXPECT_FALSE (chosen.existsAsFile()) << name;
    }

    // The files hold the default boost of 3. Moving the knob to -7 after saving means that only a
    // load that really applies the file can bring 3 back.
    f.editor->getSliders()[2]->setValue (-7.0, juce::sendNotificationSync);
    Editor::onFileChosen (safe, Editor::LoadPreset, dir.getChildFile ("plain.kyvpreset"));
    EXPECT_NEAR (plainValue (f.processor, "boost"), 3.0f, 1e-4f);
    EXPECT_TRUE (takeAlerts().isEmpty());
}

TEST (Editor, FailuresShowTheirWarningAndChangeNothing)
{
    EditorFixture f14 (14), f53 (53), f2 (2);
    const auto dir = tempDir();

    const auto foreign = dir.getChildFile ("foreign.kyvpreset");
    // Model 2 writes this file, so it is a genuine preset that belongs to another model, unlike
    // the junk file below. Model 14 has to refuse both with the same warning.
    Editor::onFileChosen (f2.editor.get(), Editor::SavePreset, foreign);
    const auto junk = dir.getChildFile ("junk.kyvpreset");
    // The junk file carries the right extension, so only its content can get it refused. It also
    // serves as an unreadable impulse response for model 53.
    junk.replaceWithText ("not a preset");

    struct Case { Editor* editor; Editor::FileAction action; juce::File file; const char* alert; };
    // The save case points below /proc, where Linux lets no ordinary directory or file be created,
    // so the write fails whatever rights the test runs with.
    const Case cases[] = {
        { f14.editor.get(), Editor::LoadPreset, foreign, "Wrong preset / Choose a preset for this Kyv product." },
        { f14.editor.get(), Editor::LoadPreset, junk, "Wrong preset / Choose a preset for this Kyv product." },
        { f14.editor.get(), Editor::SavePreset, juce::File ("/proc/kyv-no-such-dir/x"), "Save failed / Cannot write this preset." },
        { f53.editor.get(), Editor::LoadImpulseResponse, junk, "IR load failed / Choose a valid WAV, AIFF or FLAC impulse response." },
    };
    for (const auto& c : cases)
    {
        auto& processor = *dynamic_cast<Processor*> (c.editor->getAudioProcessor());
        juce::MemoryBlock before, after;
        // The state is taken anew for each case, because the cases use different processors.
        processor.getStateInformation (before);
        Editor::onFileChosen (c.editor, c.action, c.file);
        processor.getStateInformation (after);
        EXPECT_EQ (before, after) << c.alert;
        // Exactly one alert is expected. takeAlerts also closes it, so the next case starts with
        // none open.
        EXPECT_EQ (takeAlerts(), juce::StringArray (c.alert));
    }

    // A preset file that cannot be read at all is silent.
    Editor::onFileChosen (f14.editor.get(), Editor::LoadPreset, dir.getChildFile ("missing.kyvpreset"));
    EXPECT_TRUE (takeAlerts().isEmpty());
}

TEST (Editor, ASecondDialogReplacesTheFirst)
{
    EditorFixture f (14);
    f.editor->getSaveButton().onClick();
    // Kept only to compare addresses. The second click may destroy this chooser, so it must not be
    // dereferenced after that.
    auto* first = f.editor->getFileChooser();
    ASSERT_NE (first, nullptr);
    f.editor->getSaveButton().onClick();
    EXPECT_NE (f.editor->getFileChooser(), nullptr);
    EXPECT_NE (f.editor->getFileChooser(), first);
    f.editor.reset(); // closing the editor closes its dialog with it
    kyvtest::pumpMessages();
}

namespace
{
// Searches depth first and returns the first match, or null if there is none. Each child is tested
// before its own children, and the parent passed in is not tested itself.
template <typename Type>
Type* findChild (juce::Component& parent)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child))
            return found;
        if (auto* found = findChild<Type> (*child))
            return found;
    }
    return nullptr;
}
} // namespace

TEST (Editor, FileDialogsOpenWithTheirTitlePatternsAndTheDocumentsFolder)
{
    EditorFixture f (53);
    // accepted and refused are file names tried against the dialog's filter, and save says whether
    // the browser must be in save mode.
    struct Case { juce::Button* button; const char* title; bool save; std::vector<const char*> accepted, refused; };
    const Case cases[] = {
        { &f.editor->getSaveButton(), "Save Kyv preset", true, { "a.kyvpreset" }, { "a.wav", "a.kyv" } },
        { &f.editor->getLoadButton(), "Load Kyv preset", false, { "a.kyvpreset" }, { "a.flac", "a.xml" } },
        { &f.editor->getLoadIrButton(), "Load cabinet impulse response", false, { "a.wav", "a.aiff", "a.flac" }, { "a.kyvpreset", "a.mp3" } },
    };
    const auto documents = juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
    for (const auto& c : cases)
    {
        // The previous case's dialog is still open at this point, so from the second case on this
        // also checks that a new dialog replaces the old one.
        c.button->onClick();
        kyvtest::pumpMessages();
        juce::Array<juce::FileChooserDialogBox*> boxes;
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* found = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                boxes.add (found);
        if (boxes.isEmpty())
            GTEST_SKIP() << "this desktop has a native file dialog helper; the framework's own dialog is not used";
        ASSERT_EQ (boxes.size(), 1) << "the previous dialog closes when the next one opens";
        auto* box = boxes.getFirst();

        EXPECT_EQ (box->getName(), c.title);
        auto* browser = findChild<juce::FileBrowserComponent> (*box);
        ASSERT_NE (browser, nullptr) << c.title;
        EXPECT_EQ (browser->isSaveMode(), c.save) << c.title;
        // A start folder that does not exist yet opens its parent with the folder's name typed in.
        EXPECT_EQ (browser->getRoot(), documents.isDirectory() ? documents : documents.getParentDirectory()) << c.title;
        // The filter judges names alone, so none of these files has to exist.
        for (const char* name : c.accepted)
            EXPECT_TRUE (browser->isFileSuitable (juce::File ("/tmp").getChildFile (name))) << c.title << " " << name;
        for (const char* name : c.refused)
            EXPECT_FALSE (browser->isFileSuitable (juce::File ("/tmp").getChildFile (name))) << c.title << " " << name;
    }
    // The last case's dialog is still open and closes together with the editor.
    f.editor.reset();
    kyvtest::pumpMessages();
}

TEST (Editor, ReductionMeterMovesAFifthOfTheWayPerTickAndLandsExactlyOnItsTarget)
{
    EditorFixture f (5);
    auto& editor = *f.editor;
    EXPECT_EQ (editor.getSmoothedReduction(), 0.0f);

    // The meter value is set directly, without running audio, and each refreshMeters call stands
    // for one tick.
    f.processor.reductionMeter = 36.0f;
    editor.refreshMeters();
    // The first tick covers a fifth of 36, which is 7.2. That leaves 28.8, so the second adds 5.76
    // and reaches 12.96.
    EXPECT_FLOAT_EQ (editor.getSmoothedReduction(), 7.2f);
    editor.refreshMeters();
    EXPECT_FLOAT_EQ (editor.getSmoothedReduction(), 7.2f + 28.8f * 0.2f);

    // A fifth of a remainder smaller than half a step of the float grid no longer moves the
    // value; a full-scale reduction must still fill the bar, not stop a hair short of 36.
    for (int tick = 0; tick < 120; ++tick)
        editor.refreshMeters();
    // After 122 ticks the ideal remainder is 36 x 0.8^122, far below the spacing of floats near
    // 36, so exact equality is a fair demand.
    EXPECT_EQ (editor.getSmoothedReduction(), 36.0f);
    EXPECT_EQ (reductionBarWidth (editor.getSmoothedReduction()), 230);

    // The second target is approached from above and has no exact binary form, so landing on it
    // must work in both directions and for values that are not whole.
    f.processor.reductionMeter = 7.3f;
    for (int tick = 0; tick < 120; ++tick)
        editor.refreshMeters();
    EXPECT_EQ (editor.getSmoothedReduction(), 7.3f);
}
