// kyv-gallery OUTDIR [--all-sizes]: paints the editor of every catalogue model (ids 2 to 62) at its
// design size into OUTDIR/editor-NN.png, and all of them reduced onto OUTDIR/contact-sheet.png, so
// the whole suite can be looked at in one go. With --all-sizes it also writes each editor at the
// smallest and largest window (editor-NN-min.png, editor-NN-max.png). Each model first processes
// a short tone (instruments: a chord) so its meters, scope and reduction show something.
// Needs an X server (run it under xvfb-run on a headless machine).
//
// kyv-gallery --manual-images DIR: each editor at half its design size, as DIR/member-NN.png,
// the pictures of the suite's manual (small enough to keep in the repository).
// kyv-gallery --facts: what each model's processor reports at 48 kHz with its defaults (latency,
// tail, MIDI input), as JSON on standard output, for the manual. Needs no X server.
#include "editor/Editor.h"
#include "shell/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace
{
using kyvsuite::Editor;
using kyvsuite::Processor;

constexpr int firstId = 2, lastId = 62;
constexpr int columns = 8;
constexpr float thumbnailScale = 0.3f;

bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// A few blocks of a 220 Hz tone at -6 dBFS (instruments get a held chord instead).
void runSomeAudio (Processor& processor)
{
    constexpr int blockSize = 512;
    processor.prepareToPlay (48000.0, blockSize);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int block = 0; block < 24; ++block)
    {
        for (int i = 0; i < blockSize; ++i, phase += juce::MathConstants<double>::twoPi * 220.0 / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (phase));
        midi.clear();
        // The chord is released a few blocks before the picture, so the keyboard shows no held
        // keys while the release still sounds.
        if (processor.acceptsMidi() && (block == 0 || block == 20))
            for (const int note : { 48, 55, 60, 64 })
                midi.addEvent (block == 0 ? juce::MidiMessage::noteOn (1, note, 0.8f) : juce::MidiMessage::noteOff (1, note), 0);
        processor.processBlock (buffer, midi);
    }
}

// Each model's editor after the tone and a second of the meter timer (so the reduction meter has
// caught up with the audio), handed to `use` with the model id.
template <typename Use>
void forEveryEditor (Use&& use)
{
    for (int id = firstId; id <= lastId; ++id)
    {
        Processor processor (id);
        runSomeAudio (processor);
        Editor editor (processor);
        for (int tick = 0; tick < 30; ++tick)
            editor.refreshMeters();
        use (id, editor);
        processor.releaseResources();
    }
}

juce::Image snapshot (Editor& editor, int width, int height)
{
    editor.setSize (width, height);
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}

juce::String fileStem (int id) { return "editor-" + juce::String (id).paddedLeft ('0', 2); }

constexpr double factsRate = 48000.0;

// The editor at half its design size, opaque, with the lowest two bits of every channel cleared:
// the brushed metal's noise is most of what a PNG of a panel costs, and at this size those bits
// show nothing.
juce::Image manualPicture (Editor& editor)
{
    const auto shot = editor.createComponentSnapshot (editor.getLocalBounds(), true, 0.5f);
    juce::Image picture (juce::Image::RGB, shot.getWidth(), shot.getHeight(), false);
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x)
        {
            const auto c = shot.getPixelAt (x, y);
            constexpr juce::uint8 keep = 0xf8;
            picture.setPixelAt (x, y, juce::Colour ((juce::uint8) (c.getRed() & keep), (juce::uint8) (c.getGreen() & keep),
                                                    (juce::uint8) (c.getBlue() & keep)));
        }
    return picture;
}

int printFacts()
{
    juce::Array<juce::var> models;
    for (int id = firstId; id <= lastId; ++id)
    {
        Processor processor (id);
        processor.prepareToPlay (factsRate, 512);
        auto* model = new juce::DynamicObject();
        model->setProperty ("id", id);
        model->setProperty ("sampleRate", factsRate);
        model->setProperty ("latencySamples", processor.getLatencySamples());
        model->setProperty ("latencyMilliseconds", std::round (processor.getLatencySamples() * 1.0e6 / factsRate) / 1.0e3);
        // Rounded to the microsecond: the manual prints it, and the text must not change with
        // the last bits of a sum.
        model->setProperty ("tailSeconds", std::round (processor.getTailLengthSeconds() * 1.0e6) / 1.0e6);
        model->setProperty ("acceptsMidi", processor.acceptsMidi());
        models.add (juce::var (model));
        processor.releaseResources();
    }
    std::cout << juce::JSON::toString (juce::var (models)) << "\n";
    return 0;
}

