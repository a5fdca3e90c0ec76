// Corrupt, foreign and hostile host state: a state is taken whole or not at all. Each refused case
// must leave the processor exactly as it was (its state bytes unchanged); every one-character
// corruption of a saved state must either change nothing or be taken whole.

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
    // The layout is a four-byte tag, a four-byte length, the text and one zero byte. The length
    // leaves out the zero: three bytes of text give a length of 3 and a block of 12 bytes. Both
    // integers are written least significant byte first.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

juce::MemoryBlock wrap (const juce::String& text)
{
    // The conversion yields UTF-8, so the length written by wrapRaw counts bytes, not characters.
    return wrapRaw (text.toStdString());
}

juce::MemoryBlock withLengthField (juce::MemoryBlock bytes, juce::uint32 length)
{
    // The length field follows the four-byte tag. It is written least significant byte first, as
    // wrapRaw writes it, so 0xFFFFFFF0 becomes F0 FF FF FF, which is -16 when read as a signed
    // int. The block is taken by value, so the caller's copy keeps its length.
    auto* field = static_cast<juce::uint8*> (bytes.getData()) + 4;
    for (int i = 0; i < 4; ++i)
        field[i] = (juce::uint8) (length >> (8 * i));
    return bytes;
}

// The state text of a processor of `model` with distinct parameter values, edited by `edit`.
juce::MemoryBlock editedState (int model, const std::function<void (juce::XmlElement&)>& edit)
{
    Processor source (model);
    kyvtest::setDistinctValues (source, true);
    // Only the cabinet model gets a response. The rate and name differ from the 48000 and
    // "Original procedural cabinet" of a fresh processor, so a restore that took them can be
    // recognised. The four samples are exact in float and lie within the accepted magnitude of 4.
    if (model == 53)
    {
        source.cabinetSamples = { 0.25f, -0.5f, 0.125f, 1.0f };
        source.cabinetSampleRate = 96000.0;
        source.cabinetName = "Source.wav";
    }
    // The edit works on the decoded tree, and packing it again writes correct quoting and a
    // matching length. Damage to the XML syntax itself therefore has to go through editedText.
    const auto bytes = kyvtest::stateOf (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    edit (*xml);
    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*xml, result);
    return result;
}

// The saved state's XML text with one edit made to the text itself (for damage the element
// editor cannot express).
juce::MemoryBlock editedText (int model, const std::function<std::string (std::string)>& edit)
{
    // The text starts after the eight bytes of tag and length and ends at the terminating zero.
    // wrapRaw then writes a new length for the edited text, so an edit may make it longer or
    // shorter without damaging the envelope.
    const auto bytes = editedState (model, [] (juce::XmlElement&) {});
    return wrapRaw (edit (std::string (static_cast<const char*> (bytes.getData()) + 8)));
}

std::string replaced (std::string text, const std::string& from, const std::string& to)
{
    // Only the first occurrence is replaced, so one place in the text is damaged. Calling replace
    // with npos would throw, so a missing fixture text gives a message naming it instead.
    const auto at = text.find (from);
    return at == std::string::npos ? std::string ("(fixture text not found: ") + from + ")" : text.replace (at, from.size(), to);
}

juce::XmlElement* paramNamed (juce::XmlElement& xml, const juce::String& id)
{
    // The element still belongs to the tree, so the pointer is good only as long as the tree lives
    // and the element stays in it.
    return xml.getChildByAttribute ("id", id);
}

juce::MemoryBlock validState (int model)
{
    return editedState (model, [] (juce::XmlElement&) {});
}

juce::String encodeFloats (const std::vector<float>& samples)
{
    // The encoding is the decimal byte count, a dot and the payload, so two samples start with
    // "8.". The payload is the raw float bytes, which lets the tests compare restored samples
    // exactly.
    return juce::MemoryBlock (samples.data(), samples.size() * sizeof (float)).toBase64Encoding();
}

struct RejectedCase
{
    const char* name;
    int model;
    // A function rather than a finished block, so the state is built inside the loop, where a
    // failure is already traced to the case name.
    std::function<juce::MemoryBlock()> bytes;
};

} // namespace

