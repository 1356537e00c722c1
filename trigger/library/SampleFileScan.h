#pragma once
#include <juce_audio_formats/juce_audio_formats.h>
#include "ImportReport.h"
#include <memory>

namespace kestorpad
{
/** The check every sample file passes before it is decoded: from the header
    alone, may it be loaded, and what will it cost in memory? Touches no
    processor state and takes no lock. */
namespace SampleFileScan
{
constexpr double maxFileSeconds = 30.0;
constexpr juce::int64 maxFileDecodedBytes = 52428800;    // 50 MiB of 32-bit float samples
constexpr juce::int64 maxBinDecodedBytes = 536870912;    // 512 MiB in one add
constexpr juce::int64 maxFrames = 2147483647;
constexpr double sameRateTolerance = 0.5;                // Hz; closer rates are not converted

/** More channels than any drum sample has; beyond it JUCE's readers misbehave,
    so such a header is refused before a frame is read. */
constexpr int maxChannels = 64;

/** The file name's part from its last '.' on, lower-cased; empty without a '.'. */
juce::String extensionOf (const juce::String& path);

/** ".wav", ".aif", ".aiff", ".flac" or ".mp3", in any letter case. */
bool hasSupportedExtension (const juce::String& path);

/** WAV, AIFF, FLAC, Ogg Vorbis and MP3. */
void registerFormats (juce::AudioFormatManager& formats);

/** A reader for a regular file at an absolute path, or null. */
std::unique_ptr<juce::AudioFormatReader> openReader (juce::AudioFormatManager& formats, const juce::String& path);

/** The header describes audio this library can hold: channels 1..maxChannels,
    at least one frame and a finite positive rate. */
bool hasUsableAudio (const juce::AudioFormatReader& reader) noexcept;

/** Conversion to the host rate happens when both rates are known and differ by more than half a hertz. */
bool needsConversion (double fileRate, double hostRate) noexcept;

/** The frame count after linear conversion: max(1, frames x ratio rounded half away from zero);
    the frames themselves without conversion. Saturates far above maxFrames. */
juce::int64 framesAtRate (juce::int64 frames, double fileRate, double hostRate) noexcept;

/** Books one refusal: the skipped count and the reason's counter rise by one, and
    the text becomes the message only when it is the call's first. */
void recordSkippedFile (ImportReport& report, const juce::String& text, int ImportReport::* reasonCounter);

/** Checks every path. hostRate is the
    rate the files will be converted to (0 when unknown): a file that grows beyond
    the per-file limit or the frame range by that conversion is refused like one
    that is too large as it stands, and the totals count the converted size. */
ImportReport scanSampleFiles (const juce::StringArray& paths, double hostRate);
} // namespace SampleFileScan
} // namespace kestorpad
