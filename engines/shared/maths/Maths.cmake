# Our portable maths: one kernel per function over a lane type, a translation unit per backend
# built with that backend's instruction set, and a dispatcher choosing from the processor's
# features. No contraction anywhere (fused and unfused steps round differently), and the option is
# passed on to whoever includes the inline forms.
set (_kyv_maths_dir ${CMAKE_CURRENT_LIST_DIR})
add_library (kyv_maths STATIC
    ${_kyv_maths_dir}/Maths.cpp
    ${_kyv_maths_dir}/MathsScalar.cpp
    ${_kyv_maths_dir}/MathsSse2.cpp
    ${_kyv_maths_dir}/MathsAvx2.cpp
    ${_kyv_maths_dir}/MathsAvx512.cpp
    ${_kyv_maths_dir}/MathsNeon.cpp
    ${_kyv_maths_dir}/../lanes/LaneFeatures.cpp
    ${_kyv_maths_dir}/../lanes/FlushToZero.cpp)
target_include_directories (kyv_maths PUBLIC ${_kyv_maths_dir}/../../..)
if (CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options (kyv_maths PUBLIC -ffp-contract=off)
    target_compile_options (kyv_maths PRIVATE -Wall -Wextra)
    if (CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|amd64")
        set_source_files_properties (${_kyv_maths_dir}/MathsAvx2.cpp PROPERTIES COMPILE_OPTIONS -mavx2)
        # GCC 12 warns inside its own AVX-512 header (its undefined-register helper); not our code.
        set_source_files_properties (${_kyv_maths_dir}/MathsAvx512.cpp PROPERTIES COMPILE_OPTIONS "-mavx512f;-Wno-maybe-uninitialized")
    endif ()
elseif (MSVC)
    # MSVC contracts only under /fp:fast or /fp:contract; /fp:precise is its default.
    target_compile_options (kyv_maths PUBLIC /fp:precise)
    set_source_files_properties (${_kyv_maths_dir}/MathsAvx2.cpp PROPERTIES COMPILE_OPTIONS /arch:AVX2)
    set_source_files_properties (${_kyv_maths_dir}/MathsAvx512.cpp PROPERTIES COMPILE_OPTIONS /arch:AVX512)
endif ()
