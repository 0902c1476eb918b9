#include "emoji/window/EmojiCategoryBar.h"

#include "emoji/window/EmojiCategoryImages.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace {

// Slots 1 to 13: image, slot marked by a tap, page shown by a tap.
const EmojiCategoryBar::Slot kSlotTable[EmojiCategoryBar::kSlots] = {
    {"recently_used", 1, 0},  {"smile", 2, 0},  {"monkey", 3, 0},   {"fooddrink", 4, 0},
    {"football", 5, 0},       {"travel", 6, 0}, {"bulb", 7, 0},     {"symbol", 8, 0},
    {"flag", 9, 0},           {"next", 12, 2},  {"previous", 9, 1}, {"recently_used", 12, 0},
    {"recently_used", 13, 0},
};

// Slot 13 leads where slot 12 does, with the same picture: the second page
// shows it once.
constexpr int kHiddenSlot = 13;

// The section a category image stands for; empty for the arrows.
QString sectionOfImage(const QString& image)
{
    const EmojiCategoryImages::Category* category = EmojiCategoryImages::category(image);
    return category ? QString::fromUtf8(category->section) : QString();
}

// Slot 7's marked image has a name of its own, made from its image's name.
QString markedImageName(const QString& image)
{
    return image + QLatin1String("_selected");
}

} // namespace

const EmojiCategoryBar::Slot& EmojiCategoryBar::slot(int tag)
{
    return kSlotTable[tag - 1];
}

QString EmojiCategoryBar::sectionOfSlot(int tag)
{
    if (tag < 1 || tag > kSlots)
        return {};
    return sectionOfImage(QString::fromLatin1(slot(slot(tag).markedSlot).image));
}

EmojiCategoryBar::EmojiCategoryBar(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);
    for (int tag = 1; tag <= kSlots; ++tag) {
        auto* button = new QToolButton(this);
        button->setObjectName(QStringLiteral("btn%1").arg(tag));
        button->setAutoRaise(true);
        // Tab reaches the slots after the grid; Space taps one.
        button->setFocusPolicy(Qt::TabFocus);
        button->setIconSize(QSize(EmojiCategoryImages::kSide, EmojiCategoryImages::kSide));
        const QString image = QString::fromLatin1(slot(tag).image);
        const QString section = sectionOfImage(image);
        if (!section.isEmpty())
            button->setToolTip(section);
        // A screen reader names a slot by its section, or by the page an
        // arrow shows.
        button->setAccessibleName(!section.isEmpty() ? section
                                  : image == QLatin1String("next")
                                      ? QStringLiteral("More categories")
                                      : QStringLiteral("Back to the first categories"));
        connect(button, &QToolButton::clicked, this,
                [this, tag] { Q_EMIT toolBarItemTapped(tag); });
        layout->addWidget(button);
        m_buttons.append(button);
        m_images.append(QString());
    }
    layout->addStretch();
    setCategoryImages();
    showPage(1);
}

QToolButton* EmojiCategoryBar::button(int tag) const
{
    return tag >= 1 && tag <= kSlots ? m_buttons.at(tag - 1) : nullptr;
}

void EmojiCategoryBar::setImage(int tag, const QString& name)
{
    m_images[tag - 1] = name;
    auto cached = m_imageCache.find(name);
    if (cached == m_imageCache.end())
        cached = m_imageCache.insert(name, EmojiCategoryImages::image(name));
    m_buttons.at(tag - 1)->setIcon(*cached);
}

void EmojiCategoryBar::setCategoryImages()
{
    for (int tag = 1; tag <= kSlots; ++tag)
        setImage(tag, QString::fromLatin1(slot(tag).image));
}

bool EmojiCategoryBar::hasSecondPage()
{
    // The first page's categories are slots 1 to 9, the second page's slots
    // 12 and 13.
    QStringList firstPage;
    for (int tag = 1; tag <= 9; ++tag)
        firstPage << sectionOfSlot(tag);
    for (const int tag : {12, kHiddenSlot}) {
        if (!firstPage.contains(sectionOfSlot(tag)))
            return true;
    }
    return false;
}

void EmojiCategoryBar::showPage(int page)
{
    // A second page that leads nowhere the first does is never shown, nor
    // the arrow to it.
    const bool second = hasSecondPage();
    m_page = second ? page : 1;
    for (int tag = 1; tag <= kSlots; ++tag) {
        const bool shown = m_page == 1 ? tag <= (second ? 10 : 9) : tag > 10 && tag != kHiddenSlot;
        m_buttons.at(tag - 1)->setVisible(shown);
    }
}

int EmojiCategoryBar::applyTap(int tag)
{
    if (tag < 1 || tag > kSlots)
        return 0;
    const Slot& tapped = slot(tag);
    setImage(tapped.markedSlot,
             markedImageName(QString::fromLatin1(slot(tapped.markedSlot).image)));
    if (tapped.page != 0)
        showPage(tapped.page);
    return tapped.markedSlot;
}
