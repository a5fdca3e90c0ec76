kyv_add_juce_test (kyv_editor_tests
    editor/PanelLayoutTest.cpp
    editor/LookTest.cpp
    editor/EditorTest.cpp
    editor/PanelRenderTest.cpp
    editor/ModelPanelsTest.cpp
    editor/EditorLifecycleTest.cpp
    editor/ValueTextTest.cpp
    editor/ScaledPanelTest.cpp
    editor/FineDragTest.cpp
    editor/X11Atoms.cpp)
target_link_libraries (kyv_editor_tests PRIVATE X11)
# The rendering tests leave their pictures here for people to look at.
target_compile_definitions (kyv_editor_tests PRIVATE KYV_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
