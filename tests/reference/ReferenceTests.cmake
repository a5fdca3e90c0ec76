# The product's engines against slow, literal readings of their designs (no framework).
kyv_add_engine_test (kyv_reference_tests
    reference/LiteralReadingTest.cpp
    reference/LiteralReading.cpp
    reference/dynamics/DynamicsReading.cpp
    reference/dynamics/EqualiserReadings.cpp
    reference/dynamics/CompressorReadings.cpp
    reference/dynamics/LevelReadings.cpp
    reference/dynamics/FilterReadings.cpp
    reference/colour/ColourReading.cpp
    reference/colour/TapeTubeConsoleReading.cpp
    reference/colour/ClipperLoFiPreampReading.cpp
    reference/colour/VocalCabinetReading.cpp
    reference/colour/PitchReading.cpp
    reference/colour/ColourReadingTest.cpp
    reference/time/TimeReading.cpp
    reference/time/ReverbReading.cpp
    reference/time/EchoReading.cpp
    reference/time/ModulationReading.cpp
    reference/instrument/InstrumentReading.cpp
    reference/instrument/InstrumentEventsTest.cpp
    reference/instrument/SubtractiveReadings.cpp
    reference/instrument/OperixReading.cpp
    reference/instrument/ScanyraReading.cpp
    reference/instrument/TinellaReading.cpp
    reference/instrument/DrawbelReading.cpp
    reference/instrument/KitrixReading.cpp
    reference/instrument/LowdropReading.cpp)
