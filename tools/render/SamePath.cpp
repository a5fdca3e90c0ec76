/*
 * Compares two paths by file identity first, then by their resolved spelling.
 */
#include "SamePath.h"

#include <filesystem>

namespace kyvrender
{

bool namesSameFile (const std::string& a, const std::string& b)
{
    namespace fs = std::filesystem;
    // Passing an error_code keeps filesystem failures from throwing.
    std::error_code error;
    if (fs::exists (a, error) && fs::exists (b, error) && fs::equivalent (a, b, error))
        return true;

    // weakly_canonical also accepts paths whose last parts don't exist yet.
    const auto resolvedA = fs::weakly_canonical (fs::absolute (a, error), error);
    const auto resolvedB = fs::weakly_canonical (fs::absolute (b, error), error);
    return resolvedA == resolvedB;
}

} // namespace kyvrender