TEST (StateBadInput, RejectedDataChangesNothing)
{
    // Depth 2 gives two opening and two closing tags inside the root, so the text is well formed
    // at every depth. At 200000 levels a reader that recursed once for each tag could exhaust the
    // stack.
    const auto nested = [] (int depth)
    {
        std::string text = "<KyvState product=\"14\">";
        for (int i = 0; i < depth; ++i) text += "<a>";
        for (int i = 0; i < depth; ++i) text += "</a>";
        return juce::String (text + "</KyvState>");
    };

    // Most rows change one thing in an otherwise good state, so that one check has to catch it.
    // The number 4294967310 is 2^32 + 14: a parser that kept only the low 32 bits would read it as
    // product 14.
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
              // Two id attributes on one element are not well-formed XML, and a lenient reader
              // would have to pick one of them.
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"fundamental\" id=\"mix\" value=\"50\"/></KyvState>"); } },
        { "text that is not UTF-8", 14, [] {
              // The byte 0xb0 is a UTF-8 continuation byte with no lead byte before it.
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"mix\" value=\"10\xb0\"/></KyvState>"); } },
        { "text ending in a lead byte", 14, [] {
              // The byte 0xff never occurs in UTF-8. Only the terminating zero follows it, so a
              // decoder that expected continuation bytes here would run past the block.
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"mix\" value=\"10\"/><PAR\xff"); } },
        { "text ending in an open character reference", 14, [] {
              // The reference has no semicolon, so a search for its end must stop at the end of
              // the text.
              return wrapRaw ("<KyvState product=\"14\"><PARAM id=\"mix\" value=\"10\"/>&#xFF"); } },
        { "product with characters after the number", 14, [] { return editedState (14, [] (auto& x) { x.setAttribute ("product", "14abc"); }); } },
        { "unquoted attribute", 14, [] { return editedText (14, [] (auto t) { return replaced (t, "value=\"", "value="); }); } },
        { "unknown entity", 14, [] { return editedText (14, [] (auto t) { return replaced (t, "value=\"", "value=\"&bogus;"); }); } },
        { "missing end tag", 14, [] { return editedText (14, [] (auto t) { return replaced (t, "</KyvState>", ""); }); } },
        { "text after the root", 14, [] { return editedText (14, [] (auto t) { return t + "<KyvState/>"; }); } },
        { "damaged declaration", 14, [] { return editedText (14, [] (auto t) { return replaced (t, "version=\"1.0\"", "version=\"1.0"); }); } },
        { "parameter value not a number", 14, [] { return editedState (14, [] (auto& x) { paramNamed (x, "mix")->setAttribute ("value", "nan"); }); } },
        { "parameter value with a unit", 14, [] { return editedState (14, [] (auto& x) { paramNamed (x, "mix")->setAttribute ("value", "10 dB"); }); } },
        { "parameter value empty", 14, [] { return editedState (14, [] (auto& x) { paramNamed (x, "boost")->setAttribute ("value", ""); }); } },
        { "parameter value infinite", 14, [] { return editedState (14, [] (auto& x) { paramNamed (x, "boost")->setAttribute ("value", "1e999"); }); } },
        { "parameter without a value", 14, [] { return editedState (14, [] (auto& x) { paramNamed (x, "boost")->removeAttribute ("value"); }); } },
        { "parameter missing", 14, [] { return editedState (14, [] (auto& x) { x.removeChildElement (paramNamed (x, "bypass"), true); }); } },
        { "parameter twice", 14, [] { return editedState (14, [] (auto& x) { x.addChildElement (new juce::XmlElement (*paramNamed (x, "mix"))); }); } },
        { "parameter id damaged", 14, [] { return editedState (14, [] (auto& x) { paramNamed (x, "mix")->setAttribute ("id", "mox"); }); } },
        { "parameter element renamed", 14, [] { return editedState (14, [] (auto& x) { paramNamed (x, "mix")->setTagName ("PARXM"); }); } },
        { "cabinet rate missing", 53, [] { return editedState (53, [] (auto& x) { x.removeAttribute ("cabinetRate"); }); } },
        { "cabinet rate not a number", 53, [] { return editedState (53, [] (auto& x) { x.setAttribute ("cabinetRate", "not a rate"); }); } },
        { "cabinet rate nan", 53, [] { return editedState (53, [] (auto& x) { x.setAttribute ("cabinetRate", "nan"); }); } },
        { "cabinet rate infinite", 53, [] { return editedState (53, [] (auto& x) { x.setAttribute ("cabinetRate", "inf"); }); } },
        { "state of the cabinet model", 14, [] { return validState (53); } },
        { "tens of thousands of nested tags", 14, [&] { return wrap (nested (200000)); } },
        { "attribute the tree reader would decode as a huge block", 14, [] {
              // The value claims 2000000000 bytes but carries four characters. The product and
              // parameters stay good, so this attribute is the only ground for refusal.
              return editedState (14, [] (auto& x) { x.setAttribute ("base64:huge", "2000000000.AAAA"); }); } },
        { "data ends inside a multi-byte character", 14, [] {
              // No terminating zero: a reader that trusts the lead byte reads past the data.
              const char text[] = "<Other/>\xf0";
              // Built by hand because wrapRaw would append a zero. The byte 0xf0 announces a
              // four-byte character, but it is the last of the nine text bytes, and sizeof minus
              // one also drops the zero of the literal.
              juce::MemoryOutputStream out;
              out.writeInt (0x21324356);
              out.writeInt ((int) sizeof (text) - 1);
              out.write (text, sizeof (text) - 1);
              return out.getMemoryBlock(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor target (c.model);
        kyvtest::holdDifferentState (target);
        // Taken after holdDifferentState, so the comparison is with the state the target held just
        // before the call and not with that of a fresh processor.
        const auto before = kyvtest::stateOf (target);
        const auto bytes = c.bytes();
        target.setStateInformation (bytes.getData(), (int) bytes.getSize());
        EXPECT_EQ (kyvtest::stateOf (target), before);
    }

    Processor target (14);
    const auto before = kyvtest::stateOf (target);
    // A positive size does not prove that there is data: the null pointer has to be caught before
    // the first read.
    target.setStateInformation (nullptr, 100);
    EXPECT_EQ (kyvtest::stateOf (target), before);
}

TEST (StateBadInput, StoredLengthBeyondTheDataIsClippedToTheBytesPresent)
{
    Processor source (14);
    kyvtest::setDistinctValues (source);
    // This is the largest positive int, so adding the eight header bytes to it in int arithmetic
    // would overflow. The text is complete here, so clipping recovers it; the truncated case above
    // is refused because half of the XML is gone.
    const auto bytes = withLengthField (kyvtest::stateOf (source), 0x7FFFFFFF);

    Processor target (14);
    kyvtest::restore (target, bytes);
    EXPECT_EQ (kyvtest::allValues (target), kyvtest::allValues (source));
}

TEST (StateBadInput, UnusableCabinetResponseRefusesTheWholeState)
{
    struct Case { const char* name; juce::String cabinetIR; };
    // The limits are 2048 samples and a magnitude of 4, so 2049 samples and -4.5 fall just
    // outside. Some rows put a good sample before the bad one, so checking only the first is not
    // enough. The "8." row claims two floats for the payload of one, and "abcdef" is one float and
    // two bytes over.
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

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Processor target (53);
        kyvtest::holdDifferentState (target);
        // The recorder is put in after the target has its state, so it can hold only what the
        // refused restore sends.
        auto& engine = kyvtest::recordEngineOf (target);
        const auto before = kyvtest::stateOf (target);
        // Only the response is bad. The parameters, rate and name in the same state are usable,
        // yet none of them may be applied.
        kyvtest::restore (target, editedState (53, [&] (auto& x) { x.setAttribute ("cabinetIR", c.cabinetIR); }));

        EXPECT_EQ (kyvtest::stateOf (target), before);
        EXPECT_TRUE (engine.received.empty());
    }
}

