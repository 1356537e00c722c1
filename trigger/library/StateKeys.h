/*
 * Holds the names under which plug-in state is stored, so that writer and reader cannot drift
 * apart. The quoted text is the stored form: changing it makes values in existing projects
 * unreachable, while the C++ name can change freely. Each key is an inline variable, giving the
 * whole program one object per name however many files include it.
 */
#pragma once
#include <juce_core/juce_core.h>

// Element and attribute names of the plug-in state chunk, shared by save and restore.
namespace kestorpad::StateKeys
{
// The text becomes an XML element or attribute name, so a new key must be a valid XML name without
// spaces.
inline const juce::Identifier selectedSampleFiles { "selectedSampleFiles" };
inline const juce::Identifier selectedSampleFile { "selectedSampleFile" };   // older chunks: read, never written
inline const juce::Identifier lastDirectory { "lastDirectory" };
inline const juce::Identifier sampleAutoTrim { "sampleAutoTrim" };
inline const juce::Identifier sampleAutoPhase { "sampleAutoPhase" };
inline const juce::Identifier matrixStateVersion { "matrixStateVersion" };
inline const juce::Identifier instanceLinkId { "instanceLinkId" };
inline const juce::Identifier instanceLinkName { "instanceLinkName" };
inline const juce::Identifier uiScalePreset { "uiScalePreset" };
inline const juce::Identifier selectedInstanceLinkIds { "selectedInstanceLinkIds" };

inline const juce::Identifier matrixState { "matrixState" };
inline const juce::Identifier activeSlot { "activeSlot" };

inline const juce::Identifier slot { "slot" };
inline const juce::Identifier index { "index" };
inline const juce::Identifier mode { "mode" };
inline const juce::Identifier priority { "priority" };
inline const juce::Identifier velocityRangeStart { "velocityRangeStart" };
inline const juce::Identifier velocityRangeEnd { "velocityRangeEnd" };
inline const juce::Identifier muted { "muted" };

inline const juce::Identifier state { "state" };
inline const juce::Identifier name { "name" };
// Plain text rather than Identifiers, unlike the keys around them.
inline const char* const autoGrid = "auto";
inline const char* const manualGrid = "manual";

inline const juce::Identifier cell { "cell" };
// As in SavedCell, col is the velocity layer 0..11 and row the round robin 0..4.
inline const juce::Identifier col { "col" };
inline const juce::Identifier row { "row" };
inline const juce::Identifier enabled { "enabled" };
inline const juce::Identifier source { "source" };
inline const juce::Identifier path { "path" };
inline const juce::Identifier fileName { "fileName" };
inline const juce::Identifier missing { "missing" };
inline const juce::Identifier peak { "peak" };
inline const juce::Identifier rms { "rms" };
inline const juce::Identifier sampleRate { "sampleRate" };
inline const juce::Identifier channels { "channels" };
inline const juce::Identifier lengthSamples { "lengthSamples" };
inline const juce::Identifier lengthSeconds { "lengthSeconds" };
inline const juce::Identifier startOffset { "startOffset" };
inline const juce::Identifier invertPolarity { "invertPolarity" };

// A compile-time constant, whereas the Identifiers above are constructed when the program starts.
constexpr int currentMatrixStateVersion = 4;
} // namespace kestorpad::StateKeys
