// The panel layout: exact rectangles for this build's model, the design height of every
// catalogue model, the truncating column split, the fallback stacking and the record bounds.
#include "editor/PanelLayout.h"

#include <gtest/gtest.h>

#include <map>

using namespace kyvsuite;

namespace
{
// Takes the descriptor and the layout from the same id, so the parameter count matches the section
// list. Tests that need a mismatch call computePanelLayout with a descriptor of their own.
PanelLayout layoutFor (int id) { return computePanelLayout (id, describeModel (id)); }

// Sets nothing but the count, which is enough for layouts where only the number of parameters
// matters.
ModelDescriptor descriptorWithParameters (int count)
{
    ModelDescriptor d;
    d.count = count;
    return d;
}
} // namespace

TEST (PanelLayout, Model14PlacesItsThreeSectionsAndSixControlsExactly)
{
    const auto l = layoutFor (14);
    // Stops the test on another count, because the frames below are compared by index.
    ASSERT_EQ (l.sectionCount, 3);

    struct Frame { int x, y, w, h; std::string label; };
    const Frame frames[] = { { 50, 400, 330, 186, "SUBSONIC / RESONANCE" },
                             { 395, 440, 330, 186, "FOUNDATION" },
                             { 740, 400, 310, 186, "RETURN" } };
    for (int i = 0; i < 3; ++i)
    {
        const auto& s = l.sections[(size_t) i];
        EXPECT_EQ (s.x, frames[i].x);
        EXPECT_EQ (s.y, frames[i].y);
        EXPECT_EQ (s.width, frames[i].w);
        EXPECT_EQ (s.height, frames[i].h);
        EXPECT_EQ (std::string (s.label), frames[i].label);
    }

    // Listed by parameter index, not by section: parameters 0 and 3 sit in the first section, 1
    // and 2 in the second, 4 and 5 in the third. A caption starts 8 right of and 32 below its
    // section's corner, so 395, 440 gives 403, 472. The inner width is 330 - 16 = 314, or 157 for
    // each of two columns.
    const DesignRect captions[] = { { 58, 432, 157, 34 }, { 403, 472, 157, 34 }, { 560, 472, 157, 34 },
                                    { 215, 432, 157, 34 }, { 748, 432, 147, 34 }, { 895, 432, 147, 34 } };
    // A knob is inset 3 units on each side of its caption's column and starts 68 below the section
    // top: 58 + 3 = 61, 157 - 6 = 151 and 400 + 68 = 468.
    const DesignRect knobs[] = { { 61, 468, 151, 108 }, { 406, 508, 151, 108 }, { 563, 508, 151, 108 },
                                 { 218, 468, 151, 108 }, { 751, 468, 141, 108 }, { 898, 468, 141, 108 } };
    for (size_t p = 0; p < 6; ++p)
    {
        EXPECT_EQ (l.labelBounds[p], captions[p]) << "parameter " << p;
        EXPECT_EQ (l.knobBounds[p], knobs[p]) << "parameter " << p;
    }
    // The slot after the last parameter keeps its default rectangle.
    EXPECT_EQ (l.knobBounds[6], DesignRect {});
    // The lowest section decides, not the last one listed: "FOUNDATION" ends at 440 + 186 = 626,
    // "RETURN" already at 586. The design height adds 45 below that.
    EXPECT_EQ (l.contentBottom, 626);
    EXPECT_EQ (designHeightFor (14, l), 671);
}

TEST (PanelLayout, EveryCatalogueModelHasItsDesignHeightAndPlacesAllItsParameters)
{
    // Grouped by expected height. The last row holds ids without a section list, whose empty
    // layout ends at 260 and gets the same 45 units: 305.
    const std::map<int, std::vector<int>> idsByHeight {
        { 501, { 2, 26, 34 } },
        { 649, { 3, 4, 7, 8, 10, 20, 28, 30, 35 } },
        { 581, { 5, 22, 32, 33, 37 } },
        { 601, { 6, 29, 36 } },
        { 571, { 9, 19, 25, 44, 52 } },
        { 779, { 11, 12, 15, 17 } },
        { 631, { 13, 18 } },
        { 671, { 14 } },
        { 831, { 16 } },
        { 566, { 21, 27 } },
        { 561, { 23, 31, 41, 43, 47, 54 } },
        { 586, { 24 } },
        { 797, { 38, 39, 51 } },
        { 551, { 40, 45 } },
        { 591, { 42, 46, 48, 49, 53 } },
        { 576, { 50 } },
        { 931, { 55, 56 } },
        { 1081, { 57 } },
        { 781, { 58, 61 } },
        { 851, { 59, 62 } },
        { 981, { 60 } },
        { 305, { 0, 1, 63, -5 } },
    };

    int covered = 0;
    for (const auto& [height, ids] : idsByHeight)
        for (const int id : ids)
        {
            const auto d = describeModel (id);
            const auto l = computePanelLayout (id, d);
            EXPECT_EQ (designHeightFor (id, l), height) << "id " << id;
            // A parameter that no section placed would still have its default rectangle of width
            // 0.
            for (int p = 0; p < d.count; ++p)
                EXPECT_GT (l.knobBounds[(size_t) p].width, 0) << "id " << id << " parameter " << p;
            // A fallback label here would mean that the model's section list leaves out one of its
            // parameters.
            for (int i = 0; i < l.sectionCount; ++i)
                EXPECT_STRNE (l.sections[(size_t) i].label, "ADDITIONAL CONTROL") << "id " << id;
            covered += (id >= 2 && id <= 62) ? 1 : 0;
        }
    // Ids 2 to 62 make 61 entries, so dropping one from the table fails here instead of going
    // untested.
    EXPECT_EQ (covered, 61);
}

