#pragma once

#include <stdexcept>
#include <string>

namespace kyvrender
{

// Exit codes are part of the tool's contract with scripts: do not renumber them.
enum ExitCode
{
    exitOk = 0,
    exitFailure = 1, // processing or I/O failed
    exitUsage = 2    // the command line asks for something impossible or malformed
};

// Thrown to end a run with a message for standard error and the given exit code.
struct RenderFailure : std::runtime_error
{
    RenderFailure (ExitCode code, const std::string& message) : std::runtime_error (message), exitCode (code) {}
    ExitCode exitCode;
};

inline RenderFailure usageError (const std::string& message) { return { exitUsage, message }; }
inline RenderFailure processingError (const std::string& message) { return { exitFailure, message }; }

} // namespace kyvrender
