// The recovery journal's place in the processor.
#include "PluginProcessor.h"
#include "TakeJournal.h"

void TovaruautosamplerAudioProcessor::startRecoveryJournal (const juce::File& recoveryFolder)
{
    // The old journal is destroyed first, since a single assignment would construct the new one
    // while the old one still existed.
    recoveryJournal = nullptr;
    recoveryJournal = std::make_unique<zolvadeck::recovery::TakeJournal> (*this, recoveryFolder);
}

void TovaruautosamplerAudioProcessor::endRecoveryJournalCleanly()
{
    if (recoveryJournal != nullptr)
        recoveryJournal->endCleanly();
    recoveryJournal = nullptr;
}
