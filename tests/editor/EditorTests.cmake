kyv_add_juce_test (kyv_editor_tests
    editor/PanelLayoutTest.cpp
    editor/LookTest.cpp
    editor/EditorTest.cpp
    editor/X11Atoms.cpp)
target_link_libraries (kyv_editor_tests PRIVATE X11)
