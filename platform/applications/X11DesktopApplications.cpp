/*
 * Tells which programs run on an X11 desktop, brings their windows forward and opens files and
 * links. A window becomes a RunningApplication in Private::describe, which reads its pid and class
 * and lets applicationOf find the desktop entry, cached by program. The constructor asks for
 * property changes on the root window; a change of the active window ends in
 * announceActiveWindowChange, which refreshes lastForeign before it emits the signal. Queries
 * share that connection and may pull events into its queue, so those that read windows finish with
 * takeQueuedEvents. Files and links go to xdg-open unless the caller names an application.
 */
#include "platform/applications/X11DesktopApplications.h"

#include "platform/applications/DesktopEntries.h"
#include "platform/core/UserEnvironment.h"
#include "platform/x11/DesktopPanels.h"
#include "platform/x11/XcbConnection.h"
#include "platform/x11/XcbReply.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QIcon>
#include <QRectF>
#include <QScreen>
#include <QSet>
#include <QSocketNotifier>

#include <cstdlib>
#include <cstring>

namespace {

// Follows the kernel's link to the running program, so pid 4242 reads /proc/4242/exe. Empty for an
// unknown pid, and when the link cannot be read, as for a process that has ended or belongs to
// another user.
QString executableOf(qint64 pid)
{
    if (pid <= 0)
        return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
}

} // namespace

struct X11DesktopApplications::Private {
    XcbConnection x;
    // Declared after x, so it is destroyed first, while the connection it watches still exists.
    std::unique_ptr<QSocketNotifier> notifier;
    // Stays XCB_ATOM_NONE without a connection. Otherwise takeEvents compares against it and
    // activateWindow sends it as the message type.
    xcb_atom_t activeWindowAtom = XCB_ATOM_NONE;
    // Mutable because the const frontmostApplication() updates it. It keeps its value while one of
    // our own windows is active.
    mutable std::optional<RunningApplication> lastForeign;
    // What a program's windows resolved to, by program (pid and class).
    mutable QHash<QString, ApplicationInfo> applications;

    RunningApplication describe(xcb_window_t window) const
    {
        RunningApplication running;
        running.window = window;
        // A pid of 0 means the window does not tell its process. Later steps rely on that:
        // executableOf returns nothing and runningApplications falls back to the name.
        running.pid = X11Windows::processId(x, window).value_or(0);
        X11Windows::ClassHint hint = X11Windows::classHint(x, window);
        if (hint.className.isEmpty() && hint.instance.isEmpty()) {
            // A dialog without a class of its own: take its main window's.
            if (const std::optional<xcb_window_t> parent =
                    x.windowProperty(window, XCB_ATOM_WM_TRANSIENT_FOR))
                hint = X11Windows::classHint(x, *parent);
        }
        // Only the class is borrowed from the main window; window and pid stay the dialog's own.
        // Both class fields must be set before applicationOf runs, since it reads them from
        // running.
        running.wmInstance = hint.instance;
        running.wmClass = hint.className;
        running.application = applicationOf(window, running);
        return running;
    }

