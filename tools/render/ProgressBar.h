#pragma once

#include <cstdio>

namespace quillmoor::render
{

/** A one-line bar such as "[#########...........]  42%" on a stream, redrawn in
    place with a carriage return and only when the percentage changes. */
class ProgressBar
{
public:
    explicit ProgressBar (std::FILE* stream);
    ~ProgressBar();

    void update (double fraction);

    /** Ends the line; called by the destructor if not before. */
    void finish();

private:
    static constexpr int width = 30;

    std::FILE* stream;
    int shownPercent = -1;
    bool finished = false;
};

} // namespace quillmoor::render
