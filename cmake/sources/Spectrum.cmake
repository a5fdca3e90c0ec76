target_sources (KyvKeelstone PRIVATE
    editor/DisplayView.cpp
    editor/EqNodes.cpp
    editor/SpectrumAnalyser.cpp
    editor/SpectrumView.cpp)
