// libFuzzer entry over kyv-render's input path (clang, -DKYV_FUZZ=ON): each input is written to a
// file named for the format its first bytes announce, opened and read to its end as the renderer
// does. A crash, a sanitizer report or a file claiming more frames than its bytes can carry
// aborts. Run by hand, for example:
//   build-fuzz/kyv_input_fuzzer -max_total_time=600 tests/render/corpus
#include "InputAudio.h"
#include "RenderFailure.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const char* extension = size >= 4 && std::memcmp (data, "FORM", 4) == 0 ? ".aiff"
                          : size >= 4 && std::memcmp (data, "fLaC", 4) == 0 ? ".flac"
                                                                             : ".wav";
    static const auto file = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getChildFile ("kyv-input-fuzz-" + juce::String ((int) ::getpid()));
    const auto input = file.withFileExtension (extension);
    if (! input.replaceWithData (data, size))
        return 0;
    try
    {
        auto audio = kyvrender::openInputAudio (input.getFullPathName().toStdString());
        // PCM holds at least a byte a frame; a FLAC frame of up to 65535 samples takes at least 10.
        const int64_t bound = (int64_t) size * (juce::String (extension) == ".flac" ? 6554 : 1);
        if (audio.realFrames > bound || (audio.declaredFrames >= 0 && audio.realFrames > audio.declaredFrames))
            std::abort();
        juce::AudioBuffer<float> chunk ((int) audio.reader->numChannels, 16384);
        for (int64_t start = 0; start < audio.realFrames; start += 16384)
            audio.reader->read (&chunk, 0, (int) std::min<int64_t> (16384, audio.realFrames - start), start, true, true);
    }
    catch (const kyvrender::RenderFailure&)
    {
    }
    input.deleteFile();
    return 0;
}