TEST (PanelLayout, ColumnsSplitTheInnerWidthWithTruncatingDivision)
{
    // id 14 "RETURN": width 310, two columns of 147.
    const auto l14 = layoutFor (14);
    // (310 - 16) / 2 = 147 without a remainder, so the second column starts exactly one width
    // further right.
    EXPECT_EQ (l14.labelBounds[4].width, 147);
    EXPECT_EQ (l14.labelBounds[5].x, l14.labelBounds[4].x + 147);

    // id 15 "SIX GAIN BANDS": width 760, six columns of 124.
    const auto l15 = layoutFor (15);
    for (size_t p = 0; p < 6; ++p)
    {
        EXPECT_EQ (l15.labelBounds[p].width, 124);
        EXPECT_EQ (l15.labelBounds[p].x, 58 + 124 * (int) p);
    }

    // id 16 "LOW OCTAVES": inner 474 over six columns truncates to 79 each; "HIGH OCTAVES"
    // (inner 479) gives 79 or 80 and the columns still add up to the inner width.
    const auto l16 = layoutFor (16);
    // Six columns of 79 would cover only 474 of the 479 units, so five of them have to be 80 for
    // the sum to hold.
    int sum = 0;
    for (size_t p = 6; p < 12; ++p)
    {
        EXPECT_GE (l16.labelBounds[p].width, 79);
        EXPECT_LE (l16.labelBounds[p].width, 80);
        sum += l16.labelBounds[p].width;
    }
    EXPECT_EQ (sum, 479);
    // The last column ends at 1042, flush with the inner area that starts at 505 + 58, so the
    // remainder leaves no gap on the right.
    EXPECT_EQ (l16.labelBounds[11].x + l16.labelBounds[11].width, 505 + 58 + 479);
}

TEST (PanelLayout, PartlyFilledRowsStillCountWholeRows)
{
    const auto l3 = layoutFor (3);
    // One row needs 186 units and each further row adds 148, hence 334 for two rows.
    EXPECT_EQ (l3.sections[0].height, 334); // four parameters, two columns
    EXPECT_EQ (l3.knobBounds[1].y, l3.knobBounds[0].y + 148);

    const auto l30 = layoutFor (30); // three parameters, two columns: the third alone on row two
    EXPECT_EQ (l30.sections[2].height, 334);
    EXPECT_EQ (l30.knobBounds[5].x, l30.knobBounds[3].x);
}

TEST (PanelLayout, IdsWithoutASectionListStackOneFallbackSectionPerParameter)
{
    const auto empty = computePanelLayout (0, describeModel (0));
    EXPECT_EQ (empty.sectionCount, 0);
    // With no sections the content ends at 260, and the first fallback section would start 16
    // below that, at 276.
    EXPECT_EQ (empty.contentBottom, 260);

    const auto l = computePanelLayout (1, descriptorWithParameters (3));
    ASSERT_EQ (l.sectionCount, 3);
    for (int i = 0; i < 3; ++i)
    {
        // Sections are 186 high with a gap of 16, which makes the step 202: the tops are 276, 478
        // and 680.
        const int top = 276 + 202 * i;
        const auto& s = l.sections[(size_t) i];
        EXPECT_EQ (std::string (s.label), "ADDITIONAL CONTROL");
        EXPECT_EQ (s.y, top);
        EXPECT_EQ (s.x, 50);
        EXPECT_EQ (s.width, 1000);
        EXPECT_EQ (s.height, 186);
        EXPECT_EQ (l.labelBounds[(size_t) i], (DesignRect { 58, top + 32, 984, 34 }));
        EXPECT_EQ (l.knobBounds[(size_t) i], (DesignRect { 61, top + 68, 978, 108 }));
    }
    EXPECT_EQ (l.contentBottom, 276 + 202 * 2 + 186);
}

TEST (PanelLayout, AModelWithMoreParametersThanItsListStacksTheRestBelowItsSections)
{
    auto d = describeModel (14);
    d.count = 8; // two parameters the list does not place
    const auto l = computePanelLayout (14, d);
    ASSERT_EQ (l.sectionCount, 5);
    // Stacking starts from the lowest bottom edge so far, 626, and not from the 586 where the last
    // listed section ends; otherwise the extra section would overlap "FOUNDATION".
    EXPECT_EQ (l.sections[3].y, 626 + 16);
    EXPECT_EQ (l.sections[4].y, 626 + 16 + 202);
    EXPECT_EQ (l.knobBounds[7].y, 626 + 16 + 202 + 68);
}

TEST (PanelLayout, NeverWritesPastSixteenSectionsOrThirtyTwoParameters)
{
    // The first three counts all end at sixteen sections, with the last bottom at 276 + 3030 + 186
    // = 3492. A negative count behaves like zero.
    for (const int count : { 17, 32, 40, -3 })
    {
        const auto l = computePanelLayout (0, descriptorWithParameters (count));
        EXPECT_EQ (l.sectionCount, std::clamp (count, 0, PanelLayout::maxSections)) << count;
        if (count > 16)
            EXPECT_EQ (l.knobBounds[16], DesignRect {}) << "the 17th control gets no frame";
        EXPECT_EQ (l.contentBottom, count > 0 ? 276 + 202 * 15 + 186 : 260);
    }

    PanelLayout l;
    // Four calls more than the section limit, each naming the indices 32 and -1 just outside the
    // valid range 0 to 31. Those must be skipped without losing the valid neighbour 31.
    for (int i = 0; i < 20; ++i)
        addSection (l, 14, "X", 0, 0, 100, 1, { 0, 31, 32, -1 });
    EXPECT_EQ (l.sectionCount, PanelLayout::maxSections);
    EXPECT_GT (l.knobBounds[31].width, 0);
}
