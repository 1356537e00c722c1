// kpadhost play: the instances run on an audio thread at real-time pace, looping their inputs on
// a playing transport, while their editors are open in windows of their own, the way a person
// uses the plug-in in a host. What the plug-ins put out and their states are written at the end.
#include "CommandSupport.h"
#include "Commands.h"
#include "EditorWindow.h"
#include "EventLog.h"
#include "HostPlayHead.h"
#include "PlayControl.h"
#include "ParameterAccess.h"
#include "PluginReport.h"
#include "ProjectChangeWatch.h"
#include "RealtimePlayback.h"
#include <cmath>
#include <map>

namespace kpadhost
{
namespace
{
constexpr int windowGap = 10;
// Each turn of the play loop pumps messages for this long, so close requests, control requests and
// the deadline are looked at every 10 ms at best.
constexpr int messageSliceMs = 10;

/** Places editor windows: where --window puts one, else in a row from the origin to the right,
    starting a new row below when the screen's right edge is reached. A window keeps its place
    when it is reopened. */
class WindowPlacer
{
public:
    explicit WindowPlacer (const HostOptions& o) : options (o), cursor (o.windowOrigin) {}

    juce::Point<int> placeFor (int instance, juce::Point<int> size)
    {
        // The first call for an instance fixes its place; later calls ignore the size, even when
        // the editor has changed it since.
        if (const auto known = placed.find (instance); known != placed.end())
            return known->second;

        // A position from the command line leaves the cursor alone, so the row keeps no gap for
        // that window.
        if (const auto given = options.windowPositions.find (instance); given != options.windowPositions.end())
            return placed[instance] = given->second;

        const auto screenRight = screenArea().getRight();

        // The first window of a row is not wrapped, so one wider than the screen still gets a
        // place. With origin 0,0, a screen 1920 wide and windows of 800x600, the first two go to x
        // 0 and 810; the third would end at 2420, so it goes to 0,610.
        if (cursor.x > options.windowOrigin.x && cursor.x + size.x > screenRight)
        {
            cursor = { options.windowOrigin.x, cursor.y + rowHeight + windowGap };
            rowHeight = 0;
        }

        const auto position = cursor;
        cursor.x += size.x + windowGap;
        rowHeight = juce::jmax (rowHeight, size.y);
        return placed[instance] = position;
    }

private:
    static juce::Rectangle<int> screenArea()
    {
        if (auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            return display->totalArea;

        // With no primary display known, the area is made so wide that rows hardly ever wrap.
        return { 0, 0, 1 << 16, 1 << 16 };
    }

    const HostOptions& options;
    juce::Point<int> cursor;
    int rowHeight = 0;
    std::map<int, juce::Point<int>> placed;
};

bool haveDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty()
           && ! juce::Desktop::getInstance().getDisplays().displays.isEmpty();
}

// One play run, from reading the inputs to the final report; run is meant to be called once. It
// loads the instances, starts playback, opens the editors and loops on the message thread until
// something ends the run, then finish stops the audio and writes the results. Instances count from
// 1, while the vectors are indexed by instance number minus one.
class PlaySession
{
public:
    explicit PlaySession (const HostOptions& o) : options (o), placer (o), control (o.controlFile) {}

    ~PlaySession()
    {
        // Editors must go before the processors they belong to, and the watches were built on
        // those processors as well. This also covers the early returns of run, which skip finish.
        windows.clear();
        watches.clear();
    }

