/*
 * Composes a row's coloured title: both trigger texts are first cut to a shared budget, then
 * joined with the text, and the colour ranges are measured on the cut strings.
 */
#include "menus/common/TriggerTitle.h"

#include "foundation/utilities/TextHelpers.h"

namespace {
constexpr qsizetype kMostTriggerCharacters = 50;
} // namespace

void fitTriggerTexts(QString& triggerTitle, QString& trigger)
{
    const qsizetype titleCount = characterCount(triggerTitle);
    if (titleCount > kMostTriggerCharacters) {
        triggerTitle = leadingCharacters(triggerTitle, kMostTriggerCharacters);
        return;
    }
    if (titleCount + characterCount(trigger) > kMostTriggerCharacters)
        trigger = leadingCharacters(trigger, kMostTriggerCharacters - titleCount);
}

std::optional<TriggerTitle> triggerTitle(QString title, QString trigger, bool showTitle,
                                         bool showTrigger, const QString& text)
{
    if (!showTitle && !showTrigger)
        return std::nullopt;
    // The cut runs before the settings are looked at, so a hidden title still takes its share of
    // the 50.
    fitTriggerTexts(title, trigger);
    const bool titlePart = showTitle && !title.isEmpty();
    const bool triggerPart = showTrigger && !trigger.isEmpty();
    if (!titlePart && !triggerPart)
        return std::nullopt;
    TriggerTitle result;
    if (titlePart)
        result.text = title + QLatin1Char(' ');
    if (triggerPart)
        result.text += trigger + QLatin1Char(' ');
    result.text += text;
    if (showTitle)
        result.blueLength = int(title.size());
    if (showTrigger) {
        // For a shown title "ab" the red starts at 2 + 1 = 3, past the space; without a title part
        // it starts at 0.
        result.redStart = titlePart ? int(title.size()) + 1 : 0;
        result.redLength = int(trigger.size());
    }
    return result;
}
