/*
 * Turns one clip into menu items and runs the one that is chosen. setClip() must come before
 * buildActionMenu(), which picks the items by the clip's category. Opening the menu then queues
 * the loaders of the application and share lists, each held to one run by a flag that a later
 * build clears. Data, picture and row text sit behind cached readers, so building the menu reads
 * none of them. Actions on the clip's text begin with readsFirst(), which for a clip read on a
 * worker detaches this object from its menu, fetches the data and starts the same action again.
 */
#include "menus/actions/ClipMenuActions.h"

#include "app/windows/GuiUpdateRequests.h"
#include "app/windows/ShellWindows.h"
#include "clipboard/transforms/ClipboardTransforms.h"
#include "foundation/utilities/AlertHelpers.h"
#include "foundation/utilities/EditableText.h"
#include "foundation/utilities/ImageHelpers.h"
#include "foundation/utilities/TemporaryFiles.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/UiTitles.h"
#include "foundation/vocabulary/WebLinks.h"
#include "menus/actions/ActionMenuTitles.h"
#include "menus/actions/ActionUsage.h"
#include "menus/actions/ClipMenuActionServices.h"
#include "menus/cloudlink/ClipCloudLink.h"
#include "menus/common/ClipMenuServices.h"
#include "menus/openwith/OpenWithApps.h"
#include "menus/pasteservice/PasteServiceClient.h"
#include "menus/records/SvgSource.h"
#include "menus/share/ClipFileFormats.h"
#include "menus/share/EmailShare.h"
#include "platform/applications/DesktopApplications.h"
#include "platform/clipboard/ClipboardContent.h"
#include "platform/clipboard/SystemClipboard.h"
#include "platform/core/Alert.h"
#include "platform/core/Dispatch.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipWriter.h"

#include <QAction>
#include <QFileDialog>
#include <QIcon>
#include <QMenu>
#include <QPixmap>
#include <QSet>
#include <QStandardPaths>

namespace {

// Dynamic property set on a menu once its signals are connected, so that building into the same
// menu again does not connect them twice.
const char* const kWatchedProperty = "tessarineActionMenuWatched";

bool isKind(const std::optional<QString>& category, QLatin1StringView kind)
{
    // A clip without a category matches no kind, so the menu treats it as text.
    return category && *category == kind;
}

} // namespace

// The services are kept by reference and used by nearly every action, so they must outlive this
// object, also when readsFirst() has detached it from its menu.
ClipMenuActions::ClipMenuActions(ClipMenuActionServices& services, QObject* parent)
    : QObject(parent), m_services(services)
{}

ClipMenuActions::~ClipMenuActions()
{
    callOnceOnly = false;
    callShareOnceOnly = false;
}

// Replaces the previous clip's fields, its cached values and its readers together. A reader left
// over from the clip before would otherwise fill a value of this one.
void ClipMenuActions::setClip(const ClipActionTarget& target)
{
    // The target uses empty strings for "not set", while the rest of this class tests the
    // optionals. An empty set name kept as a value would stop moveToClipSet() from falling back to
    // the history set.
    auto unlessEmpty = [](const QString& value) {
        return value.isEmpty() ? std::nullopt : std::optional<QString>(value);
    };
    clipDict = target.clipDict;
    clipAttr = unlessEmpty(target.clipAttr);
    clipSetName = unlessEmpty(target.clipSetName);
    // An invalid date leaves the present value, which is the construction time unless an earlier
    // clip set it.
    if (target.clipCreatedDate.isValid())
        clipCreatedDate = target.clipCreatedDate;
    clipCategory = unlessEmpty(target.clipCategory);
    mainImage = target.mainImage.isNull() ? std::nullopt : std::optional<QImage>(target.mainImage);
    readClipDict = target.readClipDict;
    readMainImage = target.readMainImage;
    readClipAttr = target.readClipAttr;
    readClipDictOnWorker = target.readClipDictOnWorker;
    // readsOnWorker() takes a filled m_sourceText to mean "already read", so keeping the last
    // clip's text would both skip the read and hand out the wrong text.
    m_sourceText.reset();
    // dictionary() calls the reader only while clipDict is unset. Dropping the dictionary handed
    // over here lets the reader win when the target brings both.
    if (readClipDict)
        clipDict.reset();
    svgURL = target.svgURL;
}

// Reads on first use and caches. The reader is cleared after its one call, so later calls return
// the same dictionary. The reference is to the member itself: it changes with the next setClip()
// and ends with this object.
const std::optional<ClipDictionary>& ClipMenuActions::dictionary()
{
    if (!clipDict && readClipDict) {
        clipDict = readClipDict();
        readClipDict = nullptr;
    }
    return clipDict;
}

const std::optional<QString>& ClipMenuActions::text()
{
    if (!clipAttr && readClipAttr) {
        const QString read = readClipAttr();
        // An empty text leaves clipAttr unset, so callers need to test only the optional. The
        // reader is dropped either way and an empty result is not read again.
        if (!read.isEmpty())
            clipAttr = read;
        readClipAttr = nullptr;
    }
    return clipAttr;
}