    int run()
    {
        auto error = inputs.read (options);

        if (error.isNotEmpty())
            return failCommand (error);

        // Checked before the plug-ins are loaded, so a missing display is reported early.
        if (options.openEditors && ! haveDisplay())
            return failCommand ("play needs an X display for the editors (DISPLAY is not set or not usable); use --no-editors for audio alone");

        rate = inputs.sampleRate();
        removedReports.resize ((size_t) options.instances);
        error = setUpInstances (options, rate, plugins, parametersSet, [this] (int k, HostedPlugin& plugin)
        {
            // Watches are later looked up by instance number minus one, which relies on this
            // callback running once for each instance, in order.
            watches.push_back (std::make_unique<ProjectChangeWatch> (plugin.processor(), k, log));
        });

        if (error.isNotEmpty())
            return failCommand (error);

        pluginName = plugins.front()->description().name;
        // Audio starts before the editors open, so the time spent opening them counts towards the
        // playing time.
        prepareAndStart();

        if (options.openEditors)
            for (int k = 1; k <= options.instances; ++k)
                if (! openEditor (k))
                    return failCommand ("instance " + juce::String (k) + " has no editor to open");

        // Posted once the audio runs and the editors are open, and before the first control
        // request is read.
        log.post ("playing", JsonObject()
                                 .with ("sample_rate", rate)
                                 .with ("block_size", options.blockSize)
                                 .with ("latency_samples", plugins.front()->getLatencySamples())
                                 .with ("windows", describeOpenWindows()));
        log.flush();

        const auto stoppedBy = playUntilAsked();
        return finish (stoppedBy);
    }

private:
    void prepareAndStart()
    {
        playHead = std::make_unique<HostPlayHead> (rate, options.bpm);
        playHead->setPlaying (options.transport == TransportMode::playing);
        playHead->setPosition (options.startSample);

        std::vector<juce::AudioProcessor*> processors;

        for (auto& plugin : plugins)
        {
            plugin->prepare (rate, options.blockSize);
            processors.push_back (&plugin->processor());
        }

        RenderRequest request;
        // The request points into inputs, which is declared before playback and therefore outlives
        // it.
        request.mainInput = &inputs.common.audio;
        request.sidechainInput = options.sidechain != juce::File() ? &inputs.sidechain.audio : nullptr;
        request.blockSize = options.blockSize;
        request.loopInputs = true;

        for (int k = 1; k <= options.instances; ++k)
            request.instanceInputs.push_back (&inputs.forInstance (k).audio);

        for (auto& watch : watches)
            watch->watchParameters();

        // Room for the whole run and a little more: the clock ends it, not the buffer.
        const auto capacity = (int) std::ceil ((options.seconds + 0.5) * rate);
        // Without a transport the plug-ins get no play head at all, unlike a stopped one, whose
        // position they can still read. The capacity is in frames: 10 seconds at 48000 give
        // 504000.
        playback = std::make_unique<RealtimePlayback> (processors, request,
                                                       options.transport == TransportMode::none ? nullptr : playHead.get(),
                                                       rate, capacity);
        // Each instance gets a slot even when no editors are opened at the start, since a control
        // request can open one later.
        windows.resize ((size_t) options.instances);
        closeRequested.assign ((size_t) options.instances, false);
        opens.assign ((size_t) options.instances, 0);
        // Taken after the plug-ins are prepared, because each may wait up to ten seconds for its
        // latency and that must not use up the playing time.
        startTime = juce::Time::getMillisecondCounterHiRes();
        playback->start();
    }

    // Opens instance k's editor. An editor that is already open counts as success; a removed
    // instance or a plug-in without an editor gives false.
    bool openEditor (int k)
    {
        auto& slot = windows[(size_t) k - 1];

        if (slot != nullptr)
            return true;

        if (plugins[(size_t) k - 1] == nullptr)
            return false;

        // createEditorIfNeeded hands back an editor that is still active, so the slot check above
        // matters: without it two windows could own the same editor.
        std::unique_ptr<juce::AudioProcessorEditor> editor (plugins[(size_t) k - 1]->processor().createEditorIfNeeded());

        if (editor == nullptr)
            return false;

        const auto position = placer.placeFor (k, { editor->getWidth(), editor->getHeight() });
        const auto title = pluginName + " " + juce::String (k);
        // The close callback only sets a flag, because destroying the window there would delete an
        // object whose code is still running; playUntilAsked closes it on its next turn. The
        // resize callback checks the slot, which is still empty while the window is being built.
        slot = std::make_unique<EditorWindow> (std::move (editor), title, position,
                                               [this, k] { closeRequested[(size_t) k - 1] = true; },
                                               [this, k] { if (windows[(size_t) k - 1] != nullptr) log.post ("editor_resized", describeWindow (k)); });
        ++opens[(size_t) k - 1];
        log.post ("editor_opened", describeWindow (k));
        return true;
    }

