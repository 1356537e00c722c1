/*
 * Decides which settings file the program opens and with what options. makeOptions names the file,
 * and withCheckedFile has checkBeforeOpening look at it and then either passes the options on or
 * turns them into a memory-only set. The check has to run before a PropertiesFile is made from the
 * options, because making one already parses the file.
 */
#include "SettingsFile.h"
#include "GuardedXmlFile.h"
#include "UserDataFolder.h"

namespace zolvadeck::settingsfile
{
Check checkBeforeOpening (const juce::File& file)
{
    auto verdict = guardedxml::Verdict::absent;
    const auto root = guardedxml::read (file, maxFileBytes, maxNesting, verdict);

    if (verdict == guardedxml::Verdict::absent)
        return Check::absent;

    // The root JUCE's reader takes (it ignores the letter case).
    if (root != nullptr && root->getTagName().equalsIgnoreCase ("PROPERTIES"))
        return Check::sound;

    // Both a null root (the guard refused the file) and a root with another name end here.
    return guardedxml::keepAside (file).wasOk() ? Check::keptAside : Check::unmovable;
}

juce::PropertiesFile::Options makeOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "Zolvadeck";
    options.filenameSuffix = ".settings";
    // An absolute path here takes the place of the home folder that JUCE would otherwise put in
    // front.
    options.folderName = userDataFolder().getFullPathName();
    options.osxLibrarySubFolder = "Application Support";
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    options.doNotSave = false;
    // A change is written three seconds later, so a burst of changes costs one write; whatever is
    // still pending at exit needs an explicit save.
    options.millisecondsBeforeSaving = 3000;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.processLock = nullptr;
    return options;
}

juce::PropertiesFile::Options withCheckedFile (juce::PropertiesFile::Options options)
{
    // The other three results leave the options as they are: after keptAside the name is free
    // again, so JUCE starts with an empty file there.
    if (checkBeforeOpening (options.getDefaultFile()) == Check::unmovable)
    {
        options.folderName = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                 .getNonexistentChildFile ("zolvadeck-settings-", {}, false)
                                 .getFullPathName();
        options.doNotSave = true;
    }

    return options;
}
} // namespace zolvadeck::settingsfile
