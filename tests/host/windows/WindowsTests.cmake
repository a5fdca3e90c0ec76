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

function (kyv_add_windows_tests host_target)
    if (NOT KYV_WINDOWS_TESTS)
        return ()
    endif ()
    set (prefix "${CMAKE_BINARY_DIR}/wine-prefix")
    set (environment "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "WINEDLLOVERRIDES=mscoree,mshtml=")

    add_test (NAME WindowsWinePrefix COMMAND "${CMAKE_CURRENT_SOURCE_DIR}/host/windows/wine-prefix.sh" "${KYV_WINE64}")
    set_tests_properties (WindowsWinePrefix PROPERTIES FIXTURES_SETUP kyv_wine_prefix ENVIRONMENT "${environment}" TIMEOUT 300)

    # The host tests built for Windows, run there: identity, parameters, layouts, latency, the
    # render against the Windows in-process processor, and the state round trip.
    foreach (suite HostedPlugin HostedState)
        add_test (NAME Windows.${suite} COMMAND "${KYV_WINE64}" "${KYV_WINDOWS_HOST}" "--gtest_filter=${suite}.*")
        set_tests_properties (Windows.${suite} PROPERTIES
            FIXTURES_REQUIRED kyv_wine_prefix ENVIRONMENT "${environment}" TIMEOUT 300)
    endforeach ()

    # The Linux host program compares the two builds, running the Windows one under wine.
    target_sources (${host_target} PRIVATE host/windows/WindowsBundleTest.cpp)
    target_compile_definitions (${host_target} PRIVATE
        "KYV_WINE64=\"${KYV_WINE64}\"" "KYV_WINDOWS_HOST=\"${KYV_WINDOWS_HOST}\"")
    foreach (test RendersTheStandardSignalAsTheLinuxBundle StateBytesAreTheSameOnBothBuilds
                  StateSavedOnEitherBuildRestoresOnTheOther)
        add_test (NAME WindowsBundle.${test} COMMAND ${host_target} "--gtest_filter=WindowsBundle.${test}")
        set_tests_properties (WindowsBundle.${test} PROPERTIES
            FIXTURES_REQUIRED kyv_wine_prefix ENVIRONMENT "${environment}" TIMEOUT 300)
    endforeach ()
endfunction ()