const std::optional<QImage>& ClipMenuActions::picture()
{
    if (!mainImage && readMainImage) {
        const QImage image = readMainImage();
        // Cleared before the result is checked, so a picture that fails to decode is tried once.
        // From then on hasPicture() is false as well, because neither an image nor a reader is
        // left.
        readMainImage = nullptr;
        if (!image.isNull())
            mainImage = image;
    }
    return mainImage;
}

// A reader still waiting counts as a picture, although decoding may yet give a null image. This is
// good enough to enable a menu item; an action must still check what picture() returns.
bool ClipMenuActions::hasPicture() const
{
    return (mainImage && !mainImage->isNull()) || readMainImage;
}

bool ClipMenuActions::isImageClip() const
{
    return isKind(clipCategory, ClipKind::Image);
}

// Prefers the text decoded on the worker. Otherwise it goes through dictionary(), which may read
// the data on the calling thread, and decodes the text anew on each call, so keep the result in a
// local when it is needed twice. For a clip with a worker reader, call readsFirst() before this.
QString ClipMenuActions::readClipText()
{
    if (m_sourceText)
        return *m_sourceText;
    const std::optional<ClipDictionary>& data = dictionary();
    return data ? sourceTextOf(*data) : QString();
}

// Static and free of member state because readsFirst() calls it on the worker thread, where this
// object must not be touched.
QString ClipMenuActions::sourceTextOf(const ClipDictionary& dictionary)
{
    ClipboardContent content;
    // Only the two text types are copied over, so pictures and other data in the clip play no part
    // in finding its text. A type the clip lacks is skipped, and a clip with neither passes empty
    // content on.
    for (QLatin1StringView type : {ClipboardType::String, ClipboardType::RTF}) {
        const auto found = dictionary.constFind(QString(type));
        if (found != dictionary.constEnd())
            content.setData(found.key(), found.value());
    }
    return ClipboardTransforms::transformSourceText(content);
}

// Callers must make this their first step and return when it gives true, because `rerun` starts
// the action again from its top. Anything done before the call, such as a dialog or a count, would
// happen twice. The second pass gets false here, since m_sourceText is set by then, and goes on to
// the real work.
bool ClipMenuActions::readsFirst(std::function<void()> rerun)
{
    if (!readsOnWorker())
        return false;
    // The menu this object belongs to closes with the choice, and may be
    // gone before the data is read.
    setParent(nullptr);
    // The worker only carries this pointer along; it is tested on the main thread, where the
    // object lives. `rerun` captures a plain `this`, so it may be called only after that test.
    QPointer<ClipMenuActions> self(this);
    Dispatch::global([self, read = readClipDictOnWorker, rerun = std::move(rerun)] {
        // Both the read and the decoding of the text happen here, off the main thread. Decoding
        // megabytes of rich text after the hop back would hold up the interface just as the read
        // would.
        ClipDictionary data = read();
        QString text = sourceTextOf(data);
        Dispatch::mainAsync([self, data = std::move(data), text = std::move(text), rerun] {
            if (!self)
                return;
            self->clipDict = data;
            // The data is at hand now, so the ordinary reader must not fetch it a second time.
            self->readClipDict = nullptr;
            // Set even when the text is empty. An empty string in the optional still counts as
            // read; left unset, the rerun would start another read, and so on without end.
            self->m_sourceText = text;
            // A text the row already gave is kept, since it is what the row shows. Only a missing
            // one is filled from the data, which lets pinClip() work without calling the row's
            // text reader.
            if (!self->clipAttr && !text.isEmpty()) {
                self->clipAttr = text;
                self->readClipAttr = nullptr;
            }
            rerun();
            // With its parent gone, nothing else deletes this object. It has to come after
            // `rerun`, which may sit in a modal file dialog for as long as the user likes and
            // still uses the object when the dialog returns.
            self->deleteLater();
        });
    });
    return true;
}

// Returns `available` unchanged, so a caller can report a subsystem that is not there and leave in
// one condition. Actions call it after their check for empty text, where they have one, so a clip
// with nothing to work on reports nothing.
bool ClipMenuActions::needs(const char* what, bool available) const
{
    if (!available)
        ShellWindows::unavailable(what);
    return available;
}

// The leading :: picks the free function. Without it the name would find this member, which takes
// no argument, and the call would not compile.
void ClipMenuActions::incrementActionUsedCount()
{
    ::incrementActionUsedCount(m_services.settings);
}

// ---------------------------------------------------------------------------
// Building

QAction* ClipMenuActions::addItem(QMenu* menu, const QString& title, const char* name)
{
    // A null name marks an entry that has no function: it is shown greyed out and gets no object
    // name, and the callers that pass null connect nothing to it. Giving such an entry a function
    // takes both a name and a connection.
    QAction* action = menu->addAction(menuText(title));
    if (name)
        action->setObjectName(QString::fromLatin1(name));
    else
        action->setEnabled(false);
    return action;
}

