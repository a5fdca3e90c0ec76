#pragma once

#include <cstdint>
#include <cstdio>

namespace kyvrender
{

// A one-line bar on standard error, redrawn only when the whole percentage changes, so a long
// render costs a hundred short writes at most.
class ProgressBar
{
public:
    ProgressBar (int64_t totalFrames, bool visible, std::FILE* destination = stderr);
    ~ProgressBar();

    void update (int64_t framesDone);
    void finish();

private:
    void draw (int percent);

    int64_t total;
    bool visible;
    std::FILE* out;
    int shownPercent = -1;
    bool finished = false;
};

} // namespace kyvrender
