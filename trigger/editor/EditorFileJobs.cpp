#include "PluginEditor.h"

// File work off the window thread: the editor hands listings, header checks and decoding to its
// processor's file worker and applies the results on its tick, so a slow or unanswering share
// holds up that thread and never the host's window. While a job takes long the browser (or,
// closed, the matrix) shows a working toast with its count; closing the browser or the editor
// cancels whatever has not been applied, and nothing lands after that.

namespace
{
/** A job still running after this long shows the working toast. */
constexpr double workingToastDelayMs = 250.0;
} // namespace

void NewProjectAudioProcessorEditor::startFileJob (Lane lane, kestorpad::FileWorker::Work work, const juce::String& workingText)
{
    if (! fileJobPending)
        fileJobStartedMs = environment->getMillisecondCounterHiRes();

    fileJobPending = true;
    fileJobWorkingText = workingText;
    audioProcessor.fileWorker.submit (lane, std::move (work));

    const auto grace = environment->getFileJobGraceMs();

    if (grace != 0)
        audioProcessor.fileWorker.waitUntilIdle (grace);

    applyFinishedFileJobs();
}

void NewProjectAudioProcessorEditor::applyFinishedFileJobs()
{
    auto appliedAny = false;

    {
        const juce::ScopedValueSetter<bool> applying (applyingFileJobs, true);

        for (auto& apply : audioProcessor.fileWorker.takeFinished())
        {
            apply();
            appliedAny = true;
        }
    }

    if (fileJobPending && ! audioProcessor.fileWorker.hasWork())
        endFileJobWait();
    else if (appliedAny)
        fileJobStartedMs = environment->getMillisecondCounterHiRes();   // what is left waits afresh

}

void NewProjectAudioProcessorEditor::followFileJobs()
{
    applyFinishedFileJobs();

    if (! fileJobPending || environment->getMillisecondCounterHiRes() - fileJobStartedMs < workingToastDelayMs)
        return;

    const auto [done, total] = audioProcessor.fileWorker.getProgress();
    auto text = fileJobWorkingText;

    if (total > 1)
        text << " " << juce::String (juce::jmin (done + 1, total)) << " of " << juce::String (total) << ".";
    else
        text << ".";

    auto& toast = sampleBrowserVisible ? browserToast : matrixToast;

    // A result's toast stays up its time; the working toast follows it.
    if (toast.showing && toast.text != fileJobToastText && toast.text != text)
        return;

    if (toast.showing && (toast.text == text || toast.text == fileJobToastText))
    {
        // The same toast with its count moved on: no new fade-in.
        if (toast.text != text)
        {
            toast.text = text;
            repaint ((sampleBrowserVisible ? binPanelArea : matrixArea).expanded (scaled (8)));
        }

        toast.secondsLeft = juce::jmax (toast.secondsLeft, 1.0f);   // stays while the work goes on
    }
    else
    {
        showStatusMessage (sampleBrowserVisible, text);
    }

    fileJobToastText = text;
}

void NewProjectAudioProcessorEditor::endFileJobWait()
{
    fileJobPending = false;

    // The working toast fades unless a result has put its own text up meanwhile.
    for (auto* toast : { &browserToast, &matrixToast })
        if (fileJobToastText.isNotEmpty() && toast->showing && toast->text == fileJobToastText)
            toast->secondsLeft = 0.0f;

    fileJobToastText.clear();
}

void NewProjectAudioProcessorEditor::cancelBrowserFileJobs()
{
    for (const auto lane : { Lane::browser, Lane::places, Lane::bin, Lane::load, Lane::preview })
        audioProcessor.fileWorker.cancel (lane);

    if (! audioProcessor.fileWorker.hasWork())
        endFileJobWait();
}

void NewProjectAudioProcessorEditor::cancelAllFileJobs()
{
    audioProcessor.fileWorker.cancelAll();
    endFileJobWait();
}
