target_sources (kyv_suite_core PRIVATE
    shell/StateXml.cpp
    shell/XmlWellFormedness.cpp
    shell/PluginState.cpp
    shell/PresetFiles.cpp
    shell/CabinetCodec.cpp
    shell/CabinetInstall.cpp
    shell/CabinetLoader.cpp
    shell/AudioFileOpening.cpp)
