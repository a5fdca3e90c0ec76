// The committed corpus of damaged states (tests/state/corpus/damaged) handed to the built bundles
// as a host hands a project's state to them: to the VST3 through the framework's VST3 hosting
// (the component's state, which the wrapper unpacks before the plug-in sees it) and to the LV2
// through its state interface. Nothing may crash, and each state is refused (the plug-in's state
// stays as it was, to the byte) or taken whole (two instances that held different states before
// hold the same one after), as the corpus lists.
#include "HostedPlugin.h"
#include "Lv2Host.h"
#include "state/DamagedStateCorpus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>

using namespace kyvtest;

namespace
{

// What a restore can change, read from the plug-in's own state: the parameter values and the
// cabinet properties.
struct Held
{
    std::map<juce::String, double> values;
    juce::String cabinetIR, cabinetName, cabinetRate;

    bool operator== (const Held& o) const
    {
        if (values.size() != o.values.size() || cabinetIR != o.cabinetIR || cabinetName != o.cabinetName || cabinetRate != o.cabinetRate)
            return false;
        for (const auto& [id, value] : values)
        {
            const auto other = o.values.find (id);
            if (other == o.values.end() || std::abs (other->second - value) > 1.0e-9 * std::max (1.0, std::abs (value)))
                return false;
        }
        return true;
    }
    bool operator!= (const Held& o) const { return ! (*this == o); }
};

Held heldIn (const juce::MemoryBlock& pluginState)
{
    Held held;
    const auto xml = juce::AudioProcessor::getXmlFromBinary (pluginState.getData(), (int) pluginState.getSize());
    if (xml == nullptr)
        return held;
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        held.values[param->getStringAttribute ("id")] = param->getDoubleAttribute ("value");
    held.cabinetIR = xml->getStringAttribute ("cabinetIR");
    held.cabinetName = xml->getStringAttribute ("cabinetName");
    held.cabinetRate = xml->getStringAttribute ("cabinetRate");
    return held;
}

// The plug-in's own state inside the state the framework's VST3 host keeps.
juce::MemoryBlock componentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, component;
    plugin.getStateInformation (hostState);
    if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (element->getAllSubText());
    return component;
}

// A state of the model unlike every state in the corpus: every parameter but bypass at 0.77 of its
// range and, for the cabinet model, a two-sample response.
juce::MemoryBlock differentState (int model)
{
    auto plugin = loadPlugin (juce::File (builtMember (model).vst3Bundle));
    if (plugin == nullptr)
        return {};
    for (auto* p : plugin->getParameters())
        if (p != plugin->getBypassParameter())
            p->setValueNotifyingHost (0.77f);
    const auto component = componentState (*plugin);
    auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
    if (xml == nullptr)
        return {};
    if (model == 53)
    {
        const float samples[] = { 0.5f, 0.5f };
        xml->setAttribute ("cabinetIR", juce::MemoryBlock (samples, sizeof (samples)).toBase64Encoding());
        xml->setAttribute ("cabinetName", "Before.wav");
        xml->setAttribute ("cabinetRate", 44100.0);
    }
    juce::MemoryBlock bytes;
    juce::AudioProcessor::copyXmlToBinary (*xml, bytes);
    return bytes;
}

enum class Outcome { refused, taken, inPart };

const char* describe (Outcome o) { return o == Outcome::taken ? "taken" : o == Outcome::refused ? "refused" : "applied in part"; }

Outcome expected (Restore r) { return r == Restore::taken ? Outcome::taken : Outcome::refused; }

// Two instances of one format: `save` reads an instance's plug-in state, `restore` hands it bytes.
template <typename Instance>
Outcome restoreIntoTwo (Instance& first, Instance& second, const juce::MemoryBlock& bytes,
                        const std::function<juce::MemoryBlock (Instance&)>& save,
                        const std::function<void (Instance&, const juce::MemoryBlock&)>& restore)
{
    const auto firstBefore = save (first), secondBefore = save (second);
    restore (first, bytes);
    restore (second, bytes);
    const auto firstAfter = save (first), secondAfter = save (second);
    auto outcome = Outcome::inPart;
    if (firstAfter == firstBefore && secondAfter == secondBefore)
        outcome = Outcome::refused;
    else if (heldIn (firstAfter) == heldIn (secondAfter) && heldIn (firstAfter) != heldIn (firstBefore)
             && heldIn (secondAfter) != heldIn (secondBefore))
        outcome = Outcome::taken;
    restore (first, firstBefore);
    restore (second, secondBefore);
    return outcome;
}

} // namespace

TEST (HostedDamagedState, Vst3BundlesRefuseOrTakeEachDamagedStateWholeAndNeverCrash)
{
    const auto corpus = damagedStateCorpus();
    ASSERT_GE (corpus.size(), 20u);
    for (const int model : { 14, 53 })
    {
        SCOPED_TRACE (model);
        auto first = loadPlugin (juce::File (builtMember (model).vst3Bundle));
        auto second = loadPlugin (juce::File (builtMember (model).vst3Bundle));
        ASSERT_NE (first, nullptr);
        ASSERT_NE (second, nullptr);
        restoreComponentState (*second, differentState (model));
        ASSERT_NE (heldIn (componentState (*first)), heldIn (componentState (*second)));

        const std::function<juce::MemoryBlock (juce::AudioPluginInstance&)> save = [] (auto& p) { return componentState (p); };
        const std::function<void (juce::AudioPluginInstance&, const juce::MemoryBlock&)> restore = [] (auto& p, const auto& b) { restoreComponentState (p, b); };
        for (const auto& entry : corpus)
        {
            if (entry.model != model)
                continue;
            SCOPED_TRACE (entry.name);
            const auto outcome = restoreIntoTwo<juce::AudioPluginInstance> (*first, *second, entry.bytes, save, restore);
            EXPECT_EQ (outcome, expected (entry.vst3)) << describe (outcome);
        }
    }
}

TEST (HostedDamagedState, Lv2BundlesRefuseOrTakeEachDamagedStateWholeAndNeverCrash)
{
    const auto corpus = damagedStateCorpus();
    ASSERT_GE (corpus.size(), 20u);
    Lv2World world;
    for (const int model : { 14, 53 })
    {
        SCOPED_TRACE (model);
        const auto* plugin = world.load (juce::File (builtMember (model).lv2Bundle), memberLv2Uri (model));
        ASSERT_NE (plugin, nullptr);
        Lv2StateInstance first (world, plugin), second (world, plugin);
        ASSERT_TRUE (first.isValid() && second.isValid());
        second.restore (differentState (model));
        ASSERT_NE (heldIn (first.save()), heldIn (second.save()));

        const std::function<juce::MemoryBlock (Lv2StateInstance&)> save = [] (auto& p) { return p.save(); };
        const std::function<void (Lv2StateInstance&, const juce::MemoryBlock&)> restore = [] (auto& p, const auto& b) { p.restore (b); };
        for (const auto& entry : corpus)
        {
            if (entry.model != model)
                continue;
            SCOPED_TRACE (entry.name);
            const auto outcome = restoreIntoTwo<Lv2StateInstance> (first, second, entry.bytes, save, restore);
            EXPECT_EQ (outcome, expected (entry.state)) << describe (outcome);
        }
    }
}