void ClipMenuActions::buildActionMenu(QMenu* menu)
{
    if (!menu)
        return;
    // Building again arms both loaders once more, so the next opening fills the new "Share To" and
    // appends a new "Open With". Items already in the menu are not removed here; new ones are
    // added after them.
    if (callOnceOnly) {
        callOnceOnly = false;
        callShareOnceOnly = false;
    }
    openWithMenu = menu;
    // Without this check, a menu built twice would run menuAboutToShow() twice per opening and
    // report each closing twice.
    if (!menu->property(kWatchedProperty).toBool()) {
        menu->setProperty(kWatchedProperty, true);
        QPointer<QMenu> watched(menu);
        connect(menu, &QMenu::aboutToShow, this, [this, watched] {
            if (watched)
                menuAboutToShow(watched);
        });
        connect(menu, &QMenu::aboutToHide, this, [this, watched] {
            if (watched)
                Q_EMIT menuClosed(watched);
        });
    }

    // The slot takes no arguments, so the checked state that triggered() carries is dropped.
    // Actions that need a value are connected through a lambda instead.
    auto act = [this](QMenu* into, const QString& title, const char* name,
                      void (ClipMenuActions::*slot)()) {
        QAction* action = addItem(into, title, name);
        connect(action, &QAction::triggered, this, slot);
        return action;
    };

    // Head.
    act(menu, ActionTitle::Pin, "pinClip", &ClipMenuActions::pinClip);
    act(menu, MenuTitle::GrabOCRText, "captureScreenText", &ClipMenuActions::captureScreenText);
    if (!isImageClip())
        act(menu, MenuTitle::emoji(), "showEmojiPicker", &ClipMenuActions::showEmojiPicker);
    if (isKind(clipCategory, ClipKind::Svg))
        act(menu, ActionTitle::Svg, "openSvg", &ClipMenuActions::openSvg);
    // Stays empty until the menu opens, when loadShareMenu() fills it. Working out which entries
    // apply can mean reading the clip, which is put off until someone looks.
    shareMenu = menu->addMenu(menuText(ActionTitle::ShareTo));
    addMoveToClipSet(menu);

    // The kind's own section.
    if (isImageClip()) {
        act(menu, ActionTitle::ResizeImage, "resizeImage", &ClipMenuActions::resizeImage);
    } else if (isKind(clipCategory, ClipKind::URL)) {
        act(menu, MenuTitle::PasteAsPlainText, "pastePlainText", &ClipMenuActions::pastePlainText);
        QMenu* url = menu->addMenu(menuText(ActionTitle::URL));
        // Transformations are passed as member pointers and all run through runTextTransform(),
        // which holds the worker read, the check for empty text and the count in one place.
        auto transform = [this, url](const QString& title, const char* name,
                                     void (ClipboardTransforms::*body)(const QString&)) {
            connect(addItem(url, title, name), &QAction::triggered, this,
                    [this, body] { runTextTransform(body); });
        };
        transform(ActionTitle::ShortenURL, "shortenURL", &ClipboardTransforms::shortenURL);
        transform(ActionTitle::URLToQRCode, "urlToQRCode", &ClipboardTransforms::urlToQRCode);
    } else {
        // Also reached by SVG clips, which thus have the text actions besides "openSvg", and by
        // clips without a category.
        addTextSection(menu);
    }

    // Tail.
    act(menu, ActionTitle::Symbols, "openSymbols", &ClipMenuActions::openSymbols);
    act(menu, ActionTitle::cloudLink(), "saveToCloud", &ClipMenuActions::saveToCloud);
    act(menu, ActionTitle::AI, "showAIWindow", &ClipMenuActions::showAIWindow);
}

// Lists the sets the clip can go to, leaving out the one it is in. With no clip reader the submenu
// is still added, but empty.
void ClipMenuActions::addMoveToClipSet(QMenu* menu)
{
    QMenu* move = menu->addMenu(menuText(MenuTitle::MoveToClipSet));
    if (!m_services.clips)
        return;
    for (const ClipSet& clipSet : m_services.clips->fetchAllClipSets()) {
        if (clipSetName && clipSet.name == *clipSetName)
            continue;
        QAction* item = addItem(move, clipSet.name, "moveToClipSet");
        // The shown title has been through menuText(), so the plain set name is kept as data.
        // moveToClipSet() reads the target from there and not from the title.
        item->setData(clipSet.name);
        connect(item, &QAction::triggered, this, [this, item] { moveToClipSet(item); });
    }
}

