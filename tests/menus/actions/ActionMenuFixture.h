#pragma once

#include "StoreTestFixture.h"
#include "clipboard/transforms/ClipboardTransforms.h"
#include "foundation/utilities/AppFolders.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "menus/actions/ClipMenuActions.h"
#include "tests/app/support/StoreGuiUpdates.h"
#include "tests/clipboard/transforms/FakeTransformHost.h"

#include <QImage>
#include <QMenu>
#include <QStringList>

#include <memory>

// A per-clip action menu over a real store (in a folder of its own), the
// text transforms on a fake clipboard, a fake desktop and alerts, and window
// hooks that record what they were asked.
class ActionMenuFixture : public StoreTestFixture {
protected:
    StoreGuiUpdates guiUpdates{storeEvents};
    void SetUp() override;
    void TearDown() override;

    // A new action object for a clip of that kind and dictionary, parented
    // to a new menu it has filled.
    ClipMenuActions* build(const std::optional<QString>& category, const ClipDictionary& dictionary,
                           const std::optional<QString>& clipSet = QStringLiteral("History"));
    ClipMenuActions* buildText(const QString& text);
    ClipMenuActions* buildImage(const QImage& image);

    // Opens the menu as the user does and lets the fills run.
    void open(QMenu* menu);
    // The items' titles ("-" for a separator), "&&" shown as "&".
    static QStringList titles(const QMenu* menu);
    // The item of that title, searched through the submenus too.
    static QAction* item(const QMenu* menu, const QString& title);
    static QAction* itemBySelector(const QMenu* menu, const QString& selector);
    static QMenu* submenu(const QMenu* menu, const QString& title);

    qint64 actionCount() const;
    // The clipboard's plain text, or nothing.
    std::optional<QString> clipboardText() const;

    FakeTransformHost host;
    std::unique_ptr<ClipboardTransforms> transforms;
    std::unique_ptr<AppFolders> folders;
    std::unique_ptr<TemporaryFiles> temporaryFiles;
    std::unique_ptr<ClipMenuActionServices> services;
    std::unique_ptr<QMenu> menu;
    QString sampleText;
    QString sampleImage;
    // What the window hooks were asked, oldest first.
    QStringList windowCalls;
};

QImage testImage(int width = 40, int height = 30, QColor colour = Qt::blue);
QByteArray pngOf(const QImage& image);
