#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace tswk::gui
{

/** The dark panel behind a module, its title in a darker 24-pixel strip. */
class ModuleBackground : public juce::Component
{
public:
    explicit ModuleBackground (const juce::String& title);

    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::Label& getTitleLabel() const noexcept { return *titleLabel; }

    static constexpr int titleHeight = 24;

private:
    std::unique_ptr<juce::Label> titleLabel;
};

} // namespace tswk::gui
