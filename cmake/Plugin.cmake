# The framework is the build machine's (sources, build files and helper tool), also when
# cross-compiling, so it is looked for outside the target's root.
find_package (JUCE 7.0.5 EXACT CONFIG REQUIRED NO_CMAKE_FIND_ROOT_PATH)
include (cmake/PatchedVst3Wrapper.cmake)
# Debian's JUCE bundles no FLAC, Vorbis, PNG or JPEG code: the readers must link those libraries,
# or the plug-in (a shared module) fails only when a host loads it. kyv_codecs carries the audio
# codecs, kyv_image_codecs the image ones.
if (WIN32)
    include (cmake/windows/WindowsLibraries.cmake)
else ()
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (KYV_CODECS REQUIRED IMPORTED_TARGET flac vorbis vorbisenc vorbisfile ogg)
    add_library (kyv_codecs INTERFACE)
    target_link_libraries (kyv_codecs INTERFACE PkgConfig::KYV_CODECS)
    add_library (kyv_image_codecs INTERFACE)
    target_link_libraries (kyv_image_codecs INTERFACE juce::pkgconfig_JUCE_IMG_LINUX_DEPS)
endif ()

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
    kyv_codecs)

# The product: processor, state, editor and the framework modules, compiled once and linked into
# every member of the suite. Nothing here depends on which member it ends up in; the formats'
# flags are those of every member, so the framework code is the same in all of them.
add_library (kyv_suite_core STATIC
    shell/Processor.cpp
    shell/ParameterLayout.cpp
    shell/ProcessorCreation.cpp)
include (cmake/sources/State.cmake)
include (cmake/sources/Editor.cmake)
include (cmake/sources/Spectrum.cmake)
# Windows builds the VST3 only (the format the product ships in there).
if (WIN32)
    set (KYV_MEMBER_FORMATS VST3)
else ()
    set (KYV_MEMBER_FORMATS VST3 LV2 Standalone)
endif ()
_juce_add_plugin_definitions (kyv_suite_core PRIVATE ${KYV_MEMBER_FORMATS})
target_compile_definitions (kyv_suite_core PRIVATE
    JUCE_SHARED_CODE=1
    JUCE_STANDALONE_APPLICATION=JucePlugin_Build_Standalone)
set_target_properties (kyv_suite_core PROPERTIES
    C_VISIBILITY_PRESET hidden
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN TRUE)
target_link_libraries (kyv_suite_core
    PRIVATE
        kyv_juce_settings
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_dsp
        kyv_image_codecs
    PUBLIC
        kyv_engines)

# What a member's own code needs of the product: its headers, the framework's headers and
# settings, and the library itself, but not the framework's sources a second time.
add_library (kyv_suite_interface INTERFACE)
target_link_libraries (kyv_suite_interface INTERFACE kyv_suite_core kyv_juce_settings)
target_include_directories (kyv_suite_interface INTERFACE
    ${PROJECT_SOURCE_DIR}
    $<TARGET_PROPERTY:kyv_suite_core,INCLUDE_DIRECTORIES>)
target_compile_definitions (kyv_suite_interface INTERFACE
    "$<FILTER:$<TARGET_PROPERTY:kyv_suite_core,COMPILE_DEFINITIONS>,EXCLUDE,^(JucePlugin_|JUCE_SHARED_CODE|JUCE_STANDALONE_APPLICATION)>")

include (cmake/Lv2Activation.cmake)
include (cmake/Members.cmake)

# The suite's members: KYV_MODELS is a list of catalogue ids, or "all". Model 14 (Keelstone) is
# the product this build ships by default.
set (KYV_MODELS "14" CACHE STRING "Catalogue ids to build as plug-ins (a list of ids, or all)")
# The host tests load one member per engine beside Keelstone, the cabinet (53), whose state
# carries a response as well as parameters, two members that report a latency (21, 42) and a
# second instrument (60); these are built for them whatever KYV_MODELS says, and not installed
# unless KYV_MODELS names them too. Both builds test the same set, so that the Windows members
# can be compared with the Linux ones.
set (KYV_HOST_TEST_MODELS 9 21 31 42 53 55 60)
if (WIN32)
    set (test_member_formats VST3)
else ()
    set (test_member_formats VST3 LV2)
endif ()

kyv_resolve_model_list ("${KYV_MODELS}" KYV_MEMBER_IDS)
if (NOT 14 IN_LIST KYV_MEMBER_IDS)
    # The tests, tools and benchmarks link the Keelstone member's code.
    kyv_add_member (14 FORMATS ${test_member_formats})
endif ()
foreach (id IN LISTS KYV_MEMBER_IDS)
    kyv_add_member (${id})
endforeach ()
if (BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    foreach (id IN LISTS KYV_HOST_TEST_MODELS)
        if (NOT id IN_LIST KYV_MEMBER_IDS)
            kyv_add_member (${id} FORMATS ${test_member_formats})
        endif ()
    endforeach ()
endif ()

# Every member chosen by KYV_MODELS, all formats: cmake --build build --target kyv_members
add_custom_target (kyv_members)
foreach (id IN LISTS KYV_MEMBER_IDS)
    kyv_member_target (${id} member)
    add_dependencies (kyv_members ${member}_All)
endforeach ()

# Targets that link the plug-in's shared code (tests, tools) need its include paths and defines.
# They see the Keelstone member's identity.
add_library (kyv_plugin_code INTERFACE)
target_link_libraries (kyv_plugin_code INTERFACE KyvKeelstone kyv_suite_core kyv_engines kyv_codecs)
target_include_directories (kyv_plugin_code INTERFACE
    $<TARGET_PROPERTY:KyvKeelstone,INCLUDE_DIRECTORIES>)
target_compile_definitions (kyv_plugin_code INTERFACE
    $<TARGET_PROPERTY:KyvKeelstone,COMPILE_DEFINITIONS>)
