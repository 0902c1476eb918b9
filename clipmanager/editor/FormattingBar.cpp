#include "clipmanager/editor/FormattingBar.h"

#include "foundation/controls/WholeNumberValidator.h"

#include <QAccessible>
#include <QColorDialog>
#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The sizes the size box takes, in points.
constexpr int kSmallestPoints = 1;
constexpr int kLargestPoints = 400;

constexpr Qt::Alignment kAlignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight,
                                         Qt::AlignJustify};

QToolButton* button(const QString& text, const QString& tip, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setToolTip(tip);
    // Named by what it does, not by the letter or picture it shows.
    b->setAccessibleName(tip);
    b->setAutoRaise(true);
    // Tab reaches it; a click leaves the keyboard in the text.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

// The box told the bus of its first font while it was built, editable:
// the interface then made is dropped, and the next question makes the one
// of what it is now.
void forgetAccessibleSide(QWidget* widget)
{
    if (QAccessibleInterface* made = QAccessible::queryAccessibleInterface(widget))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

QIcon colourIcon(const QColor& colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(colour.isValid() ? colour : QColor(Qt::black));
    return QIcon(pixmap);
}

} // namespace

FormattingBar::FormattingBar(QTextEdit* textView, QWidget* parent)
    : QWidget(parent), m_view(textView), m_family(new QFontComboBox(this)),
      m_size(new QComboBox(this))
{
    setObjectName(QStringLiteral("FormattingBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);

    m_family->setObjectName(QStringLiteral("FontFamily"));
    // Chosen from its list (typing a name's first letters finds it): a
    // screen reader says "Font" and the family shown.
    m_family->setEditable(false);
    forgetAccessibleSide(m_family);
    m_family->setAccessibleName(tr("Font"));
    m_family->setFocusPolicy(Qt::TabFocus);
    m_family->setMaximumWidth(150);
    m_size->setObjectName(QStringLiteral("FontSize"));
    m_size->setAccessibleName(tr("Size"));
    m_size->setEditable(true);
    // An editable pop-up is named by its field too, where a screen reader
    // reads.
    m_size->lineEdit()->setAccessibleName(m_size->accessibleName());
    m_size->setFocusPolicy(Qt::StrongFocus);
    for (const int points : {9, 10, 11, 12, 13, 14, 16, 18, 20, 24, 28, 36, 48, 64})
        m_size->addItem(QString::number(points));
    // Whole points the text takes, and nothing else: letters typed there
    // are refused.
    m_size->setValidator(new WholeNumberValidator(kSmallestPoints, kLargestPoints, m_size));
    m_size->setMaximumWidth(60);

    // Made after the size box's field, which stands with its box in the Tab
    // order so: made before it, the buttons came before the field, and
    // Shift+Tab from the first alignment button stopped on the field (which
    // hands the keyboard to its box).
    m_bold = button(tr("B"), tr("Bold"), this);
    m_italic = button(tr("I"), tr("Italic"), this);
    m_underline = button(tr("U"), tr("Underline"), this);
    m_colour = button(QString(), tr("Text Colour"), this);

    QFont boldFont = m_bold->font();
    boldFont.setBold(true);
    m_bold->setFont(boldFont);
    QFont italicFont = m_italic->font();
    italicFont.setItalic(true);
    m_italic->setFont(italicFont);
    QFont underlineFont = m_underline->font();
    underlineFont.setUnderline(true);
    m_underline->setFont(underlineFont);
    for (QToolButton* b : {m_bold, m_italic, m_underline})
        b->setCheckable(true);
    m_colour->setIcon(colourIcon(Qt::black));

    row->addWidget(m_family);
    row->addWidget(m_size);
    row->addWidget(m_bold);
    row->addWidget(m_italic);
    row->addWidget(m_underline);
    row->addWidget(m_colour);

    const QStringList names{tr("Align Left"), tr("Centre"), tr("Align Right"), tr("Justify")};
    // The theme's alignment icons, else a letter.
    const QStringList icons{
        QStringLiteral("format-justify-left"), QStringLiteral("format-justify-center"),
        QStringLiteral("format-justify-right"), QStringLiteral("format-justify-fill")};
    const QStringList marks{tr("L"), tr("C"), tr("R"), tr("J")};
    for (int i = 0; i < 4; ++i) {
        QToolButton* b = button(marks.at(i), names.at(i), this);
        if (QIcon::hasThemeIcon(icons.at(i)))
            b->setIcon(QIcon::fromTheme(icons.at(i)));
        // Checked while its alignment is the paragraph's; not a group of
        // radio buttons, so that Tab reaches each one.
        b->setCheckable(true);
        m_align.append(b);
        row->addWidget(b);
        connect(b, &QToolButton::clicked, this, [this, i] {
            m_view->setAlignment(kAlignments[i]);
            showFormatAtCaret();
        });
    }
    row->addStretch(1);

    connect(m_family, &QFontComboBox::textActivated, this, [this](const QString& family) {
        QTextCharFormat format;
        format.setFontFamilies({family});
        merge(format);
        backToTheText(m_family);
    });
    connect(m_size, &QComboBox::textActivated, this, [this](const QString& text) {
        bool ok = false;
        const double points = text.toDouble(&ok);
        if (!ok || points < kSmallestPoints || points > kLargestPoints)
            return;
        QTextCharFormat format;
        format.setFontPointSize(points);
        merge(format);
        backToTheText(m_size);
    });
    connect(m_bold, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontWeight(on ? QFont::Bold : QFont::Normal);
        merge(format);
    });
    connect(m_italic, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontItalic(on);
        merge(format);
    });
    connect(m_underline, &QToolButton::clicked, this, [this](bool on) {
        QTextCharFormat format;
        format.setFontUnderline(on);
        merge(format);
    });
    connect(m_colour, &QToolButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_view->textColor(), this);
        if (chosen.isValid())
            applyColour(chosen);
    });
    connect(m_view, &QTextEdit::currentCharFormatChanged, this,
            [this](const QTextCharFormat&) { showFormatAtCaret(); });
    connect(m_view, &QTextEdit::cursorPositionChanged, this, &FormattingBar::showFormatAtCaret);
    showFormatAtCaret();
}

