// Every model id resolves to the right catalogue entry, and the entries keep the rules that the
// parameter layout, the engines and the editor rely on.
#include "shell/ModelDescriptor.h"
#include "engines/dynamics/DynamicsCatalogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kyvsuite;

namespace
{
// One expected row, holding just the fields that KnownIdsGiveTheirEntries compares with the
// descriptor returned for `id`.
struct Entry
{
    int id;
    const char* name;
    int count;
    uint32_t colour;
};

// A sample, not the whole catalogue: ids such as 22 to 29 have no row and are covered by the tests
// that walk 2 to 62. Changing a listed model's name, parameter count or panel colour means
// changing its row too.
const Entry knownEntries[] = {
    { 2, "Korvel", 7, 0xFF404650 },   { 3, "Ambrine", 8, 0xFFB7BAC0 },  { 4, "Velmora", 8, 0xFFC4AA78 },
    { 5, "Grizzen", 6, 0xFFA73732 },  { 6, "Stavrik", 6, 0xFFB7BAC0 },  { 7, "Sarnet", 8, 0xFF414E45 },
    { 8, "Whisra", 7, 0xFFE7DDC8 },   { 9, "Bastrel", 5, 0xFF30333A },  { 10, "Morvane", 8, 0xFFB7BAC0 },
    { 11, "Elbrith", 8, 0xFFB8794B }, { 12, "Hollin", 8, 0xFFB7BAC0 },  { 13, "Zephane", 5, 0xFFDBCCA0 },
    { 14, "Keelstone", 6, 0xFF485C72 }, { 15, "Scalvin", 8, 0xFFB7BAC0 }, { 16, "Dozmar", 13, 0xFF34373D },
    { 17, "Fennick", 8, 0xFFB7BAC0 }, { 18, "Parrow", 8, 0xFFB7BAC0 },  { 19, "Cindral", 7, 0xFF4B443C },
    { 20, "Oravel", 8, 0xFFD9C99D },  { 21, "Spoolin", 7, 0xFF626C51 }, { 30, "Crumbit", 6, 0xFFC0B7A1 },
    { 31, "Vaultis", 7, 0xFFBBA06A }, { 39, "Echolm", 15, 0xFF777D81 }, { 48, "Skewton", 6, 0xFF6D7977 },
    { 49, "Singra", 6, 0xFFBBA579 },  { 53, "Boxwell", 5, 0xFF7B603D }, { 54, "Growlan", 6, 0xFF414748 },
    { 55, "Polyra", 15, 0xFFB48A51 }, { 60, "Drawbel", 20, 0xFFA77C4D }, { 62, "Lowdrop", 11, 0xFFDC884A },
};
} // namespace

TEST (Catalogue, KnownIdsGiveTheirEntries)
{
    for (const auto& e : knownEntries)
    {
        SCOPED_TRACE (e.id);
        const auto d = describeModel (e.id);
        // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
        EXPECT_STREQ (d.name, e.name);
        EXPECT_EQ (d.count, e.count);
        EXPECT_EQ (d.panelColour, e.colour);
    }
}

TEST (Catalogue, Model14HasItsSixParametersInEngineOrder)
{
    const auto d = describeModel (14);
    // Stops the test here on a wrong count, because the loop below indexes six rows of each table
    // and six parameters.
    ASSERT_EQ (d.count, 6);
    EXPECT_STREQ (d.description, "Resonant bass foundation");
    const char* ids[] = { "low_cut", "fundamental", "boost", "resonance", "output", "mix" };
    // Each row is minimum, maximum, default, so resonance runs from 0.5 to 3 and starts at 0.707.
    const float ranges[][3] = { { 15, 150, 25 }, { 30, 350, 80 }, { -18, 18, 3 }, { 0.5f, 3, 0.707f }, { -18, 18, 0 }, { 0, 100, 100 } };
    const char* units[] = { "Hz", "Hz", "dB", "Q", "dB", "%" };
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_STREQ (d.params[k].id, ids[k]);
        EXPECT_EQ (d.params[k].minimum, ranges[k][0]);
        EXPECT_EQ (d.params[k].maximum, ranges[k][1]);
        EXPECT_EQ (d.params[k].defaultValue, ranges[k][2]);
        EXPECT_STREQ (d.params[k].unit, units[k]);
    }
}

TEST (Catalogue, UnknownIdsGetTheServingCataloguesFallback)
{
    // Ids below 2 fall to the dynamics side, whose fallback has no parameters.
    for (int id : { -5, 0, 1 })
    {
        const auto d = describeModel (id);
        EXPECT_STREQ (d.name, "Dynamics / EQ");
        EXPECT_STREQ (d.description, "Unsupported catalog ID: bypass");
        EXPECT_EQ (d.count, 0);
        EXPECT_EQ (d.panelColour, 0xFFB7BAC0u);
    }
    // Id 21 belongs to the colour engine, so the dynamics filler is called directly to show that
    // it also falls back just above its own range.
    ModelDescriptor d;
    fillDynamicsDescriptor (d, 21);
    EXPECT_STREQ (d.name, "Dynamics / EQ");
    EXPECT_EQ (d.count, 0);

    for (int id : { 63, 1000 })
    {
        const auto inst = describeModel (id);
        EXPECT_STREQ (inst.name, "Unknown Instrument");
        EXPECT_STREQ (inst.description, "Unsupported instrument");
        EXPECT_EQ (inst.count, 0);
        EXPECT_EQ (inst.panelColour, 0xFF777777u);
    }
}