// The items for clips that are neither pictures nor links. The three helpers below differ in what
// they connect: `transform` a function of the clipboard engine, `act` a slot of this class, and
// `submenu` nothing, as it only opens a group.
void ClipMenuActions::addTextSection(QMenu* menu)
{
    using T = ClipboardTransforms;
    auto transform = [this](QMenu* into, const QString& title, const char* name,
                            void (T::*body)(const QString&)) {
        connect(addItem(into, title, name), &QAction::triggered, this,
                [this, body] { runTextTransform(body); });
    };
    auto act = [this](QMenu* into, const QString& title, const char* name,
                      void (ClipMenuActions::*slot)()) {
        connect(addItem(into, title, name), &QAction::triggered, this, slot);
    };
    auto submenu = [menu](const QString& title) { return menu->addMenu(menuText(title)); };

    act(menu, MenuTitle::PasteAsPlainText, "pastePlainText", &ClipMenuActions::pastePlainText);
    act(menu, ActionTitle::Translate, "translate", &ClipMenuActions::translate);

    QMenu* caseMenu = submenu(ActionTitle::Case);
    transform(caseMenu, ActionTitle::Uppercase, "uppercaseText", &T::uppercaseText);
    transform(caseMenu, ActionTitle::Lowercase, "lowercaseText", &T::lowercaseText);
    transform(caseMenu, ActionTitle::WordCase, "wordCaseText", &T::wordCaseText);
    transform(caseMenu, ActionTitle::SentenceCase, "sentenceCaseText", &T::sentenceCaseText);
    transform(caseMenu, ActionTitle::TitleCase, "titleCaseText", &T::titleCaseText);
    transform(caseMenu, ActionTitle::NutCase, "nutCaseText", &T::nutCaseText);

    QMenu* clean = submenu(ActionTitle::Clean);
    transform(clean, ActionTitle::CleanAndUnwrap, "cleanAndUnwrapText", &T::cleanAndUnwrapText);
    transform(clean, ActionTitle::RemoveDuplicateLines, "removeDuplicateLines",
              &T::removeDuplicateLines);
    transform(clean, ActionTitle::RemoveEmptyLines, "removeEmptyLines", &T::removeEmptyLines);
    transform(clean, ActionTitle::RemoveLineNumbers, "removeLineNumbers", &T::removeLineNumbers);
    transform(clean, ActionTitle::RemoveQuotePrefixes, "removeQuotePrefixes",
              &T::removeQuotePrefixes);
    transform(clean, ActionTitle::RemoveWhiteSpaces, "removeWhiteSpaces", &T::removeWhiteSpaces);
    addItem(clean, ActionTitle::RemoveLinesContaining, nullptr);
    transform(clean, ActionTitle::RemoveNumbers, "removeNumericCharacters",
              &T::removeNumericCharacters);
    transform(clean, ActionTitle::RemoveNonNumeric, "removeNonNumericCharacters",
              &T::removeNonNumericCharacters);
    transform(clean, ActionTitle::RemoveMultipleSpaces, "removeMultipleSpaces",
              &T::removeMultipleSpaces);

    QMenu* convert = submenu(ActionTitle::Convert);
    transform(convert, ActionTitle::Emojify, "emojify", &T::emojify);
    transform(convert, ActionTitle::NumbersToWords, "numbersToWords", &T::numbersToWords);
    addItem(convert, ActionTitle::WordsToNumbers, nullptr);
    transform(convert, ActionTitle::UpsideDown, "upsideDownText", &T::upsideDownText);
    transform(convert, ActionTitle::Reversed, "reverseText", &T::reverseText);
    addItem(convert, ActionTitle::Summarize, nullptr);

    QMenu* extract = submenu(ActionTitle::Extract);
    transform(extract, ActionTitle::EmailAddresses, "extractEmailAddresses",
              &T::extractEmailAddresses);
    addItem(extract, ActionTitle::Dates, nullptr);
    addItem(extract, ActionTitle::PhoneNumbers, nullptr);
    transform(extract, ActionTitle::URLs, "extractURLs", &T::extractURLs);

    QMenu* insert = submenu(ActionTitle::Insert);
    transform(insert, ActionTitle::Date, "insertDate", &T::insertDate);
    transform(insert, ActionTitle::Time, "insertTime", &T::insertTime);
    transform(insert, ActionTitle::DateAndTime, "insertDateAndTime", &T::insertDateAndTime);
    transform(insert, ActionTitle::HashTag, "hashTagWords", &T::hashTagWords);
    act(insert, ActionTitle::StartLineEndLine, "startLineEndLine",
        &ClipMenuActions::startLineEndLine);

    QMenu* sort = submenu(ActionTitle::Sort);
    transform(sort, ActionTitle::SortAscending, "sortLinesAscending", &T::sortLinesAscending);
    transform(sort, ActionTitle::SortDescending, "sortLinesDescending", &T::sortLinesDescending);

    QMenu* count = submenu(ActionTitle::Count);
    transform(count, ActionTitle::WordCount, "wordCountAndFrequency", &T::wordCountAndFrequency);

    QMenu* quotes = submenu(ActionTitle::Quotes);
    // Both quote items run the same function with the two characters swapped. It needs arguments,
    // so neither local helper can connect it.
    connect(addItem(quotes, ActionTitle::SingleToDouble, "singleToDoubleQuotes"),
            &QAction::triggered, this,
            [this] { replaceQuotes(QLatin1Char('\''), QLatin1Char('"')); });
    connect(addItem(quotes, ActionTitle::DoubleToSingle, "doubleToSingleQuotes"),
            &QAction::triggered, this,
            [this] { replaceQuotes(QLatin1Char('"'), QLatin1Char('\'')); });
}

