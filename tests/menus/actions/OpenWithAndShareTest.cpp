/*
 * Exercises the submenus that hand a clip to another program or save it to a file, with fake
 * desktop applications and dialog functions in place of the real ones. A test builds a clip menu,
 * opens it so that its submenus are filled, triggers an item and then reads the recorded request,
 * the file it names or the alert. Opening has to come before an item is looked up, and again after
 * each new build. The dialog functions read local variables that the tests change between
 * triggers. The application dialog and the JSON list are also tested directly, without a menu.
 */
#include "ActionMenuFixture.h"

#include "TestSession.h"
#include "Tools.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/openwith/OpenWithApps.h"
#include "menus/pasteservice/PasteServiceClient.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Changes only the shown name and leaves the id to the fake, so a test can tell which of the two a
// title or a request uses.
ApplicationInfo app(const QString& name, const QString& shown)
{
    ApplicationInfo info = FakeDesktopApplications::makeApplication(name).application;
    info.displayName = shown;
    return info;
}

class OpenWithAndShareTest : public ActionMenuFixture {
protected:
    void SetUp() override
    {
        ActionMenuFixture::SetUp();
        // The ampersand is there on purpose: Qt menus read a single one as a shortcut mark, so an
        // unescaped name would not show as it is.
        editor = app(QStringLiteral("org.example.Editor"), QStringLiteral("Text & Code"));
        viewer = app(QStringLiteral("org.example.Viewer"), QStringLiteral("Viewer"));
        paint = app(QStringLiteral("org.example.Paint"), QStringLiteral("Paint"));
        // Text files get two applications with the editor as default, pictures get one and no
        // default, so both layouts of the list can be checked.
        desktopApps.setApplicationsForSuffix(QStringLiteral("txt"), {editor, viewer}, editor);
        desktopApps.setApplicationsForSuffix(QStringLiteral("png"), {paint});
        desktopApps.setInstalledApplications({editor, viewer, paint});
    }

    // The file an "open-with" request handed over.
    static QString handedFile(const QString& request)
    {
        // Skips the first two fields and keeps all the rest, so a path with spaces stays whole:
        // "open-with a.desktop /tmp/b c.txt" gives "/tmp/b c.txt".
        return request.section(QLatin1Char(' '), 2);
    }

    ApplicationInfo editor, viewer, paint;
};

// A missing file reads as empty bytes, so the tests see it as a mismatch in content.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(OpenWithAndShareTest, OpenWithListsTheApplicationsAndComesLast)
{
    buildText(QStringLiteral("hello"));
    // Added after the build, which shows that Open With takes the last place when the menu opens,
    // not when it is built.
    menu->addAction(QStringLiteral("Delete"));
    open(menu.get());
    EXPECT_EQ(titles(menu.get()).last(), QString(ActionTitle::OpenWith));
    EXPECT_EQ(titles(menu.get()).at(titles(menu.get()).size() - 2), QStringLiteral("Delete"));
    QMenu* list = submenu(menu.get(), QString(ActionTitle::OpenWith));
    ASSERT_TRUE(list);
    // A dash stands for a separator. The default application comes first and is set apart from the
    // others, and the item for another application closes the list.
    EXPECT_EQ(titles(list), (QStringList{QStringLiteral("Text & Code"), QStringLiteral("-"),
                                         QStringLiteral("Viewer"), QStringLiteral("-"),
                                         QString(MenuTitle::Other)}));
    // Every application has an icon.
    EXPECT_FALSE(item(list, QStringLiteral("Viewer"))->icon().isNull());

    // A second opening adds nothing; a new build on the same object does.
    open(menu.get());
    EXPECT_EQ(titles(menu.get()).count(QString(ActionTitle::OpenWith)), 1);
    // Share To must not grow on the second opening either: it still holds just mail and saving to
    // a file.
    EXPECT_EQ(titles(submenu(menu.get(), QString(ActionTitle::ShareTo))).size(), 2);

    // An image clip lists what opens its picture.
    buildImage(testImage());
    open(menu.get());
    EXPECT_EQ(
        titles(submenu(menu.get(), QString(ActionTitle::OpenWith))),
        (QStringList{QStringLiteral("Paint"), QStringLiteral("-"), QString(MenuTitle::Other)}));
}

