#pragma once

#include <juce_core/juce_core.h>

namespace kyvsuite
{

// Whether an AIFF file has its sound-data chunk. The framework's AIFF reader takes the audio's
// position from that chunk and leaves it unset when the file has none (a cut download): it would
// then read from wherever that uninitialised position points, which differs from run to run and
// between systems. Such a file holds no audio.
inline bool aiffHasSoundData (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! in.openedOk() || in.readIntBigEndian() != (int) juce::ByteOrder::bigEndianInt ("FORM"))
        return false;
    in.skipNextBytes (8); // the form's size and type
    while (in.getNumBytesRemaining() >= 8)
    {
        const auto type = in.readIntBigEndian();
        const auto size = (juce::int64) (juce::uint32) in.readIntBigEndian();
        if (type == (int) juce::ByteOrder::bigEndianInt ("SSND"))
            return true;
        in.skipNextBytes (size + (size & 1));
    }
    return false;
}

} // namespace kyvsuite
