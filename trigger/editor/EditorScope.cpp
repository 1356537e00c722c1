#include "PluginEditor.h"
#include "detection/DetectorMath.h"
#include "view/ValueMappings.h"
#include <cmath>

// The detection scope: the last 1024 display frames spread over one column per
// pixel, newest on the right. Frames are folded into a pending column that is
// pushed once it holds 1024 / N frames; above 1024 columns some frames finish
// two columns and the second stays empty.
//
// A tick repaints the scope when a pushed column changed what it shows (frames
// of silence into a scope of silence change nothing). While audio runs that is
// every tick, and its layers are paths of one point per column: at x2, where
// about one column in four is empty and the paths zigzag down to it, filling
// and stroking them all takes several times the frame budget. So the scope is drawn into two images (the
// base of background and trigger band, and the whole trace over it) that a
// push shifts left by one column; a paint redraws only the columns that
// changed, plus a margin in which the neighbouring joins and markers may have
// changed with them. What is shown is, pixel for pixel, what redrawing every
// column would show.

namespace
{
constexpr float scopeFrameSpan = 1024.0f;   // display frames across the whole width

template <typename Series>
void shiftLeftByOne (Series& series)
{
    std::copy (series.begin() + 1, series.end(), series.begin());
}

/** Copies whole columns of pixels between two images of one format and height. */
void copyColumns (juce::Image from, int fromX, juce::Image& to, int toX, int width)
{
    const juce::Image::BitmapData source (from, fromX, 0, width, from.getHeight(), juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData destination (to, toX, 0, width, to.getHeight(), juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < source.height; ++y)
        std::memcpy (destination.getLinePointer (y), source.getLinePointer (y), (size_t) (width * source.pixelStride));
}
} // namespace

//==============================================================================
void NewProjectAudioProcessorEditor::resizeScopeHistory (int width)
{
    const auto n = (size_t) juce::jmax (1, width);

    if (scopeTriggerColumns.size() == n)
        return;

    scopeTriggerColumns.assign (n, 0.0f);
    scopeStrengthColumns.assign (n, 0.0f);
    scopeVelocityColumns.assign (n, 0.0f);
    scopeMarkerColumns.assign (n, 0);
    scopeSettledColumns = (int) n;
    scopeFramesInColumn = 0.0f;
    clearPendingScopeColumn();
    scopeTraceCache.valid = false;
}

float NewProjectAudioProcessorEditor::getScopeFramesPerColumn() const noexcept
{
    return scopeFrameSpan / (float) juce::jmax ((size_t) 1, scopeTriggerColumns.size());
}

void NewProjectAudioProcessorEditor::clearPendingScopeColumn() noexcept
{
    pendingColumnMaxTrigger = 0.0f;
    pendingColumnMaxStrength = 0.0f;
    pendingColumnMaxVelocity = 0.0f;
    pendingColumnHasVoiceStart = false;
    pendingColumnVoiceStartAge = 0.0f;
    pendingColumnVoiceStartStrength = 0.0f;
}

bool NewProjectAudioProcessorEditor::addScopeFrame (const DisplayFrame& frame)
{
    if (pendingColumnHasVoiceStart)
        pendingColumnVoiceStartAge += 1.0f;

    const auto trigger = juce::jlimit (0.0f, 1.0f, frame.triggerSignal);
    const auto age = juce::jlimit (0.0f, scopeFrameSpan, frame.hitAgeFrames);

    // Strength and velocity hold the last fired hit's values: step curves.
    if (frame.hitFired)
    {
        scopeHeldHitStrength = juce::jlimit (0.0f, 1.0f, frame.hitStrength);
        scopeHeldVelocity = juce::jlimit (0.0f, 1.0f, frame.hitVelocity);
    }

    pendingColumnMaxTrigger = juce::jmax (pendingColumnMaxTrigger, trigger);
    pendingColumnMaxStrength = juce::jmax (pendingColumnMaxStrength, scopeHeldHitStrength);
    pendingColumnMaxVelocity = juce::jmax (pendingColumnMaxVelocity, scopeHeldVelocity);

    // Of several voice starts in one column the strongest is marked, on equal strength the later.
    // voiceInFrame: a voice start fell into this frame; hitAgeFrames is its age at the frame's end.
    if (frame.voiceInFrame && (! pendingColumnHasVoiceStart || scopeHeldHitStrength >= pendingColumnVoiceStartStrength))
    {
        pendingColumnHasVoiceStart = true;
        pendingColumnVoiceStartAge = age;
        pendingColumnVoiceStartStrength = scopeHeldHitStrength;
    }

    scopeFramesInColumn += 1.0f;
    const auto framesPerColumn = getScopeFramesPerColumn();
    bool changed = false;

    while (scopeFramesInColumn >= framesPerColumn)
    {
        changed = pushScopeColumn (pendingColumnMaxTrigger, pendingColumnHasVoiceStart, pendingColumnVoiceStartAge,
                                   framesPerColumn, pendingColumnMaxStrength, pendingColumnMaxVelocity)
                  || changed;
        scopeFramesInColumn -= framesPerColumn;
        clearPendingScopeColumn();
    }

    return changed;
}

bool NewProjectAudioProcessorEditor::pushScopeColumn (float trigger, bool hasMarker, float markerAge,
                                                      float framesPerColumn, float strength, float velocity)
{
    if (scopeTriggerColumns.empty())
        return false;

    const auto n = (int) scopeTriggerColumns.size();
    const auto newest = (size_t) n - 1;
    trigger = juce::jlimit (0.0f, 1.0f, trigger);
    strength = juce::jlimit (0.0f, 1.0f, strength);
    velocity = juce::jlimit (0.0f, 1.0f, velocity);

    // The marker goes back as many columns as its age spans; one older than the scope is dropped.
    const auto columnsBack = std::floor (juce::jmax (0.0f, markerAge) / juce::jmax (framesPerColumn, 0.001f));
    const auto marker = hasMarker && columnsBack < (float) n ? n - 1 - (int) columnsBack : -1;

    // Pushed into columns that all look like it, an unmarked column leaves every column as it was:
    // nothing to shift, draw or count (silence keeps sending frames that end just so).
    const auto likeNewest = trigger == scopeTriggerColumns[newest] && strength == scopeStrengthColumns[newest]
                            && velocity == scopeVelocityColumns[newest] && scopeMarkerColumns[newest] == 0;

    if (likeNewest && marker < 0 && scopeSettledColumns >= n)
        return false;

    shiftLeftByOne (scopeTriggerColumns);
    shiftLeftByOne (scopeStrengthColumns);
    shiftLeftByOne (scopeVelocityColumns);
    shiftLeftByOne (scopeMarkerColumns);

    scopeTriggerColumns[newest] = trigger;
    scopeStrengthColumns[newest] = strength;
    scopeVelocityColumns[newest] = velocity;
    scopeMarkerColumns[newest] = 0;
    scopeSettledColumns = likeNewest ? juce::jmin (scopeSettledColumns + 1, n) : 1;

    // The drawn images follow by a shift; the new column and a placed marker need drawing.
    ++scopeTraceCache.columnsPushed;
    scopeTraceCache.shift = juce::jmin (scopeTraceCache.shift + 1, n);
    scopeTraceCache.dirtyFrom = juce::jlimit (0, n - 1, scopeTraceCache.dirtyFrom - 1);

    if (marker < 0)
        return true;

    // The marked column now differs from the newer ones (or is the newest, alone in its look).
    const auto p = (size_t) marker;
    scopeSettledColumns = marker == n - 1 ? 1 : juce::jmin (scopeSettledColumns, n - 1 - marker);
    scopeTraceCache.dirtyFrom = juce::jmin (scopeTraceCache.dirtyFrom, marker);
    scopeMarkerColumns[p] = 1;
    scopeStrengthColumns[p] = juce::jmax (scopeStrengthColumns[p], strength);
    scopeVelocityColumns[p] = juce::jmax (scopeVelocityColumns[p], velocity);
    return true;
}

//==============================================================================
void NewProjectAudioProcessorEditor::paintDetectionScope (juce::Graphics& g, juce::Rectangle<int> area)
{
    if (area.getWidth() <= 0 || area.getHeight() <= 0)
        return;

    resizeScopeHistory (area.getWidth());

    if (! g.clipRegionIntersects (area))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    const auto thresholdOffset = getScopeThresholdOffset ((float) area.getHeight());
    const auto overlayAlpha = getScopeOverlayAlpha();

    // The images hold pixels of a context that draws pixel for pixel; a scaled one draws the layers.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        const juce::Range<int> allColumns (0, (int) scopeTriggerColumns.size());
        g.reduceClipRegion (area);
        paintScopeBase (g, area.toFloat(), allColumns);
        paintScopeTrace (g, area.toFloat(), allColumns, thresholdOffset, overlayAlpha);
        paintScopeEdgeFades (g, area);
        return;
    }