TEST (Catalogue, EveryEntryIsWellFormed)
{
    // The ids run without a gap: one that fell through to a fallback would have a count of 0 and
    // fail the check below.
    for (int id = 2; id <= 62; ++id)
    {
        SCOPED_TRACE (id);
        const auto d = describeModel (id);
        ASSERT_NE (d.name, nullptr);
        ASSERT_NE (d.description, nullptr);
        EXPECT_GT (d.count, 0);
        EXPECT_LE (d.count, 20);
        std::set<std::string> seen;
        for (int k = 0; k < d.count; ++k)
        {
            const auto& p = d.params[k];
            ASSERT_NE (p.id, nullptr);
            ASSERT_NE (p.unit, nullptr);
            // Insert reports false when the id is already in the set. Holding std::string makes
            // this a comparison of text, not of pointers.
            EXPECT_TRUE (seen.insert (p.id).second) << "duplicate id " << p.id;
            EXPECT_LT (p.minimum, p.maximum) << p.id;
            // The default may sit on either end of its range, as a mix of 100 in 0 to 100 does,
            // while the range itself must not be empty.
            EXPECT_GE (p.defaultValue, p.minimum) << p.id;
            EXPECT_LE (p.defaultValue, p.maximum) << p.id;
        }
        // Slots past the count must keep a null id; for model 14 that means index 6 onwards.
        for (int k = d.count; k < maxParameters; ++k)
            EXPECT_EQ (d.params[k].id, nullptr);
    }
}

TEST (Catalogue, IdRangesChooseTheEngine)
{
    // The ids sit on both sides of each boundary: 20/21, 30/31, 48/49 and 54/55. Colour owns two
    // separate ranges, 21 to 30 and 49 to 54, and ids outside the catalogue still get an engine.
    EXPECT_EQ (engineKindForId (-3), EngineKind::dynamics);
    EXPECT_EQ (engineKindForId (20), EngineKind::dynamics);
    EXPECT_EQ (engineKindForId (21), EngineKind::colour);
    EXPECT_EQ (engineKindForId (30), EngineKind::colour);
    EXPECT_EQ (engineKindForId (31), EngineKind::time);
    EXPECT_EQ (engineKindForId (48), EngineKind::time);
    EXPECT_EQ (engineKindForId (49), EngineKind::colour);
    EXPECT_EQ (engineKindForId (54), EngineKind::colour);
    EXPECT_EQ (engineKindForId (55), EngineKind::instrument);
    EXPECT_EQ (engineKindForId (99), EngineKind::instrument);
}

TEST (Catalogue, EveryParameterKeepsItsIdNameRangeDefaultAndUnit)
{
    // The checked-in list names every parameter of every model in order; the catalogue must give
    // exactly it (floats compared as the floats the list's decimals round to).
    std::ifstream file (KYV_PARAMETER_CATALOGUE_FILE);
    ASSERT_TRUE (file.good()) << KYV_PARAMETER_CATALOGUE_FILE;
    std::map<int, int> counts;
    std::string line;
    while (std::getline (file, line))
    {
        // The empty test comes first so that line[0], and line.back() further down, have a
        // character to read.
        if (line.empty() || line[0] == '#')
            continue;
        std::vector<std::string> f;
        std::stringstream fields (line);
        for (std::string s; std::getline (fields, s, '|');)
            f.push_back (s);
        // getline yields no last field after a trailing separator, so a parameter with an empty
        // unit would split into seven fields; this adds the eighth.
        if (line.back() == '|')
            f.push_back ("");
        ASSERT_EQ (f.size(), 8u) << line;
        const int id = std::stoi (f[0]), k = std::stoi (f[1]);
        const auto d = describeModel (id);
        // Ends the test before an index beyond the model's parameters is used to read one.
        ASSERT_LT (k, d.count) << line;
        const auto& p = d.params[k];
        EXPECT_EQ (std::string (p.id), f[2]) << line;
        EXPECT_EQ (std::string (p.name), f[3]) << line;
        EXPECT_EQ (p.minimum, std::stof (f[4])) << line;
        EXPECT_EQ (p.maximum, std::stof (f[5])) << line;
        EXPECT_EQ (p.defaultValue, std::stof (f[6])) << line;
        EXPECT_EQ (std::string (p.unit), f[7]) << line;
        // A new map entry starts at 0 and goes up with each row, so it holds the index expected
        // next: rows 0, 1, 2 pass, while 0, 2 fails with 2 against 1.
        EXPECT_EQ (k, counts[id]++) << line; // in order, none missing
    }
    // Catches what the row checks can't see: rows missing at the end, or a model with none. Five
    // rows for model 14 would give 5 against 6.
    for (int id = 2; id <= 62; ++id)
        EXPECT_EQ (counts[id], describeModel (id).count) << "model " << id;
}
