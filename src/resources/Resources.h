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

#define QUILLMOOR_RESOURCE(name, file) inline const Resource name { QuillmoorBinaryData::file, QuillmoorBinaryData::file##Size };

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

/** Every SVG document, for code that walks them all. */
inline const Resource allSvgs[] {
    lowPassIcon, highPassIcon, bandPassIcon, notchIcon, distortionPreIcon, distortionPostIcon,
    loFiSerialIcon, loFiParallelIcon, loFiMultiplyIcon, syncLinkIcon, connectorIcon, previousIcon,
    nextIcon, randomIcon, menuIcon, sineWaveIcon, squareWaveIcon, rampUpWaveIcon, rampDownWaveIcon,
    triangleWaveIcon, randomWaveIcon, smoothRandomWaveIcon, jackIcon, makerLogoSvg, productLogoSvg,
};

/** The embedded Orbitron Medium as a typeface. */
inline juce::Typeface::Ptr createOrbitronTypeface()
{
    return juce::Typeface::createSystemTypefaceFor (orbitronFont.data, (size_t) orbitronFont.size);
}

} // namespace quillmoor::resources
