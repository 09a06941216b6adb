// quillmoor-editor-shot (Windows): opens the plug-in's editor through VST3
// hosting in a real window, grabs what the screen shows of it, writes it as a
// PNG and, given another picture of the editor, says how much of it matches.

#include "hosting/MessagePump.h"
#include "render/CommandLine.h"
#include "render/PluginLoader.h"
#include "render/RenderOptions.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <windows.h>

#include <iostream>

namespace
{
using namespace quillmoor::render;

// Returns the exit code, so main can report and stop in one statement.
int fail (const juce::String& message)
{
    std::cerr << "quillmoor-editor-shot: " << message << std::endl;
    return 1;
}

/** What the screen shows in `area` (screen pixels). */
juce::Image grabScreen (juce::Rectangle<int> area)
{
    // The device context of the whole screen, so a window lying over the area ends up in the
    // picture too.
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    // Made to match the screen, not `memory`: a new memory context holds a monochrome bitmap, and
    // one made to match it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap (screen, area.getWidth(), area.getHeight());
    auto* previous = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY);
    // GetDIBits needs a bitmap that is not selected into any context, so it is taken out before
    // being read.
    SelectObject (memory, previous);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (info.bmiHeader);
    info.bmiHeader.biWidth = area.getWidth();
    info.bmiHeader.biHeight = -area.getHeight(); // top row first
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row is exactly width times 4 bytes with no padding, which the y * width + x
    // index below relies on.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    // Each element reads as 0x00RRGGBB, the layout juce::Colour takes. The top byte is no usable
    // alpha, so the copy loop sets it to 255.
    std::vector<juce::uint32> pixels ((size_t) (area.getWidth() * area.getHeight()));
    GetDIBits (memory, bitmap, 0, (UINT) area.getHeight(), pixels.data(), &info, DIB_RGB_COLORS);

    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            image.setPixelAt (x, y, juce::Colour (pixels[(size_t) (y * area.getWidth() + x)]).withAlpha ((juce::uint8) 255));

    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return image;
}

/** The share of pixels whose channels all lie within `tolerance` of the other picture's. */
double shareAlike (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // Both pictures must have the same size; main checks that before calling.
    int alike = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
            // The whole condition adds 0 or 1, so one channel out of tolerance is enough to lose
            // the pixel.
            alike += std::abs (p.getRed() - q.getRed()) <= tolerance && std::abs (p.getGreen() - q.getGreen()) <= tolerance
                     && std::abs (p.getBlue() - q.getBlue()) <= tolerance;
        }

    return (double) alike / (double) (a.getWidth() * a.getHeight());
}

/** The largest difference, in any channel, between the two pictures' means over
    a `size` x `size` block. Glyph edges, which FreeType and GDI smooth a little
    differently, average out; a missing word or control does not. */
int largestBlockDifference (const juce::Image& a, const juce::Image& b, int size)
{
    // Only whole blocks count. With a width of 10 and a size of 4, blocks start at 0 and 4, and
    // columns 8 and 9 are left out.
    int largest = 0;

    for (int top = 0; top + size <= a.getHeight(); top += size)
        for (int left = 0; left + size <= a.getWidth(); left += size)
        {
            // The differences keep their sign, so +40 on one pixel and -40 on its neighbour cancel
            // out.
            int sums[3] {};

            for (int y = top; y < top + size; ++y)
                for (int x = left; x < left + size; ++x)
                {
                    const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);
                    sums[0] += p.getRed() - q.getRed();
                    sums[1] += p.getGreen() - q.getGreen();
                    sums[2] += p.getBlue() - q.getBlue();
                }

            for (const int sum : sums)
                largest = juce::jmax (largest, std::abs (sum) / (size * size));
        }

    return largest;
}
} // namespace

int main (int argc, char* argv[])
{
    const auto args = commandLineArguments (argc, argv);
    const auto here = juce::File::getCurrentWorkingDirectory();
    juce::File plugin = defaultPluginPath(), compare, output;

    for (int i = 0; i < args.size(); ++i)
    {
        // An option that comes last, without its value, fails this test and ends at the usage
        // message, as does a second output name. getChildFile returns an absolute path unchanged.
        if (args[i] == "--plugin" && i + 1 < args.size())       plugin = here.getChildFile (args[++i]);
        else if (args[i] == "--compare" && i + 1 < args.size()) compare = here.getChildFile (args[++i]);
        else if (! args[i].startsWith ("--") && output == juce::File()) output = here.getChildFile (args[i]);
        else return fail ("usage: quillmoor-editor-shot [--plugin PATH] [--compare OTHER.png] OUTPUT.png");
    }

    if (output == juce::File())
        return fail ("no output file given");

    // Declared before the instance and the editor so that it is destroyed after both, on the early
    // returns as well.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    std::unique_ptr<juce::AudioPluginInstance> instance;

    if (auto result = loadPlugin (plugin, 48000.0, 512, instance); result.failed())
        return fail (result.getErrorMessage());

    // Declared after the instance, because an editor has to go before the processor it belongs to.
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());

    if (editor == nullptr)
        return fail ("the plug-in opened no editor");

    editor->setTopLeftPosition (0, 0);
    editor->addToDesktop (0);
    editor->setVisible (true);
    editor->toFront (false);
    // The window paints only while messages are delivered; without this wait the grab could show a
    // blank or half-drawn editor.
    quillmoor::runMessageLoopFor (2000);

    const auto shot = grabScreen (editor->getScreenBounds());
    // FileOutputStream appends to a file that exists, so an old picture has to go first.
    output.deleteFile();
    juce::FileOutputStream stream (output);

    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (shot, stream))
        return fail ("cannot write " + output.getFullPathName());

    stream.flush();
    std::cout << output.getFullPathName() << " " << shot.getWidth() << "x" << shot.getHeight() << std::endl;

    if (compare != juce::File())
    {
        const auto other = juce::ImageFileFormat::loadFrom (compare);

        if (! other.isValid())
            return fail ("cannot read " + compare.getFullPathName());

        if (other.getBounds() != shot.getBounds())
            return fail ("sizes differ: " + juce::String (other.getWidth()) + "x" + juce::String (other.getHeight()));

        const double share = shareAlike (shot, other, 24);
        const int blockDifference = largestBlockDifference (shot, other, 4);
        std::cout << "pixels alike (within 24 of 255 per channel): " << juce::String (share * 100.0, 2) << "%" << std::endl;
        std::cout << "largest difference of a 4x4 block's mean (of 255): " << blockDifference << std::endl;

        // The two limits catch different things. In a 1000 x 600 picture 1 % is 6000 pixels, so a
        // missing 40 x 20 word passes the share, but it shifts the mean of the blocks it covered.
        if (share < 0.99 || blockDifference > 64)
            return fail ("the editor looks different");
    }

    editor.reset();
    return 0;
}
