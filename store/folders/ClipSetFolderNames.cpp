/*
 * Turns clip-set names into folder names that are unique within one object. folderFor() cleans a
 * name through safeComponent(), then tries suffixes until the key from collisionKey() is not yet
 * in m_taken, and records that key. The result therefore depends on earlier calls on the same
 * object.
 */
#include "store/folders/ClipSetFolderNames.h"

#include <QRegularExpression>

namespace {

bool refusedCharacter(char32_t c)
{
    if (c < 0x20 || c == 0x7f)
        return true;
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
        return true;
    default:
        return false;
    }
}

// The longest prefix of text whose UTF-8 form fits in maxBytes, cut between
// code points.
QString fittingPrefix(const QString& text, int maxBytes)
{
    int bytes = 0;
    qsizetype end = 0;
    // Counts UTF-8 bytes but steps in UTF-16 units, so a surrogate pair is kept or dropped whole.
    // With 199 bytes used and a limit of 200, a two-byte "é" no longer fits and the prefix ends
    // before it.
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = text.at(i).isHighSurrogate() && i + 1 < text.size()
                               ? QChar::surrogateToUcs4(text.at(i), text.at(i + 1))
                               : text.at(i).unicode();
        const qsizetype units = c > 0xffff ? 2 : 1;
        const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + size > maxBytes)
            break;
        bytes += size;
        i += units;
        end = i;
    }
    return text.left(end);
}

} // namespace

QString ClipSetFolderNames::safeComponent(const QString& clipSetName)
{
    QString safe;
    safe.reserve(clipSetName.size());
    const QList<uint> codePoints = clipSetName.toUcs4();
    for (uint c : codePoints) {
        // A lone surrogate comes out of toUcs4() as itself; it has no UTF-8
        // form, so it is replaced too.
        if (refusedCharacter(c) || (c >= 0xd800 && c <= 0xdfff))
            safe += QLatin1Char('_');
        else
            safe += QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
    }
    static const QRegularExpression clipFileStem(QStringLiteral("^clip[0-9]+$"),
                                                 QRegularExpression::CaseInsensitiveOption);
    if (safe.isEmpty() || safe.startsWith(QLatin1Char('.')) || clipFileStem.match(safe).hasMatch())
        safe.prepend(QLatin1Char('_'));
    // Shortening comes after the leading "_" so that it counts towards the limit, and before the
    // trailing check because a cut can leave a blank or dot at the end. The name "." becomes "_."
    // and then "__".
    safe = fittingPrefix(safe, kMaxComponentBytes);
    if (safe.endsWith(QLatin1Char('.')) || safe.endsWith(QLatin1Char(' ')))
        safe[safe.size() - 1] = QLatin1Char('_');
    return safe;
}

QString ClipSetFolderNames::collisionKey(const QString& folderName)
{
    return folderName.normalized(QString::NormalizationForm_C).toCaseFolded();
}

QString ClipSetFolderNames::folderFor(const QString& clipSetName)
{
    const QString base = safeComponent(clipSetName);
    QString candidate = base;
    // After "Work", a set named "work" has the same key and gets "work (2)".
    for (int n = 2; m_taken.contains(collisionKey(candidate)); ++n)
        candidate = base + QStringLiteral(" (%1)").arg(n);
    m_taken.insert(collisionKey(candidate));
    return candidate;
}