    // Tries the sources in turn and keeps the first hit: the entry named on the window, the window
    // class, the executable. If none has an entry, a plain description is made up. That one is
    // cached as well, so a program without an entry is not searched for again at each query.
    ApplicationInfo applicationOf(xcb_window_t window, const RunningApplication& running) const
    {
        // Pid 4242 with class "Gedit" and instance "gedit" gives "4242/Gedit/gedit". The class is
        // part of the key because one process can own windows of different classes.
        const QString key = QString::number(running.pid) + QLatin1Char('/') + running.wmClass +
                            QLatin1Char('/') + running.wmInstance;
        const auto cached = applications.constFind(key);
        if (cached != applications.constEnd())
            return *cached;
        std::optional<ApplicationInfo> found;
        // Programs that name their desktop entry on their windows.
        for (const char* property : {"_GTK_APPLICATION_ID", "_KDE_NET_WM_DESKTOP_FILE"}) {
            const QString value = QString::fromUtf8(x.property(window, x.atom(property)));
            // The found test lets the first property that resolves win; a property whose entry is
            // missing leaves the next one its chance.
            if (value.isEmpty() || found)
                continue;
            // A leading slash marks the full path of a desktop entry; other values are taken as
            // ids.
            found = value.startsWith(QLatin1Char('/')) ? DesktopEntries::byPath(value)
                                                       : DesktopEntries::byId(value);
        }
        if (!found && (!running.wmClass.isEmpty() || !running.wmInstance.isEmpty()))
            found = DesktopEntries::byWindowClass(running.wmClass, running.wmInstance);
        const QString executable = executableOf(running.pid);
        if (!found && !executable.isEmpty())
            found = DesktopEntries::byExecutable(executable);
        ApplicationInfo application;
        if (found) {
            application = *found;
        } else {
            // With no class and no instance, /usr/bin/foo is called "foo". The name stays empty
            // when the executable is unknown too.
            application.name = !running.wmClass.isEmpty()      ? running.wmClass
                               : !running.wmInstance.isEmpty() ? running.wmInstance
                                                               : QFileInfo(executable).fileName();
            // Here url is the program itself, not a desktop entry; openFileWithApplication can
            // start it directly.
            application.url = executable;
            application.displayName = application.name;
        }
        applications.insert(key, application);
        return application;
    }

    // Takes the events that arrived; true when the active window changed.
    bool takeEvents(bool queuedOnly) const
    {
        // Several changes in one batch collapse into a single true, so callers announce once.
        bool activeChanged = false;
        for (;;) {
            // Neither call blocks. The queued variant only hands out events XCB has already read,
            // while the other also reads from the socket.
            xcb_generic_event_t* event =
                queuedOnly ? xcb_poll_for_queued_event(x.get()) : xcb_poll_for_event(x.get());
            if (!event)
                return activeChanged;
            // The top bit marks an event sent by another client. Masking it makes 0x9c and 0x1c
            // both count as PropertyNotify.
            if ((event->response_type & ~0x80) == XCB_PROPERTY_NOTIFY) {
                auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
                activeChanged = activeChanged || notify->atom == activeWindowAtom;
            }
            // XCB leaves freeing each event to the caller.
            std::free(event);
        }
    }

    // A window without a pid has 0 here and so counts as foreign.
    bool isOwnProcess(const RunningApplication& running) const
    {
        return running.pid == QCoreApplication::applicationPid();
    }

    // False for docks and desktop backgrounds, which are windows but not programs a user switches
    // to. A window may list several types and one match is enough; a window with no type property
    // counts as shown.
    bool isShownWindow(xcb_window_t window) const
    {
        const QByteArray types = x.property(window, x.atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM);
        const xcb_atom_t dock = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
        const xcb_atom_t desktop = x.atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        // The property is a packed run of 4-byte atoms: 12 bytes give atoms at 0, 4 and 8. An
        // incomplete tail is skipped.
        for (qsizetype i = 0; i + 4 <= types.size(); i += 4) {
            xcb_atom_t type = XCB_ATOM_NONE;
            std::memcpy(&type, types.constData() + i, 4);
            if (type == dock || type == desktop)
                return false;
        }
        return true;
    }
};

