/*
 * Builds clip rows as ordinary menu actions that carry their own state in dynamic properties: a
 * row mark, the full title and the number label. makeRow fills these in, and refreshText composes
 * the visible text from title and label, so a new label needs no access to the clip. A click
 * copies the clip's identity, the stored title and the modifiers into a ClipRowClick and hands it
 * to the handler given at construction.
 */
#include "app/tray/PlainClipMenuRows.h"

#include "app/tray/MenuTags.h"
#include "foundation/utilities/TextHelpers.h"
#include "foundation/vocabulary/ClipConstant.h"
#include "foundation/vocabulary/ClipboardTypes.h"
#include "foundation/vocabulary/SettingsKeys.h"
#include "foundation/vocabulary/UiTitles.h"
#include "platform/core/Settings.h"
#include "store/model/Clip.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr const char* kRowProperty = "tessarineClipRow";
constexpr const char* kTitleProperty = "tessarineClipTitle";
constexpr const char* kLabelProperty = "tessarineNumberLabel";
constexpr int kLongestTitle = 80;

QIcon swatch(const QColor& colour)
{
    // The null icon returned here leaves the row without a swatch.
    if (!colour.isValid() || colour.alpha() == 0)
        return {};
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(130));
    painter.setBrush(colour);
    // The half-pixel inset centres the one-pixel outline on 0.5 and 11.5, so it fills the 12-pixel
    // square without being clipped.
    painter.drawRoundedRect(QRectF(0.5, 0.5, 11, 11), 3, 3);
    return QIcon(pixmap);
}

// "&" would become a mnemonic.
QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

PlainClipMenuRows::PlainClipMenuRows(const Settings& settings, ClickHandler onClick)
    : m_settings(settings), m_onClick(std::move(onClick))
{}

QString PlainClipMenuRows::rowText(const Clip& clip, const Settings& settings)
{
    const QString& kind = clip.category;
    // Pictures are not decoded for a plain row.
    if (kind == ClipKind::Image)
        return QStringLiteral("Image");
    // The clip's data is read and decoded once for the mask and the text.
    const ClipDictionary dictionary = clip.clipDictionary();
    // Tested before any text is derived, so a masked clip's content reaches neither the row's
    // title property nor the text a click passes on.
    if (!settings.boolForKey(DefaultsKey::ShowPasswordClip) &&
        dictionary.contains(ClipboardType::Concealed))
        return QString(MenuTitle::ConcealedClip);
    // The first non-empty one wins: the clip's own text, its title, then its category.
    QString text = Clip::truncatedDisplayText(dictionary);
    if (text.isEmpty() && !clip.title.isEmpty())
        text = clip.title;
    if (text.isEmpty())
        text = kind;
    return singleLine(text);
}

QAction* PlainClipMenuRows::makeRow(const Clip& clip, int tag, const QColor& colour, QMenu* menu)
{
    // The menu owns the row but does not list it yet; placing it is left to the caller.
    auto* row = new QAction(menu);
    setMenuTag(row, tag);
    row->setProperty(kRowProperty, true);
    row->setProperty(kTitleProperty, rowText(clip, m_settings));
    row->setProperty(kLabelProperty, QString::number(tag));
    row->setIcon(swatch(colour));
    // Needs the title and label properties set above, as the text is made from them alone.
    refreshText(row);
    ClipRowClick click;
    click.clipId = clip.id();
    click.clipSetName = clip.clipSetName();
    click.createdDate = clip.createdDate;
    click.category = clip.category;
    QObject::connect(row, &QAction::triggered, row, [this, click, row]() mutable {
        // Read at the click, not when the row was made: the modifiers are those held now, and the
        // text is the full title, not the shortened one on show.
        click.text = row->property(kTitleProperty).toString();
        click.modifiers = QGuiApplication::keyboardModifiers();
        if (m_onClick)
            m_onClick(click);
    });
    return row;
}

void PlainClipMenuRows::refreshText(QAction* row) const
{
    QString title = row->property(kTitleProperty).toString();
    // Counted in characters as the user sees them, so an emoji is never cut.
    if (characterCount(title) > kLongestTitle)
        title = leadingCharacters(title, kLongestTitle - 1) + QChar(0x2026);
    row->setText(row->property(kLabelProperty).toString() + QStringLiteral("   ") + escaped(title));
}

void PlainClipMenuRows::setNumberLabel(QAction* row, const QString& label)
{
    // Only the label changes; the row's tag keeps the number it was made with.
    row->setProperty(kLabelProperty, label);
    refreshText(row);
}

QString PlainClipMenuRows::clipTitle(const QAction* row) const
{
    return row->property(kTitleProperty).toString();
}

bool PlainClipMenuRows::isClipRow(const QAction* item) const
{
    return item && item->property(kRowProperty).toBool();
}

QMenu* PlainClipMenuRows::makeContextSubmenu(QAction*, QMenu*)
{
    return nullptr;
}

QAction* PlainClipMenuRows::makeFilterItem(QMenu* menu)
{
    // Plain menus have no filter; the item keeps its place among the fixed
    // items without showing.
    auto* item = new QAction(menu);
    item->setEnabled(false);
    item->setVisible(false);
    setMenuTag(item, -3);
    menu->addAction(item);
    return item;
}

QString PlainClipMenuRows::fittedTitle(const QAction* row) const
{
    const int width = int(m_settings.integerForKey(DefaultsKey::ClipsMaxWidth));
    const QFontMetrics metrics(QApplication::font());
    // A width of zero or less counts as not set and gives 290 pixels.
    return metrics.elidedText(clipTitle(row), Qt::ElideRight, width > 0 ? width : 290);
}

void PlainClipMenuRows::applyClipsMaxWidth(QMenu*, int)
{
    // Plain rows are as wide as their text.
}
