#pragma once

#include "../shell/ModelDescriptor.h"

#include <array>
#include <initializer_list>

namespace kyvsuite
{

// An integer rectangle in design coordinates (1100 units wide, the model's design height tall).
struct DesignRect
{
    int x = 0, y = 0, width = 0, height = 0;

    bool operator== (const DesignRect&) const = default;
};

struct PanelSection
{
    int x = 0, y = 0, width = 0, height = 0;
    const char* label = "";
};

// Where every control of one model's front panel goes, in design coordinates. Pure data:
// recomputed wherever it is needed, never cached.
struct PanelLayout
{
    static constexpr int maxSections = 16;

    std::array<DesignRect, maxParameters> knobBounds {};
    std::array<DesignRect, maxParameters> labelBounds {};
    std::array<PanelSection, maxSections> sections {};
    int sectionCount = 0;
    int contentBottom = 260;
};

// The y of the section area: the equalisers keep the space above for their spectrum view.
constexpr int controlTopFor (int modelId) noexcept { return isEqualiserId (modelId) ? 400 : 270; }

// Appends one section and places its parameters in a grid of the given columns. Sections past
// the 16th and indices outside 0..31 are dropped rather than written past the record.
void addSection (PanelLayout&, int modelId, const char* label, int x, int yOffset, int width,
                 int columns, std::initializer_list<int> parameterIndices) noexcept;

PanelLayout computePanelLayout (int modelId, const ModelDescriptor&) noexcept;

// The instruments of the catalogue carry an on-screen keyboard under their sections. Ids above
// the catalogue have no sections, no parameters and no sound, so they get no keyboard either.
constexpr bool hasOnScreenKeyboard (int modelId) noexcept { return isInstrumentId (modelId) && modelId <= 62; }

// The keyboard needs the taller window.
constexpr int designHeightFor (int modelId, const PanelLayout& layout) noexcept
{
    return layout.contentBottom + (hasOnScreenKeyboard (modelId) ? 125 : 45);
}

} // namespace kyvsuite
