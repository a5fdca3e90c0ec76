target_sources (KyvKeelstone PRIVATE
    editor/DisplayView.cpp)