QToolButton* FormattingBar::alignButton(Qt::Alignment alignment) const
{
    for (int i = 0; i < 4; ++i) {
        if (kAlignments[i] == alignment)
            return m_align.at(i);
    }
    return nullptr;
}

QWidget* FormattingBar::lastControl() const
{
    return m_align.last();
}

void FormattingBar::backToTheText(QWidget* chooser)
{
    // A value chosen in the box (Return, or a pick from its list), the
    // keyboard goes back to the text. The size box also takes a listed size
    // typed in it as Tab leaves it, while the keyboard goes on to the next
    // control: the keyboard stays there, where a screen reader says it is.
    if (chooser->hasFocus())
        m_view->setFocus();
}

void FormattingBar::applyColour(const QColor& colour)
{
    QTextCharFormat format;
    format.setForeground(colour);
    merge(format);
}

void FormattingBar::merge(const QTextCharFormat& format)
{
    // The selection, or what is typed next at the caret. A button pressed
    // from the keyboard keeps it; one clicked never took it from the text.
    m_view->mergeCurrentCharFormat(format);
}

void FormattingBar::showFormatAtCaret()
{
    const QTextCharFormat format = m_view->currentCharFormat();
    const QFont font = format.font();
    {
        const QSignalBlocker blockFamily(m_family);
        m_family->setCurrentFont(font);
        const QSignalBlocker blockSize(m_size);
        // The box's item follows the size shown: a box whose text differs
        // from its item takes the text as a choice when the keyboard leaves
        // it, and sets the whole selection to that size.
        const QString size = QString::number(font.pointSizeF() > 0 ? font.pointSizeF() : 12);
        const int item = m_size->findText(size);
        if (item >= 0)
            m_size->setCurrentIndex(item);
        m_size->setEditText(size);
    }
    m_bold->setChecked(font.bold());
    m_italic->setChecked(font.italic());
    m_underline->setChecked(font.underline());
    m_colour->setIcon(colourIcon(format.foreground().color()));
    const Qt::Alignment alignment = m_view->alignment() & Qt::AlignHorizontal_Mask;
    for (int i = 0; i < 4; ++i)
        m_align.at(i)->setChecked(kAlignments[i] == alignment ||
                                  (i == 0 && alignment == Qt::AlignLeading));
}
