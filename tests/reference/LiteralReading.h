#pragma once

// Slow, literal readings of the models' designs, kept beside the product only for the tests: each
// one follows the design's own words frame by frame and voice by voice, in double precision with
// the standard maths library, with no caches, lanes or runs. The product's engines must agree with
// them to float rounding (LiteralReadingTest.cpp); where a model's output is chaotic (a detector
// deciding near a tie, a random walk), the reading says so and the comparison is on what the model
// measures instead of on samples.
#include "shell/Engine.h"

#include <memory>

namespace kyvreference
{

struct LiteralReading
{
    std::unique_ptr<kyvsuite::Engine> engine; // null: nobody has written this model's reading yet
    // Set, with the reason, for a model whose samples cannot be compared one by one: the test
    // then compares short-term levels of each channel instead.
    const char* comparedByLevelBecause = nullptr;
};

LiteralReading createLiteralReading (int modelId);

// One per engine, each in its own folder.
LiteralReading createDynamicsReading (int modelId);
LiteralReading createColourReading (int modelId);
LiteralReading createTimeReading (int modelId);
LiteralReading createInstrumentReading (int modelId);

} // namespace kyvreference
