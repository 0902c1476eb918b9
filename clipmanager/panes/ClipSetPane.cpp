/*
 * Builds the clip set column from top to bottom: search field, list, and a bar with the add and
 * delete buttons. The pane holds no logic of its own: typing goes straight to the list's filter,
 * and clicks go to the commands object. That object and the list are passed in and used by the
 * connections made here, so the commands must outlive the pane's buttons.
 */
#include "clipmanager/panes/ClipSetPane.h"

#include "clipmanager/panes/ClipSetCommands.h"
#include "clipmanager/panes/PlainClipSetList.h"
#include "foundation/accessibility/MatchCountNotice.h"
#include "foundation/accessibility/NamedClearButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

ClipSetPane::ClipSetPane(PlainClipSetList* list, ClipSetCommands& commands, QWidget* parent)
    : QWidget(parent), m_list(list)
{
    setObjectName(QStringLiteral("ClipsetPane"));
    setMinimumWidth(175);
    setMaximumWidth(300);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("ClipsetSearch"));
    m_search->setPlaceholderText(QStringLiteral("Search in clipsets"));
    m_search->setAccessibleName(QStringLiteral("Search clip sets"));
    enableNamedClearButton(m_search);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(10, 10, 10, 0);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    // Connected before the match notice, and Qt calls slots in the order of connection, so the
    // list is already filtered when the notice hears of the new text.
    connect(m_search, &QLineEdit::textChanged, list, &PlainClipSetList::setSearchText);
    // A screen reader hears how many sets the search leaves.
    auto* matches = new MatchCountNotice(
        QStringLiteral("clip set"), QStringLiteral("clip sets"),
        [list] { return list->searchText().isEmpty() ? -1 : list->shownRowCount(); }, this);
    matches->setObjectName(QStringLiteral("ClipSetMatches"));
    connect(m_search, &QLineEdit::textChanged, matches, &MatchCountNotice::searchChanged);

    // The only item with a stretch factor, so the list takes the spare height; adding it also
    // makes the pane its parent.
    layout->addWidget(list, 1);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 5, 10, 5);
    m_new = new QToolButton;
    m_new->setObjectName(QStringLiteral("NewClipSetButton"));
    m_new->setText(QStringLiteral("+"));
    m_new->setToolTip(QStringLiteral("New Clip Set"));
    // A screen reader says what the button does, not its sign.
    m_new->setAccessibleName(m_new->toolTip());
    m_new->setAutoRaise(true);
    m_delete = new QToolButton;
    m_delete->setObjectName(QStringLiteral("DeleteClipSetButton"));
    m_delete->setText(QStringLiteral("\u2212"));
    m_delete->setToolTip(QStringLiteral("Delete Clip Set"));
    m_delete->setAccessibleName(m_delete->toolTip());
    m_delete->setAutoRaise(true);
    auto* caption = new QLabel(QStringLiteral("Clip Set"));
    QFont font = caption->font();
    font.setPixelSize(14);
    caption->setFont(font);
    caption->setStyleSheet(QStringLiteral("color: #555555"));
    // Equal stretches at both ends keep the buttons and caption centred as the pane's width varies
    // between 175 and 300.
    bar->addStretch(1);
    bar->addWidget(m_new);
    bar->addWidget(caption);
    bar->addWidget(m_delete);
    bar->addStretch(1);
    layout->addLayout(bar);
    // The pane as context ends the connection with it; the commands are captured by reference, not
    // kept alive.
    connect(m_new, &QToolButton::clicked, this, [&commands] { commands.createClipSet(); });
    connect(m_delete, &QToolButton::clicked, this, [&commands] { commands.deleteClipSet(); });
}