int writeManualImages (const juce::File& dir)
{
    if (! dir.createDirectory())
    {
        std::cerr << "kyv-gallery: cannot create " << dir.getFullPathName() << "\n";
        return 1;
    }
    int failures = 0;
    forEveryEditor ([&] (int id, Editor& editor)
    {
        const auto file = dir.getChildFile ("member-" + juce::String (id).paddedLeft ('0', 2) + ".png");
        failures += writePng (manualPicture (editor), file) ? 0 : 1;
    });
    std::cout << "kyv-gallery: " << (lastId - firstId + 1) << " manual pictures in " << dir.getFullPathName() << "\n";
    return failures == 0 ? 0 : 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc == 2 && juce::String (argv[1]) == "--facts")
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        return printFacts();
    }
    if (argc == 3 && juce::String (argv[1]) == "--manual-images")
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        return writeManualImages (juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[2])));
    }
    if (argc < 2 || argc > 3 || (argc == 3 && juce::String (argv[2]) != "--all-sizes"))
    {
        std::cerr << "usage: kyv-gallery OUTDIR [--all-sizes]\n"
                     "       kyv-gallery --manual-images DIR\n"
                     "       kyv-gallery --facts\n";
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto outDir = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String (argv[1]));
    const bool allSizes = argc == 3;
    if (! outDir.createDirectory())
    {
        std::cerr << "kyv-gallery: cannot create " << outDir.getFullPathName() << "\n";
        return 1;
    }

    std::vector<std::pair<int, juce::Image>> shots;
    int failures = 0;
    forEveryEditor ([&] (int id, Editor& editor)
    {
        const int h = editor.getDesignHeight();
        const auto image = snapshot (editor, 1100, h);
        failures += writePng (image, outDir.getChildFile (fileStem (id) + ".png")) ? 0 : 1;
        if (allSizes)
        {
            const auto* limits = editor.getConstrainer();
            failures += writePng (snapshot (editor, limits->getMinimumWidth(), limits->getMinimumHeight()),
                                  outDir.getChildFile (fileStem (id) + "-min.png")) ? 0 : 1;
            failures += writePng (snapshot (editor, limits->getMaximumWidth(), limits->getMaximumHeight()),
                                  outDir.getChildFile (fileStem (id) + "-max.png")) ? 0 : 1;
        }
        shots.emplace_back (id, image);
    });

    // Contact sheet: rows of reduced editors, each cell as tall as the tallest editor.
    int tallest = 0;
    for (const auto& shot : shots)
        tallest = std::max (tallest, shot.second.getHeight());
    const int cellW = (int) (1100 * thumbnailScale) + 10, cellH = (int) ((float) tallest * thumbnailScale) + 26;
    const int rows = ((int) shots.size() + columns - 1) / columns;
    juce::Image sheet (juce::Image::RGB, columns * cellW + 10, rows * cellH + 10, true);
    {
        juce::Graphics g (sheet);
        g.fillAll (juce::Colour (0xff202424));
        g.setFont (juce::Font (14.0f, juce::Font::bold));
        for (size_t i = 0; i < shots.size(); ++i)
        {
            const auto& [id, image] = shots[i];
            const int x = 10 + (int) (i % columns) * cellW, y = 10 + (int) (i / columns) * cellH;
            const int w = (int) ((float) image.getWidth() * thumbnailScale), h = (int) ((float) image.getHeight() * thumbnailScale);
            g.setColour (juce::Colours::white);
            g.drawText (juce::String (id).paddedLeft ('0', 2) + "  " + kyvsuite::describeModel (id).name, x, y, w, 18,
                        juce::Justification::centredLeft, true);
            g.drawImage (image, x, y + 20, w, h, 0, 0, image.getWidth(), image.getHeight());
        }
    }
    failures += writePng (sheet, outDir.getChildFile ("contact-sheet.png")) ? 0 : 1;

    std::cout << "kyv-gallery: " << shots.size() << " editors and a contact sheet in " << outDir.getFullPathName() << "\n";
    return failures == 0 ? 0 : 1;
}
