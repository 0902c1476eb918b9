#pragma once

#include "platform/applications/ApplicationInfo.h"
#include "store/model/ClipDictionary.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class ClipboardTransforms;
class QAction;
class QMenu;
struct ClipActionTarget;
struct ClipMenuActionServices;

// The action menu of one clip: given the clip's data, it fills a menu with
// the actions for the clip's kind, fills "Share To" and appends "Open With"
// when the menu opens, and carries out the chosen action. Every clip row of
// the program (the status-item menus, the pop-up paste menu, the clip
// manager's list, the clip browser) makes one per clip; the menu it fills
// does not own it, so it must outlive the menu (parenting it to the menu
// does that).
//
// The actions work on the clip's text (its plain text, else the characters
// of its rich text) or its picture. Text transformations leave their result
// on the clipboard, where the next check captures it as a new clip. Actions
// that open a window of a subsystem that isn't there yet print one console
// line. Each completed action the user chose adds one to "ActionUsedCount".
//
// Every item's object name is the name of the function it runs
// ("uppercaseText", "pinClip"), so the other subsystems and the tests can
// find it.
class ClipMenuActions : public QObject {
    Q_OBJECT
public:
    explicit ClipMenuActions(ClipMenuActionServices& services, QObject* parent = nullptr);
    ~ClipMenuActions() override;

    // --- The clip, set by the caller before buildActionMenu() --------------
    std::optional<ClipDictionary> clipDict;
    // The clip's text as the row shows it (the pin shows it).
    std::optional<QString> clipAttr;
    QDateTime clipCreatedDate = QDateTime::currentDateTime();
    std::optional<QString> clipSetName;
    std::optional<QImage> mainImage;
    // What reads the clip's data and decodes its picture when an action needs
    // them, in place of clipDict and mainImage (a picture clip's data is not
    // read to build its menu).
    std::function<ClipDictionary()> readClipDict;
    std::function<QImage()> readMainImage;
    // The same for clipAttr.
    std::function<QString()> readClipAttr;
    // Reads the clip's data on a worker thread, for a text of megabytes: an
    // action on its text reads and decodes it there first and runs once it
    // is read (the menu may be gone by then).
    std::function<ClipDictionary()> readClipDictOnWorker;
    std::optional<QString> clipCategory;
    // For an SVG clip: where its SVG data is.
    QString svgURL;

    // --- State -------------------------------------------------------------
    QPointer<QMenu> openWithMenu;
    QPointer<QMenu> shareMenu;
    bool callOnceOnly = false;
    bool callShareOnceOnly = false;

    // Takes the clip a row hands over; empty values count as not set.
    void setClip(const ClipActionTarget& target);

    // Appends the clip's actions to the menu and watches it open. The
    // caller may add items of its own and then shows the menu.
    void buildActionMenu(QMenu* menu);

    // The clip's text: its plain text, else the characters of its rich
    // text; empty when it has neither.
    QString readClipText();
    static QString sourceTextOf(const ClipDictionary& dictionary);

    // What the menu does when it opens (each at most once per built menu).
    void menuAboutToShow(QMenu* menu);
    void loadOpenWithMenu(QMenu* menu, const QString& kind);
    void loadShareMenu(QMenu* menu);

    // --- Actions ----------------------------------------------------------
    void newClipInClipManager();
    void deleteClipInClipManager();
    void pinClip();
    void captureScreenText();
    void showEmojiPicker();
    void openSvg();
    void openWith(QAction* item);
    void openWithOther();
    void defaultSettingsCheckBox();
    void postToPasteService();
    void emailClip();
    void saveToFile();
    void moveToClipSet(QAction* item);
    void pastePlainText();
    void translate();
    void startLineEndLine();
    void replaceQuotes(QChar from, QChar to);
    void resizeImage();
    void openSymbols();
    void showAIWindow();
    void saveToCloud();

    // Runs one text transformation of the clipboard engine on the clip's
    // text (the date stamps too: they insert nothing for a clip without
    // text). Nothing happens, and nothing is counted, without text.
    void runTextTransform(void (ClipboardTransforms::*transform)(const QString&));

    void incrementActionUsedCount();

Q_SIGNALS:
    // The menu this object filled has closed.
    void menuClosed(QMenu* menu);

private:
    bool isImageClip() const;
    // The clip's data, picture and text, read by their readers on first
    // use.
    const std::optional<ClipDictionary>& dictionary();
    const std::optional<QImage>& picture();
    const std::optional<QString>& text();
    // Whether the clip has a picture, without decoding it.
    bool hasPicture() const;
    // For a clip whose data is read on a worker (readClipDictOnWorker), not
    // read yet: starts the read and runs `rerun` (the action again) once it
    // is done, and true; this object then outlives its menu until it has.
    // False when the data is at hand.
    bool readsFirst(std::function<void()> rerun);
    // The clip's data, read and not read yet on a worker.
    bool readsOnWorker() const { return readClipDictOnWorker && !m_sourceText; }
    QAction* addItem(QMenu* menu, const QString& title, const char* name);
    void addTextSection(QMenu* menu);
    void addMoveToClipSet(QMenu* menu);
    void openClipWith(const ApplicationInfo& application, bool count);
    bool needs(const char* what, bool available) const;

    ClipMenuActionServices& m_services;
    // The clip's text as readClipText() gives it, decoded on the worker.
    std::optional<QString> m_sourceText;
};
