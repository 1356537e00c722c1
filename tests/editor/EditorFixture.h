#pragma once
#include <gtest/gtest.h>
#include "TestPlatform.h"
#include <juce_audio_processors/juce_audio_processors.h>
#include <cstdlib>
#include <memory>
#include "PluginEditor.h"
#include "UiSettings.h"
#include "ManualEditorEnvironment.h"
#include "../trigger/SampleFileFixtures.h"

namespace juce
{
/** Readable rectangles and points in test failures. */
template <typename Type>
void PrintTo (const Rectangle<Type>& r, std::ostream* os) { *os << r.toString(); }
template <typename Type>
void PrintTo (const Point<Type>& p, std::ostream* os) { *os << p.toString(); }
} // namespace juce

// Helpers for tests that build the whole editor in process: a scratch HOME,
// a hand-driven clock, mouse and keyboard, and painting into an image.
namespace EditorTest
{
/** Points HOME at a scratch folder once, so the UI settings file is never the user's. */
inline juce::File useScratchHome()
{
    static const juce::File home = []
    {
        const auto folder = intaketest::scratchRoot().getChildFile ("editor-home");
        folder.createDirectory();
        testplatform::setUserHome (folder.getFullPathName().toStdString());
        return folder;
    }();
    return home;
}

using ManualEnvironment = ManualEditorEnvironment;

/** A processor and its editor in process, the editor off the desktop at (0, 0)
    so that its screen and local coordinates agree. */
/** A scratch HOME without a settings file, and the process-wide settings as
    a freshly loaded module has them. */
struct FreshSettings
{
    FreshSettings()
    {
        useScratchHome();
        UiSettings::resetProcessStateForTesting();
        UiSettings::getUiSettingsFile().deleteFile();
    }
};

struct EditorFixture : ::testing::Test
{
    ~EditorFixture() override
    {
        editor.reset();
        UiSettings::resetProcessStateForTesting();
    }

    /** Builds the editor for processor with the process-wide preset given. */
    NewProjectAudioProcessorEditor& openEditor (int sharedPreset = 0)
    {
        UiSettings::setSharedUiScalePreset (sharedPreset);
        editor = std::make_unique<NewProjectAudioProcessorEditor> (processor);
        editor->setEnvironment (environment);
        return *editor;
    }

    /** Runs ticks 16 ms apart on the test's clock. */
    void tick (int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            environment.nowMs += NewProjectAudioProcessorEditor::timerIntervalMs;
            editor->timerCallback();
        }
    }

    /** Puts the test's mouse at a point of the editor. */
    void pointAt (juce::Point<int> position) { environment.mouse = position.toFloat(); }

    FreshSettings freshSettings;   // first, so the processor reads no earlier test's settings
    juce::ScopedJuceInitialiser_GUI juce;
    NewProjectAudioProcessor processor;
    ManualEnvironment environment;
    std::unique_ptr<NewProjectAudioProcessorEditor> editor;
};

/** Short mono hits of rising height written as WAV files into a fresh scratch
    folder; their full paths, in the order of names. */
inline juce::StringArray writeHits (const juce::String& folderName, const juce::StringArray& names)
{
    const auto folder = intaketest::scratchFolder (folderName);
    juce::StringArray files;

    for (int i = 0; i < names.size(); ++i)
    {
        const auto file = folder.getChildFile (names[i]);
        EXPECT_TRUE (intaketest::writeAudioFile (file, 48000.0, 1, 2400, 16,
                                                 intaketest::hitAfter (0, 0.1f + 0.08f * (float) i, 48000.0)));
        files.add (file.getFullPathName());
    }

    return files;
}

/** The editor's own painting (without its children) into an image of its size. */
inline juce::Image paintEditor (NewProjectAudioProcessorEditor& editor)
{
    juce::Image image (juce::Image::ARGB, editor.getWidth(), editor.getHeight(), true);
    juce::Graphics g (image);
    editor.paint (g);
    editor.paintOverChildren (g);
    return image;
}

/** The whole editor with its children, as a window would show it. */
inline juce::Image snapshotEditor (NewProjectAudioProcessorEditor& editor)
{
    return editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f);
}
} // namespace EditorTest
