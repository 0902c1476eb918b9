#include "extensions/common/ShareHelper.h"

#include "extensions/common/SharedFilePoster.h"
#include "platform/core/MessageBoxPresenter.h"
#include "platform/core/UnixSignalWatcher.h"
#include "platform/dbus/InstanceMessenger.h"
#include "platform/x11/DisplayServer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QList>
#include <QMetaObject>

#include <cstdio>
#include <cstring>

namespace {

// How many files an alert names before it only counts the rest.
constexpr int kNamedInAlert = 10;

void say(const ShareHelperProfile& profile, const QString& line)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(profile.program), line.toUtf8().constData());
}

AlertRequest errorAlert(const QString& text)
{
    AlertRequest request;
    request.messageText = QStringLiteral("Error");
    request.informativeText = text;
    return request;
}

QString unconfirmedAlert(const QStringList& paths)
{
    QString text = QStringLiteral("Tessarine did not confirm every item, so these may not have "
                                  "been shared:\n");
    for (qsizetype i = 0; i < paths.size() && i < kNamedInAlert; ++i)
        text += QLatin1Char('\n') + paths.at(i);
    if (paths.size() > kNamedInAlert)
        text += QStringLiteral("\n… and %1 more.").arg(paths.size() - kNamedInAlert);
    return text;
}

// Tells on the error output how the request ended; returns the alerts for it.
QList<AlertRequest> report(const SharedFilePoster::Outcome& outcome,
                           const ShareHelperProfile& profile)
{
    using Status = SharedFilePoster::Outcome::Status;
    QList<AlertRequest> alerts;
    if (outcome.status == Status::noBus || outcome.status == Status::notRunning) {
        say(profile, outcome.status == Status::noBus
                         ? QStringLiteral("there is no D-Bus session bus to reach Tessarine, so "
                                          "nothing was shared.")
                         : QStringLiteral("Tessarine isn't running, so nothing was shared. Start "
                                          "Tessarine, then share again."));
        alerts << errorAlert(QStringLiteral("The item couldn't be shared. Tessarine isn't "
                                            "running: start it, then share the item again."));
    }
    // The user decided it in Tessarine (or saw its share fail there): said
    // here, with no alert on top.
    for (const QString& path : outcome.notShared)
        say(profile, QStringLiteral("not shared: %1 (Tessarine's notice was refused, or the "
                                    "share was cancelled or failed there)")
                         .arg(path));
    for (const QString& path : outcome.unconfirmed)
        say(profile,
            QStringLiteral("not confirmed by Tessarine, so it may not have arrived: ") + path);
    if (!outcome.unconfirmed.isEmpty())
        alerts << errorAlert(unconfirmedAlert(outcome.unconfirmed));
    return alerts;
}

// Runs the request in an event loop without a window system; returns what
// the user must still be shown.
QList<AlertRequest> shareFiles(const QByteArrayList& arguments, qsizetype pathsFrom,
                               const ShareHelperProfile& profile, int* status)
{
    // Qt sees none of the file arguments: a file may be named like one of
    // its own options.
    int qtArgc = 1;
    QByteArray name = profile.program.toUtf8();
    char* qtArgv[] = {name.data(), nullptr};
    QCoreApplication application(qtArgc, qtArgv);

    InstanceMessenger center;
    SharedFilePoster::Options options;
    options.stopAtRefusal = profile.stopAtRefusal;
    SharedFilePoster poster(center, options);
    QList<AlertRequest> alerts;
    QObject::connect(
        &poster, &SharedFilePoster::refusedArgument, [&](const SharedFileArgument& resolved) {
            say(profile, profile.refusalLine.arg(resolved.shownName, resolved.problem));
            if (!profile.refusalAlert.isEmpty())
                alerts << errorAlert(
                    profile.refusalAlert.arg(resolved.shownName, resolved.problem));
        });
    QObject::connect(&poster, &SharedFilePoster::finished,
                     [&](const SharedFilePoster::Outcome& outcome) {
                         *status = outcome.succeeded() ? 0 : 1;
                         alerts << report(outcome, profile);
                         QCoreApplication::quit();
                     });
    // Started from the loop, so that a request that ends at once still ends it.
    QMetaObject::invokeMethod(
        &poster, [&] { poster.start(arguments, pathsFrom); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    return alerts;
}

void showAlerts(const QList<AlertRequest>& alerts, const ShareHelperProfile& profile)
{
    if (alerts.isEmpty() || !x11DisplayProblem().isEmpty())
        return;
    int qtArgc = 1;
    QByteArray name = profile.program.toUtf8();
    char* qtArgv[] = {name.data(), nullptr};
    QApplication application(qtArgc, qtArgv);
    QApplication::setApplicationName(QStringLiteral("Tessarine"));
    MessageBoxPresenter presenter;
    // Nothing is left to do but the alerts: asked to end (a script's
    // timeout, Ctrl+C), the helper closes them at once and ends with the
    // status it came to, as the program does with its own alerts.
    UnixSignalWatcher watcher;
    QObject::connect(&watcher, &UnixSignalWatcher::terminationRequested, &watcher,
                     [&presenter] { presenter.endAlerts(); });
    for (const AlertRequest& alert : alerts)
        presenter.present(alert);
}

} // namespace

int runShareHelper(int argc, char** argv, const ShareHelperProfile& profile)
{
    const QString usage = QStringLiteral("usage: %1 [--] %2").arg(profile.program, profile.usage);
    if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::printf("%s\nHands the files to the running Tessarine, which shares each one. A "
                    "file is\na path or a file: URI; -- ends the options.\n\n"
                    "It ends once Tessarine has shared every file (its link is made) or\n"
                    "said that it did not.\n\n"
                    "Exit status:\n"
                    "  0  every file was shared\n"
                    "  1  a file was refused (%s), or was not shared in\n"
                    "     Tessarine (its notice refused, the share cancelled or failed),\n"
                    "     or Tessarine isn't running or did not confirm every file\n"
                    "  2  the program was called wrongly (no file given)\n",
                    qPrintable(usage),
                    profile.stopAtRefusal ? "the files after it were not shared"
                                          : "the others were still shared");
        return 0;
    }
    // The arguments as bytes: a name that is not UTF-8 must not turn into
    // another one on the way.
    QByteArrayList arguments;
    arguments.reserve(argc);
    qsizetype pathsFrom = argc;
    for (int i = 1; i < argc; ++i) {
        if (pathsFrom == argc && std::strcmp(argv[i], "--") == 0) {
            pathsFrom = arguments.size();
            continue;
        }
        arguments << QByteArray::fromRawData(argv[i], qsizetype(std::strlen(argv[i])));
    }
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(usage));
        return 2;
    }
    int status = 1;
    const QList<AlertRequest> alerts = shareFiles(arguments, pathsFrom, profile, &status);
    showAlerts(alerts, profile);
    return status;
}
