#pragma once
// One loaded plug-in instance as the peer benchmark drives it: the block's input is copied in and
// its events handed over before run(), the output copied out after, so that only run() is timed.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kyvpeers
{
struct NoteEvent
{
    uint32_t frame = 0; // within the block
    uint8_t status = 0; // 0x90 note on, 0x80 note off (channel 1)
    uint8_t key = 0;
    uint8_t velocity = 0;
};

// "symbol:value" for LV2, "index:value" for LADSPA and DSSI.
using PortSetting = std::pair<std::string, float>;

class PeerPlugin
{
public:
    virtual ~PeerPlugin() = default;
    virtual int audioInputs() const = 0;
    virtual int audioOutputs() const = 0;
    virtual bool takesNotes() const = 0;
    // The plug-in's own audio buffers (at least one block each), filled or read by the caller.
    virtual float* inputBuffer (int index) = 0;
    virtual const float* outputBuffer (int index) const = 0;
    virtual void setEvents (const std::vector<NoteEvent>& events, uint32_t frames) = 0;
    virtual void run (uint32_t frames) = 0; // the only call timed
    virtual void afterRun() {}              // deferred work the plug-in asked for, untimed
    // LV2: the plug-in's saved state property key, as text (empty when it stores none such).
    virtual std::string savedText (const std::string& /*key*/) { return {}; }
};

struct LoadOptions
{
    std::string plugin; // an LV2 URI, or file.so:label for LADSPA and DSSI
    std::vector<PortSetting> settings;
    std::vector<std::pair<std::string, std::string>> pathProperties; // LV2 property URI, file path
    std::vector<std::pair<std::string, std::string>> stateStrings;   // LV2 state key URI, text value
    double sampleRate = 48000.0;
    uint32_t blockSize = 512;
};

// Throws std::runtime_error with the reason when the plug-in cannot be found or run.
std::unique_ptr<PeerPlugin> loadLv2 (const LoadOptions& options);
std::unique_ptr<PeerPlugin> loadLadspaOrDssi (const LoadOptions& options);
} // namespace kyvpeers
