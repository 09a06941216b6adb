/*
 * Places the per-user settings files in the maker folder and opens the preferences.
 * createPreferencesFile inspects the bytes on disk first, because constructing a PropertiesFile
 * already parses them.
 */
#include "state/Preferences.h"
#include "state/PresetLibrary.h"
#include "state/PlainXml.h"

namespace quillmoor
{

juce::PropertiesFile::Options preferencesOptions()
{
    juce::PropertiesFile::Options options;
    // createPreferencesFile and the standalone app pass an explicit file, so the name, suffix and
    // folder here don't decide their paths.
    options.applicationName = "Quillmoor";
    options.filenameSuffix = ".prefs";
    options.folderName = "Tessaly_Works";
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // Each change restarts this wait, so a quick run of changes ends in one write three seconds
    // after the last.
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

juce::File unreadablePreferencesLocation()
{
    return preferencesFileLocation().getSiblingFile ("Quillmoor.prefs.unreadable");
}

std::unique_ptr<juce::PropertiesFile> createPreferencesFile()
{
    const auto file = preferencesFileLocation();

    // A file that is not plain XML (see isPlainXml) is moved aside, not
    // parsed: the defaults apply and the bytes stay there to look at.
    juce::MemoryBlock bytes;
    // An empty file would fail isPlainXml too, having no root, but holds nothing worth moving
    // aside.
    if (file.existsAsFile() && file.loadFileAsData (bytes) && ! bytes.isEmpty()
        && ! isPlainXml (bytes.getData(), bytes.getSize()))
        file.moveFileTo (unreadablePreferencesLocation());

    return std::make_unique<juce::PropertiesFile> (file, preferencesOptions());
}

} // namespace quillmoor
