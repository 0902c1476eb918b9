#include "menus/rows/TrayClipRow.h"

#include "app/tray/MenuTags.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "menus/common/AccessibleClipRow.h"
#include "menus/records/ClipPicture.h"
#include "menus/records/SvgSource.h"
#include "menus/rows/TrayClipRowView.h"
#include "menus/tray/SubMenu.h"
#include "platform/core/Alert.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "store/controller/ClipReader.h"
#include "store/controller/ClipWriter.h"

#include <QApplication>
#include <QCursor>
#include <QDebug>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace {

constexpr int kDefaultRowWidth = 290;

// Attached to a row's context submenu: finds the row again while it exists.
class WeakTrayClipRowRef : public QObject {
public:
    WeakTrayClipRowRef(TrayClipRow* row, QObject* submenu) : QObject(submenu), item(row) {}
    QPointer<TrayClipRow> item;
};

int rowWidth(const Settings& settings)
{
    const qint64 width = settings.integerForKey(DefaultsKey::ClipsMaxWidth);
    return width > 0 ? int(width) : kDefaultRowWidth;
}

// The picture is decoded and fitted on a worker; the row shows it when it
// arrives.
void decodePicture(TrayClipRow* item, std::shared_ptr<TrayClipRowContent> content)
{
    QPointer<TrayClipRow> guard(item);
    const QByteArray encoded = content->encodedPicture;
    const QString type = content->pictureType;
    const bool fromThumbnail = content->fromThumbnail;
    const QSize size = content->pictureSize;
    Dispatch::global([guard, content, encoded, type, fromThumbnail, size] {
        TrayClipRowContent decoded;
        decoded.encodedPicture = encoded;
        decoded.pictureType = type;
        decoded.fromThumbnail = fromThumbnail;
        decoded.pictureSize = size;
        decoded.decodePictureNow();
        const QImage picture = decoded.picture;
        Dispatch::mainAsync([guard, content, picture] {
            if (!content->pictureDecoded) {
                content->picture = picture;
                content->pictureDecoded = true;
            }
            if (guard && guard->view())
                guard->view()->setPicture(content->picture);
        });
    });
}

} // namespace

TrayClipRow::TrayClipRow(const Clip& clip, int tag, ClipMenuServices& services, QObject* parent)
    : TrayClipRow(clip, tag, QColor(Qt::transparent), services, parent)
{}

TrayClipRow::TrayClipRow(const Clip& clip, int tag, const QColor& background,
                         ClipMenuServices& services, QObject* parent)
    : TrayClipRow(
          clip, tag, background,
          std::make_shared<TrayClipRowContent>(TrayClipRowContent::read(
              clip, tag, services.settings.boolForKey(DefaultsKey::ShowPasswordClip), false)),
          services, parent)
{}

TrayClipRow::TrayClipRow(const Clip& clip, int tag, const QColor& background, Content content,
                         ClipMenuServices& services, QObject* parent)
    : QWidgetAction(parent), clip(clip), bgColor(background), m_services(services),
      m_content(std::move(content))
{
    setMenuTag(this, tag);
    if (clip.dragSortOrder.isValid())
        dragSortOrder = clip.dragSortOrder;
    connect(this, &QAction::triggered, this, [] { qDebug().noquote() << "select is called"; });
    configure();
}

TrayClipRow::~TrayClipRow() = default;

int TrayClipRow::tag() const
{
    return menuTag(this);
}

void TrayClipRow::setTag(int tag, const QString& label)
{
    setMenuTag(this, tag);
    if (m_view)
        m_view->setHotkeyLabel(label);
}