X11DesktopApplications::X11DesktopApplications(QObject* parent)
    : DesktopApplications(parent), d(std::make_unique<Private>())
{
    // Without an X connection there is no notifier and no signal. Window queries then return empty
    // results, while desktop entries and xdg-open do not depend on it.
    if (!d->x.isValid())
        return;
    d->activeWindowAtom = d->x.atom("_NET_ACTIVE_WINDOW");
    // Follow the active window, so the last application other than ours is
    // known when one of our windows has taken the focus.
    const uint32_t events[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
    // The event mask belongs to this client alone, so other clients' selections on the root window
    // stay as they are.
    xcb_change_window_attributes(d->x.get(), d->x.root(), XCB_CW_EVENT_MASK, events);
    d->x.flush();
    d->notifier = std::make_unique<QSocketNotifier>(d->x.fileDescriptor(), QSocketNotifier::Read);
    connect(d->notifier.get(), &QSocketNotifier::activated, this,
            &X11DesktopApplications::readEvents);
    // Called for its side effect: it records the program that is active at startup, before any
    // change is reported.
    frontmostApplication();
}

// Defined here because unique_ptr needs the complete Private to delete it, and the header only
// declares it.
X11DesktopApplications::~X11DesktopApplications() = default;

void X11DesktopApplications::readEvents()
{
    // Reads from the socket, since the notifier has just reported data there.
    if (d->takeEvents(false))
        announceActiveWindowChange();
}

void X11DesktopApplications::announceActiveWindowChange()
{
    // Refreshes lastForeign first, so a slot on the signal already sees the new value.
    frontmostApplication();
    Q_EMIT frontmostApplicationChanged();
}

void X11DesktopApplications::takeQueuedEvents() const
{
    // Replies to our queries may have brought events along; the socket
    // notifier won't see those.
    if (d->takeEvents(true))
        QMetaObject::invokeMethod(const_cast<X11DesktopApplications*>(this),
                                  &X11DesktopApplications::announceActiveWindowChange,
                                  Qt::QueuedConnection);
}

std::optional<RunningApplication> X11DesktopApplications::frontmostApplication() const
{
    if (!d->x.isValid())
        return std::nullopt;
    const std::optional<xcb_window_t> window = X11Windows::activeWindow(d->x);
    // With no active window, lastForeign keeps the program seen before.
    if (!window) {
        takeQueuedEvents();
        return std::nullopt;
    }
    const RunningApplication running = d->describe(*window);
    if (!d->isOwnProcess(running))
        d->lastForeign = running;
    // Comes after describe, whose replies may also have brought events along.
    takeQueuedEvents();
    return running;
}

std::optional<RunningApplication> X11DesktopApplications::lastForeignApplication() const
{
    // Empty until a foreign window has been active. It is a snapshot, so the window may have
    // closed since.
    return d->lastForeign;
}

QList<RunningApplication> X11DesktopApplications::runningApplications() const
{
    QList<RunningApplication> result;
    if (!d->x.isValid())
        return result;
    // Lists windows from the bottom of the stack to the top; the fallback below has them in the
    // order they were mapped.
    QByteArray windows =
        d->x.property(d->x.root(), d->x.atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    if (windows.isEmpty())
        windows = d->x.property(d->x.root(), d->x.atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    QSet<QString> seen;
    for (qsizetype i = 0; i + 4 <= windows.size(); i += 4) {
        xcb_window_t window = XCB_WINDOW_NONE;
        std::memcpy(&window, windows.constData() + i, 4);
        if (!d->isShownWindow(window))
            continue;
        const RunningApplication running = d->describe(window);
        // One result for each process: three windows of pid 4242 give one entry, for the first of
        // them in the list. Windows without a pid are grouped by application name instead.
        const QString key =
            running.pid > 0 ? QString::number(running.pid) : running.application.name;
        if (seen.contains(key))
            continue;
        seen.insert(key);
        result.append(running);
    }
    takeQueuedEvents();
    return result;
}

QList<QRect> X11DesktopApplications::panels() const
{
    QList<QRect> result;
    if (!d->x.isValid())
        return result;
    // Screen coordinates are the X server's pixels over the screens' scale.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal scale = screen ? screen->devicePixelRatio() : 1.0;
    // Rounds outward so a panel stays fully covered: at scale 2, a frame of 1921 x 31 at the
    // origin becomes 960.5 x 15.5 and then 961 x 16.
    for (const QRect& frame : DesktopPanels::panels(d->x))
        result.append(scale == 1.0
                          ? frame
                          : QRectF(QPointF(frame.topLeft()) / scale, QSizeF(frame.size()) / scale)
                                .toAlignedRect());
    takeQueuedEvents();
    return result;
}

bool X11DesktopApplications::activateApplication(const RunningApplication& application)
{
    // A known window is used directly. Otherwise the running programs are searched by pid, and by
    // name only when the pid is unknown.
    if (application.window != 0)
        return activateWindow(application.window);
    for (const RunningApplication& running : runningApplications()) {
        if ((application.pid > 0 && running.pid == application.pid) ||
            (application.pid <= 0 && running.application.name == application.application.name))
            return activateWindow(running.window);
    }
    return false;
}

// True means the request was sent; the window manager decides whether the window comes forward.
bool X11DesktopApplications::activateWindow(quint32 window)
{
    if (!d->x.isValid() || window == 0)
        return false;
    // As a pager asks, which window managers honour more readily than a
    // request from an application.
    xcb_client_message_event_t message;
    // Clears the unused data fields too, as they are sent along with the message.
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = d->activeWindowAtom;
    // The source of the request: 1 would be an application, 2 is a pager.
    message.data.data32[0] = 2;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Sent to the root window with the masks a window manager listens for there; message.window
    // carries the actual target.
    xcb_send_event(d->x.get(), 0, d->x.root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    d->x.flush();
    return true;
}

QIcon X11DesktopApplications::icon(const ApplicationInfo& application) const
{
    QIcon icon;
    if (application.iconName.startsWith(QLatin1Char('/')))
        icon = QIcon(application.iconName);
    else if (!application.iconName.isEmpty())
        icon = QIcon::fromTheme(application.iconName);
    // Covers both an application without an icon name and a name the theme does not have.
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("application-x-executable"));
    return icon;
}

QIcon X11DesktopApplications::iconForFile(const QString& path) const
{
    if (path.endsWith(QLatin1String(".desktop"))) {
        if (const std::optional<ApplicationInfo> application = DesktopEntries::byPath(path))
            return icon(*application);
    }
    const QFileInfo info(path);
    // The isFile test keeps folders out, since they normally carry execute permission too. An
    // executable script gets a program's icon here, not that of its text type.
    if (info.isFile() && info.isExecutable()) {
        if (const std::optional<ApplicationInfo> application = DesktopEntries::byExecutable(path))
            return icon(*application);
        return QIcon::fromTheme(QStringLiteral("application-x-executable"));
    }
    // Takes the first name the theme has, so a general icon is used only when the specific ones
    // are missing.
    for (const QString& name :
         DesktopEntries::iconNamesOfContentType(DesktopEntries::contentTypeOfFile(path))) {
        const QIcon themed = QIcon::fromTheme(name);
        if (!themed.isNull())
            return themed;
    }
    return {};
}

bool X11DesktopApplications::openUrl(const QUrl& url)
{
    // A password in a link never reaches the console.
    if (!url.isValid() || url.scheme().isEmpty()) {
        qWarning("Not opening \"%s\": not a valid link",
                 qPrintable(url.toString(QUrl::RemoveUserInfo)));
        return false;
    }
    // The full URL, user info included, is passed as one argument; only the log messages leave the
    // user info out.
    if (!UserEnvironment::startDetached(QStringLiteral("xdg-open"),
                                        {QString::fromUtf8(url.toEncoded())})) {
        qWarning("Failed to open %s: xdg-open could not be started",
                 url.toEncoded(QUrl::RemoveUserInfo).constData());
        return false;
    }
    return true;
}

bool X11DesktopApplications::openFile(const QString& path)
{
    // An absolute path does not depend on the working directory of the program that opens it.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (path.isEmpty() || !QFileInfo::exists(absolute)) {
        qWarning("Not opening \"%s\": no such file", qPrintable(path));
        return false;
    }
    if (!UserEnvironment::startDetached(QStringLiteral("xdg-open"), {absolute})) {
        qWarning("Failed to open %s: xdg-open could not be started", qPrintable(absolute));
        return false;
    }
    return true;
}

bool X11DesktopApplications::openFileWithApplication(const QString& path,
                                                     const ApplicationInfo& application)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // An id or an existing .desktop file means there is an entry to launch. Anything else must be
    // a program file, as in the descriptions applicationOf makes up.
    if (!application.appId.isEmpty() ||
        (application.url.endsWith(QLatin1String(".desktop")) && QFile::exists(application.url)))
        return DesktopEntries::launch(application, {absolute});
    const QFileInfo program(application.url);
    if (program.isFile() && program.isExecutable())
        return UserEnvironment::startDetached(program.absoluteFilePath(), {absolute});
    qWarning("Failed to open %s: no program for \"%s\"", qPrintable(absolute),
             qPrintable(application.name));
    return false;
}

QList<ApplicationInfo> X11DesktopApplications::applicationsForFile(const QString& path) const
{
    return DesktopEntries::forContentType(DesktopEntries::contentTypeOfFile(path));
}

std::optional<ApplicationInfo>
X11DesktopApplications::defaultApplicationForFile(const QString& path) const
{
    return DesktopEntries::defaultForContentType(DesktopEntries::contentTypeOfFile(path));
}

bool X11DesktopApplications::setDefaultApplication(const ApplicationInfo& application,
                                                   const QString& contentType)
{
    // Turns "public.png" into "image/png" first, so DesktopEntries is given MIME types only.
    const QString mimeType = mimeTypeOf(contentType);
    if (mimeType.isEmpty()) {
        qWarning("Failed to set a default application: unknown content type \"%s\"",
                 qPrintable(contentType));
        return false;
    }
    return DesktopEntries::setDefaultForContentType(application, mimeType);
}

QList<ApplicationInfo> X11DesktopApplications::installedApplications() const
{
    return DesktopEntries::all();
}

std::optional<ApplicationInfo>
X11DesktopApplications::application(const QString& idPathOrName) const
{
    // A path is final: if it has no entry, ids and names are not tried.
    if (idPathOrName.startsWith(QLatin1Char('/')))
        return DesktopEntries::byPath(idPathOrName);
    if (const std::optional<ApplicationInfo> byId = DesktopEntries::byId(idPathOrName))
        return byId;
    // Compares whole names, case included; among applications of the same name the first listed
    // wins.
    for (const ApplicationInfo& installed : DesktopEntries::all()) {
        if (installed.name == idPathOrName || installed.displayName == idPathOrName)
            return installed;
    }
    return std::nullopt;
}

QString X11DesktopApplications::mimeTypeOf(const QString& contentType)
{
    // The slash alone decides; the text around it is not checked.
    if (contentType.contains(QLatin1Char('/')))
        return contentType;
    static const QHash<QString, QString> known{
        {QStringLiteral("public.plain-text"), QStringLiteral("text/plain")},
        {QStringLiteral("public.utf8-plain-text"), QStringLiteral("text/plain")},
        {QStringLiteral("public.text"), QStringLiteral("text/plain")},
        {QStringLiteral("public.html"), QStringLiteral("text/html")},
        {QStringLiteral("public.rtf"), QStringLiteral("text/rtf")},
        {QStringLiteral("public.png"), QStringLiteral("image/png")},
        {QStringLiteral("public.tiff"), QStringLiteral("image/tiff")},
        {QStringLiteral("public.jpeg"), QStringLiteral("image/jpeg")},
        {QStringLiteral("com.adobe.pdf"), QStringLiteral("application/pdf")},
        {QStringLiteral("public.svg-image"), QStringLiteral("image/svg+xml")},
        {QStringLiteral("public.comma-separated-values-text"), QStringLiteral("text/csv")},
    };
    // A type outside the table gives an empty string, which setDefaultApplication reports as
    // unknown.
    return known.value(contentType);
}
