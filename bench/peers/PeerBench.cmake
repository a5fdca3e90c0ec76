# The peer benchmark's host (see bench/peers/README.md). Not part of "all": it needs the peers'
# headers from bench/peers/setup.sh, so build it on purpose with --target kyv_peer_bench.
find_package (PkgConfig)
if (PkgConfig_FOUND)
    pkg_check_modules (KYV_LILV IMPORTED_TARGET lilv-0)
endif ()
if (KYV_LILV_FOUND)
    add_executable (kyv_peer_bench EXCLUDE_FROM_ALL
        ${CMAKE_CURRENT_LIST_DIR}/host/PeerBenchMain.cpp
        ${CMAKE_CURRENT_LIST_DIR}/host/Lv2Peer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/host/LadspaPeer.cpp
        ${CMAKE_CURRENT_LIST_DIR}/host/TestSignals.cpp
        ${CMAKE_CURRENT_LIST_DIR}/host/WavFiles.cpp)
    target_link_libraries (kyv_peer_bench PRIVATE PkgConfig::KYV_LILV ${CMAKE_DL_LIBS})
    target_compile_options (kyv_peer_bench PRIVATE -Wall -Wextra)
endif ()
