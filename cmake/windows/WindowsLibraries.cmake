# The codec and image libraries of the Windows build: static, cross-built from Debian's source
# packages by scripts/build-windows-deps.sh into KYV_WINDOWS_DEPS_PREFIX; zlib is MinGW's.
if (NOT KYV_WINDOWS_DEPS_PREFIX OR NOT EXISTS "${KYV_WINDOWS_DEPS_PREFIX}/include/FLAC/all.h")
    message (FATAL_ERROR "KYV_WINDOWS_DEPS_PREFIX must name the cross-built libraries "
        "(scripts/build-windows.sh builds them): '${KYV_WINDOWS_DEPS_PREFIX}'")
endif ()

function (_kyv_static_libraries target)
    set (files)
    foreach (name IN LISTS ARGN)
        set (file "${KYV_WINDOWS_DEPS_PREFIX}/lib/lib${name}.a")
        if (NOT EXISTS "${file}")
            message (FATAL_ERROR "Missing cross-built library: ${file}")
        endif ()
        list (APPEND files "${file}")
    endforeach ()
    add_library (${target} INTERFACE)
    target_include_directories (${target} SYSTEM INTERFACE "${KYV_WINDOWS_DEPS_PREFIX}/include")
    # In link order: a library before the ones it uses.
    target_link_libraries (${target} INTERFACE ${files})
endfunction ()

_kyv_static_libraries (kyv_codecs FLAC vorbisenc vorbisfile vorbis ogg)
# The headers would otherwise declare the functions as imported from a FLAC DLL.
target_compile_definitions (kyv_codecs INTERFACE FLAC__NO_DLL)

_kyv_static_libraries (kyv_image_codecs png16 jpeg)
# The static zlib by its file name: the plain name would find the DLL's import library first.
find_library (KYV_WINDOWS_ZLIB NAMES libz.a REQUIRED)
target_link_libraries (kyv_image_codecs INTERFACE "${KYV_WINDOWS_ZLIB}")