void TrayClipRow::configure()
{
    const TrayClipRowContent& content = *m_content;
    const int width = rowWidth(m_services.settings);
    const int rowTag = tag();
    switch (content.kind) {
    case TrayClipRowContent::Kind::Password:
        m_title = content.itemTitle;
        m_view = new TrayClipRowView(width, clip, rowTag, content.rowText, false, &m_services);
        clipTitle = content.rowText;
        break;
    case TrayClipRowContent::Kind::Picture:
        isImage = true;
        clipTitle.clear();
        isShowImgPreview = m_services.settings.boolForKey(DefaultsKey::ShowImageClipPreview);
        m_view = new TrayClipRowView(width, clip, rowTag, QString(), true, &m_services);
        applyPicture();
        break;
    default: {
        value = content.value;
        m_title = content.itemTitle;
        m_view = new TrayClipRowView(width, clip, rowTag, content.rowText, false, &m_services);
        if (const std::optional<TriggerTitle> coloured = previewTitle()) {
            m_view->setTitle(*coloured);
            clipTitle = coloured->text;
        } else {
            clipTitle = m_view->titleText();
        }
        break;
    }
    }
    m_view->bgColor = bgColor;
    m_view->setItem(this);
    setDefaultWidget(m_view);
}

void TrayClipRow::applyPicture()
{
    if (m_content->pictureDecoded) {
        m_view->setPicture(m_content->picture);
        return;
    }
    decodePicture(this, m_content);
}

void TrayClipRow::showContent(const Content& content)
{
    // A row shows a picture or a text for good: its view is made for one.
    if (!content || !m_content || !m_content->provisional || !m_view ||
        content->isPicture() != m_content->isPicture())
        return;
    m_content = content;
    value = content->value;
    if (content->kind == TrayClipRowContent::Kind::Password) {
        m_title = content->itemTitle;
        m_view->setTitleText(content->rowText);
        clipTitle = content->rowText;
        return;
    }
    m_title = content->itemTitle;
    if (const std::optional<TriggerTitle> coloured = previewTitle()) {
        m_view->setTitle(*coloured);
        clipTitle = coloured->text;
    } else {
        m_view->setTitleText(content->rowText);
        clipTitle = m_view->titleText();
    }
}

std::optional<TriggerTitle> TrayClipRow::previewTitle() const
{
    if (!clip)
        return std::nullopt;
    return triggerTitle(clip->triggerTitle, clip->trigger,
                        m_services.settings.boolForKey(DefaultsKey::ShowClipTitlePreview),
                        m_services.settings.boolForKey(DefaultsKey::ShowClipTriggerPreview),
                        m_content->rowText);
}

QString TrayClipRow::filterText(const Clip& clip, const TrayClipRowContent& content,
                                const Settings& settings)
{
    // As configure() sets clipTitle: nothing for a picture, the masked title
    // for a password, else the row's text led by its trigger texts.
    switch (content.kind) {
    case TrayClipRowContent::Kind::Picture:
        return QString();
    case TrayClipRowContent::Kind::Password:
        return content.rowText;
    default:
        break;
    }
    if (const std::optional<TriggerTitle> coloured = triggerTitle(
            clip.triggerTitle, clip.trigger, settings.boolForKey(DefaultsKey::ShowClipTitlePreview),
            settings.boolForKey(DefaultsKey::ShowClipTriggerPreview), content.rowText))
        return coloured->text;
    return content.rowText;
}

QString TrayClipRow::fullText() const
{
    if (!m_content || m_content->isPicture())
        return QString();
    if (m_content->textDropped)
        return clip ? TrayClipRowContent::wholeText(*clip, clipDictionary()) : QString();
    return m_content->value.isEmpty() ? m_content->displayText : m_content->value;
}

ClipDictionary TrayClipRow::clipDictionary() const
{
    if (!clip || !m_content->hasDictionary)
        return {};
    if (!m_content->dictionaryDropped)
        return m_content->dictionary;
    if (m_services.clips && clip->isStored()) {
        if (const std::optional<Clip> stored = m_services.clips->clip(clip->id()))
            return stored->clipDictionary();
    }
    return clip->clipDictionary();
}

