// Renders every control into PNG files in the build folder, at scale 1 and 2,
// for people to look at.

#include <gtest/gtest.h>

#include "GuiTestHelpers.h"
#include "plugin/PluginProcessor.h"
#include "gui/IconButtonControl.h"
#include "gui/LFORateControl.h"
#include "gui/LookAndFeel.h"
#include "gui/ModuleBackground.h"
#include "gui/MultiIconToggleControl.h"
#include "gui/TswkKnob.h"
#include "gui/WaveformSelector.h"
#include "resources/Resources.h"

using namespace quillmoor;
using namespace quillmoor::test;
using tswk::gui::TWLookAndFeel;

namespace
{
const juce::Colour highlight { 0xff0fd3e5 };
const juce::Colour neutral { 0xff8f8f8f };

/** Draws an SVG resource as a plain component. */
struct ArtworkView : juce::Component
{
    // The drawable is built once here, so the two scales paint from the same object.
    explicit ArtworkView (const resources::Resource& resource) : drawable (resource.createDrawable()) {}
    void paint (juce::Graphics& g) override
    {
        // Centred placement keeps the artwork's proportions: it grows or shrinks until it fits,
        // and spare room is split evenly on both sides.
        drawable->drawWithin (g, getLocalBounds().toFloat(), juce::RectanglePlacement::centred, 1.0f);
    }
    std::unique_ptr<juce::Drawable> drawable;
};

// One 640 x 400 page holding each control in a chosen state. The constructor builds the controls,
// gives every child an ID and sets the size last; the test then saves the page and each child,
// with the ID as the file name.
struct ControlSheet : juce::Component
{
    // Initialisers run in the order the members are declared, so lnf and installed are ready
    // before the first control. The controls are tied to the processor's parameters, so the
    // processor must outlive the sheet.
    explicit ControlSheet (QuillmoorAudioProcessor& processor)
        : installed (lnf),
          module ("LFO 1"),
          rate (processor.apvts, "LFO_1_Rate", "LFO_1_Synced_Rate", highlight),
          syncedRate (processor.apvts, "LFO_2_Rate", "LFO_2_Synced_Rate", highlight),
          filterType ("Filter_Type", processor.apvts),
          distortion ("Distortion_Routing", processor.apvts),
          loFi ("LoFi_Routing", processor.apvts),
          waves (processor.apvts.getParameter ("LFO_1_Wave"), processor.apvts.getParameter ("LFO_1_Wave")->getNormalisableRange()),
          jack (resources::jackIcon),
          makerLogo (resources::makerLogoSvg),
          productLogo (resources::productLogoSvg)
    {
        // Children inherit this look-and-feel from the sheet. The default set by Installer covers
        // the time before they have a parent.
        setLookAndFeel (&lnf);

        // Added first so that it lies behind the controls placed on top of it.
        addAndMakeVisible (module);

        knob = createKnob (tswk::gui::accentColour);
        knob->setValue (0.7);
        bipolarKnob = createKnob (highlight);
        bipolarKnob->setValue (0.3);
        TWLookAndFeel::setBipolar (*bipolarKnob);
        disabledKnob = createKnob (neutral);
        disabledKnob->setValue (0.55);
        disabledKnob->setEnabled (false);
        depthSlider = createKnob (highlight);
        depthSlider->setSliderStyle (juce::Slider::LinearHorizontal);
        depthSlider->setValue (0.65);
        depthSlider->setColour (juce::Slider::thumbColourId, highlight);
        TWLookAndFeel::setBipolar (*depthSlider);

        // These four are held by pointer and created in this body, so they can be added only from
        // here on.
        for (auto* k : { knob.get(), bipolarKnob.get(), disabledKnob.get(), depthSlider.get() })
            addAndMakeVisible (*k);

        textButton.setButtonText ("SAVE PRESET...");
        toggledButton.setButtonText ("INIT");
        toggledButton.setClickingTogglesState (true);
        // The state is set just for its look, so no click or change callback is sent.
        toggledButton.setToggleState (true, juce::dontSendNotification);
        addAndMakeVisible (textButton);
        addAndMakeVisible (toggledButton);

        // Each button gets two copies of the same drawing because it takes ownership of both. The
        // order here fixes the indices used below for the toggled button, the names and the
        // positions.
        for (const auto& icon : { resources::syncLinkIcon, resources::previousIcon, resources::nextIcon,
                                  resources::randomIcon, resources::menuIcon })
            addAndMakeVisible (iconButtons.add (new tswk::gui::IconButtonControl (icon.createDrawable(), icon.createDrawable())));
        // Index 0 is the sync link icon, shown switched on to match its name "icon-sync-on".
        iconButtons[0]->setClickingTogglesState (true);
        iconButtons[0]->setToggleState (true, juce::dontSendNotification);

        // Icon order must follow the parameter's choices, as the icon is picked by index: the test
        // sets Filter_Type to choice 2, which shows the third icon, band-pass.
        for (const auto& icon : { resources::lowPassIcon, resources::highPassIcon, resources::bandPassIcon, resources::notchIcon })
            filterType.addIcon (icon.data, (size_t) icon.size);
        for (const auto& icon : { resources::distortionPreIcon, resources::distortionPostIcon })
            distortion.addIcon (icon.data, (size_t) icon.size);
        for (const auto& icon : { resources::loFiSerialIcon, resources::loFiParallelIcon, resources::loFiMultiplyIcon })
            loFi.addIcon (icon.data, (size_t) icon.size);
        for (auto* toggle : { &filterType, &distortion, &loFi })
        {
            toggle->setIconColour (highlight);
            addAndMakeVisible (*toggle);
        }

        // Two rate controls on different LFOs show both modes side by side, the free rate and the
        // note value.
        rate.setSynced (false);
        syncedRate.setSynced (true);
        addAndMakeVisible (rate);
        addAndMakeVisible (syncedRate);
        addAndMakeVisible (waves);

        // Item IDs start at 1 because a ComboBox uses 0 for "nothing selected".
        combo.addItem ("LOW-PASS", 1);
        combo.setSelectedId (1);
        addAndMakeVisible (combo);

        for (auto* art : { &jack, &makerLogo, &productLogo })
            addAndMakeVisible (*art);

        // The table reads the knob pointers, so it must come after they are created. Names have to
        // be unique, or one child's PNG would replace another's.
        const std::pair<juce::Component*, const char*> names[] {
            { &module, "module-background" }, { knob.get(), "knob" }, { bipolarKnob.get(), "knob-bipolar" },
            { disabledKnob.get(), "knob-disabled" }, { depthSlider.get(), "slider-bipolar" }, { &textButton, "text-button" },
            { &toggledButton, "text-button-on" }, { &filterType, "toggle-filter-type" }, { &distortion, "toggle-distortion" },
            { &loFi, "toggle-lofi" }, { &rate, "rate-free" }, { &syncedRate, "rate-synced" }, { &waves, "waveform-selector" },
            { &combo, "combo-box" }, { &jack, "jack" }, { &makerLogo, "maker-logo" }, { &productLogo, "product-logo" },
        };
        for (const auto& [component, name] : names)
            component->setComponentID (name);
        // Same order and same count as the icons added above: five of each. An extra icon would
        // read past the end of this array.
        const char* iconNames[] { "icon-sync-on", "icon-previous", "icon-next", "icon-random", "icon-menu" };
        for (int i = 0; i < iconButtons.size(); ++i)
            iconButtons[i]->setComponentID (iconNames[i]);

        // Must stay last: setSize calls resized(), which uses the knob pointers and the icon
        // buttons.
        setSize (640, 400);
    }

