// kyv_editor_snapshot ID WIDTH HEIGHT OUTPUT.png: the member's editor on Linux, over a fresh
// processor as a host's new instance has it, painted at the given size (the Windows editor's) into
// a PNG, for the comparison with the Windows editor's screenshot. Exit codes: 0 done, 1 failed,
// 2 bad arguments.
#include "editor/Editor.h"
#include "shell/Processor.h"

#include <juce_gui_basics/juce_gui_basics.h>

int main (int argc, char** argv)
{
    if (argc != 5)
        return 2;
    const juce::ScopedJuceInitialiser_GUI framework;
    const int id = juce::String (argv[1]).getIntValue();
    const int width = juce::String (argv[2]).getIntValue(), height = juce::String (argv[3]).getIntValue();
    if (id < 2 || id > 62 || width < 1 || height < 1)
        return 2;
    kyvsuite::Processor processor (id);
    kyvsuite::Editor editor (processor);
    editor.setSize (width, height);
    const auto image = editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
    const auto file = juce::File (juce::String (juce::CharPointer_UTF8 (argv[4])));
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out) ? 0 : 1;
}
