/*
 * Works out where the section frames, labels and knobs of a model's panel go, as integer
 * rectangles in a PanelLayout. computePanelLayout first runs the model's section list, where
 * addSection lays each group out as a grid, and then stacks full-width sections for parameters
 * still without a knob rectangle, while frames remain. The layout itself carries the state between
 * these steps: sectionCount picks the next free frame, contentBottom tracks the lowest frame edge,
 * and knob bounds with a positive size mark a parameter as placed, which is why the lists must run
 * first.
 */
#include "PanelLayout.h"

#include <algorithm>

namespace kyvsuite
{

namespace
{
// A row holds a 34-unit label at offset 32 and a 108-unit knob at offset 68, ending at 176; the
// next row's label starts at 180, which leaves 4 units between rows.
constexpr int rowPitch = 148;
// One row makes a frame 186 high, two rows 334 and three rows 482. The vertical offsets in the
// section lists and the literal 186 in the fallback depend on these two constants.
constexpr int sectionChrome = 38; // header band and bottom margin around the rows

// One row per model: the section list that groups its parameters on the panel.
// Returns false for ids that have no list (they get the fallback stacking only).
bool addModelSections (PanelLayout& l, int id) noexcept
{
    // Positions are relative: x 0 becomes 50 on the panel, and y counts down from the model's
    // control top. Indices fill the grid row by row in the order written, so the list order, not
    // the parameter number, decides the place on the panel.
    auto s = [&l, id] (const char* label, int x, int y, int w, int cols, std::initializer_list<int> p)
    { addSection (l, id, label, x, y, w, cols, p); };

    // Frame positions are used as written, with no adjustment for overlap, so a longer list may
    // need new offsets. An index left out of its model's lists is picked up by the fallback if it
    // is below the descriptor's count, and one listed twice ends up where it was placed last.
    switch (id)
    {
        case 2: s ("INPUT / IRON", 0, 0, 250, 2, { 0, 5 }); s ("FEEDBACK TIMING", 265, 0, 420, 3, { 1, 2, 3 }); s ("OUTPUT / PARALLEL", 700, 0, 300, 2, { 4, 6 }); break;
        // With two columns, { 0, 4, 1, 5 } puts 0 and 4 in the upper row and 1 and 5 under them.
        case 3: s ("DETECTOR", 0, 0, 320, 2, { 0, 4, 1, 5 }); s ("BUS TIMING", 335, 0, 320, 2, { 2, 3 }); s ("MAKEUP / BLEND", 670, 0, 330, 2, { 6, 7 }); break;
        // A non-zero offset lowers one frame against its neighbours: PROGRAM TIMING, a single row
        // starting at 80, ends at 266, while the two-row VALVE INPUT ends at 334.
        case 4: s ("VALVE INPUT", 0, 0, 300, 2, { 0, 3, 1, 5 }); s ("PROGRAM TIMING", 315, 80, 360, 2, { 4, 2 }); s ("RETURN", 690, 0, 310, 2, { 6, 7 }); break;
        case 5: s ("CRUSH ENGINE", 0, 0, 540, 3, { 0, 1, 2 }); s ("PARALLEL RETURN", 555, 80, 445, 3, { 4, 3, 5 }); break;
        case 6: s ("ATTACK / SUSTAIN", 0, 0, 370, 2, { 0, 1 }); s ("ENVELOPE DETECTION", 385, 50, 330, 2, { 2, 3 }); s ("RETURN", 730, 100, 270, 2, { 4, 5 }); break;
        case 7: s ("OPEN / CLOSE", 0, 0, 350, 2, { 0, 5, 1, 6 }); s ("GATE TIMING", 365, 0, 450, 3, { 4, 2, 3 }); s ("BLEND", 830, 0, 170, 1, { 7 }); break;
        case 8: s ("SIBILANCE BAND", 0, 0, 420, 3, { 0, 4, 3 }); s ("ATTENUATION", 435, 0, 365, 2, { 1, 2, 5, 6 }); break;
        case 9: s ("INPUT / CEILING", 0, 0, 340, 2, { 3, 0 }); s ("LOOKAHEAD", 355, 0, 200, 1, { 1 }); s ("RECOVERY / MIX", 570, 70, 430, 2, { 2, 4 }); break;
        case 10: s ("CROSSOVERS", 0, 0, 280, 2, { 0, 1 }); s ("LOW / MID / HIGH THRESHOLDS", 295, 0, 420, 3, { 2, 3, 4 }); s ("LINKED RESPONSE", 730, 0, 270, 2, { 5, 6, 7 }); break;
        case 11: s ("LOW BOOST / CUT", 0, 0, 360, 3, { 0, 1, 2 }); s ("HIGH BOOST / CUT", 375, 0, 450, 3, { 3, 4, 5, 6 }); s ("TRIM", 840, 0, 160, 1, { 7 }); break;
        case 12: s ("LOW END", 0, 0, 260, 2, { 0, 1 }); s ("MID BELL", 275, 0, 420, 3, { 2, 3, 4 }); s ("HIGH / RETURN", 710, 0, 290, 2, { 5, 6, 7 }); break;
        case 13: s ("SHELF TURNOVER", 0, 0, 420, 2, { 0, 2 }); s ("AIR GAIN", 435, 0, 220, 1, { 1 }); s ("OUTPUT / MIX", 670, 0, 330, 2, { 3, 4 }); break;
        case 14: s ("SUBSONIC / RESONANCE", 0, 0, 330, 2, { 0, 3 }); s ("FOUNDATION", 345, 40, 330, 2, { 1, 2 }); s ("RETURN", 690, 0, 310, 2, { 4, 5 }); break;
        case 15: s ("SIX GAIN BANDS", 0, 0, 760, 6, { 0, 1, 2, 3, 4, 5 }); s ("BAND GEOMETRY", 775, 0, 225, 1, { 6, 7 }); break;
        // MASTER GAIN starts at 200 because the octave frames above it have one row and end at
        // 186; a second row there would need a larger offset.
        case 16: s ("LOW OCTAVES", 0, 0, 490, 6, { 0, 1, 2, 3, 4, 5 }); s ("HIGH OCTAVES", 505, 0, 495, 6, { 6, 7, 8, 9, 10, 11 }); s ("MASTER GAIN", 380, 200, 240, 1, { 12 }); break;
        case 17: s ("FOUR DYNAMIC RANGES", 0, 0, 560, 4, { 0, 1, 2, 3 }); s ("BELL DETECTION", 575, 0, 425, 2, { 4, 5, 6, 7 }); break;
        case 18: s ("MID SHELVES", 0, 0, 240, 2, { 0, 1 }); s ("SIDE SHELVES", 255, 0, 240, 2, { 2, 3 }); s ("TURNOVERS", 510, 0, 240, 2, { 4, 5 }); s ("RETURN", 765, 0, 235, 2, { 6, 7 }); break;
        case 19: s ("LADDER CORE", 0, 0, 470, 3, { 2, 0, 1 }); s ("ENVELOPE FOLLOWER", 485, 70, 270, 2, { 3, 4 }); s ("RETURN", 770, 0, 230, 2, { 5, 6 }); break;
        case 20: s ("VOWEL / MORPH", 0, 0, 280, 2, { 0, 1 }); s ("MOTION", 295, 75, 280, 2, { 2, 3 }); s ("RESONATORS / RETURN", 590, 0, 410, 2, { 4, 5, 6, 7 }); break;
        case 21: s ("RECORD / TRANSPORT", 0, 0, 420, 3, { 0, 1, 2 }); s ("TAPE CHARACTER", 435, 65, 280, 2, { 3, 4 }); s ("REPRO RETURN", 730, 0, 270, 2, { 5, 6 }); break;
        case 22: s ("MASTER RECORD", 0, 0, 290, 2, { 0, 3 }); s ("HEAD / HIGH TRIM", 305, 0, 380, 2, { 1, 2 }); s ("MASTER RETURN", 700, 80, 300, 2, { 4, 5 }); break;
        case 23: s ("CASSETTE CONDITION", 0, 0, 440, 3, { 1, 2, 3 }); s ("RECORD / BANDWIDTH", 455, 60, 300, 2, { 0, 4 }); s ("PLAYBACK", 770, 0, 230, 2, { 5, 6 }); break;
        case 24: s ("VALVE DRIVE", 0, 0, 250, 1, { 0 }); s ("BIAS / TONE", 265, 85, 400, 2, { 1, 2 }); s ("RETURN", 680, 0, 320, 2, { 3, 4 }); break;
        case 25: s ("CORE EXCITATION", 0, 70, 330, 2, { 0, 1 }); s ("HF DAMPING", 345, 0, 260, 1, { 2 }); s ("OUTPUT / MIX", 620, 70, 380, 2, { 3, 4 }); break;
        case 26: s ("INPUT / EMPHASIS", 0, 0, 400, 2, { 0, 1 }); s ("DESKEN", 415, 0, 180, 1, { 2 }); s ("BUS RETURN", 610, 0, 390, 2, { 3, 4 }); break;
        case 27: s ("DIODE PAIR", 0, 0, 480, 2, { 0, 1 }); s ("TONE", 495, 65, 200, 1, { 2 }); s ("CLIPPER RETURN", 710, 0, 290, 2, { 3, 4 }); break;
        case 28: s ("FUZZ / BIAS", 0, 0, 360, 1, { 0, 1 }); s ("TONE SHAPING", 375, 80, 260, 1, { 2 }); s ("RETURN", 650, 0, 350, 2, { 3, 4 }); break;
        case 29: s ("FOLD DEPTH", 0, 0, 300, 1, { 0 }); s ("SYMMETRY / OFFSET", 315, 0, 420, 2, { 1, 2 }); s ("RETURN", 750, 100, 250, 2, { 3, 4 }); break;
        case 30: s ("QUANTIZATION", 0, 0, 250, 1, { 0 }); s ("SAMPLE CLOCK", 265, 0, 400, 2, { 1, 2 }); s ("FILTER / RETURN", 680, 0, 320, 2, { 3, 4, 5 }); break;
        case 31: s ("CHAMBER GEOMETRY", 0, 0, 320, 2, { 0, 4 }); s ("ARRIVAL / TAIL", 335, 0, 400, 3, { 2, 1, 3 }); s ("STEREO RETURN", 750, 60, 250, 2, { 5, 6 }); break;
        case 32: s ("PLATE EXCITATION", 0, 0, 300, 2, { 2, 1 }); s ("PLATE TAIL", 315, 80, 420, 3, { 0, 3, 4 }); s ("RETURN", 750, 0, 250, 2, { 5, 6 }); break;
        case 33: s ("SPRING ASSEMBLY", 0, 0, 490, 3, { 0, 3, 4 }); s ("DECAY / TONE", 505, 0, 250, 2, { 1, 2 }); s ("RETURN", 770, 80, 230, 2, { 5, 6 }); break;
        case 34: s ("ROOM ARRIVAL", 0, 0, 320, 2, { 0, 4 }); s ("EARLY / LATE FIELD", 335, 0, 420, 3, { 1, 3, 2 }); s ("RETURN", 770, 0, 230, 2, { 5, 6 }); break;
        case 35: s ("HALL SCALE", 0, 0, 250, 1, { 0 }); s ("DIFFUSE TAIL", 265, 0, 470, 3, { 1, 2, 4, 5 }); s ("STEREO RETURN", 750, 0, 250, 2, { 3, 6 }); break;
        case 36: s ("ECHO LOOP", 0, 0, 300, 2, { 0, 1 }); s ("TAPE PATH", 315, 0, 430, 3, { 2, 4, 3 }); s ("RETURN", 760, 100, 240, 2, { 5, 6 }); break;
        case 37: s ("BUCKET CLOCK", 0, 0, 450, 3, { 0, 2, 4 }); s ("REGENERATION", 465, 80, 290, 2, { 1, 3 }); s ("RETURN", 770, 0, 230, 2, { 5, 6 }); break;
        case 38: s ("LEFT DELAY", 0, 0, 220, 1, { 0 }); s ("CROSSED FEEDBACK", 235, 60, 310, 2, { 2, 3 }); s ("RIGHT DELAY", 560, 0, 220, 1, { 1 }); s ("TONE / RETURN", 795, 0, 205, 1, { 4, 5, 6 }); break;
        // Each tap keeps its three parameters in a column of its own, so tap t starts at index 3
        // (t - 1). The five frames sit 12 apart and fill the width: 808 + 192 = 1000.
        case 39: s ("TAP 1", 0, 0, 190, 1, { 0, 1, 2 }); s ("TAP 2", 202, 0, 190, 1, { 3, 4, 5 }); s ("TAP 3", 404, 0, 190, 1, { 6, 7, 8 }); s ("TAP 4", 606, 0, 190, 1, { 9, 10, 11 }); s ("LOOP / RETURN", 808, 0, 192, 1, { 12, 13, 14 }); break;
        case 40: s ("PITCH FEEDBACK", 0, 0, 360, 2, { 0, 2 }); s ("SCATTERING SPACE", 375, 0, 380, 3, { 4, 1, 3 }); s ("RETURN", 770, 50, 230, 2, { 5, 6 }); break;
        case 41: s ("VOICE BANK", 0, 0, 370, 2, { 2, 4 }); s ("MODULATION", 385, 60, 320, 2, { 0, 1 }); s ("ENSEMBLE RETURN", 720, 0, 280, 2, { 3, 5 }); break;
        case 42: s ("ZERO CROSSING", 0, 0, 390, 3, { 0, 3, 5 }); s ("SWEEP / FEEDBACK", 405, 0, 400, 3, { 4, 1, 2 }); s ("MIX", 820, 90, 180, 1, { 6 }); break;
        case 43: s ("ALL-PASS BANK", 0, 0, 330, 2, { 0, 4 }); s ("SWEEP", 345, 0, 270, 2, { 1, 2 }); s ("REGEN / STEREO", 630, 60, 370, 3, { 3, 5, 6 }); break;
        case 44: s ("MOTOR", 0, 0, 280, 2, { 0, 1 }); s ("HORN / BASS ROTOR", 295, 70, 430, 3, { 2, 4, 3 }); s ("DRIVE / MIX", 740, 0, 260, 2, { 5, 6 }); break;
        case 45: s ("MOTION SHAPE", 0, 0, 450, 3, { 0, 1, 2 }); s ("STEREO MOTION", 465, 0, 300, 2, { 3, 4 }); s ("RETURN", 780, 50, 220, 1, { 5 }); break;
        case 46: s ("MID / SIDE", 0, 0, 340, 2, { 0, 3 }); s ("BASS FOLD", 355, 90, 300, 2, { 1, 2 }); s ("OUTPUT / MIX", 670, 0, 330, 2, { 4, 5 }); break;
        case 47: s ("MICRO PITCH", 0, 0, 330, 2, { 0, 1 }); s ("GRAIN WINDOW", 345, 60, 230, 1, { 3 }); s ("VOICE IMAGE", 590, 0, 410, 3, { 2, 4, 5 }); break;
        case 48: s ("SIDEBAND TUNING", 0, 0, 440, 3, { 0, 1, 3 }); s ("RING BLEND", 455, 90, 230, 1, { 2 }); s ("RETURN", 700, 0, 300, 2, { 4, 5 }); break;
        case 49: s ("FRONT", 0, 0, 210, 1, { 0 }); s ("CLARITY", 225, 45, 210, 1, { 1 }); s ("WEIGHT / BODY", 450, 90, 280, 2, { 2, 3 }); s ("RETURN", 745, 0, 255, 2, { 4, 5 }); break;
        case 50: s ("TONAL TARGET", 0, 0, 460, 2, { 0, 1 }); s ("CORRECTION", 475, 75, 280, 2, { 2, 3 }); s ("RETURN", 770, 0, 230, 2, { 4, 5 }); break;
        case 51: s ("TONAL TARGET", 0, 0, 340, 1, { 0, 1 }); s ("HARMONY VOICES", 355, 0, 400, 2, { 2, 3 }); s ("IMAGE / RETURN", 770, 0, 230, 1, { 4, 5, 6 }); break;
        case 52: s ("PREAMP GAIN", 0, 0, 180, 1, { 0 }); s ("TONE STACK", 195, 0, 420, 3, { 1, 2, 3 }); s ("POWER / RETURN", 630, 70, 370, 3, { 4, 5, 6 }); break;
        case 53: s ("CABINET BAND LIMITS", 0, 0, 380, 2, { 0, 1 }); s ("ROOM REFLECTIONS", 395, 90, 260, 1, { 2 }); s ("RETURN", 670, 0, 330, 2, { 3, 4 }); break;
        case 54: s ("BASS DRIVE", 0, 60, 260, 1, { 0 }); s ("THREE-BAND TONE", 275, 0, 440, 3, { 1, 2, 3 }); s ("RETURN", 730, 60, 270, 2, { 4, 5 }); break;
        // The envelope starts at 350 to clear the two-row frames above, which end at 334. Its
        // width of 735 matches the right edge of the second frame, 375 + 360.
        case 55: s ("DUAL OSCILLATOR", 0, 0, 360, 3, { 5, 6, 7 }); s ("LADDER / KEY", 375, 0, 360, 2, { 8, 9, 10, 11 }); s ("VIBRATO / IMAGE", 750, 0, 250, 2, { 12, 13, 14, 0 }); s ("AMPLITUDE ENVELOPE", 0, 350, 735, 4, { 1, 2, 3, 4 }); break;
        case 56: s ("OSCILLATOR / SUB", 0, 0, 400, 3, { 5, 6, 7 }); s ("FILTER", 415, 0, 400, 3, { 8, 9, 10 }); s ("LEGATO", 830, 0, 170, 1, { 11, 12 }); s ("AMPLITUDE / OUTPUT", 0, 350, 1000, 5, { 1, 2, 3, 4, 0 }); break;
        case 57: s ("OPERATOR 1", 0, 0, 180, 1, { 5 }); s ("OPERATOR 2", 195, 0, 180, 1, { 6, 9 }); s ("OPERATOR 3", 390, 0, 180, 1, { 7, 10 }); s ("OPERATOR 4", 585, 0, 180, 1, { 8, 11, 12 }); s ("FM STRUCTURE", 780, 0, 220, 1, { 13, 14, 15 }); s ("AMPLITUDE / OUTPUT", 0, 500, 1000, 5, { 1, 2, 3, 4, 0 }); break;
        case 58: s ("SPECTRAL TABLE", 0, 0, 430, 3, { 5, 6, 7 }); s ("SCAN", 445, 0, 270, 2, { 10, 11 }); s ("FILTER", 730, 0, 270, 2, { 8, 9 }); s ("AMPLITUDE / OUTPUT", 160, 200, 840, 5, { 1, 2, 3, 4, 0 }); break;
        case 59: s ("TINE MODES", 0, 0, 440, 3, { 5, 6, 7 }); s ("PICKUP", 455, 65, 200, 1, { 10 }); s ("TREMOLO", 670, 0, 330, 2, { 8, 9 }); s ("AMPLITUDE / OUTPUT", 0, 270, 1000, 5, { 1, 2, 3, 4, 0 }); break;
        // The right-hand side stacks two one-row frames at 200 and 400 next to the two-row
        // percussion frame, which ends at 534. The envelope frame, ending at 586, is therefore the
        // lowest.
        case 60: s ("NINE HARMONIC DRAWBARS", 0, 0, 1000, 9, { 5, 6, 7, 8, 9, 10, 11, 12, 13 }); s ("PERCUSSION / LEAKAGE", 0, 200, 480, 2, { 14, 15, 16, 17 }); s ("ROTARY / OUTPUT", 495, 200, 505, 3, { 18, 19, 0 }); s ("AMPLITUDE ENVELOPE", 495, 400, 505, 4, { 1, 2, 3, 4 }); break;
        case 61: s ("KICK / SNARE / CLAP", 0, 0, 490, 3, { 7, 8, 10 }); s ("HAT / TOM / METAL", 505, 0, 495, 3, { 9, 11, 12 }); s ("KIT / OUTPUT", 0, 200, 400, 3, { 5, 6, 0 }); s ("ATTACK / BODY / TAIL", 415, 200, 585, 4, { 1, 2, 3, 4 }); break;
        case 62: s ("PITCH DROP", 0, 0, 430, 3, { 5, 6, 7 }); s ("GLIDE", 445, 70, 200, 1, { 8 }); s ("DRIVE / CLICK", 660, 0, 340, 2, { 9, 10 }); s ("AMPLITUDE / OUTPUT", 0, 270, 840, 5, { 1, 2, 3, 4, 0 }); break;
        default: return false;
    }
    return true;
}
} // namespace

void addSection (PanelLayout& layout, int modelId, const char* label, int x, int yOffset, int width,
                 int columns, std::initializer_list<int> parameterIndices) noexcept
{
    // Returning before the layout is touched means a section is added whole or not at all. The
    // column check also keeps the divisions below from dividing by zero.
    if (layout.sectionCount >= PanelLayout::maxSections || columns <= 0)
        return;

    const int n = (int) parameterIndices.size();
    // Rounds up: four parameters in three columns give (3 + 4 - 1) / 3 = 2 rows.
    const int rows = (columns + n - 1) / columns;
    const int y = controlTopFor (modelId) + yOffset;
    auto& section = layout.sections[(size_t) layout.sectionCount++];
    section = { x + 50, y, width, rows * rowPitch + sectionChrome, label };

    // Eight units stay free on each side of the columns, which is why labels start at x + 58 when
    // the frame starts at x + 50.
    const int inner = width - 16;
    int k = 0;
    for (const int p : parameterIndices)
    {
        const int c = k % columns, r = k / columns;
        ++k;
        // k has already moved on, so an index out of range leaves its cell empty and does not
        // shift the ones after it.
        if (p < 0 || p >= maxParameters)
            continue;
        // Multiplying before dividing makes neighbouring columns share an edge and the last one
        // end exactly at inner. For 984 units and nine columns the edges are 0, 109, 218, 328 and
        // so on up to 984.
        const int left = inner * c / columns, right = inner * (c + 1) / columns;
        layout.labelBounds[(size_t) p] = { x + 58 + left, y + rowPitch * r + 32, right - left, 34 };
        layout.knobBounds[(size_t) p] = { x + 61 + left, y + rowPitch * r + 68, right - left - 6, 108 };
    }
    // Frames can be staggered and of different heights, so the bottom is the largest edge seen,
    // not that of the last frame.
    layout.contentBottom = std::max (layout.contentBottom, y + section.height);
}

PanelLayout computePanelLayout (int modelId, const ModelDescriptor& descriptor) noexcept
{
    PanelLayout layout;
    const bool hasList = addModelSections (layout, modelId);

    // Parameters that no section placed get a full-width section each, stacked downward.
    int next = hasList ? layout.contentBottom + 16 : 276;
    const int count = std::clamp ((int) descriptor.count, 0, maxParameters);
    for (int p = 0; p < count; ++p)
    {
        auto& knob = layout.knobBounds[(size_t) p];
        if (knob.width > 0 && knob.height > 0)
            continue;
        if (layout.sectionCount >= PanelLayout::maxSections)
            break; // no room for another frame: the control keeps empty bounds
        // Same geometry as a one-column, one-row section from addSection with x 0 and width 1000:
        // height 148 + 38, label width 1000 - 16, knob width 984 - 6. Both places have to change
        // together.
        layout.sections[(size_t) layout.sectionCount++] = { 50, next, 1000, 186, "ADDITIONAL CONTROL" };
        layout.labelBounds[(size_t) p] = { 58, next + 32, 984, 34 };
        knob = { 61, next + 68, 978, 108 };
        layout.contentBottom = std::max (layout.contentBottom, next + 186);
        // After a section list, each extra section moves the stack down by 202: 186 for the frame
        // and 16 for the gap.
        next = layout.contentBottom + 16;
    }
    return layout;
}

} // namespace kyvsuite
