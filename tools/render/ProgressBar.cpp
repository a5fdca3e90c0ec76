/*
 * Draws a text bar that overwrites itself with a carriage return, remembering the last percentage
 * shown so that an unchanged one draws nothing. A total of zero or less is held as 1, which keeps
 * the division valid.
 */
#include "ProgressBar.h"

namespace kyvrender
{

ProgressBar::ProgressBar (int64_t totalFrames, bool show, std::FILE* destination)
    : total (totalFrames > 0 ? totalFrames : 1), visible (show), out (destination)
{
}

ProgressBar::~ProgressBar()
{
    // A render that stopped with an error leaves the line open: end it before the message.
    if (visible && shownPercent >= 0 && ! finished)
        std::fputc ('\n', out);
}

void ProgressBar::update (int64_t framesDone)
{
    if (! visible)
        return;
    const int percent = (int) (framesDone >= total ? 100 : framesDone * 100 / total);
    if (percent != shownPercent)
        draw (percent);
}

void ProgressBar::finish()
{
    if (! visible || finished)
        return;
    draw (100);
    std::fputc ('\n', out);
    finished = true;
}

void ProgressBar::draw (int percent)
{
    constexpr int width = 40;
    char bar[width + 1];
    // Rounds down, so 99 percent fills 39 of 40 cells and only 100 fills the bar.
    const int filled = percent * width / 100;
    for (int k = 0; k < width; ++k)
        bar[k] = k < filled ? '#' : '.';
    bar[width] = '\0';
    std::fprintf (out, "\rrendering [%s] %3d%%", bar, percent);
    std::fflush (out);
    shownPercent = percent;
}

} // namespace kyvrender