bool TrayClipRow::fillActionTarget()
{
    if (!clip || !m_content->hasDictionary)
        return false;
    ClipActionTarget& target = menuActionHelper;
    target = ClipActionTarget();
    // The data a row does not keep is read when an action needs it: building
    // the menu of a picture (clip 0's, at every rebuild) reads nothing.
    const bool readLater = m_content->dictionaryDropped && clip->category != ClipKind::Svg &&
                           m_services.clips && clip->isStored();
    if (readLater) {
        ClipReader* clips = m_services.clips;
        const qint64 id = clip->id();
        target.readClipDict = [clips, id] {
            const std::optional<Clip> stored = clips->clip(id);
            return stored ? stored->clipDictionary() : ClipDictionary();
        };
    } else {
        target.clipDict = clipDictionary();
    }
    target.clipSetName =
        clip->clipSetName().isNull() ? QString(ClipSetName::History) : clip->clipSetName();
    target.clipCreatedDate =
        clip->createdDate.isValid() ? clip->createdDate : QDateTime::currentDateTime();
    target.clipCategory = clip->category;
    if (isImage) {
        // The whole picture is decoded only for an action that uses it.
        target.readMainImage = [read = target.readClipDict, kept = target.clipDict,
                                type = m_content->pictureType, shown = m_content->picture] {
            const QImage whole = wholePicture(read ? read() : kept, type);
            return whole.isNull() ? shown : whole;
        };
    } else if (m_content->textDropped) {
        // A text of megabytes is read again by the action that needs it:
        // the menu of clip 0 is built at every rebuild. The actions read it
        // on a worker.
        target.readClipAttr = [read = target.readClipDict, kept = target.clipDict] {
            return Clip::displayText(read ? read() : kept);
        };
        if (readLater && m_services.openReader)
            target.readClipDictOnWorker =
                ClipReadOnWorker::dataReader(m_services.openReader, clip->id());
    } else {
        target.clipAttr = m_content->displayText;
    }
    // The whole SVG: the row's own text is cut short for the menu.
    if (clip->category == ClipKind::Svg)
        target.svgURL = svgSourceOf(target.clipDict);
    return true;
}

QImage TrayClipRow::wholePicture(const ClipDictionary& dictionary, const QString& pictureType)
{
    QImage image = Clip::image(dictionary);
    if (!image.isNull())
        return image;
    // A PDF or an SVG drawing copied as data: its first page or drawing; else
    // the picture the lists show (flattened RTFD's).
    const auto data = dictionary.constFind(pictureType);
    std::optional<ClipPicture> picture =
        data != dictionary.cend() ? ClipPicture::read(data.value(), pictureType) : std::nullopt;
    if (!picture)
        picture = ClipPicture::render(dictionary);
    return picture ? picture->image() : QImage();
}

void TrayClipRow::fillSubmenu(SubMenu* submenu)
{
    // Named for a screen reader by the row's number, as the clip browser's
    // action menu is: "Clip 2 Actions".
    QString number = m_view ? m_view->hotkeyLabel() : QString::number(tag());
    while (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    submenu->setAccessibleName(QStringLiteral("Clip %1 Actions").arg(number));
    if (m_services.hooks.buildActionMenu)
        m_services.hooks.buildActionMenu(submenu, menuActionHelper);
    QAction* deleteItem = submenu->addAction(QStringLiteral("Delete"));
    QPointer<TrayClipRow> guard(this);
    connect(deleteItem, &QAction::triggered, this, [guard] {
        if (guard)
            guard->deleteClicked();
    });
}

SubMenu* TrayClipRow::makeContextSubmenu(QWidget* parent)
{
    auto* submenu = new SubMenu(QString(), parent);
    if (fillActionTarget())
        fillSubmenu(submenu);
    return submenu;
}

TrayClipRow* TrayClipRow::ownerOfSubmenu(const QMenu* menu)
{
    if (!menu)
        return nullptr;
    for (QObject* child : menu->children()) {
        if (auto* reference = dynamic_cast<WeakTrayClipRowRef*>(child))
            return reference->item;
    }
    return nullptr;
}

void TrayClipRow::showContextMenu()
{
    if (SubMenu* submenu = attachContextMenu())
        submenu->popup(QCursor::pos());
}

void TrayClipRow::showContextMenuBesideRow()
{
    QMenu* parentMenu = m_view ? qobject_cast<QMenu*>(m_view->parentWidget()) : nullptr;
    if (!parentMenu || !parentMenu->isVisible())
        return;
    SubMenu* submenu = attachContextMenu();
    if (!submenu)
        return;
    // Opened as the row's submenu: Left or Escape goes back to the row, and
    // a choice in it closes the whole menu.
    parentMenu->setActiveAction(this);
    AccessibleClipRow::highlightFirstItem(submenu);
}

bool TrayClipRow::handleRowKey(QMenu* menu, const QKeyEvent* event)
{
    auto* row = menu ? qobject_cast<TrayClipRow*>(menu->activeAction()) : nullptr;
    if (!row || menuTag(row) < 0 || !row->view())
        return false;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        row->view()->handleClick(Qt::LeftButton, event->modifiers());
        return true;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        row->showContextMenuBesideRow();
        return true;
    }
    return false;
}

