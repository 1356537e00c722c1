/*
 * Scans a list of files, decodes those accepted and returns the results sorted by path. It stops
 * after the scan when nothing was accepted or the total is too large. The caller's watch can
 * follow the progress and cancel between files.
 */
#include "SamplePreparation.h"
#include "RegularFile.h"
#include "SampleDecoder.h"
#include "SampleFileScan.h"
#include <algorithm>
#include <set>

namespace kestorpad
{
namespace
{
/** The accepted paths that still name a loadable file, each once ignoring case. */
juce::StringArray distinctLoadablePaths (const juce::StringArray& accepted)
{
    juce::StringArray kept;
    std::set<juce::String> seen;

    // The files are tested again because one may have vanished since the scan.
    for (const auto& path : accepted)
        if (RegularFile::isRegularFile (path) && SampleFileScan::hasSupportedExtension (path)
            && seen.insert (path.toLowerCase()).second)
            kept.add (path);

    return kept;
}

// A watch without this callback counts as not cancelled.
bool isCancelled (const PreparationWatch& watch)
{
    return watch.isCancelled != nullptr && watch.isCancelled();
}
} // namespace

PreparedSamples prepareSampleFiles (const juce::StringArray& files, double hostRate, bool autoTrim, bool autoPhase,
                                    const PreparationWatch& watch)
{
    PreparedSamples prepared;
    prepared.files = files;
    prepared.scan = SampleFileScan::scanSampleFiles (files, hostRate);

    if (prepared.scan.acceptedFiles.isEmpty() || prepared.scan.binTooLarge)
        return prepared;

    // A file that fails gets one more try.
    juce::AudioFormatManager formats;
    SampleFileScan::registerFormats (formats);
    DecodeContext context { formats, autoTrim, autoPhase, prepared.decoded };
    juce::StringArray failed;
    const auto paths = distinctLoadablePaths (prepared.scan.acceptedFiles);

    for (int i = 0; i < paths.size(); ++i)
    {
        if (isCancelled (watch))
        {
            // The scan result and whatever was decoded so far are returned unsorted, so check
            // cancelled first.
            prepared.cancelled = true;
            return prepared;
        }

        if (watch.progress != nullptr)
            watch.progress (i, paths.size());

        if (! SampleDecoder::decodeSampleFile (context, paths[i], hostRate))
            failed.add (paths[i]);
    }

    for (const auto& path : failed)
        SampleDecoder::decodeSampleFile (context, path, hostRate);

    // Sorting by path makes the order independent of which files needed a second try.
    std::stable_sort (prepared.decoded.begin(), prepared.decoded.end(),
                      [] (const SampleLayer& a, const SampleLayer& b) { return a.path.compare (b.path) < 0; });
    return prepared;
}
} // namespace kestorpad
