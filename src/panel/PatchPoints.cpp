/*
 * Implements the two kinds of jack that a patch cable joins. An output jack starts a drag that
 * carries its source number; an input jack accepts the drop and writes that number to its source
 * parameter. The menu, the keys and pulling a cable out end in the same write through setSource().
 * The parameter is the only record of the connection, so the tooltip, the menu's tick and the
 * accessible text read it through currentSource() when asked.
 */
#include "panel/PatchPoints.h"
#include "resources/Resources.h"
#include "gui/ParameterAccess.h"

namespace quillmoor
{

namespace
{
    const juce::Colour white { 0xffffffff };
    const juce::Colour outputJackColour { 0xff2660a4 };
    const juce::Colour neutral { 0xff8f8f8f };

    // Every call creates a new drawable, so recolouring one jack leaves the others alone. Only the
    // white parts of the icon change.
    std::unique_ptr<juce::Drawable> jackIn (juce::Colour colour)
    {
        auto jack = resources::jackIcon.createDrawable();
        jack->replaceColour (white, colour);
        return jack;
    }


}

//==============================================================================
OutputPatchPoint::OutputPatchPoint (int source)
    : sourceIndex (source),
      dragImage (juce::Image::RGB, 1, 1, true),
      jackDrawable (jackIn (outputJackColour))
{
    setTooltip ("Drag to a parameter's input to modulate it");
    setTitle (juce::String (modSourceNames[(size_t) juce::jlimit (1, 3, source)]) + " output");
    setSize (200, 200);
}

OutputPatchPoint::~OutputPatchPoint() = default;

void OutputPatchPoint::mouseDrag (const juce::MouseEvent&)
{
    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    if (container == nullptr)
        return;

    // The number travels as an integer, the type itemDropped() insists on. The last argument keeps
    // the drag inside this window.
    container->startDragging (juce::var (sourceIndex), this, juce::ScaledImage(), false);
    // Only the cable should follow the mouse, not a picture of the jack.
    container->setCurrentDragImage (juce::ScaledImage (dragImage, 1.0));
}

void OutputPatchPoint::paint (juce::Graphics& g)
{
    jackDrawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
}

//==============================================================================
InputPatchPoint::InputPatchPoint (ModTarget modTarget, juce::AudioProcessorValueTreeState& state)
    : sourceParameter (state.getParameter (idOf (infoOf (modTarget).source))),
      sourceRange (sourceParameter != nullptr ? sourceParameter->getNormalisableRange() : juce::NormalisableRange<float>()),
      target (modTarget),
      jackDrawable (jackIn (neutral))
{
    jassert (sourceParameter != nullptr);
    setWantsKeyboardFocus (true);
    if (sourceParameter != nullptr)
        setTitle (sourceParameter->getName (64));
    setSize (200, 200);
}

// An index outside the table falls back to entry 0, the one used for no source. The parameter's
// name takes two lookups: target to parameter, then parameter to its description.
juce::String InputPatchPoint::patchedText() const
{
    const int source = currentSource();
    const auto name = juce::isPositiveAndBelow (source, (int) modSourceNames.size()) ? juce::String (modSourceNames[(size_t) source])
                                                                                   : juce::String (modSourceNames[0]);
    return juce::String (infoOf (infoOf (target).parameter).name) + " modulation: " + name;
}

juce::String InputPatchPoint::accessibleHelp() const
{
    return patchedText() + ". Enter, Space or a right-click opens the list of sources; Delete pulls the cable out.";
}

juce::PopupMenu InputPatchPoint::buildSourceMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    const int current = currentSource();
    // The menu is shown asynchronously, so the editor may close before a choice is made; the safe
    // pointer then turns null and the choice is dropped.
    const juce::Component::SafePointer<InputPatchPoint> safe (this);

    // Entry 0 is offered as well, so the menu can also remove a cable. The range turns the index
    // into a normalised value: over 0 to 3, source 2 becomes about 0.667.
    for (int source = 0; source < (int) modSourceNames.size(); ++source)
        menu.addItem (modSourceNames[(size_t) source], true, source == current, [safe, source]
        {
            if (safe != nullptr)
                safe->setSource (safe->sourceRange.convertTo0to1 ((float) source));
        });

    return menu;
}

void InputPatchPoint::showSourceMenu()
{
    // A menu needs a window to open beside.
    if (! isShowing())
        return;

    buildSourceMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withMinimumWidth (40));
}

