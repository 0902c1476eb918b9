/*
 * Finds applications through GIO's desktop entries and copies them into ApplicationInfo values,
 * which hold no GIO objects. Lookups by id, path, window class, executable or content type all end
 * in infoOf(), which turns down anything not backed by a desktop entry. Setting a default and
 * launching go the other way: open() loads the entry again from the stored id or path. GIO's
 * results are copied before they are released, with single objects held in GObjectPointer, lists
 * freed together with their elements, and strings freed by g_free().
 */
#include "platform/applications/DesktopEntries.h"

#include "platform/core/UserEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

namespace {

// Gives back exactly one reference, so a GObjectPointer may only be built from a reference the
// caller owns, never from a borrowed one such as g_app_info_get_icon() returns.
struct ObjectDeleter {
    void operator()(gpointer object) const
    {
        if (object)
            g_object_unref(object);
    }
};
template <typename T> using GObjectPointer = std::unique_ptr<T, ObjectDeleter>;

// GIO returns null for a key the entry lacks; here that becomes an empty string, which callers
// test with isEmpty().
QString fromUtf8(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}

QString iconNameOf(GAppInfo* info)
{
    GIcon* icon = g_app_info_get_icon(info); // not owned
    if (!icon)
        return {};
    if (G_IS_THEMED_ICON(icon)) {
        // A themed icon may carry several names, the preferred one first; only that one is kept.
        const gchar* const* names = g_themed_icon_get_names(G_THEMED_ICON(icon));
        return names && names[0] ? QString::fromUtf8(names[0]) : QString();
    }
    if (G_IS_FILE_ICON(icon)) {
        GFile* file = g_file_icon_get_file(G_FILE_ICON(icon)); // not owned
        // The path is null for a file that has no local one, and the icon name is then empty.
        gchar* path = g_file_get_path(file);
        const QString result = fromUtf8(path);
        g_free(path);
        return result;
    }
    // Any other kind of icon is kept in GIO's text form, or as an empty string when it has none.
    gchar* text = g_icon_to_string(icon);
    const QString result = fromUtf8(text);
    g_free(text);
    return result;
}

bool isWebBrowser(GAppInfo* info)
{
    // The cast relies on infoOf() having checked the type. Categories are compared as whole
    // entries: "Network;WebBrowser;" gives two, the empty piece after the last semicolon being
    // skipped.
    const QStringList categories =
        fromUtf8(g_desktop_app_info_get_categories(G_DESKTOP_APP_INFO(info)))
            .split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (categories.contains(QLatin1String("WebBrowser")))
        return true;
    const char* const* types = g_app_info_get_supported_types(info); // not owned
    // An entry that declares no types may give a null array, which ends the loop at once.
    for (; types && *types; ++types) {
        if (qstrcmp(*types, "x-scheme-handler/http") == 0)
            return true;
    }
    return false;
}

std::optional<ApplicationInfo> infoOf(GAppInfo* info)
{
    if (!info || !G_IS_DESKTOP_APP_INFO(info))
        return std::nullopt;
    ApplicationInfo application;
    application.appId = fromUtf8(g_app_info_get_id(info));
    application.url = fromUtf8(g_desktop_app_info_get_filename(G_DESKTOP_APP_INFO(info)));
    // When the entry reports no id, its file name stands in: "/opt/foo/foo.desktop" gives the id
    // "foo.desktop" and, below, the name "foo".
    if (application.appId.isEmpty())
        application.appId = QFileInfo(application.url).fileName();
    application.name = application.appId;
    // The suffix ".desktop" has 8 characters, so "org.gnome.TextEditor.desktop" becomes
    // "org.gnome.TextEditor". An id without the suffix is the name unchanged.
    if (application.name.endsWith(QLatin1String(".desktop")))
        application.name.chop(8);
    application.displayName = fromUtf8(g_app_info_get_display_name(info));
    if (application.displayName.isEmpty())
        application.displayName = application.name;
    application.iconName = iconNameOf(info);
    application.isWebBrowser = isWebBrowser(info);
    return application;
}

// Tries the id first and the path only if that finds nothing. For an application without a desktop
// entry, url is its executable, which GIO does not load as an entry, so the result is null and
// callers must check it.
GObjectPointer<GDesktopAppInfo> open(const ApplicationInfo& application)
{
    GDesktopAppInfo* info = nullptr;
    if (!application.appId.isEmpty())
        info = g_desktop_app_info_new(application.appId.toUtf8().constData());
    if (!info && !application.url.isEmpty())
        info = g_desktop_app_info_new_from_filename(application.url.toUtf8().constData());
    return GObjectPointer<GDesktopAppInfo>(info);
}

// Takes over the list and its elements and frees both, so the caller must not use the list
// afterwards. The order is kept, and a null list gives an empty result.
QList<ApplicationInfo> listOf(GList* list)
{
    QList<ApplicationInfo> result;
    for (GList* item = list; item; item = item->next) {
        if (const std::optional<ApplicationInfo> info = infoOf(G_APP_INFO(item->data)))
            result.append(*info);
    }
    g_list_free_full(list, g_object_unref);
    return result;
}

// Follows the search path and then symbolic links, so that two names of one program compare equal.
// Empty when there is no program to find.
QString resolvedExecutable(const char* executable)
{
    if (!executable || !*executable)
        return {};
    gchar* found = g_find_program_in_path(executable);
    const QString path = found ? QString::fromUtf8(found) : QString();
    g_free(found);
    return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath();
}

} // namespace

