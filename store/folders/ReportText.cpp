/*
 * Builds the counted phrases and shortened problem lists for command messages; only a count of
 * exactly 1 takes the singular, so 0 gets the plural.
 */
#include "store/folders/ReportText.h"

namespace ReportText {

QString counted(int count, const char* one, const char* many)
{
    return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
}

QString listedProblems(const QStringList& problems, int listed)
{
    QString text = problems.mid(0, listed).join(QLatin1Char('\n'));
    // Ten problems with `listed` at 8 end in a line counting 2 more; exactly 8 get no such line.
    if (problems.size() > listed)
        text += QStringLiteral("\n... and %1 more (listed on the console)")
                    .arg(problems.size() - listed);
    return text;
}

} // namespace ReportText
