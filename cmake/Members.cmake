# The members of the suite: one plug-in per catalogue id, each a thin layer (its identity and its
# creation hook) over kyv_suite_core.
#
#   kyv_add_member (ID [FORMATS VST3 LV2 Standalone])   declares the member Kyv<Name> for a catalogue id
#   kyv_member_target (ID out_var)                      the member's target name (e.g. KyvKeelstone)
#   kyv_member_identity (ID out_prefix)                 sets <out_prefix>_NAME, _PRODUCT, _CODE, _KIND, _ENGINE, _LV2URI
#   kyv_resolve_model_list ("14;21" or "all" out_var)   checks a KYV_MODELS value and expands "all"

set (KYV_MANUFACTURER_CODE Kyvv)
# Every member's LV2 URI lies under this one; the member's part is its plug-in code.
set (KYV_LV2_URI_BASE "https://kyv.audio/lv2")

# The names come from the catalogues: a small native program prints them while configuring.
set (_kyv_names_dir "${CMAKE_BINARY_DIR}/catalogue-names")
file (GLOB _kyv_catalogue_files CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/engines/*/*Catalogue.cpp"
    "${PROJECT_SOURCE_DIR}/engines/*/*Catalogue.h"
    "${PROJECT_SOURCE_DIR}/shell/ModelCatalogue.cpp"
    "${PROJECT_SOURCE_DIR}/shell/ModelDescriptor.h"
    "${PROJECT_SOURCE_DIR}/shell/CatalogueEntry.h")
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kyv_catalogue_files})
if (NOT EXISTS "${_kyv_names_dir}/CMakeCache.txt")
    set (_kyv_native_compiler)
    set (_kyv_native_env)
    if (NOT CMAKE_CROSSCOMPILING)
        set (_kyv_native_compiler "-DCMAKE_CXX_COMPILER=${CMAKE_CXX_COMPILER}")
    else ()
        # A cross configure hands its compilers to child processes in CC and CXX: the printer
        # must get the build machine's own.
        set (_kyv_native_env "${CMAKE_COMMAND}" -E env --unset=CC --unset=CXX)
    endif ()
    execute_process (
        COMMAND ${_kyv_native_env} "${CMAKE_COMMAND}" -S "${PROJECT_SOURCE_DIR}/cmake/catalogue-names" -B "${_kyv_names_dir}"
                -G "${CMAKE_GENERATOR}" -DCMAKE_BUILD_TYPE=Release "-DKYV_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
                ${_kyv_native_compiler}
        OUTPUT_QUIET
        RESULT_VARIABLE _kyv_result)
    if (NOT _kyv_result EQUAL 0)
        message (FATAL_ERROR "Could not configure the catalogue name printer in ${_kyv_names_dir}")
    endif ()
endif ()
execute_process (COMMAND "${CMAKE_COMMAND}" --build "${_kyv_names_dir}" OUTPUT_QUIET RESULT_VARIABLE _kyv_result)
if (NOT _kyv_result EQUAL 0)
    message (FATAL_ERROR "Could not build the catalogue name printer in ${_kyv_names_dir}")
endif ()
execute_process (COMMAND "${_kyv_names_dir}/kyv_catalogue_names"
    OUTPUT_VARIABLE _kyv_catalogue_lines RESULT_VARIABLE _kyv_result)
if (NOT _kyv_result EQUAL 0)
    message (FATAL_ERROR "The catalogue name printer failed")
