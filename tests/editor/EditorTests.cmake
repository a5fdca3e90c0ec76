kyv_add_juce_test (kyv_editor_tests
    editor/PanelLayoutTest.cpp)
