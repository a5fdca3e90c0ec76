target_sources (kyv_suite_core PRIVATE
    editor/DisplayView.cpp
    editor/EqNodes.cpp
    editor/SpectrumAnalyser.cpp
    editor/SpectrumView.cpp)
