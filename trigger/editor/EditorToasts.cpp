/*
 * Keeps one pending message per toast, moves its fade and countdown on each tick, and draws it as
 * a centred box above the child components. showStatusMessage only fills the record and asks for a
 * repaint; stepStatusToast, called from the timer, then moves alpha from zero, and painting reads
 * text and alpha without changing them. The layout is worked out anew from text and area at each
 * paint, so a resize or a new scale leaves nothing stale.
 */
#include "PluginEditor.h"
#include "resources/EmbeddedResources.h"
#include "view/FadeStep.h"
#include "view/TextWrapping.h"

// Status toasts: short fading messages over the children, the matrix toast on
// the matrix band and the browser toast on the BIN panel of the open browser.
// The tick counts them down by a fixed 1/60 s, so a 2.2 s toast stays for
// 132 ticks and then fades out over about 37.

namespace
{
constexpr float toastTickSeconds = 1.0f / 60.0f;
constexpr float matrixToastSeconds = 2.2f;
constexpr float browserToastSeconds = 2.4f;
constexpr float fadeInRate = 0.26f;
constexpr float fadeOutRate = 0.12f;
constexpr int maxToastLines = 3;

// Only the low 24 bits of rgb count; the alpha byte comes from factor alone, so 0.55 gives round
// (140.25) = 140. Factors outside 0..1 are limited instead of spilling into the colour bits.
juce::Colour withAlphaByte (juce::uint32 rgb, float factor)
{
    const auto alpha = juce::jlimit (0, 255, juce::roundToInt (255.0f * factor));
    return juce::Colour ((juce::uint32) alpha << 24 | (rgb & 0xffffffu));
}
} // namespace

juce::String NewProjectAudioProcessorEditor::makeMissingSamplesMessage (int missingCount)
{
    // The dash is spelled as UTF-8 bytes and wrapped in CharPointer_UTF8 because juce::String
    // takes a plain char literal as ASCII.
    const auto dash = juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x94"));
    return juce::String (missingCount) + (missingCount == 1 ? " sample missing " : " samples missing ")
         + dash + " double-click to locate";
}

void NewProjectAudioProcessorEditor::showStatusMessage (bool browser, const juce::String& text)
{
    if (text.isEmpty())
        return;

    // There is no queue: a new message overwrites the one its toast still holds, and the zero
    // alpha makes it fade in from nothing.
    auto& toast = browser ? browserToast : matrixToast;
    toast.text = text;
    toast.secondsLeft = browser ? browserToastSeconds : matrixToastSeconds;
    toast.alpha = 0.0f;
    toast.showing = true;

    repaint ((browser ? binPanelArea : matrixArea).expanded (scaled (8)));
}

void NewProjectAudioProcessorEditor::stepStatusToast (StatusToast& toast, juce::Rectangle<int> repaintArea)
{
    const auto before = toast.alpha;

    if (toast.showing)
    {
        // The countdown also runs during the fade-in, so the rise is part of the toast's seconds.
        // On the tick that reaches zero, the fade below already heads for 0.
        toast.secondsLeft = juce::jmax (0.0f, toast.secondsLeft - toastTickSeconds);
        toast.showing = toast.secondsLeft > 0.0f;
    }

    // The result of stepFade is not used, because the snap below can move alpha too; the
    // comparison with before catches both.
    kestorpad::stepFade (toast.alpha, toast.showing ? 1.0f : 0.0f, toast.showing ? fadeInRate : fadeOutRate);

    // The text must outlive the countdown, since the fading toast is still painted from it; it is
    // cleared only once alpha has dropped under 0.01.
    if (! toast.showing && toast.alpha < 0.01f)
    {
        toast.alpha = 0.0f;
        toast.text.clear();
    }

    if (toast.alpha != before)
        repaint (repaintArea.expanded (scaled (8)));
}

juce::Rectangle<int> NewProjectAudioProcessorEditor::getBrowserToastArea() const
{
    return binPanelArea.reduced (scaled (7), scaled (8));
}