TEST (StateBadInput, CabinetResponsesAtTheLimitsAreAccepted)
{
    // Both limits are inclusive: 2048 samples, alternating between 4 and -4 to cover both signs.
    // The single zero sample is the other end, since a silent response of length one is still
    // valid.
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

TEST (StateBadInput, CabinetRateIsClampedAndAMissingNameIsEmpty)
{
    struct Case { const char* rate; double expected; };
    // A rate that is a number is brought into 8000 to 384000, while text such as "nan" refuses the
    // whole state. Rates inside the range are kept without rounding, as 96000.5 shows.
    const std::vector<Case> cases {
        { "0", 8000.0 },
        { "-44100", 8000.0 },
        { "1e12", 384000.0 },
        { "22050", 22050.0 },
        { "+96000.5", 96000.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.rate);
        Processor target (53);
        auto& engine = kyvtest::recordEngineOf (target);
        kyvtest::restore (target, editedState (53, [&] (auto& x)
        {
            x.removeAttribute ("cabinetName");
            x.setAttribute ("cabinetRate", c.rate);
        }));

        EXPECT_EQ (target.cabinetSampleRate, c.expected);
        EXPECT_EQ (target.cabinetName, "");
        ASSERT_EQ (engine.received.size(), 1u);
        // The engine gets the response resampled from the clamped rate, not from the stored text.
        // For "0" the rate is 8000, so the four samples become 4 * 48000 / 8000 = 24.
        EXPECT_EQ (engine.received[0], kyvsuite::resampleCabinet (target.cabinetSamples, c.expected, 48000.0));
    }
}

TEST (StateBadInput, NumericParameterValuesOutsideTheirRangeAreClampedAndSurviveTheNextSave)
{
    auto bytes = editedState (14, [] (auto& x)
    {
        // Both values are valid numbers outside their ranges, so they are clamped, 1e30 to 18 and
        // -750 to 0, instead of refusing the state.
        paramNamed (x, "output")->setAttribute ("value", "1e30");
        paramNamed (x, "mix")->setAttribute ("value", "-7.5e2");
    });
    Processor target (14);
    kyvtest::restore (target, bytes);
    EXPECT_EQ (kyvtest::parameterValue (target, "output"), 18.0f);
    EXPECT_EQ (kyvtest::parameterValue (target, "mix"), 0.0f);

    // The clamped values must be what the next save writes; a second restore then gives the same
    // values again.
    Processor reopened (14);
    kyvtest::restore (reopened, kyvtest::stateOf (target));
    EXPECT_EQ (kyvtest::allValues (reopened), kyvtest::allValues (target));
}

// Every character of a saved state replaced in turn by characters that matter to XML, numbers
// and base-64: each damaged state either changes nothing or is taken whole (TwoTargets).
TEST (StateBadInput, OneCharacterCorruptionsAreTakenWholeOrNotAtAll)
{
    // The byte 0x01 is a control character that XML 1.0 does not allow, and 0xc3 is a UTF-8 lead
    // byte, which is invalid before the plain characters of the text.
    const std::string replacements = "<>\"'=&;/ .-+e0x9A#\x01\xc3";
    for (const int model : { 14, 53 })
    {
        SCOPED_TRACE (model);
        const auto saved = validState (model);
        const std::string text (static_cast<const char*> (saved.getData()) + 8);
        kyvtest::TwoTargets targets (model);
        int taken = 0, refused = 0;

        for (size_t at = 0; at < text.size(); ++at)
            for (const char c : replacements)
            {
                // Putting back the same character is no damage and would count as a taken state.
                if (text[at] == c)
                    continue;
                // A new copy each time, so the characters damaged earlier are whole again and
                // exactly one differs.
                auto damaged = text;
                damaged[at] = c;
                const auto outcome = targets.restore (wrapRaw (damaged));
                if (outcome == kyvtest::RestoreOutcome::inPart)
                {
                    ADD_FAILURE() << "applied in part: " << damaged;
                    // Stops at the first state applied in part, with its text in the message; the
                    // remaining positions and models are not tried.
                    return;
                }
                ++(outcome == kyvtest::RestoreOutcome::taken ? taken : refused);
            }
        RecordProperty ("model" + std::to_string (model) + "Taken", taken);
        RecordProperty ("model" + std::to_string (model) + "Refused", refused);
        // Both outcomes must occur. Without this, a reader that refused everything would pass, as
        // no state would ever be applied in part.
        EXPECT_GT (taken, 0);
        EXPECT_GT (refused, 0);
    }
}

TEST (StoredNumbers, AreWholeDecimalNumbersOrNothing)
{
    // Too small counts as unusable just like too large: 1e-400 and 1e999 both give nothing, not 0
    // or infinity. Spaces, units, hexadecimal and a decimal comma are refused, because the number
    // must fill the whole text.
    const std::vector<std::pair<const char*, std::optional<double>>> doubles {
        { "48000.0", 48000.0 }, { "1e12", 1e12 }, { "-2.5e-3", -2.5e-3 }, { ".5", 0.5 }, { "5.", 5.0 }, { "+7", 7.0 },
        { "-0", -0.0 }, { "1e-400", std::nullopt }, { "10 dB", std::nullopt }, { " 1", std::nullopt }, { "1 ", std::nullopt },
        { "1e999", std::nullopt }, { "inf", std::nullopt }, { "nan", std::nullopt }, { "abc", std::nullopt },
        { "0x10", std::nullopt }, { "", std::nullopt }, { ".", std::nullopt }, { "1e", std::nullopt }, { "--1", std::nullopt },
        { "1,5", std::nullopt },
    };
    for (const auto& [text, expected] : doubles)
        EXPECT_EQ (kyvsuite::parseStoredNumber (text), expected) << text;

    // Both ends of the int range are accepted, and anything beyond gives nothing instead of
    // wrapping. "14.0" is refused although its value is whole, and one sign is allowed but not
    // two.
    const std::vector<std::pair<const char*, std::optional<int>>> ints {
        { "14", 14 }, { "-3", -3 }, { "+14", 14 }, { "2147483647", 2147483647 }, { "-2147483648", std::numeric_limits<int>::min() },
        { "14abc", std::nullopt }, { " 14", std::nullopt }, { "14.0", std::nullopt }, { "keel", std::nullopt }, { "", std::nullopt },
        { "4294967310", std::nullopt }, { "99999999999999999999", std::nullopt }, { "+-1", std::nullopt },
    };
    for (const auto& [text, expected] : ints)
        EXPECT_EQ (kyvsuite::parseStoredInt (text), expected) << text;
}
