target_sources (KyvKeelstone PRIVATE
    shell/PluginState.cpp
    shell/PresetFiles.cpp
    shell/CabinetLoader.cpp)
