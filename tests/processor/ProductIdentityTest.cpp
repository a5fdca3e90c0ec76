// The build must present exactly the identity and parameter ids in the checked-in list.
#include "shell/Processor.h"

#include <gtest/gtest.h>


namespace
{
// Unpacks the code from its highest byte down, one character a byte: 0x41424344 gives "ABCD".
juce::String fourCharCode (int code)
{
    juce::String s;
    for (int shift = 24; shift >= 0; shift -= 8)
        s += (juce::juce_wchar) ((code >> shift) & 0xff);
    return s;
}
} // namespace

TEST (ProductIdentity, BuildMatchesTheCheckedInList)
{
    juce::StringArray expected;
    // A file that can't be read gives an empty string, so the comparison at the end fails instead
    // of passing unnoticed.
    expected.addLines (juce::File (KYV_IDENTITY_FILE).loadFileAsString());
    expected.removeEmptyStrings();
    // Runs backwards so that removing a line doesn't shift the ones still to be visited.
    for (int i = expected.size(); --i >= 0;)
        if (expected[i].startsWith ("#"))
            expected.remove (i);

    kyvsuite::Processor processor (14);
    juce::StringArray actual;
    actual.add ("name " + processor.getName());
    actual.add ("vendor " + juce::String (JucePlugin_Manufacturer));
    actual.add ("version " + juce::String (JucePlugin_VersionString));
    actual.add ("manufacturer-code " + fourCharCode (JucePlugin_ManufacturerCode));
    actual.add ("plugin-code " + fourCharCode (JucePlugin_PluginCode));
    EXPECT_EQ (juce::String (JucePlugin_Name), processor.getName());
    for (auto* p : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            actual.add ("parameter " + withId->getParameterID());

    // Joined text is compared, so order counts: the list must hold these lines in the sequence
    // added above, with parameters in host order.
    EXPECT_EQ (actual.joinIntoString ("\n"), expected.joinIntoString ("\n"));
}