    updateScopeTraceCache (area, thresholdOffset, overlayAlpha);
    g.setOpacity (1.0f);   // images are drawn at the current colour's opacity
    g.drawImageAt (scopeTraceCache.trace, area.getX(), area.getY());
    paintScopeEdgeFades (g, area);
}

float NewProjectAudioProcessorEditor::getScopeThresholdOffset (float height) const noexcept
{
    const auto thresholdDb = thresholdDetailToDb (juce::jlimit (0.0f, 1.0f, detailValue->load()));
    const auto threshold = thresholdDb > -100.0f ? std::pow (10.0f, thresholdDb / 20.0f) : 0.0f;
    return kestorpad::thresholdRelativeLevel (threshold) * height * 0.5f;
}

int NewProjectAudioProcessorEditor::getScopeOverlayAlpha() const noexcept
{
    if (levelingOverlayAlpha <= 0.001f || scopeStrengthColumns.empty() || scopeVelocityColumns.empty())
        return -1;

    return juce::jmin (255, juce::roundToInt (juce::jlimit (0.0f, 1.0f, levelingOverlayAlpha) * 0.88f * 255.0f));
}

//==============================================================================
void NewProjectAudioProcessorEditor::updateScopeTraceCache (juce::Rectangle<int> area, float thresholdOffset, int overlayAlpha)
{
    auto& cache = scopeTraceCache;
    const auto n = (int) scopeTriggerColumns.size();
    const juce::Range<int> allColumns (0, n);
    const auto scale = getUiScale();

    auto baseKept = cache.valid && cache.area == area && cache.scale == scale && cache.shift < n;
    juce::Range<int> left, right;

    if (baseKept)
    {
        right = findScopeColumnsToRedraw (left);
        baseKept = right.getStart() > left.getEnd();
    }

    const auto traceKept = baseKept && cache.thresholdOffset == thresholdOffset && cache.overlayAlpha == overlayAlpha;
    cache.area = area;
    cache.scale = scale;
    cache.thresholdOffset = thresholdOffset;
    cache.overlayAlpha = overlayAlpha;

    if (baseKept)
    {
        if (cache.shift > 0)
            for (auto* image : { &cache.base, &cache.trace })
                image->moveImageSection (0, 0, cache.shift, 0, n - cache.shift, area.getHeight());
    }
    else
    {
        cache.base = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        cache.trace = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        left = {};
        right = allColumns;
    }

    for (const auto& columns : { left, right })
        redrawScopeColumns (area, columns, true, traceKept);

    if (! traceKept)
        redrawScopeColumns (area, allColumns, false, true);

    cache.valid = true;
    cache.shift = 0;
    cache.dirtyFrom = n;
}

