target_sources (KyvKeelstone PRIVATE
    shell/StateXml.cpp
    shell/PluginState.cpp
    shell/PresetFiles.cpp
    shell/CabinetCodec.cpp
    shell/CabinetInstall.cpp
    shell/CabinetLoader.cpp)
