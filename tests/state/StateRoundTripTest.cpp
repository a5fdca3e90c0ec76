// Host state written by one processor and restored into a fresh one: every parameter, the
// cabinet response and the sound come back; the byte layout is the framework's binary XML
// wrapper; the product tag decides whether a state is taken at all.

#include "StateTestSupport.h"

#include "shell/CabinetCodec.h"
#include "shell/CabinetInstall.h"
#include "shell/CabinetResampler.h"
#include "shell/PluginState.h"
#include "shell/PresetFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using kyvsuite::Processor;

namespace
{

// A decaying cosine that depends only on n, so separate calls with the same length give identical
// samples. It starts at 0.5, and by sample 1500 the envelope has fallen to about 0.5 * exp(-3) =
// 0.025.
std::vector<float> cabinetRamp (size_t n)
{
    std::vector<float> samples (n);
    for (size_t i = 0; i < n; ++i)
        samples[i] = 0.5f * std::cos ((float) i * 0.05f) * std::exp (-(float) i * 0.002f);
    return samples;
}

} // namespace

TEST (StateRoundTrip, Model14RestoresEveryParameterAndTheSound)
{
    Processor original (14);
    kyvtest::setDistinctValues (original);
    const auto bytes = kyvtest::stateOf (original);

    Processor restored (14);
    kyvtest::restore (restored, bytes);

    // Never restored into: it shows that the values under test differ from a new processor's, so a
    // restore that did nothing could not pass.
    Processor untouched (14);
    EXPECT_EQ (kyvtest::allValues (restored), kyvtest::allValues (original));
    EXPECT_NE (kyvtest::allValues (restored), kyvtest::allValues (untouched));
    EXPECT_EQ (kyvtest::render (restored), kyvtest::render (original));
    // Writing the restored processor out again must give the same bytes, which also covers
    // anything in the state that the value and sound checks miss.
    EXPECT_EQ (kyvtest::stateOf (restored), bytes);
}

TEST (StateRoundTrip, CabinetModelRestoresResponseNameRateAndSound)
{
    Processor original (53);
    kyvtest::setDistinctValues (original, true);
    original.cabinetSamples = cabinetRamp (1500);
    original.cabinetSampleRate = 44100.0;
    // Characters the framework's writer escapes or stores as references (non-ASCII, a tab, a
    // control character, one beyond the basic plane) must come back too.
    original.cabinetName = juce::String::fromUTF8 ("Box <2x12> & \"friends\" \xc3\xa9\t\x01\xf0\x9f\x8e\xb8.wav");
    const auto bytes = kyvtest::stateOf (original);

    Processor restored (53);
    // The recording engine has to be in place before the restore, because the response is handed
    // over during it.
    auto& engine = kyvtest::recordEngineOf (restored);
    kyvtest::restore (restored, bytes);

    EXPECT_EQ (kyvtest::allValues (restored), kyvtest::allValues (original));
    EXPECT_EQ (restored.cabinetSamples, original.cabinetSamples); // bit-exact through base-64
    EXPECT_EQ (restored.cabinetSampleRate, 44100.0);
    EXPECT_EQ (restored.cabinetName, original.cabinetName);
    // One restore hands the engine exactly one response; a second, redundant install would fail
    // here.
    ASSERT_EQ (engine.received.size(), 1u);
    // The engine gets the response resampled from 44100 to 48000, while cabinetSamples and
    // cabinetSampleRate above keep the stored originals. A later save therefore writes the source
    // data and not a resampled copy.
    EXPECT_EQ (engine.received[0], kyvsuite::resampleCabinet (original.cabinetSamples, 44100.0, 48000.0));
    EXPECT_TRUE (engine.guarded[0]); // suspended, callback lock held
    EXPECT_FALSE (restored.isSuspended());
    EXPECT_EQ (kyvtest::stateOf (restored), bytes);
}

TEST (StateRoundTrip, CabinetModelRestoresTheSound)
{
    // Played, not bypassed: the restored response must shape the sound as the original's does.
    Processor original (53);
    kyvtest::setDistinctValues (original, false);
    original.cabinetSamples = cabinetRamp (1500);
    original.cabinetSampleRate = 44100.0;
    Processor restored (53);
    kyvtest::restore (restored, kyvtest::stateOf (original));
    // Same parameter values but no stored response, so a difference in sound from the original can
    // only come from the cabinet. If the two sounded alike, the final comparison would also pass
    // with the response lost.
    Processor procedural (53);
    kyvtest::setDistinctValues (procedural, false);

    const auto sound = kyvtest::render (original);
    if (sound == kyvtest::render (procedural))
        GTEST_SKIP() << "model 53's engine sounds the same with and without a stored response (still a "
                        "placeholder?), so the restored sound cannot be told apart yet";
    EXPECT_EQ (kyvtest::render (restored), sound);
}

