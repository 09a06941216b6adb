/*
 * Builds the panel, places its children, draws the patch cables over them and answers keyboard
 * focus and shortcuts. The constructor adds the children, then sets the size, which runs the
 * layout, and starts the timer last. From then on the panel polls: each refresh reads the source
 * parameter behind every input jack, lets the modulation view start or stop its own animation, and
 * asks for a whole repaint when a cable may have changed. Cables are not stored; painting derives
 * them again from the parameters and the jacks' current bounds, so the jacks have to be registered
 * in inputPoints and laid out first.
 */
#include "panel/MainComponent.h"
#include "resources/Resources.h"

#include <algorithm>

namespace quillmoor
{

// Members are built in the order the header declares them, not in the order of this list, so
// context and palette have to stay declared above the sections that read them. The modulation view
// receives pointers to knobs and meters that live inside this object.
MainComponent::MainComponent (EditorContext editorContext)
    : context (editorContext),
      filterSection (context.parameters, palette.filter),
      filterTypeToggle (idOf (Param::filterType), context.parameters),
      distortionRoutingToggle (idOf (Param::distortionRouting), context.parameters),
      loFiSection (context.parameters, palette.loFi, palette.highlight),
      dryWet (ModTarget::dryWetMix, palette.output, context.parameters),
      amp ("AMP", palette.output, context.parameters, Param::amplitude),
      lfoMixSlider (createKnob (palette.lfo)),
      footer (context),
      modulationView (context.modulation, { &filterSection.cut, &filterSection.res, &loFiSection.rate, &loFiSection.bits, &dryWet },
                      { &lfoMeters[0], &lfoMeters[1], &lfoMeters[2] })
{
    tswk::gui::TWLookAndFeel::setBipolar (*dryWet.knob);

    // The attachment works on the slider, and members are destroyed in reverse order, so it has to
    // stay declared after lfoMixSlider to go first.
    lfoMixAttachment = attachKnob (context.parameters, idOf (Param::lfosMix), *lfoMixSlider);
    // The text is put together on each call, so it follows both the slider's value and the
    // module's title. Capturing the panel is sound because the panel owns the slider.
    lfoMixSlider->popupText = [this] { return lfoMixBackground.getTitleLabel().getText() + " " + parameterValueText (*lfoMixSlider); };
    lfoMixSlider->setSliderStyle (juce::Slider::LinearHorizontal);
    lfoMixSlider->setColour (juce::Slider::thumbColourId, juce::Colour (0xff2660a4));
    tswk::gui::TWLookAndFeel::setBipolar (*lfoMixSlider);

    // One look-and-feel for this editor: its children inherit it, and its
    // menus are given it. The Desktop default stays as it is, since another
    // editor in the same host process may outlive this one.
    lookAndFeel.setDefaultSansSerifTypeface (resources::createOrbitronTypeface());
    lookAndFeel.setColour (juce::TextButton::textColourOnId, palette.highlight);
    setLookAndFeel (&lookAndFeel);
    setWantsKeyboardFocus (true);
    setTitle ("Quillmoor");

    // Bottom to top.
    for (auto* background : { &filterBackground, &loFiBackground, &outputBackground, &lfo1Background, &lfo2Background, &lfoMixBackground })
        addAndMakeVisible (*background);
    addAndMakeVisible (footer);

    addModulatedKnob (filterSection.cut);
    addModulatedKnob (filterSection.res);
    addLabelledKnob (filterSection.drive);

    for (const auto& icon : { resources::lowPassIcon, resources::highPassIcon, resources::bandPassIcon, resources::notchIcon })
        filterTypeToggle.addIcon (icon.data, (size_t) icon.size);
    filterTypeToggle.setIconColour (palette.highlight);
    addAndMakeVisible (filterTypeToggle);

    modeLabel.setText ("MODE", juce::dontSendNotification);
    modeLabel.setFont (juce::Font (10.0f));
    modeLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (modeLabel);

    for (const auto& icon : { resources::distortionPreIcon, resources::distortionPostIcon })
        distortionRoutingToggle.addIcon (icon.data, (size_t) icon.size);
    distortionRoutingToggle.setIconColour (palette.highlight);
    addAndMakeVisible (distortionRoutingToggle);

    addModulatedKnob (loFiSection.rate);
    addModulatedKnob (loFiSection.bits);
    addAndMakeVisible (loFiSection.loFiRoutingToggle);

    addModulatedKnob (dryWet);
    addLabelledKnob (amp);

    // The focus list below and resized() index entries 0 and 1 directly, so both modules have to
    // exist before either of them runs.
    for (int lfo = 0; lfo < 2; ++lfo)
    {
        auto* module = lfoModules.add (new LFOModule (context.parameters, lfo, palette));
        addAndMakeVisible (*module->connectorDrawable);
        addAndMakeVisible (module->waveformSelector);
        addAndMakeVisible (module->syncButton);
        addAndMakeVisible (module->rateControl);
    }

    addAndMakeVisible (*lfoMixSlider);

    // Added but left hidden: ModulationView::update() decides when a meter becomes visible.
    for (auto& meter : lfoMeters)
        addChildComponent (meter);

    // Sources count from 1 and the array from 0, so source n sits at outputPoints[n - 1].
    // cableEnds(), resized() and the drag cable rely on this order: LFO 1, LFO 2, mix.
    for (int source = 1; source <= 3; ++source)
        addAndMakeVisible (outputPoints.add (new OutputPatchPoint (source)));

    // Icon buttons take their on-colour from the look-and-feel they see, and
    // were built before they had this panel as a parent.
    sendLookAndFeelChange();

    // Tab and Shift+Tab stay in the panel and go module by module; each
    // control's place among the panel's children sets where its own
    // children (the footer's buttons, the rate's knob) come.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    // The increment comes before the use, so the first control gets 1. JUCE reads 0 as "no
    // explicit order" and would sort such a control behind the numbered ones.
    int order = 0;
    for (auto* c : std::initializer_list<juce::Component*> {
             filterSection.cut.knob.get(), filterSection.cut.depthSlider.get(), &filterSection.cut.inputPoint,
             filterSection.res.knob.get(), filterSection.res.depthSlider.get(), &filterSection.res.inputPoint,
             filterSection.drive.knob.get(), &distortionRoutingToggle, &filterTypeToggle,
             loFiSection.rate.knob.get(), loFiSection.rate.depthSlider.get(), &loFiSection.rate.inputPoint,
             loFiSection.bits.knob.get(), loFiSection.bits.depthSlider.get(), &loFiSection.bits.inputPoint,
             &loFiSection.loFiRoutingToggle,
             dryWet.knob.get(), dryWet.depthSlider.get(), &dryWet.inputPoint, amp.knob.get(),
             &lfoModules[0]->rateControl, &lfoModules[0]->syncButton, &lfoModules[0]->waveformSelector,
             lfoMixSlider.get(),
             &lfoModules[1]->rateControl, &lfoModules[1]->syncButton, &lfoModules[1]->waveformSelector,
             &footer })
        c->setExplicitFocusOrder (++order);

    for (auto* background : { &filterBackground, &loFiBackground, &outputBackground, &lfo1Background, &lfo2Background, &lfoMixBackground })
        background->setTitle (background->getTitleLabel().getText());
    // This keeps the connector drawing out of the tree that screen readers walk.
    for (auto* module : lfoModules)
        module->connectorDrawable->setAccessible (false);
    for (auto& meter : lfoMeters)
        meter.setAccessible (false); // what it shows, the patched knobs say

    juce::Desktop::getInstance().addFocusChangeListener (this);

    // Zero stands for no cable, so a panel opened on a state with cables differs from this at its
    // first refresh and gets a full repaint.
    lastSourceValues.fill (0.0f);
    // Setting the size calls resized(), which reaches into the LFO modules, the meters and the
    // output jacks, so it has to follow their creation. The timer comes after it because refresh()
    // reads every registered jack.
    setSize (width, height);
    startTimer (50);
}

MainComponent::~MainComponent()
{
    // The Desktop outlives the panel and holds a plain pointer to it; left registered, it would
    // report the next focus change to a destroyed object.
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer();
    // The look-and-feel is a member and is destroyed before the Component base class, so the base
    // has to let go of it here.
    setLookAndFeel (nullptr);
}

// Adds the parts as direct children of the panel, which gives jacks and knobs one shared
// coordinate system for cables and the focus ring. It also files the jack under its target:
// cableEnds() and refresh() follow every entry of inputPoints, so each target has to pass through
// here before the first refresh or paint.
void MainComponent::addModulatedKnob (ModulatedKnob& group)
{
    addAndMakeVisible (*group.knob);
    addAndMakeVisible (*group.depthSlider);
    addAndMakeVisible (group.inputPoint);
    addAndMakeVisible (group.caption);
    inputPoints[(size_t) group.target] = &group.inputPoint;
    group.readout = context.modulation;
}

void MainComponent::addLabelledKnob (LabelledKnob& group)
{
    addAndMakeVisible (*group.knob);
    addAndMakeVisible (group.caption);
}

bool MainComponent::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Tab goes round the panel's controls and stays in the panel, from
    // wherever the focus is, the panel itself included.
    if (key.isKeyCode (juce::KeyPress::tabKey) && ! mods.isCommandDown() && ! mods.isAltDown())
    {
        // The list is built afresh for each key press, so it reflects which controls can take the
        // focus at that moment.
        const auto controls = controlsInFocusOrder();

        if (controls.empty())
            return false;

        const auto forward = ! mods.isShiftDown();
        const auto found = std::find (controls.begin(), controls.end(), juce::Component::getCurrentlyFocusedComponent());
        const auto count = (int) controls.size();
        // Adding count - 1 steps back by one without going negative. With 30 controls, going back
        // from index 0 gives (0 + 29) % 30 = 29, and going forward from 29 gives 30 % 30 = 0. When
        // the focus is on none of them, such as on the panel itself, Tab enters at the first and
        // Shift+Tab at the last.
        const int next = found == controls.end() ? (forward ? 0 : count - 1)
                                                 : ((int) (found - controls.begin()) + (forward ? 1 : count - 1)) % count;
        controls[(size_t) next]->grabKeyboardFocus();
        return true;
    }

