// Every member built for the tests (one per engine beside Keelstone), loaded as a host loads it:
// identity, buses, parameters, latency and sound, each checked against the catalogue, the engine
// and the in-process processor rather than against a list in this file.
#include "HostedPlugin.h"
#include "MemberRender.h"
#include "shell/Engine.h"
#include "tools/render/BuiltEngines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#ifndef _WIN32
#include <dlfcn.h>
#endif

using namespace kyvtest;

namespace
{

juce::String productName (int id) { return "Kyv " + juce::String (kyvsuite::describeModel (id).name); }

class HostedMember : public ::testing::TestWithParam<int>
{
protected:
    int id() const { return GetParam(); }
    bool instrument() const { return kyvsuite::isInstrumentId (id()); }
    juce::File bundle() const { return juce::File (builtMember (id()).vst3Bundle); }
};

} // namespace

TEST_P (HostedMember, ScanShowsItsCatalogueIdentity)
{
    const auto d = describePlugin (bundle());
    ASSERT_NE (d, nullptr) << bundle().getFullPathName();
    EXPECT_EQ (d->name, productName (id()));
    EXPECT_EQ (d->manufacturerName, "Kyv Audio");
    EXPECT_EQ (d->version, "0.4.0");
    EXPECT_EQ (d->category, instrument() ? "Instrument" : "Fx");
    EXPECT_EQ (d->isInstrument, instrument());
    EXPECT_EQ (d->numInputChannels, instrument() ? 0 : 2);
    EXPECT_EQ (d->numOutputChannels, 2);
}

TEST_P (HostedMember, HasItsBusesMidiParametersAndTheEnginesLatency)
{
    auto plugin = loadPlugin (bundle());
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), productName (id()));
    EXPECT_EQ (plugin->getBusCount (true), instrument() ? 0 : 1);
    EXPECT_EQ (plugin->getBusCount (false), 1);
    EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (plugin->acceptsMidi(), instrument());
    EXPECT_FALSE (plugin->producesMidi());

    const auto descriptor = kyvsuite::describeModel (id());
    const auto& params = plugin->getParameters();
    ASSERT_GE (params.size(), descriptor.count + 1);
    for (int k = 0; k < descriptor.count; ++k)
        EXPECT_EQ (params[k]->getName (64), descriptor.params[k].name) << "parameter " << k;
    EXPECT_EQ (params[descriptor.count]->getName (64), "Bypass");
    EXPECT_EQ (plugin->getBypassParameter(), params[descriptor.count]);
    // VST3 delivers controllers and the pitch wheel to an instrument as parameters: the framework
    // adds one per MIDI channel and controller, after ours, none of them automatable.
    for (int k = descriptor.count + 1; k < params.size(); ++k)
    {
        ASSERT_TRUE (instrument()) << params[k]->getName (64);
        EXPECT_TRUE (params[k]->getName (64).startsWith ("MIDI CC ")) << k;
        EXPECT_FALSE (params[k]->isAutomatable()) << k;
    }
    if (instrument())
        EXPECT_EQ (params.size() - descriptor.count - 1, 16 * 130);

    // The plug-in reports a new latency through the host's restart notification, which arrives
    // after prepare returns: wait for it as a host would.
    for (const double rate : { 44100.0, 96000.0 })
    {
        auto engine = kyvsuite::createEngine (id());
        engine->prepare (rate, 512);
        plugin->prepareToPlay (rate, 512);
        dispatchHostMessages (100);
        EXPECT_EQ (plugin->getLatencySamples(), engine->latency()) << rate << " Hz";
        plugin->releaseResources();
    }
}

TEST_P (HostedMember, RendersWhatTheInProcessProcessorRenders)
{
    const auto expected = referenceRender (id());
    ASSERT_EQ (expected.left.size(), (size_t) memberRenderLength);
    auto plugin = loadPlugin (bundle());
    ASSERT_NE (plugin, nullptr);
    const auto actual = hostedRender (*plugin, id());
    const auto firstDifference = std::mismatch (actual.left.begin(), actual.left.end(), expected.left.begin(), expected.left.end());
    EXPECT_EQ (firstDifference.first, actual.left.end()) << "first difference at sample " << (firstDifference.first - actual.left.begin());
    EXPECT_EQ (actual.left, expected.left);
    EXPECT_EQ (actual.right, expected.right);

    if (actual.isSilent() && ! kyvrender::engineIsBuilt (kyvsuite::engineKindForId (id())))
        GTEST_SKIP() << productName (id()) << " is silent: its engine is not built yet (the sound comparison above held)";
    EXPECT_FALSE (actual.isSilent());
}

INSTANTIATE_TEST_SUITE_P (BuiltMembers, HostedMember, ::testing::ValuesIn (builtMemberIds()),
                          [] (const auto& info) { return "model" + std::to_string (info.param); });

TEST (HostedMembers, EachHasItsOwnPluginIdentity)
{
    std::set<juce::String> uids, names;
    for (const auto& m : builtMembers())
    {
        const auto d = describePlugin (juce::File (m.vst3Bundle));
        ASSERT_NE (d, nullptr) << m.vst3Bundle;
        uids.insert (d->createIdentifierString());
        names.insert (d->name);
    }
    EXPECT_EQ (uids.size(), builtMembers().size());
    EXPECT_EQ (names.size(), builtMembers().size());
}

#ifndef _WIN32
// Some Linux hosts open plug-ins with global symbols. A member whose binary exported its code
// would then run another member's code: each must still make its own sound.
TEST (HostedMembers, TwoMembersOpenedWithGlobalSymbolsInOneProcessEachSoundLikeThemselves)
{
    const int first = 14, second = 9;
    std::vector<void*> handles;
    for (const int id : { first, second })
        handles.push_back (dlopen (builtMember (id).vst3Binary, RTLD_NOW | RTLD_GLOBAL));
    for (auto* h : handles)
        ASSERT_NE (h, nullptr) << dlerror();

    auto a = loadPlugin (juce::File (builtMember (first).vst3Bundle));
    auto b = loadPlugin (juce::File (builtMember (second).vst3Bundle));
    ASSERT_NE (a, nullptr);
    ASSERT_NE (b, nullptr);
    EXPECT_EQ (a->getName(), productName (first));
    EXPECT_EQ (b->getName(), productName (second));
    const auto soundA = hostedRender (*a, first);
    const auto soundB = hostedRender (*b, second);
    EXPECT_EQ (soundA.left, referenceRender (first).left);
    EXPECT_EQ (soundB.left, referenceRender (second).left);
    EXPECT_NE (soundA.left, soundB.left);

    a.reset();
    b.reset();
    for (auto* h : handles)
        dlclose (h);
}
#endif
