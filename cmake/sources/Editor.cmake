target_sources (KyvKeelstone PRIVATE
    editor/Editor.cpp)