    // Returning false lets JUCE offer the key to the parent components, so keys the panel has no
    // use for are not swallowed.
    if (! mods.isCommandDown() || mods.isAltDown())
        return false;

    // Folding the key code to lower case makes one case label match whichever case the platform
    // reports, with or without Shift.
    switch (juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()))
    {
        case 'z':
            mods.isShiftDown() ? footer.redo() : footer.undo();
            return true;
        case 'y':
            if (mods.isShiftDown())
                return false;
            footer.redo();
            return true;
        default:
            return false;
    }
}

void MainComponent::mouseDown (const juce::MouseEvent&)
{
    grabKeyboardFocus();
}

// Walks JUCE's own traverser, so the explicit orders set in the constructor decide the sequence.
// The walk ends at null or at the first control already collected; the second test keeps a
// traverser that goes round in a circle from looping forever.
std::vector<juce::Component*> MainComponent::controlsInFocusOrder()
{
    std::vector<juce::Component*> controls;
    auto traverser = createKeyboardFocusTraverser();

    for (auto* c = traverser->getDefaultComponent (this); c != nullptr && std::find (controls.begin(), controls.end(), c) == controls.end();
         c = traverser->getNextComponent (c))
        controls.push_back (c);

    return controls;
}

// Gives an empty area when nothing has the focus, when the panel itself has it, or when the
// focused component is hidden or belongs to another window. An empty area means no ring is drawn.
juce::Rectangle<int> MainComponent::focusRingAreaFor (juce::Component* focused) const
{
    if (focused == nullptr || focused == this || ! isParentOf (focused) || ! focused->isShowing())
        return {};

    // Rounded up plus one pixel, so the ring with its soft edges fits inside the repainted area.
    // paintOverChildren() takes off the same margin to get back to the control's bounds, so both
    // formulas have to change together.
    const auto margin = (int) std::ceil (tswk::gui::TWLookAndFeel::focusRingMargin) + 1;
    return getLocalArea (focused, focused->getLocalBounds()).expanded (margin);
}

