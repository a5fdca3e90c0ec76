target_sources (kyv_suite_core PRIVATE
    editor/PanelLayout.cpp
    editor/Look.cpp
    editor/PanelImage.cpp
    editor/MeterReadings.cpp
    editor/Illustrations.cpp
    editor/Meters.cpp
    editor/PanelPainter.cpp
    editor/FineDragSlider.cpp
    editor/Editor.cpp)