    void closeEditor (int k, const char* reason)
    {
        auto& slot = windows[(size_t) k - 1];
        // Cleared even when no window is open, so an old close request cannot shut an editor that
        // is opened again afterwards.
        closeRequested[(size_t) k - 1] = false;

        if (slot == nullptr)
            return;

        slot.reset();
        log.post ("editor_closed", JsonObject().with ("instance", k).with ("reason", reason));
    }

    // Needs an open window for instance k; callers check the slot or have just filled it.
    juce::var describeWindow (int k) const
    {
        auto description = windows[(size_t) k - 1]->describe();
        description.getDynamicObject()->setProperty ("instance", k);
        return description;
    }

    juce::var describeOpenWindows() const
    {
        juce::Array<juce::var> list;

        for (int k = 1; k <= (int) windows.size(); ++k)
            if (windows[(size_t) k - 1] != nullptr)
                list.add (describeWindow (k));

        return list;
    }

    /** Runs the message loop while the audio plays; returns what ended the run. */
    juce::String playUntilAsked()
    {
        const auto deadline = startTime + options.seconds * 1000.0;
        auto nextReopenStep = startTime + options.reopenIntervalMs;
        int reopenSteps = 0;

        for (;;)
        {
            // The end conditions are tested last in each turn, so requests read in the final turn
            // are still carried out and logged.
            HostedPlugin::pumpMessages (messageSliceMs);

            for (int k = 1; k <= (int) windows.size(); ++k)
                if (closeRequested[(size_t) k - 1])
                    closeEditor (k, "close request");

            const auto requested = handleControlRequests();
            const auto now = juce::Time::getMillisecondCounterHiRes();

            // Each cycle takes two steps: 3 cycles make 6, closing on 1, 3 and 5 and opening on 2,
            // 4 and 6.
            if (reopenSteps < 2 * options.reopenCycles && now >= nextReopenStep)
            {
                reopenStep (++reopenSteps);
                // Counted from now and not from the missed due time, so a late step pushes the
                // next one back instead of making it catch up.
                nextReopenStep = now + options.reopenIntervalMs;
            }

            log.flush();

            // When several conditions hold in the same turn, the first in this order names the
            // reason.
            if (control.stopSignalled())  return "signal";
            if (requested)                return "control";
            if (playback->hasFinished())  return "capacity";
            if (now >= deadline)          return "time";
        }
    }

    /** Odd steps close every editor, even steps open them again. */
    void reopenStep (int step)
    {
        // Even steps open every instance that is left, including editors closed by the user or a
        // control request. A removed instance is passed over, as the result of openEditor is
        // ignored here.
        for (int k = 1; k <= options.instances; ++k)
        {
            if (step % 2 == 1)
                closeEditor (k, "reopen");
            else
                openEditor (k);
        }

        if (step == 2 * options.reopenCycles)
            log.post ("reopen_done", JsonObject().with ("cycles", options.reopenCycles));
    }

