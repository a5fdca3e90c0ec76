#pragma once

#include <vector>

namespace kyvspectrum
{

// One draggable band of the spectrum view. Parameter indices are descriptor indices; -1 means the
// node has no such parameter (no gain: it sits on the 0 dB line; no frequency: baseFrequency).
struct EqNode
{
    int gainParameter = -1;
    int frequencyParameter = -1;
    int qParameter = -1;        // the Q or slope the mouse wheel changes
    float baseFrequency = 0.0f; // Hz
    float frequencyScale = 1.0f; // node frequency = frequency value x frequencyScale
    float gainScale = 1.0f;      // node gain dB = gain value x gainScale
};

// The nodes of an equaliser model in display order (numbered from 1 on screen); none for other ids.
std::vector<EqNode> buildEqNodes (int modelId);

} // namespace kyvspectrum