    // Lets go of lnf before the members are destroyed, since a component must not keep a
    // look-and-feel that is gone.
    ~ControlSheet() override { setLookAndFeel (nullptr); }

    /** Installs the look-and-feel the way the editor does, before any control is built. */
    struct Installer
    {
        explicit Installer (TWLookAndFeel& lookAndFeel)
        {
            lookAndFeel.setDefaultSansSerifTypeface (resources::createOrbitronTypeface());
            // Icon buttons take their active colour from this ID, so it must be set before they
            // are built.
            lookAndFeel.setColour (juce::TextButton::textColourOnId, highlight);
            juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        }
        // Runs after the controls are destroyed and before lnf is, because installed is declared
        // between them. JUCE then falls back to its own default.
        ~Installer() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    };

    void paint (juce::Graphics& g) override { g.fillAll (tswk::gui::backgroundColour); }

    // Fixed positions for the 640 x 400 page. The module covers x 10 to 310 and y 10 to 180, and
    // the knobs, rates and waveform selector sit inside it; the other controls start at x 330, and
    // the two logos go below.
    void resized() override
    {
        module.setBounds (10, 10, 300, 170);
        knob->setBounds (20, 44, 48, 48);
        bipolarKnob->setBounds (80, 44, 48, 48);
        disabledKnob->setBounds (140, 44, 48, 48);
        depthSlider->setBounds (200, 60, 100, 12);
        rate.setBounds (20, 104, 80, 18);
        syncedRate.setBounds (110, 104, 80, 18);
        waves.setBounds (20, 132, 280, 30);

        textButton.setBounds (330, 20, 120, 24);
        toggledButton.setBounds (460, 20, 80, 24);
        // A step of 34 leaves 6 pixels between 28-pixel buttons; the fifth spans x 466 to 494.
        for (int i = 0; i < iconButtons.size(); ++i)
            iconButtons[i]->setBounds (330 + i * 34, 56, 28, 28);

        filterType.setBounds (330, 100, 24, 24);
        distortion.setBounds (364, 100, 24, 24);
        loFi.setBounds (398, 100, 24, 24);
        combo.setBounds (440, 100, 120, 24);
        jack.setBounds (580, 96, 32, 32);

        makerLogo.setBounds (20, 220, 175, 54);
        productLogo.setBounds (220, 210, 197, 70);
    }