// A project saved while the built-in response played sounds that way again when it is restored
// over a loaded response, also once the host prepares at another rate.
TEST (StateRoundTrip, CabinetStateWithoutAResponseBringsBackTheBuiltInOne)
{
    Processor saved (53);
    kyvtest::setDistinctValues (saved, false);
    const auto bytes = kyvtest::stateOf (saved);

    // Both rates differ from the 44100 the target is prepared at first, so the built-in response
    // has to come back for a new rate and not just the one in use during the restore.
    for (const double rate : { 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        Processor target (53), fresh (53);
        target.prepareToPlay (44100.0, 512);
        // Gives the restore something to clear: a state without a response must remove this one,
        // not leave it playing.
        kyvsuite::installCabinet (target, cabinetRamp (1500), 44100.0, "Loaded.wav");
        kyvtest::restore (target, bytes);

        EXPECT_TRUE (target.cabinetSamples.empty());
        EXPECT_EQ (target.cabinetName, "Original procedural cabinet");
        EXPECT_EQ (kyvtest::stateOf (target), bytes);
        // The reference gets its values directly and never passes through a restore, so a fault in
        // restoring cannot affect both sides of the comparison.
        kyvtest::setDistinctValues (fresh, false);
        const auto sound = kyvtest::render (fresh, 8192, 512, rate);
        EXPECT_EQ (kyvtest::render (target, 8192, 512, rate), sound);
    }
}

TEST (StateRoundTrip, BytesAreTheFrameworkWrapperAroundOneLineOfXml)
{
    Processor processor (14);
    const auto bytes = kyvtest::stateOf (processor);
    const auto* data = static_cast<const uint8_t*> (bytes.getData());

    // Eight header bytes and one closing zero make 9, so anything larger holds some text, and the
    // subtraction below cannot wrap around.
    ASSERT_GT (bytes.getSize(), 9u);
    EXPECT_EQ (std::string ((const char*) data, 4), "VC2!");
    // The length field counts the text alone, without the header or the closing zero: a block of
    // 109 bytes stores 100.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data + 4), (juce::uint32) bytes.getSize() - 9);
    EXPECT_EQ (data[bytes.getSize() - 1], 0);

    const juce::String text ((const char*) data + 8);
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("KyvState"));
    EXPECT_EQ (xml->getIntAttribute ("product"), 14);
    EXPECT_EQ (xml->getNumChildElements(), 7); // six model parameters and "bypass"
    for (auto* child : xml->getChildIterator())
        EXPECT_TRUE (child->hasTagName ("PARAM"));
    EXPECT_FALSE (xml->hasAttribute ("cabinetIR"));
}

TEST (StateRoundTrip, CabinetPropertiesAreWrittenOnlyForTheCabinetModelHoldingAResponse)
{
    auto hasCabinetIR = [] (Processor& p)
    {
        const auto bytes = kyvtest::stateOf (p);
        return juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize())->hasAttribute ("cabinetIR");
    };

    Processor cabinetWithout (53);
    EXPECT_FALSE (hasCabinetIR (cabinetWithout));

    Processor keelstone (14);
    // Samples are set on a model that is not the cabinet one, to show that the model decides
    // whether they are written, not just whether any are present.
    keelstone.cabinetSamples = { 0.5f };
    EXPECT_FALSE (hasCabinetIR (keelstone));

    Processor cabinet (53);
    cabinet.cabinetSamples = { 0.5f, 0.25f };
    const auto bytes = kyvtest::stateOf (cabinet);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
    // The samples are stored as raw little-endian floats: 0.5f is 0x3f000000, giving 00 00 00 3f,
    // and 0.25f is 0x3e800000, giving 00 00 80 3e. The explicit length 8 is needed because the
    // literal contains zero bytes.
    EXPECT_EQ (xml->getStringAttribute ("cabinetIR"), juce::MemoryBlock ("\0\0\0\x3f\0\0\x80\x3e", 8).toBase64Encoding());
    // Name and rate were not set above, so these are the processor's initial values, written along
    // with the samples.
    EXPECT_EQ (xml->getStringAttribute ("cabinetName"), "Original procedural cabinet");
    EXPECT_EQ (xml->getDoubleAttribute ("cabinetRate"), 48000.0);
}

TEST (StateProduct, StateOfAnotherModelChangesNothingAndStateWithoutProductIsOurs)
{
    Processor other (15);
    const auto foreign = kyvtest::stateOf (other);
    // The same parameter ids with another product: they would be taken if the product were not checked.
    Processor source (14);
    kyvtest::setDistinctValues (source);
    const auto sourceBytes = kyvtest::stateOf (source);
    auto xml = juce::AudioProcessor::getXmlFromBinary (sourceBytes.getData(), (int) sourceBytes.getSize());

    Processor target (14);
    const auto before = kyvtest::stateOf (target);

    xml->setAttribute ("product", 15);
    juce::MemoryBlock otherProduct;
    juce::AudioProcessor::copyXmlToBinary (*xml, otherProduct);
    kyvtest::restore (target, otherProduct);
    kyvtest::restore (target, foreign);
    EXPECT_EQ (kyvtest::stateOf (target), before);

    // The same values that were just refused are now accepted, so the product attribute alone made
    // the difference.
    xml->removeAttribute ("product");
    juce::MemoryBlock withoutProduct;
    juce::AudioProcessor::copyXmlToBinary (*xml, withoutProduct);
    kyvtest::restore (target, withoutProduct);
    EXPECT_EQ (kyvtest::allValues (target), kyvtest::allValues (source));
}

