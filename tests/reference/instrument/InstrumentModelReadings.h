#pragma once

// One reading per instrument model, each in its family's file.
#include "shell/Engine.h"

#include <memory>

namespace kyvreference::instrument
{

std::unique_ptr<kyvsuite::Engine> polyraReading();
std::unique_ptr<kyvsuite::Engine> leadwinReading();
std::unique_ptr<kyvsuite::Engine> operixReading();
std::unique_ptr<kyvsuite::Engine> scanyraReading();
std::unique_ptr<kyvsuite::Engine> tinellaReading();
std::unique_ptr<kyvsuite::Engine> drawbelReading();
std::unique_ptr<kyvsuite::Engine> kitrixReading();
std::unique_ptr<kyvsuite::Engine> lowdropReading();

} // namespace kyvreference::instrument
