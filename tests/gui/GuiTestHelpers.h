#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace quillmoor::test
{

/** Paints a component into an image at the given scale, as it would appear on screen. */
inline juce::Image snapshot (juce::Component& component, float scale = 1.0f)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

/** Paints with a drawing function into an opaque image of the given colour. */
template <typename Draw>
juce::Image drawInto (int width, int height, juce::Colour background, Draw&& draw)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    draw (g);
    return image;
}

/** True when two colours differ by at most `tolerance` in every channel. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline ::testing::AssertionResult pixelIs (const juce::Image& image, int x, int y, juce::Colour expected, int tolerance = 2)
{
    const auto actual = image.getPixelAt (x, y);
    if (near (actual, expected, tolerance))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << actual.toDisplayString (true)
                                         << ", expected " << expected.toDisplayString (true);
}

/** Folder for rendered images that people look at (a test artefact). */
inline juce::File artefactFolder()
{
    juce::File folder (QUILLMOOR_ARTEFACT_DIR);
    folder.createDirectory();
    return folder;
}

inline void savePng (const juce::Image& image, const juce::String& name)
{
    const auto file = artefactFolder().getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}

} // namespace quillmoor::test
