#pragma once
// What the Linux tests need to compare a Windows build, run under wine, with the Linux one.
#include "host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <vector>

namespace kyvtest
{

// A Linux path as a Windows program under wine sees it (the Linux file system is drive Z:).
inline juce::String windowsPath (const juce::File& file) { return "Z:" + file.getFullPathName(); }

// Runs a command of the Windows test program (WindowsHostMain.cpp) under wine; the failure
// carries the command and its output.
::testing::AssertionResult runOnWindows (const juce::StringArray& arguments);

// The two builds share every line of the processor and the engines, but not the maths library:
// MinGW's sin, cos, pow and exp differ from glibc's in the last bit for a few arguments in a
// thousand, and the members design their filters and oscillators with them. Such a bit moves an
// output sample by an ulp or two; anything that differs in what the code does (another parameter
// value, another state) moves it by orders of magnitude more than this bound.
constexpr double largestAllowedWindowsDifference = 1.0e-5;

// Both renders are there, as long as each other, and no sample differs by more than the bound.
// Prints how many samples differ and by how much at most.
::testing::AssertionResult soundsTheSame (const StereoRender& onWindows, const StereoRender& onLinux);

// The state corpus the Linux state tests feed the processor, each file with the member it is fed
// to: the odd and foreign states at the top of the corpus to the plain member (14) and the
// cabinet (53), the damaged ones to the model their list names.
struct CorpusState
{
    juce::File file;
    int modelId;
};
std::vector<CorpusState> stateCorpus();
// A test name for a corpus file: its name with - and . as _.
std::string corpusName (const juce::File&);

} // namespace kyvtest