void MainComponent::globalFocusChanged (juce::Component* focused)
{
    // Only where the ring was and where it goes.
    const auto area = focusRingAreaFor (focused);
    if (area == focusRingArea)
        return;

    // The old area is repainted before it is overwritten, otherwise the previous ring would stay
    // on screen. Repainting an empty rectangle does nothing, so gaining the first focus and losing
    // the last need no special case.
    repaint (focusRingArea);
    focusRingArea = area;
    repaint (focusRingArea);
}

void MainComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff000000));
}

void MainComponent::resized()
{
    auto work = getLocalBounds().reduced (2);
    // Dividing before multiplying drops the remainder, and the bottom takes whatever is left. At
    // 640 x 400 the work area is 636 x 396, so the top gets 396 / 9 * 5 = 220 and the bottom 176.
    auto top = work.removeFromTop (work.getHeight() / 9 * 5);
    auto bottom = work;

    const auto filterArea = top.removeFromLeft (top.getWidth() / 4 * 2);
    const auto loFiArea = top.removeFromLeft (top.getWidth() / 2);
    const auto outputArea = top;

    auto lfoRow = bottom.removeFromTop (bottom.getHeight() / 5 * 3);
    const auto footerRow = bottom;
    // removeFromLeft shrinks the row it cuts from, so the divisors go down: a third of 636 is 212,
    // then half of the remaining 424 is 212 again, which gives three equal columns.
    const auto lfo1Area = lfoRow.removeFromLeft (lfoRow.getWidth() / 3);
    const auto lfoMixArea = lfoRow.removeFromLeft (lfoRow.getWidth() / 2);
    const auto lfo2Area = lfoRow;

    // Backgrounds leave one-pixel gaps between neighbours.
    auto place = [] (juce::Component& c, juce::Rectangle<int> a, int dx, int dy, int dw, int dh)
    {
        // The offsets move the corner and change the size separately. The LoFi area starts at x =
        // 320 and is 159 wide; with 1 and -2 it becomes 321 and 157. The size is held at zero for
        // very small panels.
        c.setBounds (a.getX() + dx, a.getY() + dy, juce::jmax (0, a.getWidth() + dw), juce::jmax (0, a.getHeight() + dh));
    };
    place (filterBackground, filterArea, 0, 0, -1, -1);
    place (loFiBackground, loFiArea, 1, 0, -2, -1);
    place (outputBackground, outputArea, 1, 0, -1, -1);
    place (lfo1Background, lfo1Area, 0, 1, -1, -2);
    place (lfoMixBackground, lfoMixArea, 1, 1, -2, -2);
    place (lfo2Background, lfo2Area, 1, 1, -1, -2);
    place (footer, footerRow, 0, 1, 0, -1);

    auto contentOf = [] (const juce::Component& background)
    {
        // Reads the background's bounds in panel coordinates, so the backgrounds have to be placed
        // before this is called. The filter's runs from y = 2 to 221, which leaves 28 to 221 for
        // its content.
        return background.getBounds().withTrimmedTop (26);
    };

    // Filter: CUT and RES above, DRIVE and the mode toggles below.
    {
        auto content = contentOf (filterBackground);
        auto bottomRow = content;
        // An odd height gives the spare pixel to the lower row: 193 splits into 96 and 97.
        auto topRow = bottomRow.removeFromTop (content.getHeight() / 2);
        const auto bottomLeft = bottomRow.removeFromLeft (bottomRow.getWidth() / 2);
        const auto bottomRight = bottomRow;
        const auto topLeft = topRow.removeFromLeft (topRow.getWidth() / 2);

        filterSection.cut.layOut (topLeft);
        filterSection.res.layOut (topRow);
        filterSection.drive.placeKnob (bottomLeft.withSizeKeepingCentre (40, 40).translated (0, -7), bottomLeft.getWidth());

        filterTypeToggle.setBounds (bottomRight.withSizeKeepingCentre (20, 20));
        // The MODE label copies its height, size and baseline from DRIVE's caption, and the
        // routing toggle below is centred on DRIVE's knob, so both have to follow placeKnob().
        const auto caption = filterSection.drive.caption.getBounds();
        modeLabel.setBounds (filterTypeToggle.getBounds().getCentreX() - caption.getWidth() / 2, caption.getY(),
                             caption.getWidth(), caption.getHeight());

        const auto driveKnob = filterSection.drive.knob->getBounds();
        distortionRoutingToggle.setBounds (content.getX() + content.getWidth() / 2 - 12, driveKnob.getCentreY() - 12, 24, 24);
    }

    // LoFi: RATE above BITS, the routing toggle beside RATE's knob.
    {
        auto content = contentOf (loFiBackground);
        const auto upper = content.removeFromTop (content.getHeight() / 2);
        loFiSection.rate.layOut (upper);
        loFiSection.bits.layOut (content);

        // These bounds are set by rate.layOut(), so the toggle can be placed only after it: under
        // or over the jack's centre, level with the knob's.
        const auto jack = loFiSection.rate.inputPoint.getBounds();
        const auto knob = loFiSection.rate.knob->getBounds();
        loFiSection.loFiRoutingToggle.setBounds (jack.getCentreX() - 8, knob.getCentreY() - 8, 16, 16);
    }

    // Output: AMP above DRY/WET.
    {
        auto content = contentOf (outputBackground);
        const auto upper = content.removeFromTop (content.getHeight() / 2);
        amp.placeKnob (upper.withSizeKeepingCentre (40, 40).translated (0, -7), upper.getWidth());
        dryWet.layOut (content);
    }

    const tswk::gui::ModuleBackground* lfoBackgrounds[] { &lfo1Background, &lfo2Background };
    for (int lfo = 0; lfo < 2; ++lfo)
    {
        auto& module = *lfoModules[lfo];
        const auto content = contentOf (*lfoBackgrounds[lfo]);
        // Has to run before the meter is placed, since the meter takes its left edge from the sync
        // button and its height on the panel from the rate control.
        module.layOut (content);

        // From beside the sync button to the module's right margin, level with the rate.
        const auto rate = module.rateControl.getBounds();
        const int left = module.syncButton.getRight() + 14;
        lfoMeters[(size_t) lfo].setBounds (left, rate.getCentreY() - LfoMeter::preferredHeight / 2,
                                           juce::jmax (0, content.getRight() - 10 - left), LfoMeter::preferredHeight);
    }

    const auto mixContent = contentOf (lfoMixBackground);
    // At 640 x 400 the mix background is at x = 215, 210 wide, and its content runs from y = 249
    // for 77 pixels. That puts the slider at x = 230, y = 249 + 57 / 2 = 277, 180 wide.
    lfoMixSlider->setBounds (lfoMixBackground.getX() + 15, mixContent.getY() + (mixContent.getHeight() - 20) / 2,
                             juce::jmax (0, lfoMixBackground.getWidth() - 30), 20);

    // As wide as the mix slider, in the middle of the space above it.
    const auto slider = lfoMixSlider->getBounds();
    lfoMeters[2].setBounds (slider.getX(), mixContent.getY() + (slider.getY() - mixContent.getY() - LfoMeter::preferredHeight) / 2,
                            slider.getWidth(), LfoMeter::preferredHeight);

    const tswk::gui::ModuleBackground* jackHomes[] { &lfo1Background, &lfo2Background, &lfoMixBackground };
    // jackHomes has to list the modules in the order the jacks were created, or a jack would sit
    // on the wrong module. Each 16-pixel jack ends 7 pixels short of its module's right edge.
    for (int i = 0; i < outputPoints.size(); ++i)
        outputPoints[i]->setBounds (jackHomes[i]->getRight() - 23, jackHomes[i]->getY() + 5, 16, 16);
}

