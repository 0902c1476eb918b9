#pragma once

#include <QString>
#include <QStringList>

// The "Open With" entries and file-manager actions (Nautilus scripts,
// Dolphin service menus, Nemo actions, Caja and PCManFM actions) of the two
// share helpers, made for this user. The templates lie in a folder laid out
// as the user's data folder is (applications/..., nemo/actions/...); each is
// written at the same place under the data folder, naming the helpers by
// their absolute paths, when that file is missing, or when it is a copy made
// here before that differs (it names another executable, or an older
// version wrote it). A file there that this program did not write is never
// touched: the copies carry the line kWrittenBy.
class ShareHelperEntries {
public:
    struct Helpers {
        QString share;  // absolute path of tessarine-share
        QString action; // absolute path of tessarine-action
    };

    static constexpr const char* kWrittenBy = "X-Tessarine-WrittenBy=Tessarine";

    ShareHelperEntries(const QString& templateFolder, const QString& dataHome);

    // Writes what is missing or outdated; returns the files written.
    QStringList install(const Helpers& helpers) const;

    // A template with its placeholders filled in for the user's copy.
    static QString fill(const QString& text, const Helpers& helpers);

private:
    QString m_templates;
    QString m_dataHome;
};