    /** Carries out the control file's requests; true when one asks to stop. */
    bool handleControlRequests()
    {
        bool stop = false;

        // A stop does not cut the batch short: requests that follow it are still handled before
        // the run ends.
        for (const auto& line : control.takeRequests())
        {
            const auto verb = line.upToFirstOccurrenceOf (" ", false, false);
            const auto target = line.fromFirstOccurrenceOf (" ", false, false).trim();
            // For "close 2" the target is "2" and k is 2. A verb with nothing after it has an
            // empty target, which passes containsOnly, so it is the k >= 1 test that refuses it.
            const auto k = target.getIntValue();
            const auto all = target == "all";
            juce::String problem;

            if (verb == "stop")
                stop = true;
            else if ((verb == "open" || verb == "close") && (all || (target.containsOnly ("0123456789") && k >= 1 && k <= options.instances)))
            {
                // A single instance is a range of one. With "all", a failure does not stop the
                // others, and the message names the last instance that failed.
                for (int i = all ? 1 : k; i <= (all ? options.instances : k); ++i)
                {
                    if (verb == "close")
                        closeEditor (i, "control");
                    else if (! openEditor (i))
                        problem = "instance " + juce::String (i) + " has no editor to open";
                }
            }
            else if (verb == "param")
                problem = setParameterOfInstance (target);
            else if (verb == "remove" && target.containsOnly ("0123456789") && k >= 1 && k <= options.instances)
            {
                removeInstance (k);
            }
            else
                problem = "unknown request";

            // Each request is answered by an event of its own, with a null error when nothing went
            // wrong.
            log.post ("control", JsonObject().with ("request", line).with ("error", problem.isEmpty() ? juce::var() : juce::var (problem)));
        }

        return stop;
    }

    /** "K id=normalised": the host's own edit of instance K's parameter, as automation, a
        host undo or a project reload makes it. Returns why it was refused, or nothing. */
    juce::String setParameterOfInstance (const juce::String& request)
    {
        const auto instance = request.upToFirstOccurrenceOf (" ", false, false);
        const auto assignment = request.fromFirstOccurrenceOf (" ", false, false).trim();
        const auto k = instance.getIntValue();

        if (! instance.containsOnly ("0123456789") || k < 1 || k > (int) plugins.size() || plugins[(size_t) k - 1] == nullptr || ! assignment.contains ("="))
            return "param K id=normalised expected";

        // "3 mix=0.25" sets mix of instance 3 to 0.25. isText stays false, so the value must be a
        // number in 0..1; the instance field stays 0 because the plug-in is picked by index here.
        ParameterRequest parameter;
        parameter.key = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
        parameter.value = assignment.fromFirstOccurrenceOf ("=", false, false);
        return applyParameterRequest (plugins[(size_t) k - 1]->processor(), parameter);
    }

    /** Takes instance k out as a host does when the user deletes the plug-in: its editor
        closes, the audio thread stops calling it (its output stays silent) and it is unloaded. */
    void removeInstance (int k)
    {
        auto& plugin = plugins[(size_t) k - 1];

        // Removing an instance twice does nothing the second time, and the request is still
        // answered without an error.
        if (plugin == nullptr)
            return;

        // The order matters: the editor closes while its processor still exists, playback drops
        // the plug-in before it is released, and the watch's report is kept before the watch and
        // then the plug-in go.
        closeEditor (k, "removed");
        playback->removePlugin ((size_t) k - 1);
        removedReports[(size_t) k - 1] = watches[(size_t) k - 1]->describe();
        watches[(size_t) k - 1].reset();
        plugin->release();
        // The slot is left null instead of being erased, so the other instances keep their
        // numbers; code that walks plugins has to expect nulls.
        plugin.reset();
        log.post ("instance_removed", JsonObject().with ("instance", k));
    }

