/*
 * Decides where the settings files live and how they are written, and opens the preferences file
 * after checking that its XML can be read. The paths start from makerDirectory, and the options
 * are shared by whichever properties file is built with them.
 */
#include "state/Preferences.h"
#include "state/PresetLibrary.h"
#include "state/ExternalXml.h"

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
    // A change is written about three seconds later, so a burst of them costs one save.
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

    // A file Expat refuses (see readExternalXml) is moved aside before
    // JUCE's properties file reads it: the defaults apply and the bytes stay
    // there to look at.
    juce::MemoryBlock bytes;
    // A missing or empty file is left alone. A later unreadable file replaces the one set aside
    // before, since moveFileTo deletes an existing target.
    if (file.existsAsFile() && file.loadFileAsData (bytes) && ! bytes.isEmpty()
        && ! readExternalXml (bytes.getData(), bytes.getSize()))
        file.moveFileTo (unreadablePreferencesLocation());

    return std::make_unique<juce::PropertiesFile> (file, preferencesOptions());
}

} // namespace quillmoor
