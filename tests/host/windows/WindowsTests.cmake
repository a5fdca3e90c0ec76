# The Windows build's tests, run under wine in the Linux test run. They are registered when
# scripts/build-windows.sh has configured the Windows build in KYV_WINDOWS_BUILD_DIR (it writes
# WindowsArtefacts.cmake there) and wine64 is installed; scripts/test.sh does both first.
set (KYV_WINDOWS_BUILD_DIR "${CMAKE_BINARY_DIR}/windows" CACHE PATH "The Windows cross-build (scripts/build-windows.sh)")
find_program (KYV_WINE64 wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
set (KYV_WINDOWS_TESTS OFF)
if (EXISTS "${KYV_WINDOWS_BUILD_DIR}/WindowsArtefacts.cmake" AND KYV_WINE64)
    include ("${KYV_WINDOWS_BUILD_DIR}/WindowsArtefacts.cmake")
    set (KYV_WINDOWS_TESTS ON)
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${KYV_WINDOWS_BUILD_DIR}/WindowsArtefacts.cmake")
elseif (KYV_WINE64)
    message (STATUS "No Windows build in ${KYV_WINDOWS_BUILD_DIR}: the Windows tests are left out (scripts/build-windows.sh)")
endif ()

function (_kyv_wine_test name prefix_fixture)
    set_tests_properties (${name} PROPERTIES
        FIXTURES_REQUIRED ${prefix_fixture} ENVIRONMENT "${wine_environment}" TIMEOUT 300)
endfunction ()

function (kyv_add_windows_tests host_target)
    if (NOT KYV_WINDOWS_TESTS)
        return ()
    endif ()
    set (prefix "${CMAKE_BINARY_DIR}/wine-prefix")
    set (wine_environment "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")

    add_test (NAME WindowsWinePrefix COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/windows/wine-prefix.sh" "${KYV_WINE64}" 60)
    set_tests_properties (WindowsWinePrefix PROPERTIES FIXTURES_SETUP kyv_wine_prefix ENVIRONMENT "${wine_environment}" TIMEOUT 300)

    # The members' modules as a host's loader sees them (no wine needed).
    find_program (KYV_MINGW_OBJDUMP x86_64-w64-mingw32-objdump)
    if (KYV_MINGW_OBJDUMP)
        add_test (NAME WindowsModuleExports COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/windows/module-exports-test.sh"
            "${KYV_MINGW_OBJDUMP}" ${KYV_WINDOWS_MEMBER_MODULES})
    endif ()

    # The host tests built for Windows, run there: identity, parameters, layouts, latency, the
    # render against the Windows in-process processor, and the state round trip; the members'
    # tests one member at a time.
    foreach (suite HostedPlugin HostedState HostedMembers)
        add_test (NAME Windows.${suite} COMMAND "${KYV_WINE64}" "${KYV_WINDOWS_HOST}" "--gtest_filter=${suite}.*")
        _kyv_wine_test (Windows.${suite} kyv_wine_prefix)
    endforeach ()
    foreach (id IN LISTS KYV_WINDOWS_MEMBER_IDS)
        add_test (NAME Windows.HostedMember.model${id}
            COMMAND "${KYV_WINE64}" "${KYV_WINDOWS_HOST}" "--gtest_filter=BuiltMembers/HostedMember.*/model${id}")
        _kyv_wine_test (Windows.HostedMember.model${id} kyv_wine_prefix)
    endforeach ()

    # The Linux editor painted at a given size, for the comparison with the Windows screenshot.
    add_executable (kyv_editor_snapshot host/windows/EditorSnapshot.cpp)
    target_link_libraries (kyv_editor_snapshot PRIVATE kyv_plugin_code)
    target_include_directories (kyv_editor_snapshot PRIVATE ${PROJECT_SOURCE_DIR})
    add_dependencies (${host_target} kyv_editor_snapshot)

    # The Linux host program compares the two builds, running the Windows one under wine.
    string (REPLACE ";" "," member_ids "${KYV_WINDOWS_MEMBER_IDS}")
    target_sources (${host_target} PRIVATE
        host/windows/WindowsComparison.cpp host/windows/WindowsBundleTest.cpp host/windows/WindowsRendererTest.cpp
        host/windows/WindowsEditorTest.cpp)
    target_compile_definitions (${host_target} PRIVATE
        "KYV_WINE64=\"${KYV_WINE64}\"" "KYV_WINDOWS_HOST=\"${KYV_WINDOWS_HOST}\""
        "KYV_WINDOWS_RENDER=\"${KYV_WINDOWS_RENDER}\""
        "KYV_EDITOR_SNAPSHOT=\"$<TARGET_FILE:kyv_editor_snapshot>\""
        "KYV_WINDOWS_MEMBER_IDS=${member_ids}"
        "KYV_STATE_CORPUS_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/state/corpus\""
        "KYV_RENDER_CORPUS_DIR=\"${CMAKE_CURRENT_SOURCE_DIR}/render/corpus\"")
    # Each comparison: a test name, then the filter of the host program's tests it runs.
    set (comparisons "")
    foreach (id IN LISTS KYV_WINDOWS_MEMBER_IDS)
        list (APPEND comparisons WindowsBundle.model${id} "WindowsMembers/WindowsMember.*/model${id}")
    endforeach ()
    list (APPEND comparisons WindowsBundle.cabinet "WindowsCabinet.*")
    # The damaged states reach the plain member and the cabinet.
    foreach (id 14 53)
        list (APPEND comparisons WindowsBundle.damagedStates.model${id} "WindowsStateCorpus/WindowsDamagedState.*_model${id}")
    endforeach ()
    # kyv-render.exe against kyv-render on the damaged inputs, responses and presets.
    foreach (group input ir)
        list (APPEND comparisons WindowsRenderer.${group} "WindowsRendererCorpus/WindowsRenderer.*/${group}_*")
    endforeach ()
    foreach (id 14 53)
        list (APPEND comparisons WindowsRenderer.preset.model${id} "WindowsRendererCorpus/WindowsRenderer.*/preset_*_model${id}")
    endforeach ()
    while (comparisons)
        list (POP_FRONT comparisons name filter)
        add_test (NAME ${name} COMMAND ${host_target} "--gtest_filter=${filter}")
        _kyv_wine_test (${name} kyv_wine_prefix)
    endwhile ()

    # The editors open on the X server the test run has (xvfb-run), one at a time.
    foreach (id 14 55)
        add_test (NAME WindowsEditor.model${id} COMMAND ${host_target} "--gtest_filter=WindowsEditors/WindowsEditor.*/model${id}")
        _kyv_wine_test (WindowsEditor.model${id} kyv_wine_prefix)
        set_tests_properties (WindowsEditor.model${id} PROPERTIES RESOURCE_LOCK kyv_wine_screen)
    endforeach ()

    # The installer, in a wine prefix of its own (it writes the registry): installs silently,
    # the installed bundles load, and the uninstaller removes them and its registry entry.
    if (EXISTS "${KYV_WINDOWS_INSTALLER}")
        set (installer_prefix "${CMAKE_BINARY_DIR}/wine-prefix-installer")
        add_test (NAME WindowsInstallerPrefix COMMAND "${CMAKE_COMMAND}" -E env "WINEPREFIX=${installer_prefix}"
            "${CMAKE_CURRENT_SOURCE_DIR}/host/windows/wine-prefix.sh" "${KYV_WINE64}")
        set_tests_properties (WindowsInstallerPrefix PROPERTIES
            FIXTURES_SETUP kyv_wine_installer_prefix ENVIRONMENT "${wine_environment}" TIMEOUT 300)
        add_test (NAME WindowsInstaller COMMAND "${CMAKE_COMMAND}" -E env "WINEPREFIX=${installer_prefix}"
            "${CMAKE_CURRENT_SOURCE_DIR}/host/windows/installer-test.sh"
            "${KYV_WINE64}" "${KYV_WINDOWS_INSTALLER}" "${KYV_WINDOWS_HOST}" ${KYV_WINDOWS_INSTALLED_PRODUCTS})
        _kyv_wine_test (WindowsInstaller kyv_wine_installer_prefix)
    endif ()
endfunction ()
