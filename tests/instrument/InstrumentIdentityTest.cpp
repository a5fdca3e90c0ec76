// Every instrument's sound, bit for bit, as it was before its voices were computed side by side and
// its maths done several values at a time: the hashes of long scripted renders at four rates.
// They were taken where the maths library runs its AVX2 and FMA builds (glibc 2.36); elsewhere
// the library itself gives other last bits, and the test does not apply.
#include "ScriptedRenderHash.h"

#include "engines/shared/LibraryDoubleSineLanes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

TEST (InstrumentIdentity, LongScriptedRendersHashAsBefore)
{
    if (! kyvsuite::doubleSineLanesAvailable())
        GTEST_SKIP() << "the hashes hold with glibc 2.36 on a processor with AVX2 and FMA";

    struct Case
    {
        int id;
        double rate;
        uint64_t hash;
    };
    // Five seconds of script per rate.
    static constexpr Case cases[] = {
        { 55, 8000.0, 0xf3199643d7af45b7ull },
        { 55, 44100.0, 0xdca934b7d7b40004ull },
        { 55, 48000.0, 0x4838fbaa8b78f365ull },
        { 55, 192000.0, 0x96bab27af03f1d8bull },
        { 56, 8000.0, 0x1861050d4ce17dffull },
        { 56, 44100.0, 0x9bf6d0cbd9f6ca87ull },
        { 56, 48000.0, 0xa283da445e8e3c67ull },
        { 56, 192000.0, 0xc3be85c4ba892c93ull },
        { 57, 8000.0, 0xcf4d830b4815dd27ull },
        { 57, 44100.0, 0x5f66736b3f21e99bull },
        { 57, 48000.0, 0x49836a130bd57347ull },
        { 57, 192000.0, 0xa95fac5f0956f1e3ull },
        { 58, 8000.0, 0xaa207ed0d7950d53ull },
        { 58, 44100.0, 0xc2001d7b12df372full },
        { 58, 48000.0, 0xcf51d4f22acbadefull },
        { 58, 192000.0, 0x85e68230ca74781full },
        { 59, 8000.0, 0x20018d462c51e83bull },
        { 59, 44100.0, 0xf40ee9e88ada04deull },
        { 59, 48000.0, 0x15449419e7cd2222ull },
        { 59, 192000.0, 0x491a7dd290ec8fe3ull },
        { 60, 8000.0, 0x722e8ea3a07c1271ull },
        { 60, 44100.0, 0x8a2ab927e49fd21aull },
        { 60, 48000.0, 0x7f62e1f6921ab75dull },
        { 60, 192000.0, 0xa20433e3c88f5a08ull },
        { 61, 8000.0, 0x52e35115de4f91c3ull },
        { 61, 44100.0, 0x7aca32cf470e7e4bull },
        { 61, 48000.0, 0xa4e4552db01c85b7ull },
        { 61, 192000.0, 0x6b31f78b4139528bull },
        { 62, 8000.0, 0x52605b87ae6bab4full },
        { 62, 44100.0, 0xad88d82bfc5352e7ull },
        { 62, 48000.0, 0xead0f9dc5f662d67ull },
        { 62, 192000.0, 0x174e60619b1ad1b3ull },
    };
    auto engine = std::make_unique<kyvsuite::InstrumentEngine> (55);
    for (const auto& c : cases)
        EXPECT_EQ (kyvtest::scriptedRenderHash (*engine, c.id, c.rate, 5.0), c.hash) << "id " << c.id << " at " << c.rate << " Hz";
}