    // Closes the editors, stops the audio, saves states and outputs, and posts the report. Returns
    // 0, or the result of failCommand as soon as a state or output cannot be written.
    int finish (const juce::String& stoppedBy)
    {
        for (int k = 1; k <= (int) windows.size(); ++k)
            closeEditor (k, "end");

        // Messages that closing the editors left behind are handled while the audio is still
        // running.
        HostedPlugin::pumpMessages (50);
        playback->stop();
        // Includes the closing of the editors and the pause above, so a run ended by time reports
        // a little more than the seconds asked for.
        const auto secondsPlayed = (juce::Time::getMillisecondCounterHiRes() - startTime) / 1000.0;
        HostedPlugin::pumpMessages (50);   // notifications the plug-in posted reach the host

        // Makes the latency reported below the one the plug-in itself answers, where it can be
        // asked.
        for (auto& plugin : plugins)
            if (plugin != nullptr)
                plugin->waitForLatencyNotification();

        log.flush();

        juce::Array<juce::var> statesWritten;
        // Saved after playback has stopped, so the states hold what the run left behind.
        auto error = saveStates (options, plugins, statesWritten);

        if (error.isNotEmpty())
            return failCommand (error);

        const auto outputs = playback->takeOutputs();
        juce::Array<juce::var> instanceReports;

        for (size_t i = 0; i < plugins.size(); ++i)
        {
            const auto k = (int) i + 1;
            // With two instances out.wav becomes out-1.wav and out-2.wav, with one it stays
            // out.wav. Removed instances still count, so the names do not shift.
            const auto file = InstanceFiles { options.output, {} }.outputForInstance (k, (int) plugins.size());

            // This comes before the check for a removed instance, so what such an instance played
            // until its removal is written too.
            if (file != juce::File() && ! writeWavFile (file, outputs[i], rate, options.outputFormat, error))
                return failCommand (error);

            if (plugins[i] == nullptr)
            {
                auto report = removedReports[i];
                report.getDynamicObject()->setProperty ("instance", k);
                report.getDynamicObject()->setProperty ("removed", true);
                instanceReports.add (report);
                continue;
            }

            auto report = watches[i]->describe();
            auto* object = report.getDynamicObject();
            object->setProperty ("instance", k);
            object->setProperty ("input", options.inputs.forInstance (k).getFullPathName());
            object->setProperty ("state_in", options.statesIn.forInstance (k) != juce::File() ? juce::var (options.statesIn.forInstance (k).getFullPathName()) : juce::var());
            object->setProperty ("output", file != juce::File() ? juce::var (file.getFullPathName()) : juce::var());
            object->setProperty ("state_out", statesWritten[(int) i]);
            object->setProperty ("latency_samples", plugins[i]->getLatencySamples());
            object->setProperty ("level", describeLevel (peakOf (outputs[i])));
            object->setProperty ("observed_delay_samples", observedDelay (inputs.forInstance (k).audio, outputs[i]));
            object->setProperty ("editor_opens", opens[i]);
            instanceReports.add (report);
        }

        log.post ("finished", JsonObject()
                                  .with ("plugin", pluginName)
                                  .with ("stopped_by", stoppedBy)
                                  .with ("sample_rate", rate)
                                  .with ("block_size", options.blockSize)
                                  .with ("transport", describeTransport (options))
                                  .with ("seconds_played", secondsPlayed)
                                  .with ("frames_played", playback->getFramesPlayed())
                                  .with ("late_blocks", playback->getLateBlocks())
                                  .with ("parameters_set", parametersSet)
                                  .with ("audio_thread", playback->getCounts().describe())
                                  .with ("instances", instanceReports));
        log.flush();
        return 0;
    }

    // Held by reference here and in the placer, so the options must outlive the session.
    const HostOptions& options;
    InputAudio inputs;
    double rate = 0.0;
    PluginList plugins;
    juce::Array<juce::var> parametersSet;
    EventLog log;
    std::vector<std::unique_ptr<ProjectChangeWatch>> watches;
    std::vector<juce::var> removedReports;   // what the watch of a removed instance saw
    juce::String pluginName;
    std::unique_ptr<HostPlayHead> playHead;
    // Members are destroyed in reverse order, so playback goes before the play head and the
    // plug-ins it was given.
    std::unique_ptr<RealtimePlayback> playback;
    std::vector<std::unique_ptr<EditorWindow>> windows;
    // Set by the windows' close callbacks and cleared by closeEditor.
    std::vector<bool> closeRequested;
    // Counts the first opening too: 2 reopen cycles alone give 3.
    std::vector<int> opens;
    WindowPlacer placer;
    PlayControl control;
    double startTime = 0.0;
};
} // namespace

int runPlay (const HostOptions& options)
{
    PlaySession session (options);
    return session.run();
}
} // namespace kpadhost