juce::Range<int> NewProjectAudioProcessorEditor::findScopeColumnsToRedraw (juce::Range<int>& left) const
{
    const auto& cache = scopeTraceCache;
    const auto n = (int) scopeMarkerColumns.size();
    const auto margin = getScopeStrokeMargin();
    const auto reach = getScopeMarkerReach();
    const auto pad = juce::roundToInt (2.0f * getUiScale());

    // Right: the changed columns, the joins into them, and every marker whose height or place
    // depends on them. Left, after a shift: the new first column (paths start there) and the
    // markers that lost columns of their run or of their peak window off the left edge.
    auto rightStart = cache.dirtyFrom - margin;
    auto leftEnd = cache.shift > 0 ? margin : 0;

    for (int a = 0; a < n; ++a)
    {
        if (scopeMarkerColumns[(size_t) a] == 0)
            continue;

        auto b = a;
        while (b + 1 < n && scopeMarkerColumns[(size_t) b + 1] != 0)
            ++b;

        if (b + pad + 1 >= cache.dirtyFrom)
            rightStart = juce::jmin (rightStart, a - reach);
        if (cache.shift > 0 && a <= pad + 1)
            leftEnd = juce::jmax (leftEnd, b + reach + 1);

        a = b;
    }

    left = { 0, juce::jlimit (0, n, leftEnd) };
    return cache.dirtyFrom >= n ? juce::Range<int> (n, n) : juce::Range<int> (juce::jlimit (0, n, rightStart), n);
}

