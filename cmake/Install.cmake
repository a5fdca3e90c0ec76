# cmake --install puts the members chosen by KYV_MODELS and kyv-render in the places Linux hosts
# and users look: <prefix>/lib/vst3, <prefix>/lib/lv2 and <prefix>/bin (Standalone apps as
# kyv-<name>). CPack turns the same tree into a Debian package:
#   cmake --build build --target package   (or: cd build && cpack -G DEB)

foreach (id IN LISTS KYV_MEMBER_IDS)
    kyv_member_target (${id} member)
    kyv_member_identity (${id} identity)
    if (TARGET ${member}_VST3)
        install (DIRECTORY "$<GENEX_EVAL:$<TARGET_PROPERTY:${member}_VST3,JUCE_PLUGIN_ARTEFACT_FILE>>"
            DESTINATION lib/vst3 USE_SOURCE_PERMISSIONS COMPONENT plugins)
    endif ()
    if (TARGET ${member}_LV2)
        install (DIRECTORY "$<TARGET_FILE_DIR:${member}_LV2>"
            DESTINATION lib/lv2 USE_SOURCE_PERMISSIONS COMPONENT plugins)
    endif ()
    if (TARGET ${member}_Standalone)
        string (TOLOWER "kyv-${identity_NAME}" app)
        install (PROGRAMS "$<TARGET_FILE:${member}_Standalone>" DESTINATION bin RENAME ${app} COMPONENT plugins)
    endif ()
endforeach ()
install (TARGETS kyv-render RUNTIME DESTINATION bin COMPONENT plugins)

set (CPACK_GENERATOR DEB)
set (CPACK_PACKAGE_NAME kyv-suite)
set (CPACK_PACKAGE_VENDOR "Kyv Audio")
set (CPACK_PACKAGE_CONTACT "Kyv Audio")
set (CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set (CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kyv Audio plug-ins (VST3, LV2, Standalone) and the kyv-render tool")
set (CPACK_PACKAGING_INSTALL_PREFIX /usr)
set (CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set (CPACK_DEBIAN_PACKAGE_SECTION sound)
set (CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set (CPACK_STRIP_FILES ON)
include (CPack)

# The README's member table, regenerated from the catalogue.
add_custom_target (kyv_readme_members
    COMMAND "${CMAKE_COMMAND}" "-DKYV_RENDER=$<TARGET_FILE:kyv-render>" "-DREADME=${PROJECT_SOURCE_DIR}/README.md"
            -P "${PROJECT_SOURCE_DIR}/cmake/ReadmeMembers.cmake"
    DEPENDS kyv-render
    VERBATIM)