endif ()
string (REPLACE "\n" ";" _kyv_catalogue_lines "${_kyv_catalogue_lines}")
set (KYV_CATALOGUE_IDS)
foreach (line IN LISTS _kyv_catalogue_lines)
    if (line MATCHES "^([0-9]+) ([a-z]+) ([A-Za-z0-9]+) ([a-z]+)$")
        list (APPEND KYV_CATALOGUE_IDS ${CMAKE_MATCH_1})
        set (KYV_CATALOGUE_KIND_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
        set (KYV_CATALOGUE_NAME_${CMAKE_MATCH_1} ${CMAKE_MATCH_3})
        set (KYV_CATALOGUE_ENGINE_${CMAKE_MATCH_1} ${CMAKE_MATCH_4})
    elseif (NOT line STREQUAL "")
        message (FATAL_ERROR "A catalogue name must be one word of letters and digits (it names files): '${line}'")
    endif ()
endforeach ()

function (kyv_resolve_model_list models out_var)
    if (models STREQUAL "all")
        set (${out_var} ${KYV_CATALOGUE_IDS} PARENT_SCOPE)
        return ()
    endif ()
    set (ids)
    foreach (id IN LISTS models)
        if (NOT id IN_LIST KYV_CATALOGUE_IDS)
            message (FATAL_ERROR "KYV_MODELS: '${id}' is not a catalogue id (${KYV_CATALOGUE_IDS}, or all)")
        endif ()
        list (APPEND ids ${id})
    endforeach ()
    list (REMOVE_DUPLICATES ids)
    set (${out_var} ${ids} PARENT_SCOPE)
endfunction ()

# Identity of a member. Hosts find plug-ins, saved state and automation by these codes, names and
# URIs: never change them for a member that has shipped. The plug-in code is "Kv" and the id in
# two digits (Keelstone, model 14, is "Kv14"); the manufacturer code is the suite's.
function (kyv_member_identity id prefix)
    if (NOT id IN_LIST KYV_CATALOGUE_IDS)
        message (FATAL_ERROR "kyv_member_identity: '${id}' is not a catalogue id")
    endif ()
    set (name ${KYV_CATALOGUE_NAME_${id}})
    if (id LESS 10)
        set (code "Kv0${id}")
    else ()
        set (code "Kv${id}")
    endif ()
    string (TOLOWER "${code}" lower_code)
    set (${prefix}_NAME "${name}" PARENT_SCOPE)
    set (${prefix}_PRODUCT "Kyv ${name}" PARENT_SCOPE)
    set (${prefix}_CODE "${code}" PARENT_SCOPE)
    set (${prefix}_KIND "${KYV_CATALOGUE_KIND_${id}}" PARENT_SCOPE)
    set (${prefix}_ENGINE "${KYV_CATALOGUE_ENGINE_${id}}" PARENT_SCOPE)
    set (${prefix}_LV2URI "${KYV_LV2_URI_BASE}/${lower_code}" PARENT_SCOPE)
endfunction ()

function (kyv_member_target id out_var)
    kyv_member_identity (${id} member)
    set (${out_var} "Kyv${member_NAME}" PARENT_SCOPE)
endfunction ()

function (kyv_add_member id)
    cmake_parse_arguments (ARG "" "" "FORMATS" ${ARGN})
    if (NOT ARG_FORMATS)
        set (ARG_FORMATS ${KYV_MEMBER_FORMATS})
    endif ()
    kyv_member_identity (${id} member)
    set (target "Kyv${member_NAME}")

    if (member_KIND STREQUAL "instrument")
        set (category Instrument)
        set (is_synth TRUE)
    else ()
        set (category Fx)
        set (is_synth FALSE)
    endif ()

    juce_add_plugin (${target}
        PRODUCT_NAME "${member_PRODUCT}"
        COMPANY_NAME "Kyv Audio"
        VERSION ${PROJECT_VERSION}
        PLUGIN_MANUFACTURER_CODE ${KYV_MANUFACTURER_CODE}
        PLUGIN_CODE ${member_CODE}
        FORMATS ${ARG_FORMATS}
        VST3_CATEGORIES ${category}
        IS_SYNTH ${is_synth}
        NEEDS_MIDI_INPUT ${is_synth}
        NEEDS_MIDI_OUTPUT FALSE
        IS_MIDI_EFFECT FALSE
        EDITOR_WANTS_KEYBOARD_FOCUS FALSE
        LV2URI "${member_LV2URI}"
        COPY_PLUGIN_AFTER_BUILD FALSE)

    # The member's own code is its creation hook; everything else is the shared product.
    target_sources (${target} PRIVATE ${PROJECT_SOURCE_DIR}/shell/PluginEntry.cpp)
    target_compile_definitions (${target} PRIVATE KYV_MODEL_ID=${id})
    target_link_libraries (${target} PUBLIC kyv_suite_interface)
    set_target_properties (${target} PROPERTIES KYV_MODEL_ID ${id})

    if (TARGET ${target}_LV2)
        # Debian's JUCE does not pass LV2URI through to the wrapper: define it here. The binary is
        # named like the bundle, as the VST3 one is (the manifest names whatever file is built).
        set_target_properties (${target}_LV2 PROPERTIES PREFIX "")
        target_compile_definitions (${target}_LV2 PRIVATE "JucePlugin_LV2URI=\"${member_LV2URI}\"")
    endif ()

    # Release binaries carry no debug sections (on Windows the static runtime brings some, and
    # the symbol table serves nothing there either).
    set (strip_debug "$<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-debug>")
    if (WIN32 AND TARGET ${target}_VST3)
        target_link_options (${target}_VST3 PRIVATE "$<$<CONFIG:Release,MinSizeRel>:LINKER:--strip-all>")
    endif ()
    # ELF: hosts see only the formats' entry points (a Windows DLL exports only what the framework
    # marks for export anyway).
    if (CMAKE_SYSTEM_NAME STREQUAL "Linux")
        foreach (format VST3 LV2)
            if (TARGET ${target}_${format})
                string (TOLOWER "${format}" map_name)
                set (map "${PROJECT_SOURCE_DIR}/cmake/exports/${map_name}.map")
                target_link_options (${target}_${format} PRIVATE "LINKER:--version-script=${map}" ${strip_debug})
                set_property (TARGET ${target}_${format} APPEND PROPERTY LINK_DEPENDS "${map}")
            endif ()
        endforeach ()
        if (TARGET ${target}_Standalone)
            target_link_options (${target}_Standalone PRIVATE ${strip_debug})
        endif ()
    endif ()
endfunction ()