void NewProjectAudioProcessorEditor::paintOverChildren (juce::Graphics& g)
{
    // The matrix toast gives way as soon as the browser reaches 1 % opacity. Its countdown goes on
    // meanwhile, so it can run out without being seen.
    if (matrixToast.alpha > 0.001f && sampleBrowserAlpha < 0.01f)
        paintStatusToast (g, matrixArea, matrixToast.text, matrixToast.alpha);

    if (sampleBrowserAlpha > 0.01f && browserToast.alpha > 0.001f
        && binPanelArea.getWidth() >= 1 && binPanelArea.getHeight() >= 1)
        paintStatusToast (g, getBrowserToastArea(), browserToast.text, sampleBrowserAlpha * browserToast.alpha);
}

NewProjectAudioProcessorEditor::StatusToastLayout
NewProjectAudioProcessorEditor::getStatusToastLayout (juce::Rectangle<int> area, const juce::String& text) const
{
    StatusToastLayout layout;
    layout.font = kestorpad::makeEditorFont (10.0f * getUiScale(), true);
    layout.horizontalInset = scaled (12);
    layout.verticalInset = scaled (8);
    layout.lineHeight = scaled (13);

    // At scale 1 an area 250 wide gives maxWidth 234, which leaves 210 for the text after two
    // insets of 12. Lines past the third are dropped without an ellipsis.
    const auto maxWidth = juce::jlimit (scaled (130), scaled (300), area.getWidth() - scaled (16));
    layout.lines = kestorpad::wrapTextToLines (text, layout.font, juce::jmax (scaled (60), maxWidth - 2 * layout.horizontalInset));
    layout.lines.removeRange (maxToastLines, layout.lines.size());

    if (layout.lines.isEmpty())
        return layout;

    auto widest = 0;
    for (const auto& line : layout.lines)
        widest = juce::jmax (widest, (int) std::ceil (layout.font.getStringWidthFloat (line)));

    auto boxWidth = widest + 2 * layout.horizontalInset;
    // The floor of 120 stays below the smallest maxWidth of 130, so the two limits cannot
    // conflict. A widest line of 40 gives 64, which is raised to 120.
    boxWidth = boxWidth < scaled (120) ? scaled (120) : juce::jmin (boxWidth, maxWidth);
    const auto boxHeight = layout.lines.size() * layout.lineHeight + 2 * layout.verticalInset;
    layout.box = { area.getX() + area.getWidth() / 2 - boxWidth / 2, area.getY() + area.getHeight() / 2 - boxHeight / 2,
                   boxWidth, boxHeight };
    return layout;
}

void NewProjectAudioProcessorEditor::paintStatusToast (juce::Graphics& g, juce::Rectangle<int> area,
                                                       const juce::String& text, float alpha)
{
    const auto a = juce::jlimit (0.0f, 1.0f, alpha);

    if (area.isEmpty() || text.isEmpty() || a <= 0.001f)
        return;

    const auto layout = getStatusToastLayout (area, text);

    if (layout.lines.isEmpty())
        return;

    const auto& box = layout.box;
    juce::Path outline;
    outline.addRoundedRectangle (box.toFloat(), 4.0f * getUiScale());
    juce::DropShadow (withAlphaByte (0x000000, 0.55f * a), scaled (7), {}).drawForPath (g, outline);

    g.setColour (withAlphaByte (0x090b0f, 0.9f * a));
    g.fillPath (outline);
    g.setColour (withAlphaByte (0xd5bf7a, 0.7f * a));
    g.strokePath (outline, juce::PathStrokeType (scaledStroke (1.0f)));

    g.setColour (withAlphaByte (0xf6f1e2, a));
    g.setFont (layout.font);

    const auto innerWidth = juce::jmax (0, box.getWidth() - 2 * layout.horizontalInset);
    // For three lines at scale 1 the box is 55 high, which leaves 39 here: three full rows of 13.
    auto heightLeft = juce::jmax (0, box.getHeight() - 2 * layout.verticalInset);
    auto y = box.getY() + layout.verticalInset;

    for (const auto& line : layout.lines)
    {
        const auto rowHeight = juce::jmin (layout.lineHeight, heightLeft);
        // The last argument lets JUCE shorten a line with an ellipsis if it is still wider than
        // innerWidth, such as a long unbroken word.
        g.drawText (line, box.getX() + layout.horizontalInset, y, innerWidth, rowHeight, juce::Justification::centred, true);
        y += rowHeight;
        heightLeft -= rowHeight;
    }
}