    // Keep lnf and installed first, in this order. Members are built from top to bottom and
    // destroyed in reverse, so both outlast the controls that use them.
    TWLookAndFeel lnf;
    Installer installed;
    tswk::gui::ModuleBackground module;
    // Null until the constructor body fills them.
    std::unique_ptr<TswkKnob> knob, bipolarKnob, disabledKnob, depthSlider;
    juce::TextButton textButton, toggledButton;
    juce::OwnedArray<tswk::gui::IconButtonControl> iconButtons;
    LFORateControl rate, syncedRate;
    tswk::gui::MultiIconToggleControl filterType, distortion, loFi;
    WaveformSelector waves;
    juce::ComboBox combo;
    ArtworkView jack, makerLogo, productLogo;
};
}

// Mostly makes pictures for people; the checks cover only the image width and that the scale 2
// sheet was written.
TEST (ControlSheet, RendersEveryControlAtScaleOneAndTwo)
{
    QuillmoorAudioProcessor processor;
    // Set before the sheet is built, so the controls start from these values. Host values run from
    // 0 to 1: with choices 0 to 17, 10/17 is choice 10, and with choices 0 to 3, 2/3 is choice 2.
    processor.apvts.getParameter ("LFO_2_Synced_Rate")->setValueNotifyingHost (10.0f / 17.0f);
    processor.apvts.getParameter ("Filter_Type")->setValueNotifyingHost (2.0f / 3.0f);

    ControlSheet sheet (processor);

    for (float scale : { 1.0f, 2.0f })
    {
        // The cast drops the decimals, giving "@1x" and "@2x".
        const auto suffix = "@" + juce::String ((int) scale) + "x";
        const auto image = snapshot (sheet, scale);
        EXPECT_EQ (image.getWidth(), (int) (640 * scale));
        savePng (image, "control-sheet" + suffix);

        // Each child is drawn again by itself, without the sheet's background or its neighbours,
        // into files such as "knob@2x".
        for (auto* child : sheet.getChildren())
            savePng (child->createComponentSnapshot (child->getLocalBounds(), true, scale), child->getComponentID() + suffix);
    }

    EXPECT_TRUE (artefactFolder().getChildFile ("control-sheet@2x.png").existsAsFile());
}