TEST_F(OpenWithAndShareTest, NoSampleFileMeansNoOpenWith)
{
    // Emptied before the build. The item is then left out altogether instead of leading to an
    // empty list.
    sampleText.clear();
    buildText(QStringLiteral("hello"));
    open(menu.get());
    EXPECT_FALSE(titles(menu.get()).contains(QString(ActionTitle::OpenWith)));
}

TEST_F(OpenWithAndShareTest, ChoosingAnApplicationHandsItAPrivateFileOfTheClip)
{
    // Umlauts, an ampersand and a line break have to reach the file as plain UTF-8 bytes, with
    // nothing escaped or converted.
    buildText(QStringLiteral("Grüße & more\nline"));
    open(menu.get());
    item(submenu(menu.get(), QString(ActionTitle::OpenWith)), QStringLiteral("Viewer"))->trigger();
    ASSERT_EQ(desktopApps.requests().size(), 1);
    const QString request = desktopApps.requests().first();
    EXPECT_TRUE(request.startsWith(QStringLiteral("open-with org.example.Viewer.desktop ")));
    const QString file = handedFile(request);
    EXPECT_EQ(readAll(file), QStringLiteral("Grüße & more\nline").toUtf8());
    EXPECT_EQ(QFileInfo(file).absolutePath(), folders->privateTemporaryFolder());
    // The file holds clip content, so neither the group nor others may read it: mode 0600 leaves 0
    // after the mask, 0644 doesn't.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);
    EXPECT_EQ(actionCount(), 1);

    // Each opening gets a file of its own, never the previous one.
    item(submenu(menu.get(), QString(ActionTitle::OpenWith)), QStringLiteral("Viewer"))->trigger();
    ASSERT_EQ(desktopApps.requests().size(), 2);
    EXPECT_NE(handedFile(desktopApps.requests().at(1)), file);
    // The second opening must also leave the first file's content alone, as the first application
    // may still be reading it.
    EXPECT_EQ(readAll(file), QStringLiteral("Grüße & more\nline").toUtf8());

    // The files go when the program ends.
    temporaryFiles->removeAll();
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST_F(OpenWithAndShareTest, ImageClipsAreHandedOverAsPng)
{
    // The returned object is kept because the test takes its picture away further down.
    ClipMenuActions* actions = buildImage(testImage(12, 7, Qt::green));
    open(menu.get());
    item(submenu(menu.get(), QString(ActionTitle::OpenWith)), QStringLiteral("Paint"))->trigger();
    ASSERT_EQ(desktopApps.requests().size(), 1);
    const QImage handed(handedFile(desktopApps.requests().first()), "PNG");
    EXPECT_EQ(handed.size(), QSize(12, 7));
    EXPECT_EQ(handed.pixelColor(3, 3), QColor(Qt::green));
    // An image clip without its picture opens nothing and counts nothing.
    actions->mainImage.reset();
    // The item still exists without the picture, so the lack is noticed only when it is chosen.
    // Both counts stay at the 1 from the first opening.
    item(submenu(menu.get(), QString(ActionTitle::OpenWith)), QStringLiteral("Paint"))->trigger();
    EXPECT_EQ(desktopApps.requests().size(), 1);
    EXPECT_EQ(actionCount(), 1);
}

TEST_F(OpenWithAndShareTest, OtherApplicationOpensAndMayBecomeTheDefault)
{
    std::optional<OtherAppDialog::Choice> answer;
    int asked = 0;
    // Captures by reference, so each assignment to answer decides what the next trigger gets. An
    // empty optional plays a cancelled dialog.
    services->dialogs.chooseApplication = [&] {
        ++asked;
        return answer;
    };
    buildText(QStringLiteral("text"));
    open(menu.get());
    // This action can be triggered repeatedly because the menu isn't built again until the picture
    // part, which looks up its own.
    QAction* other =
        item(submenu(menu.get(), QString(ActionTitle::OpenWith)), QString(MenuTitle::Other));

    // Cancelled: nothing at all.
    other->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(desktopApps.requests().isEmpty());
    EXPECT_EQ(actionCount(), 0);

    // The second field is the box for always opening with this application. Unticked, the choice
    // leads to one open request and no change of the default.
    answer = OtherAppDialog::Choice{viewer, false};
    other->trigger();
    ASSERT_EQ(desktopApps.requests().size(), 1);
    EXPECT_TRUE(desktopApps.requests().first().startsWith(
        QStringLiteral("open-with org.example.Viewer.desktop ")));
    EXPECT_EQ(actionCount(), 1);

    desktopApps.clearRequests();
    answer = OtherAppDialog::Choice{viewer, true};
    other->trigger();
    // With the box ticked there are two requests, and the default is set first. It still counts as
    // a single use, so the action count goes from 1 to 2.
    ASSERT_EQ(desktopApps.requests().size(), 2);
    EXPECT_EQ(desktopApps.requests().first(),
              QStringLiteral("default org.example.Viewer.desktop public.plain-text"));
    EXPECT_EQ(actionCount(), 2);

    // A picture's application becomes the default for pictures, not texts.
    buildImage(testImage());
    open(menu.get());
    desktopApps.clearRequests();
    answer = OtherAppDialog::Choice{paint, true};
    item(submenu(menu.get(), QString(ActionTitle::OpenWith)), QString(MenuTitle::Other))->trigger();
    ASSERT_FALSE(desktopApps.requests().isEmpty());
    EXPECT_EQ(desktopApps.requests().first(),
              QStringLiteral("default org.example.Paint.desktop public.png"));
}

TEST_F(OpenWithAndShareTest, OtherAppDialogFiltersAndReportsTheBox)
{
    OtherAppDialog dialog(desktopApps);
    // Nothing is chosen at first, although three applications are installed.
    EXPECT_FALSE(dialog.choice());
    // Ignoring case, only Paint among the three has "pai" in its name, and that match becomes the
    // choice without a click.
    dialog.filterField()->setText(QStringLiteral("pai"));
    ASSERT_TRUE(dialog.choice());
    EXPECT_EQ(dialog.choice()->application.appId, QStringLiteral("org.example.Paint.desktop"));
    EXPECT_FALSE(dialog.choice()->alwaysOpenWith);
    dialog.alwaysOpenWithBox()->setChecked(true);
    EXPECT_TRUE(dialog.choice()->alwaysOpenWith);
    // With no match left the choice is empty again, even though the box is still ticked.
    dialog.filterField()->setText(QStringLiteral("nothing like it"));
    EXPECT_FALSE(dialog.choice());
}

TEST_F(OpenWithAndShareTest, OpenWithAppsJsonHasUrlDefaultAndIcon)
{
    const QUrl file = QUrl::fromLocalFile(sampleText);
    const QJsonArray plain =
        QJsonDocument::fromJson(openWithAppsJSON(desktopApps, file, 6, false).toUtf8()).array();
    ASSERT_EQ(plain.size(), 2);
    // QJsonObject returns its keys sorted, so this order says nothing about the order in the text.
    // The exact list also proves that no icon is included when none is asked for.
    EXPECT_EQ(plain[0].toObject().keys(),
              (QStringList{QStringLiteral("isDefault"), QStringLiteral("url")}));
    // The address is that of the application's desktop file, not of the file to be opened.
    EXPECT_EQ(plain[0].toObject().value(QStringLiteral("url")).toString(),
              QStringLiteral("file:///usr/share/applications/org.example.Editor.desktop"));
    EXPECT_TRUE(plain[0].toObject().value(QStringLiteral("isDefault")).toBool());
    EXPECT_FALSE(plain[1].toObject().value(QStringLiteral("isDefault")).toBool());

    const QJsonArray withIcons =
        QJsonDocument::fromJson(openWithAppsJSON(desktopApps, file, 6, true).toUtf8()).array();
    for (const QJsonValue& value : withIcons) {
        const QString icon = value.toObject().value(QStringLiteral("icon")).toString();
        ASSERT_TRUE(icon.startsWith(QLatin1String(kPngDataUrlPrefix)));
        // The text after the prefix is decoded as base64 and then loaded as PNG. Broken data would
        // give a null image, whose size fails the check below.
        const QImage decoded = QImage::fromData(
            QByteArray::fromBase64(icon.mid(int(qstrlen(kPngDataUrlPrefix))).toLatin1()), "PNG");
        EXPECT_EQ(decoded.size(), QSize(kOpenWithIconSide, kOpenWithIconSide));
    }
    const QString none = openWithAppsJSON(
        desktopApps, QUrl::fromLocalFile(QStringLiteral("/tmp/a.unknown")), 6, true);
    EXPECT_TRUE(QJsonDocument::fromJson(none.toUtf8()).array().isEmpty());
    // Parsing invalid text gives an empty array too, so the bracket is what tells a real empty
    // list from output that isn't JSON.
    EXPECT_TRUE(none.startsWith(QLatin1Char('[')));
}

TEST_F(OpenWithAndShareTest, ShareToOffersMailAndSaveToFile)
{
    buildText(QStringLiteral("share me"));
    open(menu.get());
    QMenu* share = submenu(menu.get(), QString(ActionTitle::ShareTo));
    EXPECT_EQ(titles(share), (QStringList{ActionTitle::email(), ActionTitle::saveToFile()}));
    // Cleared right before the trigger, because the wait below ends as soon as any request is on
    // record.
    TestSession::instance().clearOpenedRequests();
    item(share, ActionTitle::email())->trigger();
    EXPECT_TRUE(waitFor([] { return !TestSession::instance().openedRequests().isEmpty(); }, 10000));
    // A recorded request is the program's name, a tab and then the arguments joined by spaces.
    EXPECT_EQ(TestSession::instance().openedRequests(),
              QStringList{QStringLiteral("xdg-email\t--utf8 --body share me")});
    // Unlike opening with an application, sending by mail doesn't add to the action count.
    EXPECT_EQ(actionCount(), 0);

    // A picture goes as an attached PNG.
    buildImage(testImage(9, 9));
    open(menu.get());
    TestSession::instance().clearOpenedRequests();
    item(submenu(menu.get(), QString(ActionTitle::ShareTo)), ActionTitle::email())->trigger();
    EXPECT_TRUE(waitFor([] { return !TestSession::instance().openedRequests().isEmpty(); }, 10000));
    const QString request = TestSession::instance().openedRequests().value(0);
    EXPECT_TRUE(request.startsWith(QStringLiteral("xdg-email\t--utf8 --attach ")))
        << request.toStdString();
    // The tab doesn't split fields here: field 0 is the program with --utf8, field 1 is --attach,
    // and the path starts at field 2.
    EXPECT_EQ(QImage(request.section(QLatin1Char(' '), 2), "PNG").size(), QSize(9, 9));

    // The paste service is offered once it has a key.
    settings->setString(DefaultsKey::PastebinDeveloperKey,
                        QStringLiteral("0123456789abcdef0123456789abcdef"));
    // The client is a local variable and services gets only its address, so the pointer is set
    // back to null before the test ends.
    PasteServiceClient client(*settings);
    services->pasteService = &client;
    buildText(QStringLiteral("share me"));
    open(menu.get());
    EXPECT_EQ(titles(submenu(menu.get(), QString(ActionTitle::ShareTo))).last(),
              QString(ActionTitle::Pastebin));
    services->pasteService = nullptr;
}

TEST_F(OpenWithAndShareTest, SaveToFileWritesTheChosenFormat)
{
    QStringList offered;
    std::optional<SaveFileChoice> answer;
    // Records the filters before answering, so they can be checked even when the dialog is
    // cancelled.
    services->dialogs.chooseSaveFile = [&](const QStringList& filters, const QString&) {
        offered = filters;
        return answer;
    };
    const QString folder = TestSession::instance().root() + QStringLiteral("/saved");
    QDir().mkpath(folder);

    ClipDictionary rich = textDictionary(QStringLiteral("plain words"));
    // The three forms carry different words, so a file written from the wrong form, or converted
    // from another one, is noticed.
    rich.insert(QString(ClipboardType::RTF), QByteArray("{\\rtf1 rich words}"));
    rich.insert(QString(ClipboardType::HTML), QByteArray("<b>html words</b>"));
    build(QStringLiteral("Text"), rich);
    open(menu.get());
    QAction* save =
        item(submenu(menu.get(), QString(ActionTitle::ShareTo)), ActionTitle::saveToFile());
    save->trigger(); // cancelled
    // The position in this list is the format number used below: 0 for text, 1 for rich text, 2
    // for a web page.
    EXPECT_EQ(offered, (QStringList{QStringLiteral("Plain Text (*.txt)"),
                                    QStringLiteral("Rich Text (*.rtf)"),
                                    QStringLiteral("Web Page (*.html *.htm)")}));
    // The name is what the dialog returns and written is the file expected on disk. They differ
    // when the extension is missing: "a" with format 0 becomes a.txt, while b.rtf stays as it is.
    struct Case {
        int format;
        QString name;
        QString written;
        QByteArray content;
    };
    for (const Case& c :
         QList<Case>{{0, QStringLiteral("a"), QStringLiteral("a.txt"), "plain words"},
                     {1, QStringLiteral("b.rtf"), QStringLiteral("b.rtf"), "{\\rtf1 rich words}"},
                     {2, QStringLiteral("c"), QStringLiteral("c.html"), "<b>html words</b>"}}) {
        answer = SaveFileChoice{folder + QLatin1Char('/') + c.name, c.format};
        save->trigger();
        EXPECT_EQ(readAll(folder + QLatin1Char('/') + c.written), c.content)
            << c.written.toStdString();
    }

    // A picture in the format chosen.
    buildImage(testImage(20, 10, Qt::red));
    open(menu.get());
    // Looked up again because the earlier action came from the menu of the text clip.
    save = item(submenu(menu.get(), QString(ActionTitle::ShareTo)), ActionTitle::saveToFile());
    for (const auto& [index, name, format] :
         QList<std::tuple<int, QString, QByteArray>>{{0, QStringLiteral("p.png"), "png"},
                                                     {1, QStringLiteral("p.jpg"), "jpeg"},
                                                     {2, QStringLiteral("p.tiff"), "tiff"},
                                                     {3, QStringLiteral("p"), "bmp"}}) {
        answer = SaveFileChoice{folder + QLatin1Char('/') + name, index};
        save->trigger();
        // Only the last name has no extension, and format 3 has to add .bmp to it.
        const QString written = folder + QLatin1Char('/') + name + (format == "bmp" ? ".bmp" : "");
        QImageReader reader(written);
        EXPECT_EQ(reader.format(), format) << name.toStdString();
        EXPECT_EQ(reader.size(), QSize(20, 10)) << name.toStdString();
    }
    EXPECT_TRUE(alerts.requests.isEmpty());

    // A file that can't be written is reported, and nothing is left behind.
    answer = SaveFileChoice{folder + QStringLiteral("/missing/folder/x.png"), 0};
    save->trigger();
    ASSERT_EQ(alerts.requests.size(), 1);
    EXPECT_EQ(alerts.requests.first().messageText, QStringLiteral("Error"));
    EXPECT_TRUE(alerts.requests.first().informativeText.contains(QStringLiteral("x.png")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/missing")));
}