// For a cable from (100, 50) to (300, 150) the midpoint is (200, 100) and the control point (200,
// 148). A quadratic curve goes only half way to its control point, so the cable itself hangs about
// 24 pixels below the line.
juce::Point<int> MainComponent::cableControlPoint (juce::Point<int> start, juce::Point<int> end)
{
    auto midpoint = [] (int a, int b) { return juce::jmin (a, b) + std::abs (a - b) / 2; };
    return { midpoint (start.x, end.x), midpoint (start.y, end.y) + 48 };
}

// Reads the parameter each time, so a change by the host, undo or a preset needs no extra
// bookkeeping. Zero or an index outside 1 to 3 means no cable.
std::optional<std::pair<juce::Point<int>, juce::Point<int>>> MainComponent::cableEnds (ModTarget target) const
{
    const auto* input = inputPoints[(size_t) target];
    const float value = input->sourceParameter->getValue();
    if (value <= 0.0f)
        return std::nullopt;

    // The stored value is normalised, so the parameter's range turns it back into an index, and
    // rounding absorbs float error. Over a range of 0 to 3, 0.3333 becomes 0.9999 and then source
    // 1. The value is capped at 1 because the conversion expects 0 to 1.
    const int source = juce::roundToInt (input->sourceRange.convertFrom0to1 (juce::jmin (value, 1.0f)));
    if (source < 1 || source > 3)
        return std::nullopt;

    auto centreOf = [] (const juce::Component& c) { return juce::Point<int> (c.getX() + c.getWidth() / 2, c.getY() + c.getHeight() / 2); };
    return std::make_pair (centreOf (*outputPoints[source - 1]), centreOf (*input));
}