std::optional<ApplicationInfo> DesktopEntries::byId(const QString& id)
{
    if (id.isEmpty())
        return std::nullopt;
    // "xterm" and "xterm.desktop" ask for the same entry.
    const QString withSuffix =
        id.endsWith(QLatin1String(".desktop")) ? id : id + QStringLiteral(".desktop");
    GObjectPointer<GDesktopAppInfo> info(g_desktop_app_info_new(withSuffix.toUtf8().constData()));
    return info ? infoOf(G_APP_INFO(info.get())) : std::nullopt;
}

std::optional<ApplicationInfo> DesktopEntries::byPath(const QString& path)
{
    if (path.isEmpty())
        return std::nullopt;
    GObjectPointer<GDesktopAppInfo> info(
        g_desktop_app_info_new_from_filename(path.toUtf8().constData()));
    return info ? infoOf(G_APP_INFO(info.get())) : std::nullopt;
}

// Tries cheap lookups by id before walking through every installed entry. For the class "XTerm"
// and the instance "xterm" the ids tried are "XTerm", then "xterm"; lower case is tried as well
// because entry files are often named that way while ids are case-sensitive. An empty candidate
// finds nothing in byId().
std::optional<ApplicationInfo> DesktopEntries::byWindowClass(const QString& className,
                                                             const QString& instance)
{
    for (const QString& candidate :
         {className, className.toLower(), instance, instance.toLower()}) {
        if (const std::optional<ApplicationInfo> info = byId(candidate))
            return info;
    }
    GList* all = g_app_info_get_all();
    std::optional<ApplicationInfo> found;
    for (GList* item = all; item && !found; item = item->next) {
        if (!G_IS_DESKTOP_APP_INFO(item->data))
            continue;
        const QString startupClass =
            fromUtf8(g_desktop_app_info_get_startup_wm_class(G_DESKTOP_APP_INFO(item->data)));
        // Without this, an entry that names no window class would match a window whose class or
        // instance is empty.
        if (startupClass.isEmpty())
            continue;
        if (startupClass.compare(className, Qt::CaseInsensitive) == 0 ||
            startupClass.compare(instance, Qt::CaseInsensitive) == 0)
            found = infoOf(G_APP_INFO(item->data));
    }
    // The whole list is freed even when the loop stopped early; the entry found is already a copy.
    g_list_free_full(all, g_object_unref);
    return found;
}

