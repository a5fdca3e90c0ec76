find_package (JUCE 7.0.5 EXACT CONFIG REQUIRED)
find_package (PkgConfig REQUIRED)
# Debian's JUCE bundles no FLAC or Vorbis: the readers must link the system libraries, or the
# plug-in (a shared module) fails only when a host loads it.
pkg_check_modules (KYV_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)

# Settings shared by every JUCE target of the project.
add_library (kyv_juce_settings INTERFACE)
target_compile_definitions (kyv_juce_settings INTERFACE
    JUCE_WEB_BROWSER=0
    JUCE_USE_CURL=0
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_USE_FLAC=1
    JUCE_USE_OGGVORBIS=1
    JUCE_MODAL_LOOPS_PERMITTED=0)
target_link_libraries (kyv_juce_settings INTERFACE
    juce::juce_recommended_config_flags
    juce::juce_recommended_warning_flags
    PkgConfig::KYV_CODECS)

# Identity: hosts find the plug-in, its state and its automation by these codes and names.
# Never change the manufacturer or plug-in code of a shipped product.
juce_add_plugin (KyvKeelstone
    PRODUCT_NAME "Kyv Keelstone"
    COMPANY_NAME "Kyv Audio"
    VERSION 0.4.0
    PLUGIN_MANUFACTURER_CODE Kyvv
    PLUGIN_CODE Kv14
    FORMATS VST3 Standalone
    VST3_CATEGORIES Fx
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT FALSE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    COPY_PLUGIN_AFTER_BUILD FALSE)

target_sources (KyvKeelstone PRIVATE
    shell/Processor.cpp
    shell/ParameterLayout.cpp
    shell/PluginEntry.cpp)
include (cmake/sources/State.cmake)
include (cmake/sources/Editor.cmake)
include (cmake/sources/Spectrum.cmake)

target_link_libraries (KyvKeelstone
    PRIVATE
        kyv_juce_settings
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
    PUBLIC
        kyv_engines)

# Targets that link the plug-in's shared code (tests, tools) need its include paths and defines.
add_library (kyv_plugin_code INTERFACE)
target_link_libraries (kyv_plugin_code INTERFACE KyvKeelstone kyv_engines PkgConfig::KYV_CODECS)
target_include_directories (kyv_plugin_code INTERFACE
    $<TARGET_PROPERTY:KyvKeelstone,INCLUDE_DIRECTORIES>)
target_compile_definitions (kyv_plugin_code INTERFACE
    $<TARGET_PROPERTY:KyvKeelstone,COMPILE_DEFINITIONS>)
