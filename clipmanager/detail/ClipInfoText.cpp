/*
 * Composes the descriptions of a clip: the badge's lines and the text to copy, both starting with
 * infoLine(). The functions that take a clip also accept none, and then fall back to empty names,
 * a size of 0 and the current time.
 */
#include "clipmanager/detail/ClipInfoText.h"

#include "foundation/utilities/ByteCount.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/DateFormats.h"
#include "platform/dates/DateFormatter.h"

QString ClipInfoText::clipSizeText(qint64 size)
{
    return formatByteCount(size);
}

QString ClipInfoText::clipDateText(const QDateTime& date)
{
    const DateFormatter formatter{QString(DateFormat::ClipDate)};
    // An invalid date, as infoLine() passes for no clip, is shown as the current time.
    return formatter.format(date.isValid() ? date : QDateTime::currentDateTime());
}

// The display name comes before the application name. "Editor" and "Text" give "Editor TEXT ",
// then size, " - " and date; with neither name the line begins with a space.
QString ClipInfoText::infoLine(const std::optional<ManagerClip>& clip)
{
    const QString application =
        clip ? clip->appDisplayName.value_or(clip->appName.value_or(QString())) : QString();
    const QString kind = clip ? clip->category.value_or(QString()).toUpper() : QString();
    const qint64 size = clip ? clip->clipSize : 0;
    const QDateTime date = clip ? clip->creationDate : QDateTime();
    return application + QLatin1Char(' ') + kind + QLatin1Char(' ') + clipSizeText(size) +
           QStringLiteral(" - ") + clipDateText(date);
}

bool ClipInfoText::isImageVariant(const std::optional<ManagerClip>& clip)
{
    return clip && clip->category && *clip->category == ClipKind::Image;
}

QStringList ClipInfoText::badgeLines(const std::optional<ManagerClip>& clip)
{
    QStringList lines{infoLine(clip)};
    if (!isImageVariant(clip))
        return lines;
    // isImageVariant() has made sure that there is a clip, so it can be dereferenced here.
    lines << QStringLiteral("Resolution: %1 x %2  Type: %3")
                 .arg(clip->imgWidth)
                 .arg(clip->imgHeight)
                 .arg(clip->imgType);
    if (clip->clipURL)
        lines << *clip->clipURL;
    return lines;
}

// Leaves out the resolution line that badgeLines() shows for a picture.
QString ClipInfoText::copiedText(const std::optional<ManagerClip>& clip)
{
    QString text = infoLine(clip);
    if (isImageVariant(clip) && clip->clipURL)
        text += QLatin1Char('\n') + *clip->clipURL;
    return text;
}