// ---------------------------------------------------------------------------
// Opening: "Open With" and "Share To"

void ClipMenuActions::menuAboutToShow(QMenu* menu)
{
    // The kind is taken now and carried into the queued call. A clip without a category looks for
    // programs that open text.
    const QString kind = clipCategory.value_or(QString(ClipKind::Text));
    QPointer<QMenu> opened(menu);
    // Queued, so the lookup of programs does not run inside the aboutToShow signal. The menu may
    // be deleted before the call comes, hence the guarded pointer and the test within.
    Dispatch::mainAsync(this, [this, opened, kind] {
        if (opened)
            loadOpenWithMenu(opened, kind);
    });
    if (shareMenu) {
        Dispatch::mainAsync(this, [this] {
            if (shareMenu)
                loadShareMenu(shareMenu);
        });
    }
}

void ClipMenuActions::loadOpenWithMenu(QMenu* menu, const QString& kind)
{
    if (callOnceOnly)
        return;
    // Set before the path is checked, so an opening that finds no sample file also counts as the
    // one attempt. Only another buildActionMenu() makes it try again.
    callOnceOnly = true;
    // Programs are looked up for a sample file of the same kind, not for the clip. Opening the
    // menu therefore writes no temporary file; openClipWith() does that once a program is chosen.
    const std::function<QString()>& sample =
        kind == ClipKind::Image ? m_services.openWithImagePath : m_services.openWithTextPath;
    const QString path = sample ? sample() : QString();
    if (path.isEmpty())
        return;

    QMenu* list = menu->addMenu(menuText(ActionTitle::OpenWith));
    QSet<QString> shownTitles;
    for (const OpenWithApp& app : openWithApps(m_services.desktopApps, path, true)) {
        const ApplicationInfo& application = app.application;
        QString title =
            application.displayName.isEmpty() ? application.name : application.displayName;
        // Two entries of one name stay apart by the entry's own name.
        if (shownTitles.contains(title))
            title = QStringLiteral("%1 (%2)").arg(title, application.name);
        // Records the title as shown, with any added name. Two programs both displayed as "Viewer"
        // and named "viewer" and "viewer2" are listed as "Viewer" and "Viewer (viewer2)".
        shownTitles.insert(title);
        QAction* item = addItem(list, title, "openWith");
        // The key openWith() uses to look the program up again: its id, or its URL when it has
        // none. The lookup in desktopApps has to understand both forms.
        item->setData(application.appId.isEmpty() ? application.url : application.appId);
        // Fits the icon into 25 by 25 without distorting it: one of 100 by 20 becomes 25 by 5.
        item->setIcon(QIcon(QPixmap::fromImage(
            app.icon.scaled(25, 25, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
        connect(item, &QAction::triggered, this, [this, item] { openWith(item); });
        if (app.isDefault)
            list->addSeparator();
    }
    // If the default program is the only one, this follows directly on the separator added in the
    // loop. QMenu merges neighbouring separators by default, so one line is shown.
    list->addSeparator();
    connect(addItem(list, MenuTitle::Other, "openWithOther"), &QAction::triggered, this,
            &ClipMenuActions::openWithOther);
}

void ClipMenuActions::loadShareMenu(QMenu* menu)
{
    if (callShareOnceOnly)
        return;
    // Set first, so that a second opening of the same built menu does not add the entries again.
    callShareOnceOnly = true;
    const bool image = isImageClip();
    // A text of megabytes is not read to open the menu: it has text.
    const bool later = !image && readsOnWorker();
    const QString text = image || later ? QString() : readClipText();
    // A picture is not decoded to open the menu: that it has one is enough.
    const bool hasContent = image ? hasPicture() : later || !text.isEmpty();

    QAction* email = addItem(menu, ActionTitle::email(), "emailClip");
    email->setEnabled(hasContent && m_services.temporaryFiles);
    connect(email, &QAction::triggered, this, &ClipMenuActions::emailClip);
    QAction* save = addItem(menu, ActionTitle::saveToFile(), "saveToFile");
    // The conditions are ordered by cost. A picture, even one not decoded yet, or a text still to
    // be read on the worker enables the item at once. Only then are the possible formats worked
    // out, and a picture clip passes just what is in memory, without calling its readers.
    save->setEnabled((image && hasPicture()) || later ||
                     !clipFileFormats({image ? clipDict.value_or(ClipDictionary())
                                             : dictionary().value_or(ClipDictionary()),
                                       text, image ? mainImage.value_or(QImage()) : QImage()})
                          .isEmpty());
    connect(save, &QAction::triggered, this, &ClipMenuActions::saveToFile);
    // The paste service takes texts, once it has been given a key.
    if (!image && hasContent && m_services.pasteService &&
        m_services.pasteService->hasDeveloperKey())
        connect(addItem(menu, ActionTitle::Pastebin, "postToPasteService"), &QAction::triggered,
                this, &ClipMenuActions::postToPasteService);
}

// Runs for an entry of the "Open With" list. The program is looked up again at this point because
// it may have been removed since the list was made; in that case the choice is logged and dropped.
void ClipMenuActions::openWith(QAction* item)
{
    if (!item)
        return;
    const QString key = item->data().toString();
    const std::optional<ApplicationInfo> application = m_services.desktopApps.application(key);
    if (!application) {
        qWarning("Failed to open the clip: the application %s is no longer installed",
                 qPrintable(key));
        return;
    }
    openClipWith(*application, true);
}

// Writes the clip to a temporary file and hands that to the program. `count` is false when
// openWithOther() calls, as it has already counted the choice.
void ClipMenuActions::openClipWith(const ApplicationInfo& application, bool count)
{
    // The program is captured by copy, since the caller's reference is gone by the time a worker
    // read ends.
    if (readsFirst([this, application, count] { openClipWith(application, count); }))
        return;
    if (!m_services.temporaryFiles) {
        qWarning("Failed to open the clip: no folder for files handed to other programs");
        return;
    }
    QString path;
    if (isImageClip()) {
        const std::optional<QImage>& image = picture();
        if (!image || image->isNull())
            return;
        path = m_services.temporaryFiles->writeTempImageFile(*image);
    } else {
        const QString text = readClipText();
        if (text.isEmpty())
            return;
        path = m_services.temporaryFiles->writeTempTextFile(text);
    }
    if (path.isEmpty())
        return;
    // The file is opened whatever `count` says, as that is tested second. A program that fails to
    // start adds nothing to the count.
    if (m_services.desktopApps.openFileWithApplication(path, application) && count)
        incrementActionUsedCount();
}

void ClipMenuActions::openWithOther()
{
    // The dialog comes before any reading of the clip. Only openClipWith() restarts after a worker
    // read, so the user is asked once and the choice is counted once.
    const std::optional<OtherAppDialog::Choice> choice =
        m_services.dialogs.chooseApplication
            ? m_services.dialogs.chooseApplication()
            : OtherAppDialog::chooseApplication(m_services.desktopApps);
    if (!choice || !choice->application.isValid())
        return;
    incrementActionUsedCount();
    if (choice->alwaysOpenWith) {
        // The default for the type of the file the clip is handed over in.
        const QString type =
            isImageClip() ? QString(ClipboardType::PNG) : QStringLiteral("public.plain-text");
        m_services.desktopApps.setDefaultApplication(choice->application, type);
    }
    openClipWith(choice->application, false);
}

void ClipMenuActions::defaultSettingsCheckBox()
{
    qInfo("default settings check box");
}

// Passes either a text with a null picture or a picture with an empty text, depending on the
// clip's kind.
void ClipMenuActions::emailClip()
{
    if (readsFirst([this] { emailClip(); }))
        return;
    if (!m_services.temporaryFiles)
        return;
    if (isImageClip())
        shareByEmail(QString(), picture().value_or(QImage()), *m_services.temporaryFiles);
    else
        shareByEmail(readClipText(), QImage(), *m_services.temporaryFiles);
}

void ClipMenuActions::saveToFile()
{
    if (readsFirst([this] { saveToFile(); }))
        return;
    const bool image = isImageClip();
    // One source serves both to list the formats and to write the file, so a format that is
    // offered is written from the same data. Rich text and other types come from the dictionary,
    // while text and picture exclude each other.
    const ClipFileSource source{dictionary().value_or(ClipDictionary()),
                                image ? QString() : readClipText(),
                                image ? picture().value_or(QImage()) : QImage()};
    const QList<ClipFileFormat> formats = clipFileFormats(source);
    if (formats.isEmpty()) {
        qWarning("Cannot save the clip: it holds nothing that can be written to a file");
        return;
    }
    QStringList filters;
    for (const ClipFileFormat& format : formats)
        filters.append(format.filter);
    const QString suggested = QStringLiteral("Clip.") + formats.first().suffix;

    std::optional<SaveFileChoice> choice;
    if (m_services.dialogs.chooseSaveFile) {
        choice = m_services.dialogs.chooseSaveFile(filters, suggested);
    } else {
        // Goes in as the filter to preselect and comes back as the one the user left selected. Its
        // place in `filters` gives the format, because both lists have the same order.
        QString selected = filters.first();
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString path = QFileDialog::getSaveFileName(
            nullptr, ActionTitle::saveToFile(), folder + QLatin1Char('/') + suggested,
            filters.join(QStringLiteral(";;")), &selected);
        if (!path.isEmpty())
            choice = SaveFileChoice{path, int(filters.indexOf(selected))};
    }
    if (!choice || choice->path.isEmpty())
        return;
    // An index out of range means the first format. With three formats, 2 picks the third, while
    // -1, which indexOf() gives for an unknown filter, and 3 both pick the first.
    const ClipFileFormat& format = formats.at(
        choice->formatIndex >= 0 && choice->formatIndex < formats.size() ? choice->formatIndex : 0);
    const QString path = pathWithSuffix(choice->path, format);
    // An empty string means the file was written. Otherwise the text goes both to the log and to
    // the user, along with the path that was actually tried.
    const QString error = writeClipFile(source, format, path);
    if (!error.isEmpty()) {
        qWarning("Cannot save clip: %s", qPrintable(error));
        showAlert(m_services.alert, QStringLiteral("Error"),
                  QStringLiteral("The clip could not be saved to \"%1\": %2").arg(path, error));
    }
}

// ---------------------------------------------------------------------------
// The actions

void ClipMenuActions::newClipInClipManager()
{
    // This and the delete request below only emit a signal on the shared update object; no clip is
    // changed here.
    Q_EMIT m_services.guiUpdates.clipListCommand(ClipListCommand::newClip);
}

void ClipMenuActions::deleteClipInClipManager()
{
    Q_EMIT m_services.guiUpdates.clipListCommand(ClipListCommand::deleteClip);
}

// Pins the picture, or else the row's text, formatted where the clip has rich text that can be
// parsed. It shows clipAttr and not readClipText(), so the pin matches the row the user picked.
void ClipMenuActions::pinClip()
{
    if (readsFirst([this] { pinClip(); }))
        return;
    if (isImageClip()) {
        if (!needs("The pinned clip window", bool(m_services.windows.pinImage)))
            return;
        // Without its picture the window shows its placeholder.
        m_services.windows.pinImage(picture().value_or(QImage()));
        return;
    }
    // Besides testing, this call fills clipAttr from its reader. The lines below dereference
    // clipAttr directly and depend on it.
    if (!text())
        return;
    if (!needs("The pinned clip window", bool(m_services.windows.pinText)))
        return;
    // A text too large to show at ease is pinned as its start.
    if (!EditableText::fitsWhole(*clipAttr)) {
        // Leaves before the rich text is touched, so a very long text is neither parsed as RTF nor
        // laid out in full.
        m_services.windows.pinText(AttributedText::plain(EditableText::shownStart(*clipAttr)));
        return;
    }
    // The text with the formatting of the clip's rich text when it reads.
    std::optional<AttributedText> formatted;
    if (const std::optional<ClipDictionary>& data = dictionary()) {
        const auto rtf = data->constFind(QString(ClipboardType::RTF));
        if (rtf != data->cend())
            formatted = AttributedText::fromRtf(*rtf);
    }
    m_services.windows.pinText(formatted ? *formatted : AttributedText::plain(*clipAttr));
}

void ClipMenuActions::captureScreenText()
{
    // The X server lets every client read the screen: there is no
    // permission to ask for first.
    if (!needs("Screen text capture", bool(m_services.windows.captureScreenText)))
        return;
    m_services.windows.captureScreenText();
    // Counted once the tool has been started, without waiting for what the user does in it.
    incrementActionUsedCount();
}

void ClipMenuActions::showEmojiPicker()
{
    if (!needs("The emoji picker", bool(m_services.windows.showEmojiPicker)))
        return;
    m_services.windows.showEmojiPicker();
    incrementActionUsedCount();
}

// An address given by the row wins. The dictionary is asked for last in the condition, so it is
// read only for an SVG clip that came without an address.
void ClipMenuActions::openSvg()
{
    if (!needs("The SVG window", bool(m_services.windows.openSvg)))
        return;
    // Rows that don't say where the SVG is (the clip browser's boxes, the
    // pop-up menus' rows) hand over the clip, which does.
    if (svgURL.isEmpty() && isKind(clipCategory, ClipKind::Svg) && dictionary())
        m_services.windows.openSvg(svgSourceOf(*dictionary()));
    else
        m_services.windows.openSvg(svgURL);
}

void ClipMenuActions::postToPasteService()
{
    if (readsFirst([this] { postToPasteService(); }))
        return;
    const QString text = readClipText();
    if (text.isEmpty()) {
        showAlert(m_services.alert, QStringLiteral("Error"),
                  QStringLiteral("We can only post text to Pastebin"));
        return;
    }
    if (!needs("The paste service", m_services.pasteService != nullptr))
        return;
    // The answer arrives later, when this object may have been deleted with its menu or at the end
    // of a rerun. The callback therefore holds the services, which live longer, and must not use
    // `this` or the members.
    ClipMenuActionServices* services = &m_services;
    m_services.pasteService->postToPastebin(
        text, QString(), QString(), [services](const PasteServiceResult& result) {
            // A failed post leaves the clipboard alone and is not counted. On success the link is
            // written to the clipboard as plain text, and the use is counted through the free
            // function.
            if (!result.succeeded()) {
                showAlert(services->alert, QStringLiteral("Error"), result.failure);
                return;
            }
            if (services->systemClipboard) {
                ClipboardContent content;
                content.setString(QString(ClipboardType::String), result.link);
                services->systemClipboard->writeContent(content);
            }
            ::incrementActionUsedCount(services->settings);
        });
}

// The store is told which clip to move by its creation date and current set, so clipCreatedDate
// must be the clip's own date. A clip without a set name is taken to be in the history.
void ClipMenuActions::moveToClipSet(QAction* item)
{
    if (!item || !m_services.store)
        return;
    const QString target = item->data().toString();
    m_services.store->moveClip(clipCreatedDate, clipSetName.value_or(QString(ClipSetName::History)),
                               target);
}

// The common path of the plain text transformations. They return nothing, so the use is counted as
// soon as the function has been called, whatever it made of the text.
void ClipMenuActions::runTextTransform(void (ClipboardTransforms::*transform)(const QString&))
{
    if (readsFirst([this, transform] { runTextTransform(transform); }))
        return;
    const QString text = readClipText();
    if (text.isEmpty())
        return;
    if (!needs("Text transformations", m_services.transforms != nullptr))
        return;
    (m_services.transforms->*transform)(text);
    incrementActionUsedCount();
}

void ClipMenuActions::pastePlainText()
{
    if (readsFirst([this] { pastePlainText(); }))
        return;
    const QString text = readClipText();
    if (text.isEmpty())
        return;
    if (!needs("Pasting", bool(m_services.pastePlainText)))
        return;
    m_services.pastePlainText(text);
    incrementActionUsedCount();
}

void ClipMenuActions::translate()
{
    if (readsFirst([this] { translate(); }))
        return;
    if (!needs("Translation", bool(m_services.windows.translate)))
        return;
    // The text goes into the window to be translated there: a text too
    // large to show at ease goes as its start.
    const QString text = readClipText();
    // Empty text is not turned away here, unlike in pastePlainText(): the window opens without
    // text and the use is counted.
    m_services.windows.translate(EditableText::fitsWhole(text) ? text
                                                               : EditableText::shownStart(text));
    incrementActionUsedCount();
}

void ClipMenuActions::startLineEndLine()
{
    if (readsFirst([this] { startLineEndLine(); }))
        return;
    if (!needs("The start line/end line tool", bool(m_services.windows.startLineEndLine)))
        return;
    m_services.windows.startLineEndLine(readClipText());
    incrementActionUsedCount();
}

// Swaps one character for another throughout the text, without looking for pairs: with ' to \",
// the text 'a' 'b' becomes \"a\" \"b\".
void ClipMenuActions::replaceQuotes(QChar from, QChar to)
{
    if (readsFirst([this, from, to] { replaceQuotes(from, to); }))
        return;
    const QString text = readClipText();
    if (text.isEmpty())
        return;
    if (!needs("Text transformations", m_services.transforms != nullptr))
        return;
    // The transform frame applies the accessibility and excluded-application
    // gates, writes the result as plain text and plays the paste sound.
    m_services.transforms->copyConvertedText(text, [from, to](const QString& source) {
        // The source is const and QString::replace() changes the string it is called on, so it
        // works on a copy.
        QString result = source;
        return result.replace(from, to);
    });
    incrementActionUsedCount();
}

// Needs no readsFirst(), which concerns the clip's text data. The picture has its own reader,
// called by picture() on this thread.
void ClipMenuActions::resizeImage()
{
    const std::optional<QImage>& image = picture();
    if (!image || image->isNull())
        return;
    if (!needs("Image resizing", bool(m_services.windows.resizeImage)))
        return;
    m_services.windows.resizeImage(*image);
    incrementActionUsedCount();
}

// Uses nothing of the clip, so there is nothing to read first or to find empty.
void ClipMenuActions::openSymbols()
{
    m_services.desktopApps.openUrl(QUrl(QString(WebLink::SymbolCharacters)));
    incrementActionUsedCount();
}

void ClipMenuActions::showAIWindow()
{
    if (needs("The AI window", bool(m_services.windows.showAIWindow)))
        m_services.windows.showAIWindow();
}

void ClipMenuActions::saveToCloud()
{
    if (readsFirst([this] { saveToCloud(); }))
        return;
    if (!needs("Links for clips", m_services.cloudLink != nullptr))
        return;
    ClipCloudLink::Content content;
    content.isImage = isImageClip();
    if (content.isImage) {
        content.image = picture().value_or(QImage());
    } else {
        // The data is asked first. If it yields no text, the text the row shows is sent instead,
        // and an empty string if the row has none either.
        content.text = readClipText();
        if (content.text.isEmpty())
            content.text = text().value_or(QString());
    }
    m_services.cloudLink->saveToCloud(content);
}
