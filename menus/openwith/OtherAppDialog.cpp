/*
 * Shows the installed applications sorted by name, narrows them as the user types, and hands back
 * the one picked together with the state of the check box. Row n of the list widget stands for
 * m_applications[n], so the sort comes before the rows are made, and filtering hides rows instead
 * of removing them. The dialog only reports the wish to make an application the default; it stores
 * nothing itself.
 */
#include "menus/openwith/OtherAppDialog.h"

#include "foundation/accessibility/NamedClearButton.h"
#include "foundation/controls/WindowCloseKeys.h"
#include "platform/applications/DesktopApplications.h"

#include <QCheckBox>
#include <QCollator>
#include <QDialogButtonBox>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QString shownName(const ApplicationInfo& application)
{
    return application.displayName.isEmpty() ? application.name : application.displayName;
}

} // namespace

OtherAppDialog::OtherAppDialog(const DesktopApplications& desktopApps, QWidget* parent)
    : QDialog(parent), m_applications(desktopApps.installedApplications()),
      m_filter(new QLineEdit(this)), m_list(new QListWidget(this)),
      m_always(new QCheckBox(QStringLiteral("Always Open With"), this))
{
    setWindowTitle(QStringLiteral("Open With"));
    // Escape is the dialog's own (it cancels).
    closeOnKeys(this, ClosingKeys::CtrlW);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The rows are made from this order and must not be sorted again in the widget, or choice()
    // would return another application than the one shown. Equal names keep the order in which
    // they were listed.
    std::stable_sort(m_applications.begin(), m_applications.end(),
                     [&](const ApplicationInfo& a, const ApplicationInfo& b) {
                         return collator.compare(shownName(a), shownName(b)) < 0;
                     });

    m_filter->setPlaceholderText(QStringLiteral("Search"));
    enableNamedClearButton(m_filter);
    m_list->setIconSize(QSize(24, 24));
    for (const ApplicationInfo& application : std::as_const(m_applications)) {
        auto* item = new QListWidgetItem(desktopApps.icon(application), shownName(application));
        // Tells apart two applications that show the same name.
        item->setToolTip(application.appId.isEmpty() ? application.url : application.appId);
        m_list->addItem(item);
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Open"));
    // No row is chosen yet; the currentRowChanged handler below enables the button once a visible
    // row becomes current.
    buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this, buttons](int row) {
        buttons->button(QDialogButtonBox::Ok)
            ->setEnabled(row >= 0 && !m_list->item(row)->isHidden());
    });
    // Activating a row, for instance by a double click, accepts the dialog without the button, so
    // the choice is checked here too.
    connect(m_list, &QListWidget::itemActivated, this, [this] {
        if (choice())
            accept();
    });
    connect(m_filter, &QLineEdit::textChanged, this, &OtherAppDialog::applyFilter);
    connect(m_always, &QCheckBox::toggled, this, [this](bool checked) {
        qInfo("default settings check box");
        Q_EMIT defaultSettingsCheckBox(checked);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_always, 0, Qt::AlignHCenter);
    layout->addWidget(buttons);
    resize(420, 480);
}

OtherAppDialog::~OtherAppDialog() = default;

void OtherAppDialog::applyFilter(const QString& text)
{
    const QString needle = text.trimmed();
    int firstShown = -1;
    for (int row = 0; row < m_list->count(); ++row) {
        const ApplicationInfo& application = m_applications.at(row);
        // The plain name is searched as well as the shown one, so an application is also found by
        // a name its row doesn't display.
        const bool shown = needle.isEmpty() ||
                           shownName(application).contains(needle, Qt::CaseInsensitive) ||
                           application.name.contains(needle, Qt::CaseInsensitive);
        m_list->item(row)->setHidden(!shown);
        if (shown && firstShown < 0)
            firstShown = row;
    }
    // Runs after the loop, when every row has its new state, because setCurrentRow triggers the
    // handler that asks whether the row is hidden. With no match firstShown is -1, which clears
    // the choice and disables the button; a current row that still matches is kept.
    const int current = m_list->currentRow();
    if (current < 0 || m_list->item(current)->isHidden())
        m_list->setCurrentRow(firstShown);
}

std::optional<OtherAppDialog::Choice> OtherAppDialog::choice() const
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_applications.size() || m_list->item(row)->isHidden())
        return std::nullopt;
    return Choice{m_applications.at(row), m_always->isChecked()};
}

std::optional<OtherAppDialog::Choice>
OtherAppDialog::chooseApplication(const DesktopApplications& desktopApps)
{
    OtherAppDialog dialog(desktopApps);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choice();
}
