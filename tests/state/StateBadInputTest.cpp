// Corrupt, foreign and hostile host state: each case must leave the processor exactly as it was
// (its state bytes unchanged) or, for an unusable cabinet response, skip only the cabinet.

#include "StateTestSupport.h"

#include "shell/CabinetResampler.h"
#include "shell/StateXml.h"

#include <gtest/gtest.h>

#include <functional>

using kyvsuite::Processor;

namespace
{

// The wrapper around raw text bytes, which may be invalid UTF-8.
juce::MemoryBlock wrapRaw (const std::string& text)
{
    juce::MemoryOutputStream out;
    // writeInt is little-endian, so this number is stored as the bytes "VC2!". The length field
    // after it leaves out the closing zero: a text of 10 bytes has 10 in the field and makes a
    // block of 8 + 10 + 1 = 19 bytes.
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock wrap (const juce::String& text)
{
    // toStdString returns UTF-8, so a case that needs a broken byte sequence has to call wrapRaw
    // itself.
    return wrapRaw (text.toStdString());
}

// Rewrites bytes 4 to 7, least significant first, in its own copy of the block. Text and size stay
// as they are, so the field can disagree with the data. The block must hold at least 8 bytes.
// 0xFFFFFFF0, for example, is stored as F0 FF FF FF, which a signed 32-bit reader takes as -16.
juce::MemoryBlock withLengthField (juce::MemoryBlock bytes, juce::uint32 length)
{
    auto* field = static_cast<juce::uint8*> (bytes.getData()) + 4;
    for (int i = 0; i < 4; ++i)
        field[i] = (juce::uint8) (length >> (8 * i));
    return bytes;
}

// The state text of a processor of `model` with distinct parameter values, edited by `edit`.
juce::MemoryBlock editedState (int model, const std::function<void (juce::XmlElement&)>& edit)
{
    Processor source (model);
    // The flag turns bypass on while prepareTarget turns it off, so a wrongly accepted state would
    // show in the bypass value too.
    kyvtest::setDistinctValues (source, true);
    // Model 53 writes its cabinet attributes once it holds a response. The rate and name set here
    // differ from those in prepareTarget, so a test can tell which of the two cabinets it is
    // looking at.
    if (model == 53)
    {
        source.cabinetSamples = { 0.25f, -0.5f, 0.125f, 1.0f };
        source.cabinetSampleRate = 96000.0;
        source.cabinetName = "Source.wav";
    }
    const auto bytes = kyvtest::stateOf (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    edit (*xml);
    juce::MemoryBlock result;
    // Writes a new header whose length fits the edited text, so a rejection is due to the edit and
    // not to a stale length field.
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// Goes through the XML tree like the edited states, with an edit that does nothing, so the two
// differ by the edit alone.
juce::MemoryBlock validState (int model)
{
    return editedState (model, [] (juce::XmlElement&) {});
}

// JUCE's text form is the byte count in decimal, a dot, then six bits to a character. One float
// gives "4." and 6 characters, two floats give "8." and 11. The raw float bytes are encoded, so
// nothing is lost to rounding.
juce::String encodeFloats (const std::vector<float>& samples)
{
    return juce::MemoryBlock (samples.data(), samples.size() * sizeof (float)).toBase64Encoding();
}

// A target whose state differs from every source above in every value.
void prepareTarget (Processor& target)
{
    for (auto* p : target.getParameters())
        p->setValueNotifyingHost (p == target.getBypassParameter() ? 0.0f : 0.77f);
    // Model 14 leaves these out of its state; for model 53 they show whether the old cabinet was
    // kept.
    target.cabinetSamples = { 0.5f, 0.5f };
    target.cabinetSampleRate = 44100.0;
    target.cabinetName = "Before.wav";
}

// One table row. The model is that of the receiving processor, and the data may come from another
// one. The bytes are a function so that they are built inside the loop, under the trace that names
// the case.
struct RejectedCase
{
    const char* name;
    int model;
    std::function<juce::MemoryBlock()> bytes;
};

} // namespace

TEST (StateBadInput, RejectedDataChangesNothing)
{
    // Builds well-formed XML with the right root and product, so depth is the one reason to refuse
    // it. A depth of 2 gives two opening and two closing tags inside KyvState. A parser that
    // recurses per level would run out of stack at the depth used below.
    const auto nested = [] (int depth)
    {
        std::string text = "<KyvState product=\"14\">";
        for (int i = 0; i < depth; ++i) text += "<a>";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return juce::String (text + "</KyvState>");
    };

    // The rows go from damage to the wrapper, through wrong root or product, to text the XML
    // reader must not accept. Eight bytes are a header without text. 4294967310 is 2^32 + 14, so a
    // reader that keeps the low 32 bits would see product 14.
    const std::vector<RejectedCase> cases {
        { "empty", 14, [] { return juce::MemoryBlock(); } },
        { "eight bytes", 14, [] { juce::MemoryBlock b; b.append (validState (14).getData(), 8); return b; } },
        { "wrong magic", 14, [] { auto b = validState (14); static_cast<char*> (b.getData())[0] = 'X'; return b; } },
        { "truncated with the full stored length", 14, [] { auto b = validState (14); b.setSize (b.getSize() / 2); return b; } },
        { "zero length", 14, [] { return withLengthField (validState (14), 0); } },
        { "negative length", 14, [] { return withLengthField (validState (14), 0xFFFFFFF0u); } },
        { "not xml", 14, [] { return wrap ("this is not a state at all"); } },
        { "another root tag", 14, [] { return editedState (14, [] (auto& x) { x.setTagName ("OtherState"); }); } },
        { "another product", 14, [] { return editedState (14, [] (auto& x) { x.setAttribute ("product", 15); }); } },
        { "product not a number", 14, [] { return editedState (14, [] (auto& x) { x.setAttribute ("product", "keel"); }); } },
        { "product that wraps to 14 in 32 bits", 14, [] { return editedState (14, [] (auto& x) { x.setAttribute ("product", "4294967310"); }); } },
        { "repeated attribute", 14, [] {
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"fundamental\" id=\"mix\" value=\"50\"/></KyvState>"); } },
        { "text that is not UTF-8", 14, [] {
              // 0xb0 is a UTF-8 continuation byte with no lead byte before it.
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"mix\" value=\"10\xb0\"/></KyvState>"); } },
        { "text ending in a lead byte", 14, [] {
              // 0xff occurs nowhere in valid UTF-8, yet its set top bits look like the start of a
              // longer sequence, here on the last text byte.
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"mix\" value=\"10\"/><PAR\xff"); } },
        { "text ending in an open character reference", 14, [] {
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"mix\" value=\"10\"/>&#xFF"); } },
        { "state of the cabinet model", 14, [] { return validState (53); } },
        { "tens of thousands of nested tags", 14, [&] { return wrap (nested (200000)); } },
        { "attribute the tree reader would decode as a huge block", 14, [] {
              // Product and parameters stay valid. The value claims 2000000000 bytes but carries
              // four characters, so a decoder that allocates by the count would ask for about 2
              // GB.
              return editedState (14, [] (auto& x) { x.setAttribute ("base64:huge", "2000000000.AAAA"); }); } },
        { "data ends inside a multi-byte character", 14, [] {
              // No terminating zero: a reader that trusts the lead byte reads past the data.
              const char text[] = "<Other/>\xf0";
              juce::MemoryOutputStream out;
              out.writeInt (0x21324356);
              // sizeof counts the literal's own zero, which is not written. The field therefore
              // holds 9 and the block ends after 17 bytes, on a byte that announces a four-byte
              // character.
              out.writeInt ((int) sizeof (text) - 1);
              out.write (text, sizeof (text) - 1);
              return out.getMemoryBlock(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor target (c.model);
        prepareTarget (target);
        // Taken after prepareTarget, so the target holds values away from its defaults and a
        // silent reset would show up as well as an accepted state.
        const auto before = kyvtest::stateOf (target);
        const auto bytes = c.bytes();
        target.setStateInformation (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (kyvtest::stateOf (target), before);
    }

    // A null pointer with a positive size has to be refused before the size is believed.
    Processor target (14);
    const auto before = kyvtest::stateOf (target);
    target.setStateInformation (nullptr, 100);
    EXPECT_EQ (kyvtest::stateOf (target), before);
}

TEST (StateBadInput, StoredLengthBeyondTheDataIsClippedToTheBytesPresent)
{
    Processor source (14);
    kyvtest::setDistinctValues (source);
    // As a signed value this is the largest positive length, so it passes a check for negative
    // lengths and has to be cut to the data at hand.
    const auto bytes = withLengthField (kyvtest::stateOf (source), 0x7FFFFFFF);

    Processor target (14);
    kyvtest::restore (target, bytes);
    EXPECT_EQ (kyvtest::allValues (target), kyvtest::allValues (source));
}

TEST (StateBadInput, UnusableCabinetResponseSkipsOnlyTheCabinet)
{
    struct Case { const char* name; juce::String cabinetIR; };
    // Only cabinetIR is replaced in these states. Two floats encode to 11 characters; without the
    // last 3 the remaining 8 hold 48 bits, 6 of the promised 8 bytes. The last row appends a slash
    // because the replacement alone changes nothing when the text has no A.
    const std::vector<Case> cases {
        { "undecodable", "no count and no dot" },
        { "empty", juce::MemoryBlock().toBase64Encoding() },
        { "2049 samples (8196 bytes)", encodeFloats (std::vector<float> (2049, 0.1f)) },
        { "not a multiple of 4 bytes", juce::MemoryBlock ("abcdef", 6).toBase64Encoding() },
        { "NaN sample", encodeFloats ({ 0.1f, std::numeric_limits<float>::quiet_NaN() }) },
        { "infinite sample", encodeFloats ({ std::numeric_limits<float>::infinity() }) },
        { "magnitude above 4", encodeFloats ({ 0.1f, -4.5f }) },
        { "payload shorter than its byte count", encodeFloats ({ 0.1f, 0.2f }).dropLastCharacters (3) },
        { "byte count the payload does not have", "8." + encodeFloats ({ 0.1f }).fromFirstOccurrenceOf (".", false, false) },
        { "byte count too large for an int", "99999999999." + encodeFloats ({ 0.1f }).fromFirstOccurrenceOf (".", false, false) },
        { "negative byte count", "-4." + encodeFloats ({ 0.1f }).fromFirstOccurrenceOf (".", false, false) },
        { "character outside the alphabet", encodeFloats ({ 0.1f }).replaceCharacter ('A', '/') + "/" },
    };

    // Comparing with a processor restored from the intact state puts both sides through the same
    // restore and rounding.
    Processor reference (53);
    kyvtest::restore (reference, validState (53));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor target (53);
        prepareTarget (target);
        // The recorder has to be in place before the restore, or a response sent to the engine
        // would go unseen.
        auto& engine = kyvtest::recordEngineOf (target);
        kyvtest::restore (target, editedState (53, [&] (auto& x) { x.setAttribute ("cabinetIR", c.cabinetIR); }));

        EXPECT_EQ (kyvtest::allValues (target), kyvtest::allValues (reference));
        // The state also carries a usable rate and name. They must be dropped with the samples, or
        // the old response would end up labelled with the new cabinet's data.
        EXPECT_EQ (target.cabinetSamples, (std::vector<float> { 0.5f, 0.5f }));
        EXPECT_EQ (target.cabinetSampleRate, 44100.0);
        EXPECT_EQ (target.cabinetName, "Before.wav");
        EXPECT_TRUE (engine.received.empty());
    }
}

TEST (StateBadInput, CabinetResponsesAtTheLimitsAreAccepted)
{
    // Sits on both limits at once, 2048 samples and a magnitude of 4, while the loop below adds
    // the shortest response, a single sample. Both limits are inclusive.
    std::vector<float> longest (2048);
    for (size_t i = 0; i < longest.size(); ++i)
        longest[i] = i % 2 == 0 ? 4.0f : -4.0f;

    for (const auto& samples : { longest, std::vector<float> { 0.0f } })
    {
        Processor target (53);
        kyvtest::restore (target, editedState (53, [&] (auto& x) { x.setAttribute ("cabinetIR", encodeFloats (samples)); }));
        EXPECT_EQ (target.cabinetSamples, samples);
    }
}

TEST (StateBadInput, CabinetRateAndNameAreClampedOrDefaulted)
{
    struct Case { const char* rate; double expected; };
    const std::vector<Case> cases {
        { nullptr, 48000.0 }, // absent: the current rate
        { "0", 8000.0 },
        { "-44100", 8000.0 },
        { "1e12", 384000.0 },
        { "inf", 384000.0 },
        { "nan", 48000.0 },   // no number at all: as if absent
        { "not a rate", 8000.0 }, // reads as 0
        { "22050", 22050.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate == nullptr ? "absent" : c.rate);
        Processor target (53);
        auto& engine = kyvtest::recordEngineOf (target);
        kyvtest::restore (target, editedState (53, [&] (auto& x)
        {
            // Without the attribute the name must become empty, not stay at the one the processor
            // had.
            x.removeAttribute ("cabinetName");
            // The source state holds 96000, which no row expects, so an edit that failed to take
            // effect would be noticed.
            if (c.rate == nullptr) x.removeAttribute ("cabinetRate");
            else x.setAttribute ("cabinetRate", c.rate);
        }));

        EXPECT_EQ (target.cabinetSampleRate, c.expected);
        EXPECT_EQ (target.cabinetName, "");
        // A fatal check, because the next line indexes the first entry.
        ASSERT_EQ (engine.received.size(), 1u);
        // The engine must get the response converted from the clamped rate, not from the number in
        // the text.
        EXPECT_EQ (engine.received[0], kyvsuite::resampleCabinet (target.cabinetSamples, c.expected, 48000.0));
    }
}

TEST (StateBadInput, ParameterValuesThatAreNotNumbersGiveDefinedValuesThatSurviveTheNextSave)
{
    // "nan" gives the default, "1e30" the maximum, "10 dB" is read as 10 both now and after the
    // state has been saved and loaded again.
    const std::string text = "<KyvState product=\"14\"><PARAM id=\"boost\" value=\"nan\"/><PARAM id=\"output\" value=\"1e30\"/>"
                             "<PARAM id=\"mix\" value=\"10 dB\"/></KyvState>";
    Processor target (14);
    // Moves boost off its default first; otherwise ignoring "nan" and applying the default would
    // look the same.
    target.parameters.getParameter ("boost")->setValueNotifyingHost (0.9f);
    kyvtest::restore (target, wrapRaw (text));

    EXPECT_NEAR (kyvtest::parameterValue (target, "boost"), 3.0f, 1.0e-5f); // default, on the 0.001 grid
    EXPECT_EQ (kyvtest::parameterValue (target, "output"), 18.0f);
    EXPECT_NEAR (kyvtest::parameterValue (target, "mix"), 10.0f, 1.0e-4f);

    Processor reopened (14);
    kyvtest::restore (reopened, kyvtest::stateOf (target));
    EXPECT_EQ (kyvtest::allValues (reopened), kyvtest::allValues (target));
}

TEST (StoredNumbers, AreReadLikeTheFrameworkButWithoutOverflow)
{
    const double inf = std::numeric_limits<double>::infinity();
    // Leading spaces are skipped, trailing text is ignored and text without a number gives 0.
    // "0x10" stops at the x and reads as 0. Exponents out of range end in infinity or zero.
    const std::vector<std::pair<const char*, double>> doubles {
        { "48000.0", 48000.0 }, { " 1e12", 1e12 }, { "-2.5e-3", -2.5e-3 }, { ".5", 0.5 }, { "10 dB", 10.0 },
        { "-7.4e9996708984", -inf }, { "1e-99999999999", 0.0 }, { "Inf", inf }, { "abc", 0.0 }, { "0x10", 0.0 }, { "", 0.0 },
    };
    for (const auto& [text, expected] : doubles)
        EXPECT_EQ (kyvsuite::readStoredDouble (text), expected) << text;
    // NaN compares unequal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE (std::isnan (kyvsuite::readStoredDouble ("nan")));

    // A number that does not fit gives no value instead of wrapping, so 4294967310 cannot pass for
    // 14. Text without digits is different: it reads as 0.
    const std::vector<std::pair<const char*, std::optional<int>>> ints {
        { "14", 14 }, { " -3", -3 }, { "14abc", 14 }, { "keel", 0 }, { "2147483647", 2147483647 },
        { "-2147483648", std::numeric_limits<int>::min() }, { "4294967310", std::nullopt }, { "99999999999999999999", std::nullopt },
    };
    for (const auto& [text, expected] : ints)
        EXPECT_EQ (kyvsuite::readStoredInt (text), expected) << text;
}