namespace
{
    /** The smallest box around a quadratic curve: its ends and, on each axis,
        the turning point where the curve has one. */
    juce::Rectangle<float> curveBounds (juce::Point<float> p0, juce::Point<float> p1, juce::Point<float> p2)
    {
        auto range = [] (float a, float b, float c)
        {
            // The ends bound the curve unless it turns back between them. Its slope is zero at t =
            // (a - b) / (a - 2b + c); a zero denominator means evenly spaced points and no turn.
            // For a level cable with y values 100, 148, 100 this is -48 / -96 = 0.5, and the
            // curve's lowest point is at 124.
            float low = juce::jmin (a, c), high = juce::jmax (a, c);
            const float denominator = a - 2.0f * b + c;
            if (denominator != 0.0f)
            {
                const float t = (a - b) / denominator;
                if (t > 0.0f && t < 1.0f)
                {
                    const float turn = (1.0f - t) * (1.0f - t) * a + 2.0f * (1.0f - t) * t * b + t * t * c;
                    low = juce::jmin (low, turn);
                    high = juce::jmax (high, turn);
                }
            }
            return juce::Range<float> (low, high);
        };
        const auto x = range (p0.x, p1.x, p2.x), y = range (p0.y, p1.y, p2.y);
        return { x.getStart(), y.getStart(), x.getLength(), y.getLength() };
    }
}

