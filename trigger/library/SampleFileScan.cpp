/*
 * Decides from file headers which samples may be loaded and adds up their decoded size.
 * scanSampleFiles passes over repeated paths and sends the rest through checkFile and checkSize; a
 * result of -1 means the refusal is already booked in the report. recordSkippedFile keeps the
 * first refusal text as the message, and summarise relies on that, so it must run last.
 */
#include "SampleFileScan.h"
#include "FileNameTags.h"
#include "LibraryText.h"
#include "RegularFile.h"
#include "SampleHeaderReader.h"
#include <cmath>
#include <limits>
#include <unordered_set>

namespace kestorpad::SampleFileScan
{
namespace
{
constexpr auto int64Max = std::numeric_limits<juce::int64>::max();
constexpr juce::int64 bytesPerSample = 4;

// Expects two values that are not negative. The test subtracts instead of adding, so it cannot
// overflow itself.
juce::int64 saturatingAdd (juce::int64 a, juce::int64 b) noexcept
{
    return b > int64Max - a ? int64Max : a + b;
}

juce::String refusalText (const juce::String& path, const juce::String& reason)
{
    return "Skipped: \"" + FileNameTags::fileName (path) + "\"" + reason;
}

/** The decoded size of one file, or -1 when it lies beyond the integer ranges. */
juce::int64 decodedBytes (juce::int64 channels, juce::int64 frames) noexcept
{
    // The limit is divided down rather than the product computed, since the product could overflow
    // before it was compared. frames must be at least 1, which hasUsableAudio and framesAtRate see
    // to.
    if (frames > maxFrames || channels > int64Max / bytesPerSample / frames)
        return -1;

    return channels * frames * bytesPerSample;
}

struct HeaderFacts
{
    juce::int64 channels = 0;
    juce::int64 frames = 0;
    double rate = 0.0;
};

/** Books the refusal of one file that has a header, or returns its decoded size (>= 0). */
juce::int64 checkSize (ImportReport& report, const juce::String& path, const HeaderFacts& facts, double hostRate)
{
    // The rate is known to be positive here because checkFile has already put the reader through
    // hasUsableAudio.
    const auto seconds = (double) facts.frames / facts.rate;

    if (seconds > maxFileSeconds)
    {
        recordSkippedFile (report, refusalText (path, " is " + LibraryText::formatDuration (seconds) + ". Max "
                                                          + LibraryText::formatDuration (maxFileSeconds) + "."),
                           &ImportReport::tooLongCount);
        return -1;
    }

    // The audio is held at the host rate: a file that only grows too large by
    // the conversion is as much too large as one that is so already.
    const auto atFileRate = decodedBytes (facts.channels, facts.frames);
    const auto atHostRate = decodedBytes (facts.channels, framesAtRate (facts.frames, facts.rate, hostRate));

    if (atFileRate < 0 || atHostRate < 0)
    {
        recordSkippedFile (report, refusalText (path, " is too large to load."), &ImportReport::tooLargeCount);
        return -1;
    }

    // The larger size counts. Stereo of 1323000 frames at 44100 Hz is 10584000 bytes, but 1440000
    // frames and 11520000 bytes at 48000 Hz, so the second figure is checked and returned.
    const auto bytes = juce::jmax (atFileRate, atHostRate);

    if (bytes > maxFileDecodedBytes)
    {
        recordSkippedFile (report, refusalText (path, " is " + LibraryText::formatMegabytes (bytes) + " decoded. Max "
                                                          + LibraryText::formatMegabytes (maxFileDecodedBytes) + "."),
                           &ImportReport::tooLargeCount);
        return -1;
    }

    return bytes;
}

/** Books the refusal of one path, or returns its decoded size (>= 0). */
juce::int64 checkFile (ImportReport& report, juce::AudioFormatManager& formats, const juce::String& path, double hostRate)
{
    const auto unreadable = [&]
    {
        recordSkippedFile (report, refusalText (path, " could not be read."), &ImportReport::unreadableCount);
        return (juce::int64) -1;
    };

    // The length is taken first and handed on to openHeaderReader. A path without a usable length
    // therefore counts as unreadable even if its extension is unsupported too.
    const auto length = RegularFile::sizeIfRegularFile (path);

    if (length < 0)
        return unreadable();

    if (! hasSupportedExtension (path))
    {
        recordSkippedFile (report, refusalText (path, " is not a supported sample file."), &ImportReport::unsupportedCount);
        return -1;
    }

    const auto reader = openHeaderReader (formats, path, length);

    if (reader == nullptr || ! hasUsableAudio (*reader))
        return unreadable();

    return checkSize (report, path, { (juce::int64) reader->numChannels, reader->lengthInSamples, reader->sampleRate }, hostRate);
}

void summarise (ImportReport& report)
{
    const auto accepted = report.acceptedFiles.size();

    // The sum over all accepted files is tested before anything else, so this message replaces an
    // earlier refusal text.
    if (report.totalDecodedBytes > maxBinDecodedBytes)
    {
        report.binTooLarge = true;
        report.message = "BIN too large: " + LibraryText::formatMegabytes (report.totalDecodedBytes) + " decoded. Max "
                         + LibraryText::formatMegabytes (maxBinDecodedBytes) + ".";
    }
    else if (accepted == 0)
    {
        // An empty message means that no file was refused, as with an empty list. After exactly
        // one refusal that file's own text stays, and from two on a summary by reason replaces it.
        if (report.message.isEmpty())
            report.message = "No supported sample files.";
        else if (report.skippedCount >= 2)
            report.message = "Skipped " + LibraryText::formatFileCount (report.skippedCount) + ". "
                             + LibraryText::formatSkipReasons (report) + ".";
    }
    else if (report.skippedCount == 0)
    {
        report.message = "Ready: " + LibraryText::formatFileCount (accepted) + ".";
    }
    else
    {
        report.message = "Ready: " + LibraryText::formatFileCount (accepted) + ". Skipped "
                         + LibraryText::formatSkipReasons (report) + ".";
    }
}
} // namespace

juce::String extensionOf (const juce::String& path)
{
    // Only the file name is searched, so a dot in a folder name does not count. "Kick.01.WAV"
    // gives ".wav".
    const auto name = FileNameTags::fileName (path);
    const auto dot = name.lastIndexOfChar ('.');
    return dot < 0 ? juce::String() : name.substring (dot).toLowerCase();
}

bool hasSupportedExtension (const juce::String& path)
{
    static const juce::StringArray supported { ".wav", ".aif", ".aiff", ".flac", ".mp3" };
    return supported.contains (extensionOf (path));
}

void registerFormats (juce::AudioFormatManager& formats)
{
    formats.registerBasicFormats();
}

std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::String& path)
{
    if (! RegularFile::isRegularFile (path))
        return {};

    return std::unique_ptr<juce::AudioFormatReader> (formats.createReaderFor (juce::File (path)));
}