// Keys not used here return false and travel up to the panel, which handles Tab, undo and redo.
bool InputPatchPoint::keyPressed (const juce::KeyPress& key)
{
    if (key.isKeyCode (juce::KeyPress::returnKey) || key.isKeyCode (juce::KeyPress::spaceKey))
    {
        showSourceMenu();
        return true;
    }

    if (key.isKeyCode (juce::KeyPress::deleteKey) || key.isKeyCode (juce::KeyPress::backspaceKey))
    {
        setSource (0.0f);
        return true;
    }

    return false;
}

namespace
{
    // Help is asked of the point on each request, so it names the source patched at that moment.
    // Keeping a reference works because a component owns its handler and outlives it.
    class InputPatchPointAccessibility : public juce::AccessibilityHandler
    {
    public:
        InputPatchPointAccessibility (InputPatchPoint& p, juce::AccessibilityActions pointActions, Interfaces pointInterfaces)
            : juce::AccessibilityHandler (p, juce::AccessibilityRole::comboBox, std::move (pointActions), std::move (pointInterfaces)),
              point (p)
        {
        }

        juce::String getHelp() const override { return point.accessibleHelp(); }

    private:
        InputPatchPoint& point;
    };
}

std::unique_ptr<juce::AccessibilityHandler> InputPatchPoint::createAccessibilityHandler()
{
    // Without a parameter there is no value to expose, so a plain handler with no actions stands
    // in.
    if (sourceParameter == nullptr)
        return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::unspecified);

    const auto showMenu = [this] { showSourceMenu(); };
    return std::make_unique<InputPatchPointAccessibility> (
        *this,
        juce::AccessibilityActions().addAction (juce::AccessibilityActionType::showMenu, showMenu)
                                    .addAction (juce::AccessibilityActionType::press, showMenu),
        juce::AccessibilityHandler::Interfaces { tswk::gui::createParameterValueInterface (*sourceParameter) });
}

InputPatchPoint::~InputPatchPoint() = default;

int InputPatchPoint::currentSource() const
{
    // Rounds to the nearest index, so small float errors in the normalised value do no harm: over
    // 0 to 3, 0.34 gives 1.02 and then source 1.
    return juce::roundToInt (sourceRange.convertFrom0to1 (juce::jmin (1.0f, sourceParameter->getValue())));
}

juce::String InputPatchPoint::getTooltip()
{
    const int source = currentSource();
    const juce::String caption (infoOf (target).jackCaption);
    if (source < 1 || source >= (int) modSourceNames.size())
        return caption + " input: no cable. Drag one here from an LFO's output jack, or right-click for the sources.";
    return caption + " input: fed by " + modSourceNames[(size_t) source] + ", right-click for the sources.";
}

// Takes a normalised value, not an index; 0 removes the cable. The gesture calls have to enclose
// the change so that the host sees one complete user edit, for example when recording automation.
void InputPatchPoint::setSource (float normalisedValue)
{
    sourceParameter->beginChangeGesture();
    sourceParameter->setValueNotifyingHost (normalisedValue);
    sourceParameter->endChangeGesture();
}

void InputPatchPoint::mouseUp (const juce::MouseEvent& event)
{
    if (event.mods.isPopupMenu())
    {
        showSourceMenu();
        return;
    }

    // A press on the jack released somewhere else pulls the cable out.
    const auto mouse = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition());
    // The mouse position is tested when the button comes up, with the right and bottom edges
    // counted as outside. A plain click released on the jack changes nothing.
    if (! (mouse.x >= 0 && mouse.y >= 0 && mouse.x < (float) getWidth() && mouse.y < (float) getHeight()))
        setSource (0.0f);
}

void InputPatchPoint::paint (juce::Graphics& g)
{
    jackDrawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);

    if (dragHover)
    {
        g.setColour (neutral);
        g.drawEllipse (4.0f, 4.0f, (float) juce::jmax (0, getWidth() - 8), (float) juce::jmax (0, getHeight() - 8), 4.0f);
    }
}

// Every drag is let in and gets the hover ring; what it carries is checked in itemDropped().
bool InputPatchPoint::isInterestedInDragSource (const SourceDetails&) { return true; }

void InputPatchPoint::itemDragEnter (const SourceDetails&)
{
    dragHover = true;
    repaint();
}

void InputPatchPoint::itemDragExit (const SourceDetails&)
{
    dragHover = false;
    repaint();
}

void InputPatchPoint::itemDropped (const SourceDetails& details)
{
    const auto& description = details.description;

    // A description that is not an integer is ignored, as is a number outside 0 to 3, so the
    // existing cable stays.
    if (description.isInt() || description.isInt64())
    {
        const int source = (int) description;
        if (source >= 0 && source <= 3)
            setSource (sourceRange.convertTo0to1 ((float) source));
    }

    // Hover is cleared whether or not the drop was accepted, so the ring does not stay behind.
    dragHover = false;
    repaint();
}

} // namespace quillmoor
