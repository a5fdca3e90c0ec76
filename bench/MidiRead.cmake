# kyv-render's MIDI file reader on large files (no framework).
add_executable (kyv_midi_read_bench MidiReadBench.cpp ${PROJECT_SOURCE_DIR}/tools/render/StandardMidiFile.cpp)
target_include_directories (kyv_midi_read_bench PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries (kyv_midi_read_bench PRIVATE benchmark::benchmark)
