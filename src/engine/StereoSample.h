#pragma once

namespace quillmoor
{

/** One sample of a left/right pair. */
struct StereoSample
{
    float left;
    float right;
};

} // namespace quillmoor
