#pragma once

// The artwork and typeface compiled into the module, by name.

#include <juce_gui_basics/juce_gui_basics.h>

#include "QuillmoorBinaryData.h"

#include <memory>

namespace quillmoor::resources
{

/** One embedded file: its bytes and their exact count. */
struct Resource
{
    const char* data;
    int size;

    std::unique_ptr<juce::Drawable> createDrawable() const
    {
        return juce::Drawable::createFromImageData (data, (size_t) size);
    }
};

#define QUILLMOOR_EMBEDDED(file) Resource { QuillmoorBinaryData::file, QuillmoorBinaryData::file##Size }
#define QUILLMOOR_RESOURCE(name, file) inline const Resource name = QUILLMOOR_EMBEDDED (file);

QUILLMOOR_RESOURCE (lowPassIcon, lowPassIcon_svg)
QUILLMOOR_RESOURCE (highPassIcon, highPassIcon_svg)
QUILLMOOR_RESOURCE (bandPassIcon, bandPassIcon_svg)
QUILLMOOR_RESOURCE (notchIcon, notchIcon_svg)
QUILLMOOR_RESOURCE (distortionPreIcon, distortionPreIcon_svg)
QUILLMOOR_RESOURCE (distortionPostIcon, distortionPostIcon_svg)
QUILLMOOR_RESOURCE (loFiSerialIcon, loFiSerialIcon_svg)
QUILLMOOR_RESOURCE (loFiParallelIcon, loFiParallelIcon_svg)
QUILLMOOR_RESOURCE (loFiMultiplyIcon, loFiMultiplyIcon_svg)
QUILLMOOR_RESOURCE (syncLinkIcon, syncLinkIcon_svg)
QUILLMOOR_RESOURCE (connectorIcon, connectorIcon_svg)
QUILLMOOR_RESOURCE (previousIcon, previousIcon_svg)
QUILLMOOR_RESOURCE (nextIcon, nextIcon_svg)
QUILLMOOR_RESOURCE (randomIcon, randomIcon_svg)
QUILLMOOR_RESOURCE (menuIcon, menuIcon_svg)
QUILLMOOR_RESOURCE (undoIcon, undoIcon_svg)
QUILLMOOR_RESOURCE (redoIcon, redoIcon_svg)
QUILLMOOR_RESOURCE (sineWaveIcon, sineWaveIcon_svg)
QUILLMOOR_RESOURCE (squareWaveIcon, squareWaveIcon_svg)
QUILLMOOR_RESOURCE (rampUpWaveIcon, rampUpWaveIcon_svg)
QUILLMOOR_RESOURCE (rampDownWaveIcon, rampDownWaveIcon_svg)
QUILLMOOR_RESOURCE (triangleWaveIcon, triangleWaveIcon_svg)
QUILLMOOR_RESOURCE (randomWaveIcon, randomWaveIcon_svg)
QUILLMOOR_RESOURCE (smoothRandomWaveIcon, smoothRandomWaveIcon_svg)
QUILLMOOR_RESOURCE (jackIcon, jackIcon_svg)
QUILLMOOR_RESOURCE (makerLogoSvg, makerLogoSvg_svg)
QUILLMOOR_RESOURCE (productLogoSvg, productLogoSvg_svg)
QUILLMOOR_RESOURCE (orbitronFont, Orbitron_500Medium_ttf)

#undef QUILLMOOR_RESOURCE

/** Every SVG document, for code that walks them all. Made from the embedded
    data itself rather than from the names above: those are set up as the
    program starts, in an order across files that not every compiler keeps
    (clang has copied them here while still empty). */
inline const Resource allSvgs[] {
    QUILLMOOR_EMBEDDED (lowPassIcon_svg), QUILLMOOR_EMBEDDED (highPassIcon_svg), QUILLMOOR_EMBEDDED (bandPassIcon_svg),
    QUILLMOOR_EMBEDDED (notchIcon_svg), QUILLMOOR_EMBEDDED (distortionPreIcon_svg), QUILLMOOR_EMBEDDED (distortionPostIcon_svg),
    QUILLMOOR_EMBEDDED (loFiSerialIcon_svg), QUILLMOOR_EMBEDDED (loFiParallelIcon_svg), QUILLMOOR_EMBEDDED (loFiMultiplyIcon_svg),
    QUILLMOOR_EMBEDDED (syncLinkIcon_svg), QUILLMOOR_EMBEDDED (connectorIcon_svg), QUILLMOOR_EMBEDDED (previousIcon_svg),
    QUILLMOOR_EMBEDDED (nextIcon_svg), QUILLMOOR_EMBEDDED (randomIcon_svg), QUILLMOOR_EMBEDDED (menuIcon_svg),
    QUILLMOOR_EMBEDDED (sineWaveIcon_svg), QUILLMOOR_EMBEDDED (squareWaveIcon_svg), QUILLMOOR_EMBEDDED (rampUpWaveIcon_svg),
    QUILLMOOR_EMBEDDED (rampDownWaveIcon_svg), QUILLMOOR_EMBEDDED (triangleWaveIcon_svg), QUILLMOOR_EMBEDDED (randomWaveIcon_svg),
    QUILLMOOR_EMBEDDED (smoothRandomWaveIcon_svg), QUILLMOOR_EMBEDDED (jackIcon_svg), QUILLMOOR_EMBEDDED (makerLogoSvg_svg),
    QUILLMOOR_EMBEDDED (productLogoSvg_svg), QUILLMOOR_EMBEDDED (undoIcon_svg), QUILLMOOR_EMBEDDED (redoIcon_svg),
};

#undef QUILLMOOR_EMBEDDED

/** The embedded Orbitron Medium as a typeface. */
inline juce::Typeface::Ptr createOrbitronTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (orbitronFont.data, (size_t) orbitronFont.size);
}

} // namespace quillmoor::resources
