/*
 * Builds one xdg-email command line from the clip and starts it detached. A picture wins over a
 * text when both are given.
 */
#include "menus/share/EmailShare.h"

#include "foundation/utilities/TemporaryFiles.h"
#include "platform/core/UserEnvironment.h"

bool shareByEmail(const QString& text, const QImage& image, TemporaryFiles& files)
{
    QStringList arguments{QStringLiteral("--utf8")};
    if (!image.isNull()) {
        const QString path = files.writeTempImageFile(image);
        if (path.isEmpty())
            return false;
        arguments << QStringLiteral("--attach") << path;
    } else if (text.isEmpty()) {
        qWarning("Nothing to send by e-mail: the clip has no text or picture");
        // The limit counts UTF-8 bytes, not characters: 4001 letters "é" make 8002 bytes and go as
        // an attachment, while exactly 8000 bytes still fit the body.
        return false;
    } else if (text.toUtf8().size() > kMaxEmailBodyBytes) {
        const QString path = files.writeTempTextFile(text);
        if (path.isEmpty())
            return false;
        arguments << QStringLiteral("--attach") << path;
    } else {
        arguments << QStringLiteral("--body") << text;
    }
    if (!UserEnvironment::startDetached(QStringLiteral("xdg-email"), arguments)) {
        qWarning("Cannot start xdg-email: no mail program can be asked");
        return false;
    }
    return true;
}