juce::Rectangle<int> MainComponent::cableBounds (juce::Point<int> start, juce::Point<int> end, float thickness)
{
    const auto control = cableControlPoint (start, end);
    // Half the thickness would cover the stroke along its length; the wider allowance also takes
    // in the square ends and smoothed edges. Too small a box would make drawCable() skip cables
    // that need painting.
    return curveBounds (start.toFloat(), control.toFloat(), end.toFloat()).expanded (thickness + 2.0f).getSmallestIntegerContainer();
}

void MainComponent::drawCable (juce::Graphics& g, juce::Point<int> start, juce::Point<int> end, juce::Colour colour, float thickness) const
{
    const auto control = cableControlPoint (start, end);

    // An animated knob or meter repaints only its own small area, which most
    // cables miss; stroking them anyway would cost most of such a frame.
    if (! g.clipRegionIntersects (cableBounds (start, end, thickness)))
        return;

    juce::Path cable;
    cable.startNewSubPath (start.toFloat());
    cable.quadraticTo (control.toFloat(), end.toFloat());

    g.setColour (colour);
    g.strokePath (cable, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

// Runs after the children have painted, so what is drawn here lies above the knobs. The order
// inside matters too: flow lines first, then patched cables, then the loose one being dragged,
// then the focus ring.
void MainComponent::paintOverChildren (juce::Graphics& g)
{

    // Signal-flow lines: DRIVE to the distortion routing, RES down to the filter type.
    g.setColour (palette.neutral.withMultipliedBrightness (0.3f));
    {
        const auto knob = filterSection.drive.knob->getBounds();
        const auto toggle = distortionRoutingToggle.getBounds();
        // Four pixels are kept clear at both ends. If the two controls come closer than that, the
        // width falls to zero and nothing is drawn.
        const int x1 = knob.getRight() + 4, x2 = toggle.getX() - 4;
        g.fillRect (juce::jmin (x1, x2), toggle.getY() + (toggle.getHeight() - 2) / 2, juce::jmax (0, x2 - x1), 2);
    }
    {
        const auto slider = filterSection.res.depthSlider->getBounds();
        const int y1 = slider.getBottom() + 4, y2 = filterTypeToggle.getY() - 8;
        g.fillRect (juce::Rectangle<float> ((float) (slider.getX() + (slider.getWidth() - 2) / 2) - 0.5f, (float) juce::jmin (y1, y2),
                                            2.0f, (float) juce::jmax (0, y2 - y1)));
    }

    for (auto target : allModTargets)
        if (const auto ends = cableEnds (target))
            drawCable (g, ends->first, ends->second, palette.neutral.withAlpha (0.5f), 2.0f);

    if (isDragAndDropActive())
    {
        // OutputPatchPoint puts its source number into the drag description. The loose end follows
        // the mouse, whose screen position is first turned into panel coordinates.
        const int source = (int) getCurrentDragDescription();
        if (source >= 1 && source <= 3)
        {
            const auto& jack = *outputPoints[source - 1];
            const juce::Point<int> start (jack.getX() + jack.getWidth() / 2, jack.getY() + jack.getHeight() / 2);
            const auto mouse = getLocalPoint (nullptr, juce::Desktop::getInstance().getMainMouseSource().getScreenPosition()).roundToInt();
            drawCable (g, start, mouse, palette.neutral, 3.0f);
        }
    }

    // The keyboard's ring over everything.
    if (! focusRingArea.isEmpty())
    {
        const auto margin = (float) (std::ceil (tswk::gui::TWLookAndFeel::focusRingMargin) + 1);
        lookAndFeel.drawKeyboardFocusRing (g, focusRingArea.toFloat().reduced (margin));
    }
}

void MainComponent::timerCallback()
{
    refresh();
}

// Runs on the message thread and pulls state instead of being notified, so a change made by the
// host shows up at the next tick, up to about 50 ms later.
void MainComponent::refresh()
{
    filterTypeToggle.updateFromParameter();
    loFiSection.loFiRoutingToggle.updateFromParameter();
    distortionRoutingToggle.updateFromParameter();

    for (auto* module : lfoModules)
    {
        module->waveformSelector.updateFromParameter();
        module->rateControl.setSynced (module->syncButton.getToggleState());
    }

    footer.updatePresetName (context.presets.displayName (context.parameters));

    bool sourcesChanged = false;
    // Goes through every target even after finding a change. Stopping early would leave old values
    // behind and cause needless full repaints at the following ticks.
    for (size_t target = 0; target < inputPoints.size(); ++target)
    {
        const float value = inputPoints[target]->sourceParameter->getValue();
        sourcesChanged = sourcesChanged || value != lastSourceValues[target];
        lastSourceValues[target] = value;
    }

    // Called at every tick, since this is what starts the animation after a cable goes in and
    // stops it after the last one comes out.
    modulationView.followCables();

    const bool dragging = isDragAndDropActive();

    // Cables are drawn over everything, so they need a whole-panel repaint,
    // but only while they can have moved.
    if (dragging || wasDragging || sourcesChanged)
    {
        ++fullRepaintCount;
        repaint();
    }

    // Remembering the drag for one more tick gives a last full repaint after the drop, which wipes
    // the loose cable even if no parameter changed.
    wasDragging = dragging;
}

} // namespace quillmoor