SubMenu* TrayClipRow::attachContextMenu()
{
    skipNextHighlight = true;
    if (!fillActionTarget())
        return nullptr;
    QMenu* parentMenu = nullptr;
    if (m_view)
        parentMenu = qobject_cast<QMenu*>(m_view->parentWidget());
    auto* submenu = new SubMenu(QString(), parentMenu);
    submenu->setAttribute(Qt::WA_DeleteOnClose);
    new WeakTrayClipRowRef(this, submenu);
    fillSubmenu(submenu);
    QPointer<TrayClipRow> guard(this);
    connect(submenu, &SubMenu::menuClosed, submenu, [guard, submenu] {
        if (!guard)
            return;
        guard->skipNextHighlight = false;
        if (guard->menu() == submenu)
            guard->setMenu(nullptr);
    });
    // The context menu is a pop-up of its own, not a submenu in the menus'
    // chain: a chosen action ends the menus it was opened from as well, as
    // an action of a submenu does, so that no menu stays open with rows the
    // action has changed.
    connect(submenu, &QMenu::triggered, qApp,
            [] { Dispatch::mainAfter(0, qApp, [] { closeOpenMenus(); }); });
    if (!parentMenu) {
        qWarning().noquote() << "The clip's action menu was not shown: its row is in no open menu.";
        submenu->deleteLater();
        return nullptr;
    }
    setMenu(submenu);
    return submenu;
}

QString TrayClipRow::fittedTitle() const
{
    if (isImage)
        return QString();
    if (!m_view) {
        return leadingCharacters(clipTitle, 10);
    }
    QString text = m_view->titleText();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QFontMetrics metrics(m_view->font());
    const int limit = rowWidth(m_services.settings);
    // Character by character as the user sees them: an emoji, a flag or a
    // letter with its accents is kept or dropped whole.
    QString result;
    for (qsizetype at = 0; at < text.size();) {
        QString character = leadingCharacters(QStringView(text).mid(at), 1);
        if (character.isEmpty())
            character = text.at(at);
        at += character.size();
        const QString before = result;
        result.append(character);
        if (character.contains(QLatin1Char('\n')) || character.contains(QLatin1Char('\r')))
            return result;
        if (limit < metrics.horizontalAdvance(result))
            return before;
    }
    return result;
}

TrayClipRow* TrayClipRow::copy(QObject* parent) const
{
    if (!clip)
        return nullptr;
    auto* row = new TrayClipRow(*clip, tag(), bgColor, m_content, m_services, parent);
    row->setIcon(icon());
    return row;
}

void TrayClipRow::deleteClicked()
{
    if (!clip)
        return;
    ClipWriter* store = m_services.store;
    const qint64 hashKey = clip->hashKey.value_or(0);
    if (store && clip->id() != 0) {
        store->deleteClip(clip->id(), true);
    } else if (store && clip->createdDate.isValid()) {
        store->deleteClip(clip->createdDate, true);
    } else if (store && hashKey != 0) {
        store->removeClipByHashKey(hashKey, clip->clipSetName());
    } else {
        m_services.alert.showWarning(QStringLiteral("Error"),
                                     QStringLiteral("There is something wrong. Cannot delete "
                                                    "this item."));
        return;
    }
    // The open menu would still list the clip; it closes, and opens again
    // rebuilt.
    closeOpenMenus();
}
