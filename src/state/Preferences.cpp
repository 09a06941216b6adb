#include "state/Preferences.h"
#include "state/PresetLibrary.h"

namespace quillmoor
{

juce::PropertiesFile::Options preferencesOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Quillmoor";
    options.filenameSuffix = ".prefs";
    options.folderName = "Tessaly_Works";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::File preferencesFileLocation()
{
    return makerDirectory().getChildFile ("Quillmoor.prefs");
}

juce::File standaloneSettingsLocation()
{
    return makerDirectory().getChildFile ("Quillmoor.settings");
}

std::unique_ptr<juce::PropertiesFile> createPreferencesFile()
{
    return std::make_unique<juce::PropertiesFile> (preferencesFileLocation(), preferencesOptions());
}

} // namespace quillmoor
