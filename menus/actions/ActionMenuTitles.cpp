/*
 * Builds the titles that hold characters outside Latin-1 and converts titles to and from menu
 * text.
 */
#include "menus/actions/ActionMenuTitles.h"

QString ActionTitle::cloudLink()
{
    return QString(QChar(0x2022)) + QStringLiteral("Tessarine File->CloudLink");
}

QString ActionTitle::email()
{
    return QStringLiteral("Email") + QChar(0x2026);
}

QString ActionTitle::saveToFile()
{
    return QStringLiteral("Save to File") + QChar(0x2026);
}

QString menuText(const QString& title)
{
    QString text = title;
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Pairs are replaced from left to right without overlap: "&&&&" gives "&&".
QString titleOfMenuText(const QString& text)
{
    QString title = text;
    return title.replace(QStringLiteral("&&"), QStringLiteral("&"));
}
