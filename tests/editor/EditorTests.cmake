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

# The manual's pages are the catalogue's and the processors' (its pictures only have to exist: they
# are made by the kyv_manual_images target and kept in the repository).
add_test (NAME ManualPagesAreGenerated
    COMMAND "${CMAKE_COMMAND}" -DCHECK=ON ${KYV_MANUAL_ARGUMENTS} -P "${PROJECT_SOURCE_DIR}/cmake/Manual.cmake")