TEST (StateRestore, LastOfSeveralRestoresWinsAndProgramCallsDoNotReset)
{
    Processor first (14), second (14);
    kyvtest::setDistinctValues (first);
    kyvtest::setDistinctValues (second, true);
    // Takes a normalised value from 0 to 1, not one in the parameter's own units.
    second.parameters.getParameter ("boost")->setValueNotifyingHost (0.9f);

    Processor target (14);
    kyvtest::restore (target, kyvtest::stateOf (first));
    kyvtest::restore (target, kyvtest::stateOf (second));
    // Selecting or naming a program after a restore must leave the restored values alone.
    target.setCurrentProgram (0);
    target.getProgramName (0);
    EXPECT_EQ (kyvtest::allValues (target), kyvtest::allValues (second));
}

TEST (ResetToDefaults, RestoresModelDefaultsInGesturesAndKeepsBypassAndCabinet)
{
    struct GestureCounter : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override { ++changes; }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++begins; }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ends; }
        int begins = 0, ends = 0, changes = 0;
    } counter;

    Processor processor (53);
    kyvtest::setDistinctValues (processor, true);
    processor.cabinetSamples = { 0.1f, 0.2f };
    processor.cabinetName = "Mine.wav";
    // Attached only after the setup and removed right after the reset, so the counts cover the
    // reset's own notifications and nothing else.
    processor.addListener (&counter);

    kyvsuite::resetToDefaults (processor);
    processor.removeListener (&counter);

    for (int k = 0; k < processor.descriptor.count; ++k)
    {
        const auto& spec = processor.descriptor.params[k];
        auto* p = processor.parameters.getParameter (spec.id);
        // The default is in the parameter's own units while getValue is normalised, so it is
        // converted through the parameter's range before comparing.
        EXPECT_EQ (p->getValue(), p->convertTo0to1 (spec.defaultValue)) << spec.id;
    }
    EXPECT_EQ (kyvtest::parameterValue (processor, "bypass"), 1.0f);
    EXPECT_EQ (processor.cabinetSamples, (std::vector<float> { 0.1f, 0.2f }));
    EXPECT_EQ (processor.cabinetName, "Mine.wav");
    // Begins, ends and changes must all equal the number of described parameters. A gesture left
    // open, or an extra one on a parameter outside the descriptor, breaks the equality.
    EXPECT_EQ (counter.begins, processor.descriptor.count);
    EXPECT_EQ (counter.ends, processor.descriptor.count);
    EXPECT_EQ (counter.changes, processor.descriptor.count);
}

// The host may save while the editor loads a cabinet file on another thread: every saved state
// holds one whole cabinet (the name that came with its samples), never parts of two.
TEST (StateRoundTrip, StateSavedWhileCabinetsLoadHoldsOneWholeCabinet)
{
    Processor p (53);
    p.prepareToPlay (48000.0, 512);
    // Ties the name to the sample count so that a mixed save can be recognised. Sizes cycle
    // through 64, 68 and so on up to 96: k = 10 gives 64 + 4 * 1 = 68 samples named "ir 68".
    // Consecutive installs always differ in size.
    const auto install = [&p] (int k)
    {
        const int size = 64 + 4 * (k % 9);
        kyvsuite::installCabinet (p, std::vector<float> ((size_t) size, 0.25f), 48000.0, "ir " + juce::String (size));
    };
    // Installed before the thread starts, so even the first save finds a response with a matching
    // name.
    install (0);

    std::atomic<bool> saving { true };
    // The thread holds references to install and saving, which are locals here, so it has to
    // finish before they go out of scope.
    std::thread loader ([&install, &saving] {
        for (int k = 1; saving; ++k)
            install (k);
    });

    int mismatches = 0;
    for (int n = 0; n < 300; ++n)
    {
        const auto bytes = kyvtest::stateOf (p);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (bytes.getData(), (int) bytes.getSize());
        ASSERT_NE (xml, nullptr);
        const auto samples = kyvsuite::decodeCabinetSamples (xml->getStringAttribute ("cabinetIR"));
        // Samples that cannot be decoded count as size -1. No install uses the name "ir -1", so
        // such a save is a mismatch too.
        const auto size = samples.has_value() ? (int) samples->size() : -1;
        if (xml->getStringAttribute ("cabinetName") != "ir " + juce::String (size))
            ++mismatches;
    }
    // Cleared before the join, since the loader loops until it sees false and the join would
    // otherwise never return.
    saving = false;
    loader.join();
    EXPECT_EQ (mismatches, 0);
}
