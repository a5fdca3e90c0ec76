#pragma once

// A small LV2 host on the system's lilv: finds a bundle's plug-in, reads its ports and parameters
// from the bundle's own description and runs an instance block by block, sending parameter
// changes and MIDI as timed atom events the way LV2 hosts do.
#include "HostedPlugin.h"

#include <lilv/lilv.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kyvtest
{

class Lv2World
{
public:
    Lv2World();
    ~Lv2World();

    // The plug-in with this URI in the bundle directory, or nullptr.
    const LilvPlugin* load (const juce::File& bundle, const juce::String& uri);

    // Every object of (subject, predicate) as text.
    std::vector<std::string> objects (const std::string& subject, const char* predicate) const;
    std::string object (const std::string& subject, const char* predicate) const;

    LV2_URID map (const char* uri);
    LilvWorld* world() const { return lilvWorld; }
    LilvNode* uri (const char* text) const;

    LV2_URID_Map uridMap;

private:
    LilvWorld* lilvWorld = nullptr;
    std::map<std::string, LV2_URID> urids;
    std::vector<LilvNode*> owned;
};

struct Lv2PortCounts
{
    int audioIn = 0, audioOut = 0, atomIn = 0, atomOut = 0, controlIn = 0, controlOut = 0;
    bool midiIn = false, latencyOut = false;
};

Lv2PortCounts countPorts (Lv2World& world, const LilvPlugin* plugin);

// The member's standard render (MemberRender.h) through an LV2 instance, or an empty render when
// the plug-in cannot be instantiated. latency receives the value of the latency port.
StereoRender lv2Render (Lv2World& world, const LilvPlugin* plugin, int modelId, int* latency = nullptr);

// How a host drives the instance for lv2Renders.
struct Lv2Session
{
    float enabled = 1.0f;    // the value of the host's lv2:enabled port
    bool bypass = false;     // the plug-in's own "bypass" sent on with the member's settings
    int activations = 1;     // the standard render, once in each activation of the same instance
    int firstRunFrames = -1; // the host stops the first activation's render after this many frames (-1: never)
};

// One standard render per activation (none when the plug-in cannot be instantiated).
std::vector<StereoRender> lv2Renders (Lv2World& world, const LilvPlugin* plugin, int modelId, const Lv2Session& session,
                                      int* latency = nullptr);

// One instance whose state is saved and restored through the plug-in's state interface, as an
// LV2 host saves and loads a session. The bytes are the plug-in's own state (the wrapper keeps
// them base-64 encoded in one string property, which this host decodes and encodes).
class Lv2StateInstance
{
public:
    Lv2StateInstance (Lv2World&, const LilvPlugin*);
    ~Lv2StateInstance();

    bool isValid() const { return instance != nullptr && state != nullptr; }
    juce::MemoryBlock save();
    void restore (const juce::MemoryBlock&);

private:
    Lv2World& world;
    LilvInstance* instance = nullptr;
    const LV2_State_Interface* state = nullptr;
    uint32_t stateKey = 0, stateType = 0;
    std::string stored;
};

// The URI every build of a member carries: never changes for a shipped member.
juce::String memberLv2Uri (int modelId);

} // namespace kyvtest
