/*
 * Fills the placeholders by running one whole-text replacement per placeholder over a working copy
 * of the text. The formatter is called once for each placeholder the text contains, however often
 * it occurs, so its repeats all get the same string.
 */
#include "clipboard/engine/DatePlaceholders.h"

#include "foundation/vocabulary/DateVariables.h"

#include <QList>

#include <algorithm>

namespace {

// The placeholders, longest first; those of one length keep the order of
// the table of date variables.
const QList<QString>& placeholdersLongestFirst()
{
    // The lambda runs on the first call only; later calls share the sorted list.
    static const QList<QString> placeholders = [] {
        QList<QString> list;
        for (const DateVariable& variable : kDateVariables)
            list.append(QString(variable.pattern));
        for (const QLatin1StringView earlier : kEarlierDatePlaceholders)
            list.append(QString(earlier));
        std::stable_sort(list.begin(), list.end(),
                         [](const QString& a, const QString& b) { return a.size() > b.size(); });
        return list;
    }();
    return placeholders;
}

} // namespace

QString fillDatePlaceholders(const QString& text, const DatePatternFormatter& format)
{
    QString result = text;
    for (const QString& placeholder : placeholdersLongestFirst()) {
        if (!result.contains(placeholder))
            continue;
        QString pattern = placeholder;
        // "%M/%d/%yy" becomes the pattern "M/d/yy".
        pattern.remove(u'%');
        result.replace(placeholder, format(pattern));
    }
    return result;
}