bool hasUsableAudio (const juce::AudioFormatReader& reader) noexcept
{
    return reader.numChannels >= 1 && (int) reader.numChannels <= maxChannels
           && reader.lengthInSamples >= 1
           && std::isfinite (reader.sampleRate) && reader.sampleRate > 0.0;
}

bool needsConversion (double fileRate, double hostRate) noexcept
{
    // Rates exactly 0.5 Hz apart are left alone, and a host rate of 0 means no conversion.
    return hostRate > 0.0 && std::abs (fileRate - hostRate) > sameRateTolerance;
}

juce::int64 framesAtRate (juce::int64 frames, double fileRate, double hostRate) noexcept
{
    if (! needsConversion (fileRate, hostRate) || ! (fileRate > 0.0))
        return frames;

    const auto converted = std::round ((double) frames * (hostRate / fileRate));
    // One frame taken from 96000 to 44100 Hz rounds to 0 and is raised to 1. The upper cap keeps
    // the cast within 64 bits and is still far beyond maxFrames, so decodedBytes refuses it.
    return converted < 1.0 ? 1 : (converted > 1.0e18 ? (juce::int64) 1.0e18 : (juce::int64) converted);
}

// reasonCounter points to the member of the report to raise, so each caller names its reason and
// the two counts move together.
void recordSkippedFile (ImportReport& report, const juce::String& text, int ImportReport::* reasonCounter)
{
    ++report.skippedCount;
    ++(report.*reasonCounter);

    if (report.message.isEmpty())
        report.message = text;
}

ImportReport scanSampleFiles (const juce::StringArray& paths, double hostRate)
{
    ImportReport report;
    report.requestedCount = paths.size();

    juce::AudioFormatManager formats;
    registerFormats (formats);
    // Lower-cased, so a repeat in other letter case is a duplicate; hashed, so a folder of tens of
    // thousands of files is checked in linear time.
    std::unordered_set<juce::String> seen;
    seen.reserve ((size_t) paths.size());

    for (const auto& path : paths)
    {
        // A path is remembered before it is checked, so a repeat of a refused file counts as a
        // duplicate and not as a second refusal.
        if (! seen.insert (path.toLowerCase()).second)
        {
            ++report.duplicateCount;
            continue;
        }

        const auto bytes = checkFile (report, formats, path, hostRate);

        if (bytes >= 0)
        {
            report.totalDecodedBytes = saturatingAdd (report.totalDecodedBytes, bytes);
            report.acceptedFiles.add (path);
        }
    }

    summarise (report);
    return report;
}
} // namespace kestorpad::SampleFileScan