void NewProjectAudioProcessorEditor::redrawScopeColumns (juce::Rectangle<int> area, juce::Range<int> columns, bool base, bool trace)
{
    // A path's points are floats, so where on the scope a column is drawn changes the rounding of
    // its joins in the last bits. Every column is drawn in the frame of its block of 256 columns,
    // counted from the first column ever pushed: a column then draws the same pixels wherever the
    // scope has shifted it to, and kept columns match redrawn ones.
    constexpr int frameWidth = 256;
    const auto n = (juce::int64) scopeTriggerColumns.size();
    auto start = columns.getStart();

    while (start < columns.getEnd())
    {
        const auto number = scopeTraceCache.columnsPushed - n + start;
        const auto intoFrame = (int) (((number % frameWidth) + frameWidth) % frameWidth);
        const auto end = juce::jmin (columns.getEnd(), start - intoFrame + frameWidth);
        redrawScopeFrame (area, { start, end }, start - intoFrame, base, trace);
        start = end;
    }
}

void NewProjectAudioProcessorEditor::redrawScopeFrame (juce::Rectangle<int> area, juce::Range<int> columns, int frameStart,
                                                       bool base, bool trace)
{
    // The frame is drawn into a scratch image that starts one column before it, so every point of
    // a column lands on the same float wherever the scope has shifted the frame. A pixel at the
    // edge of a clip takes in the path beyond the edge: the layers are drawn one column wider on
    // each side (within the scope) and only the columns within are kept.
    auto& cache = scopeTraceCache;
    const auto height = area.getHeight();
    const auto scratchStart = frameStart - 1;
    const juce::Range<int> drawn (juce::jmax (0, columns.getStart() - 1), juce::jmin (cache.base.getWidth(), columns.getEnd() + 1));
    juce::Image scratch (juce::Image::RGB, drawn.getEnd() - scratchStart, height, false);

    // Column i is drawn at x = i - frameStart (plus the scope's left edge).
    const auto frameBounds = area.toFloat().withX ((float) (area.getX() - frameStart));
    const auto drawInto = [&] (auto&& paintLayer)
    {
        juce::Graphics g (scratch);
        g.setOrigin (juce::Point<int> (1 - area.getX(), -area.getY()));
        g.reduceClipRegion ({ area.getX() + drawn.getStart() - frameStart, area.getY(), drawn.getLength(), height });
        paintLayer (g);
    };

    if (base)
    {
        drawInto ([&] (juce::Graphics& g) { paintScopeBase (g, frameBounds, columns); });
        copyColumns (scratch, columns.getStart() - scratchStart, cache.base, columns.getStart(), columns.getLength());
    }
    else
    {
        copyColumns (cache.base, drawn.getStart(), scratch, drawn.getStart() - scratchStart, drawn.getLength());
    }

    if (trace)
    {
        drawInto ([&] (juce::Graphics& g)
                  { paintScopeTrace (g, frameBounds, columns, cache.thresholdOffset, cache.overlayAlpha); });
        copyColumns (scratch, columns.getStart() - scratchStart, cache.trace, columns.getStart(), columns.getLength());
    }
}
