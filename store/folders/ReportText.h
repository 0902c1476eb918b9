#pragma once

#include <QString>
#include <QStringList>

// Pieces of the messages that end the backup and import commands.
namespace ReportText {

// "1 clip", "3 clips".
QString counted(int count, const char* one, const char* many);

// The first `listed` problems, one a line, and how many more there are.
QString listedProblems(const QStringList& problems, int listed = 8);

} // namespace ReportText