std::optional<ApplicationInfo> DesktopEntries::byExecutable(const QString& path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    // An empty path would equal what resolvedExecutable() returns for an entry whose program can't
    // be found, and the first such entry would be taken for a match.
    if (wanted.isEmpty())
        return std::nullopt;
    GList* all = g_app_info_get_all();
    std::optional<ApplicationInfo> found;
    for (GList* item = all; item && !found; item = item->next) {
        GAppInfo* info = G_APP_INFO(item->data);
        // Both sides are canonical paths: if "/usr/bin/foo" links to "/opt/foo/foo", an entry that
        // runs "foo" matches a process found under either path. The first matching entry wins.
        if (resolvedExecutable(g_app_info_get_executable(info)) == wanted)
            found = infoOf(info);
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

QList<ApplicationInfo> DesktopEntries::all()
{
    QList<ApplicationInfo> result;
    GList* all = g_app_info_get_all();
    for (GList* item = all; item; item = item->next) {
        GAppInfo* info = G_APP_INFO(item->data);
        // Leaves out entries that ask not to be shown in menus, or not on this desktop. The
        // lookups above don't apply this test, so they can return an application that this list
        // lacks.
        if (!g_app_info_should_show(info))
            continue;
        if (const std::optional<ApplicationInfo> application = infoOf(info))
            result.append(*application);
    }
    g_list_free_full(all, g_object_unref);
    return result;
}

// Asks GIO about the file itself first and falls back to a guess from the name, so a file that
// doesn't exist or can't be queried can still get a type.
QString DesktopEntries::contentTypeOfFile(const QString& path)
{
    GObjectPointer<GFile> file(g_file_new_for_path(path.toUtf8().constData()));
    GObjectPointer<GFileInfo> info(g_file_query_info(file.get(),
                                                     G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                     G_FILE_QUERY_INFO_NONE, nullptr, nullptr));
    if (info) {
        const QString type = fromUtf8(g_file_info_get_content_type(info.get()));
        if (!type.isEmpty()) {
            gchar* mime = g_content_type_get_mime_type(type.toUtf8().constData());
            // Without a MIME equivalent, GIO's own content type is returned as it is.
            const QString result = mime ? QString::fromUtf8(mime) : type;
            g_free(mime);
            return result;
        }
    }
    gboolean uncertain = false;
    // No data is passed, so the guess rests on the name alone. How certain it is plays no part in
    // the result.
    gchar* guessed = g_content_type_guess(path.toUtf8().constData(), nullptr, 0, &uncertain);
    gchar* mime = guessed ? g_content_type_get_mime_type(guessed) : nullptr;
    // Copied before both strings are freed, since it may come from either of them.
    const QString result = fromUtf8(mime ? mime : guessed);
    g_free(mime);
    g_free(guessed);
    return result;
}

QList<ApplicationInfo> DesktopEntries::forContentType(const QString& contentType)
{
    if (contentType.isEmpty())
        return {};
    return listOf(g_app_info_get_all_for_type(contentType.toUtf8().constData()));
}

std::optional<ApplicationInfo> DesktopEntries::defaultForContentType(const QString& contentType)
{
    if (contentType.isEmpty())
        return std::nullopt;
    // The false means that handlers need not support URIs, so an application that takes only local
    // paths can be returned too.
    GObjectPointer<GAppInfo> info(
        g_app_info_get_default_for_type(contentType.toUtf8().constData(), false));
    return info ? infoOf(info.get()) : std::nullopt;
}

bool DesktopEntries::setDefaultForContentType(const ApplicationInfo& application,
                                              const QString& contentType)
{
    // Fails without a warning when the application has no entry to load, since a default can only
    // refer to a desktop entry.
    GObjectPointer<GDesktopAppInfo> info = open(application);
    if (!info)
        return false;
    GError* error = nullptr;
    const bool done = g_app_info_set_as_default_for_type(G_APP_INFO(info.get()),
                                                         contentType.toUtf8().constData(), &error);
    if (!done) {
        qWarning("Failed to make %s the default for %s: %s", qPrintable(application.appId),
                 qPrintable(contentType), error ? error->message : "unknown error");
        // Cleared only after the warning has used its message.
        g_clear_error(&error);
    }
    return done;
}

bool DesktopEntries::launch(const ApplicationInfo& application, const QStringList& paths)
{
    GObjectPointer<GDesktopAppInfo> info = open(application);
    if (!info)
        return false;
    // Each file is a new reference owned by the list, which is freed whether or not the launch
    // succeeds. Without paths the list stays null and the application starts with no files.
    GList* files = nullptr;
    for (const QString& path : paths)
        files = g_list_append(files, g_file_new_for_path(path.toUtf8().constData()));
    // The application starts in the user's environment, not in the
    // variables the program set for itself.
    GObjectPointer<GAppLaunchContext> context(g_app_launch_context_new());
    for (const UserEnvironment::OwnVariable& own : UserEnvironment::ownVariables()) {
        // A variable the user never had is removed rather than set to an empty value, because a
        // program can tell the two apart.
        if (own.userValue)
            g_app_launch_context_setenv(context.get(), own.name.constData(),
                                        own.userValue->constData());
        else
            g_app_launch_context_unsetenv(context.get(), own.name.constData());
    }
    GError* error = nullptr;
    const bool started = g_app_info_launch(G_APP_INFO(info.get()), files, context.get(), &error);
    g_list_free_full(files, g_object_unref);
    if (!started) {
        qWarning("Failed to start %s: %s", qPrintable(application.appId),
                 error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    return started;
}

// Returns the names in GIO's order, so a caller can try them from first to last. An icon that is
// not themed has no names, and the list is then empty.
QStringList DesktopEntries::iconNamesOfContentType(const QString& contentType)
{
    QStringList names;
    gchar* type = g_content_type_from_mime_type(contentType.toUtf8().constData());
    GObjectPointer<GIcon> icon(
        g_content_type_get_icon(type ? type : contentType.toUtf8().constData()));
    // Must stay below the icon lookup, which still reads this string.
    g_free(type);
    if (icon && G_IS_THEMED_ICON(icon.get())) {
        const gchar* const* list = g_themed_icon_get_names(G_THEMED_ICON(icon.get()));
        for (int i = 0; list && list[i]; ++i)
            names.append(QString::fromUtf8(list[i]));
    }
    return names;
}
