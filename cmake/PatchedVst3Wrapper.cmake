# The framework's VST3 wrapper, compiled from a patched copy. Its setStateInformation trusts the
# 64-bit size stored before the "JUCEPrivateData" trailer of a saved state and subtracts it in
# unsigned arithmetic: a damaged size wraps around and the plug-in is handed a length far beyond
# the host's buffer, which no reader behind it can detect. The copy ignores such a state instead
# (nothing is restored, as for any other damaged state). The copy is made while configuring, from
# the framework's own file; when that file no longer has the lines the patch expects, the
# configure fails here, so a framework update cannot silently drop the fix.

get_target_property (_kyv_client_path juce::juce_audio_plugin_client INTERFACE_JUCE_MODULE_PATH)
set (_kyv_client_dir "${_kyv_client_path}/juce_audio_plugin_client")
set (_kyv_wrapper "${_kyv_client_dir}/VST3/juce_VST3_Wrapper.cpp")
set (_kyv_client_cpp "${_kyv_client_dir}/juce_audio_plugin_client_VST3.cpp")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_kyv_wrapper}" "${_kyv_client_cpp}")

file (READ "${_kyv_wrapper}" _kyv_text)

# The copy lives elsewhere: its relative includes are made to go through the modules' folder.
string (REPLACE "#include \"../utility/" "#include \"juce_audio_plugin_client/utility/" _kyv_text "${_kyv_text}")

set (_kyv_anchor [[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);
                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]])
set (_kyv_guarded [[
                privateDataSize = ByteOrder::swapIfBigEndian (privateDataSize);

                // Kyv: the section and its two sizes must fit in the data; a size that does not
                // is damage, and the whole state is ignored rather than read beyond its end.
                if (size < jucePrivDataIdentifierSize + 2 * sizeof (uint64)
                    || privateDataSize > size - jucePrivDataIdentifierSize - 2 * sizeof (uint64))
                    return;

                size -= privateDataSize + jucePrivDataIdentifierSize + sizeof (uint64);
]])
string (FIND "${_kyv_text}" "${_kyv_anchor}" _kyv_at)
if (_kyv_at EQUAL -1 OR NOT _kyv_text MATCHES "#include \"juce_audio_plugin_client/utility/")
    message (FATAL_ERROR "${_kyv_wrapper} no longer has the lines cmake/PatchedVst3Wrapper.cmake patches: check "
                         "whether the framework still trusts the stored private-data size, then update or drop the patch")
endif ()
string (REPLACE "${_kyv_anchor}" "${_kyv_guarded}" _kyv_text "${_kyv_text}")

set (_kyv_patched_dir "${CMAKE_BINARY_DIR}/patched-juce")

# The wrapper turns each incoming event into a message, and a system-exclusive one is built in a
# block taken from the heap, on the audio thread (whatever its length; a long one is then copied
# to the heap again). The plug-in plays no system exclusive, so the copy of the event conversion
# (in the shared VST3 header, which only this wrapper includes) drops such events instead.
set (_kyv_common "${_kyv_client_path}/juce_audio_processors/format_types/juce_VST3Common.h")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_kyv_common}")
file (READ "${_kyv_common}" _kyv_common_text)
set (_kyv_common_include "#include <juce_audio_processors/format_types/juce_VST3Common.h>")
set (_kyv_sysex_anchor [[
            case Steinberg::Vst::Event::kDataEvent:
                return MidiMessage::createSysExMessage (e.data.bytes, (int) e.data.size);
]])
set (_kyv_sysex_dropped [[
            case Steinberg::Vst::Event::kDataEvent:
                // Kyv: building the message would take memory from the heap on the audio thread,
                // and the plug-in plays no system exclusive.
                return {};
]])
string (FIND "${_kyv_common_text}" "${_kyv_sysex_anchor}" _kyv_at)
string (FIND "${_kyv_text}" "${_kyv_common_include}" _kyv_include_at)
if (_kyv_at EQUAL -1 OR _kyv_include_at EQUAL -1)
    message (FATAL_ERROR "${_kyv_common} or the wrapper no longer has the lines cmake/PatchedVst3Wrapper.cmake patches: check "
                         "whether the wrapper still copies system exclusive onto the heap, then update or drop the patch")
endif ()
string (REPLACE "${_kyv_sysex_anchor}" "${_kyv_sysex_dropped}" _kyv_common_text "${_kyv_common_text}")
string (REPLACE "${_kyv_common_include}" "#include \"juce_VST3Common.h\"" _kyv_text "${_kyv_text}")
file (CONFIGURE OUTPUT "${_kyv_patched_dir}/juce_VST3Common.h" CONTENT "${_kyv_common_text}" @ONLY)
file (CONFIGURE OUTPUT "${_kyv_patched_dir}/juce_VST3_Wrapper.cpp" CONTENT "${_kyv_text}" @ONLY)
file (READ "${_kyv_client_cpp}" _kyv_client_text)
string (REPLACE "#include \"VST3/juce_VST3_Wrapper.cpp\"" "#include \"juce_VST3_Wrapper.cpp\"" _kyv_client_text "${_kyv_client_text}")
file (CONFIGURE OUTPUT "${_kyv_patched_dir}/juce_audio_plugin_client_VST3.cpp" CONTENT "${_kyv_client_text}" @ONLY)

# Every format's wrapper target lists every client source (each compiles only its own format):
# the VST3 one is swapped for the copy in all of them.
foreach (_kyv_format AAX AU AUv3 LV2 Standalone Unity VST VST3)
    set (_kyv_target juce_audio_plugin_client_${_kyv_format})
    if (TARGET ${_kyv_target})
        get_target_property (_kyv_sources ${_kyv_target} INTERFACE_SOURCES)
        list (TRANSFORM _kyv_sources REPLACE "^${_kyv_client_cpp}$" "${_kyv_patched_dir}/juce_audio_plugin_client_VST3.cpp")
        set_property (TARGET ${_kyv_target} PROPERTY INTERFACE_SOURCES "${_kyv_sources}")
    endif ()
endforeach ()
