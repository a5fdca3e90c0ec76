// Every member built for the tests as an LV2 host sees it through the system's lilv: found under
// its URI, its ports and parameters as its catalogue entry says, and the same sound as its VST3.
#include "HostedPlugin.h"
#include "Lv2Host.h"
#include "MemberRender.h"
#include "shell/Engine.h"

#include <gtest/gtest.h>

#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>

#include <algorithm>
#include <set>

using namespace kyvtest;

namespace
{

// The test parameter is a member id. Each test gets a fixture and a world of its own, so a plug-in
// found here cannot come from a bundle loaded for another member.
class Lv2Member : public ::testing::TestWithParam<int>
{
protected:
    int id() const { return GetParam(); }
    bool instrument() const { return kyvsuite::isInstrumentId (id()); }
    // The pointer is borrowed from the fixture's world and is valid until the test ends.
    const LilvPlugin* load() { return world.load (juce::File (builtMember (id()).lv2Bundle), memberLv2Uri (id())); }
    std::string uri() const { return memberLv2Uri (id()).toStdString(); }

    Lv2World world;
};

float number (const std::string& text) { return juce::String (text).getFloatValue(); }

} // namespace

TEST_P (Lv2Member, IsFoundWithItsNamePortsAndParameters)
{
    const auto* plugin = load();
    ASSERT_NE (plugin, nullptr) << builtMember (id()).lv2Bundle;
    auto* name = lilv_plugin_get_name (plugin);
    EXPECT_EQ (juce::String (lilv_node_as_string (name)), "Kyv " + juce::String (kyvsuite::describeModel (id()).name));
    lilv_node_free (name);

    const auto ports = countPorts (world, plugin);
    // An instrument has no audio input at all, while an effect takes a stereo pair.
    EXPECT_EQ (ports.audioIn, instrument() ? 0 : 2);
    EXPECT_EQ (ports.audioOut, 2);
    // Effects have this port as well, because parameter changes arrive as atom events. Only an
    // instrument's port also accepts MIDI.
    EXPECT_EQ (ports.atomIn, 1);
    EXPECT_EQ (ports.midiIn, instrument());
    EXPECT_TRUE (ports.latencyOut);

    const auto types = world.objects (uri(), "http://www.w3.org/1999/02/22-rdf-syntax-ns#type");
    EXPECT_EQ (std::count (types.begin(), types.end(), LV2_CORE__InstrumentPlugin), instrument() ? 1 : 0);

    // The parameters: every descriptor entry with its name, range and default, then "bypass".
    const auto d = kyvsuite::describeModel (id());
    // Bypass is not a descriptor entry, so it is put in by hand.
    std::set<std::string> expected { uri() + ":bypass" };
    for (int k = 0; k < d.count; ++k)
    {
        const auto& p = d.params[k];
        const auto param = uri() + ":" + p.id;
        expected.insert (param);
        EXPECT_EQ (world.object (param, "http://www.w3.org/2000/01/rdf-schema#label"), p.name) << param;
        // The numbers have been through decimal text, so a small tolerance is allowed here.
        EXPECT_NEAR (number (world.object (param, LV2_CORE__minimum)), p.minimum, 1.0e-4f) << param;
        EXPECT_NEAR (number (world.object (param, LV2_CORE__maximum)), p.maximum, 1.0e-4f) << param;
        EXPECT_NEAR (number (world.object (param, LV2_CORE__default)), p.defaultValue, 1.0e-4f) << param;
    }
    const auto writable = world.objects (uri(), LV2_PATCH__writable);
    // Comparing sets ignores the order lilv returns and fails on a missing parameter as well as on
    // an extra one.
    EXPECT_EQ (std::set<std::string> (writable.begin(), writable.end()), expected);
}

TEST_P (Lv2Member, RendersWhatItsVst3Renders)
{
    const auto* plugin = load();
    ASSERT_NE (plugin, nullptr);
    int latency = -1;
    const auto lv2 = lv2Render (world, plugin, id(), &latency);
    // A failed instance gives an empty render, so this stops with a clear message before the sound
    // is compared.
    ASSERT_EQ (lv2.left.size(), (size_t) memberRenderLength) << "the LV2 instance could not be created";

    auto vst3Plugin = loadPlugin (juce::File (builtMember (id()).vst3Bundle));
    ASSERT_NE (vst3Plugin, nullptr);
    const auto vst3 = hostedRender (*vst3Plugin, id());
    // Sample for sample without a tolerance. It can hold because memberSettings picks only linear
    // ranges, where the plain value sent here and the normalised one sent to the VST3 name the
    // same setting.
    EXPECT_EQ (lv2.left, vst3.left);
    EXPECT_EQ (lv2.right, vst3.right);

    // The expected latency comes from the engine itself, prepared with the rate and block size of
    // the render.
    auto engine = kyvsuite::createEngine (id());
    engine->prepare (memberRate, memberBlockSize);
    EXPECT_EQ (latency, engine->latency());
}

TEST_P (Lv2Member, OurBypassAndTheHostsEnableEachPassTheDelayedInput)
{
    const auto* plugin = load();
    ASSERT_NE (plugin, nullptr);
    int latency = -1;
    const auto plain = lv2Renders (world, plugin, id(), {}, &latency);
    ASSERT_EQ (plain.size(), 1u);
    ASSERT_GE (latency, 0);

    // The last quarter, long after the 15 ms glide: the dry signal delayed by the latency (silence
    // for an instrument), where the plug-in's own sound is far from it.
    const auto input = memberInput (id(), 0);
    const auto distanceFromDry = [&] (const StereoRender& r)
    {
        float distance = 0.0f;
        for (int n = memberRenderLength * 3 / 4; n < memberRenderLength; ++n)
            distance = std::max (distance, std::abs (r.left[(size_t) n] - input[(size_t) (n - latency)]));
        return distance;
    };
    EXPECT_GT (distanceFromDry (plain.front()), 1.0e-4f);

    Lv2Session ours, hosts;
    ours.bypass = true;
    hosts.enabled = 0.0f;
    for (const auto& [what, session] : { std::pair { "our bypass", ours }, std::pair { "the host's enable", hosts } })
    {
        const auto bypassed = lv2Renders (world, plugin, id(), session);
        ASSERT_EQ (bypassed.size(), 1u);
        EXPECT_LT (distanceFromDry (bypassed.front()), 1.0e-6f) << what;
    }
}

TEST_P (Lv2Member, EachActivationStartsClean)
{
    // Tails, clocks, voices and the dry delay of one run are gone when the host activates the
    // instance again: the second render is the same bits whether the first ran to its end or
    // was stopped halfway (notes held, tails ringing).
    const auto* plugin = load();
    ASSERT_NE (plugin, nullptr);
    Lv2Session whole, stopped;
    whole.activations = stopped.activations = 2;
    stopped.firstRunFrames = memberRenderLength / 2 + 77;
    const auto afterWhole = lv2Renders (world, plugin, id(), whole);
    const auto afterStopped = lv2Renders (world, plugin, id(), stopped);
    ASSERT_EQ (afterWhole.size(), 2u);
    ASSERT_EQ (afterStopped.size(), 2u);
    EXPECT_EQ (afterWhole[1].left, afterStopped[1].left);
    EXPECT_EQ (afterWhole[1].right, afterStopped[1].right);
}

INSTANTIATE_TEST_SUITE_P (BuiltMembers, Lv2Member, ::testing::ValuesIn (builtMemberIds()),
                          [] (const auto& member) { return "model" + std::to_string (member.param); });
