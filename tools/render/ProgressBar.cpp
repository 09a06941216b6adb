/*
 * Redraws a text bar over itself on a stream, skipping calls that would show the same whole
 * percentage, until finishing ends the line for good.
 */
#include "render/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace quillmoor::render
{

ProgressBar::ProgressBar (std::FILE* out) : stream (out) {}

ProgressBar::~ProgressBar()
{
    finish();
}

void ProgressBar::update (double fraction)
{
    const auto clamped = std::clamp (fraction, 0.0, 1.0);
    const auto percent = (int) std::floor (clamped * 100.0);

    if (percent == shownPercent || finished)
        return;

    shownPercent = percent;
    // Rounded, while the percentage is floored: 0.42 fills lround (12.6) = 13 of 30 places.
    const auto filled = (size_t) std::lround (clamped * width);

    std::string bar (width, '.');
    std::fill_n (bar.begin(), filled, '#');

    std::fprintf (stream, "\r[%s] %3d%%", bar.c_str(), percent);
    std::fflush (stream);
}

void ProgressBar::finish()
{
    if (finished)
        return;

    finished = true;

    // A bar that was never drawn has no line to end.
    if (shownPercent >= 0)
    {
        std::fputc ('\n', stream);
        std::fflush (stream);
    }
}

} // namespace quillmoor::render
