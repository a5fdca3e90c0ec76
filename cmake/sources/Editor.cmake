target_sources (KyvKeelstone PRIVATE
    editor/PanelLayout.cpp
    editor/Editor.cpp)
