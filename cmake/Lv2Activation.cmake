# The framework's LV2 wrapper (JUCE 7.0.5) leaves activate() empty: the processor is prepared
# once, when the instance is made, and a host that deactivates and activates it again (between
# two renders, say) gets whatever the last run left in it, tails and clocks included. LV2 wants
# activate to reset the instance. The LV2 members therefore build a copy of the wrapper in which
# activate prepares the processor again, at the rate and block size it already has; nothing else
# in the copy differs. If the framework's text changes, the configure step stops here rather
# than ship the wrapper unfixed.
if (TARGET juce_audio_plugin_client_LV2)
    get_target_property (_kyv_lv2_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list (FILTER _kyv_lv2_sources INCLUDE REGEX "/juce_audio_plugin_client_LV2\\.cpp$")
    list (LENGTH _kyv_lv2_sources _kyv_count)
    if (NOT _kyv_count EQUAL 1)
        message (FATAL_ERROR "The framework's LV2 wrapper source was not found in juce_audio_plugin_client_LV2")
    endif ()
    get_filename_component (_kyv_client_dir "${_kyv_lv2_sources}" DIRECTORY)
    set (_kyv_original "${_kyv_client_dir}/LV2/juce_LV2_Client.cpp")
    file (READ "${_kyv_original}" _kyv_text)
    set (_kyv_empty "    void activate() {}\n")
    set (_kyv_resetting "    void activate() { prepare (processor->getSampleRate(), processor->getBlockSize()); }\n")
    string (FIND "${_kyv_text}" "${_kyv_empty}" _kyv_at)
    if (_kyv_at EQUAL -1)
        message (FATAL_ERROR "${_kyv_original} no longer has the empty activate() this build replaces: check the LV2 activation fix")
    endif ()
    string (REPLACE "${_kyv_empty}" "${_kyv_resetting}" _kyv_text "${_kyv_text}")
    # Copied only when it changes, so that configuring again rebuilds nothing.
    set (_kyv_copy "${CMAKE_BINARY_DIR}/lv2-wrapper/KyvLv2Client.cpp")
    file (WRITE "${CMAKE_BINARY_DIR}/lv2-wrapper/KyvLv2Client.cpp.new" "${_kyv_text}")
    configure_file ("${CMAKE_BINARY_DIR}/lv2-wrapper/KyvLv2Client.cpp.new" "${_kyv_copy}" COPYONLY)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_kyv_original}")

    get_target_property (_kyv_all_sources juce_audio_plugin_client_LV2 INTERFACE_SOURCES)
    list (TRANSFORM _kyv_all_sources REPLACE "^.*/juce_audio_plugin_client_LV2\\.cpp$" "${_kyv_copy}")
    set_property (TARGET juce_audio_plugin_client_LV2 PROPERTY INTERFACE_SOURCES "${_kyv_all_sources}")
endif ()
