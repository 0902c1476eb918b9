/*
 * Builds a column of buttons that open web pages in the browser, each with a caption beside it.
 * One table of rows drives the whole pane: the constructor's loop makes the button, its click
 * handler and its caption from each row. A row without a usable address gets a disabled button and
 * a reason in its caption and tooltip.
 */
#include "preferences/about/SharePane.h"

#include "foundation/vocabulary/WebLinks.h"
#include "platform/applications/DesktopApplications.h"
#include "preferences/window/PaneHeader.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SharePages SharePages::standard()
{
    // An empty QUrl is not valid, which is what disables the review and post buttons in the
    // constructor.
    return SharePages{WebLink::url(WebLink::Support), QUrl(), QUrl()};
}

SharePane::SharePane(const PreferencesServices& services, const SharePages& pages, QWidget* parent)
    : PreferencesPane(parent), m_services(services), m_pages(pages)
{
    setObjectName(QStringLiteral("SharePane"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 8, 16, 12);
    m_header = new PaneHeader(
        m_services.header(), [] { return manualFrontPage(); }, this);
    column->addWidget(m_header);

    auto* grid = new QGridLayout;
    struct Row {
        // Points to the pane's own member, which the loop sets to the button it makes, so the
        // accessors return it afterwards.
        QPushButton** button;
        const char* title;
        const char* name;
        const char* caption;
        const char* page; // what the missing address is of
        QUrl address;
    };
    const Row rows[] = {
        {&m_emailUsBtn, "Email Us", "emailUsBtn", "Questions, ideas or a problem: write to us.",
         "support page", m_pages.support},
        {&m_reviewBtn, "Write a Review", "macupdateReviewBtn",
         "Tell others what you think of Tessarine.", "review page", m_pages.review},
        {&m_tweetBtn, "Share a Post", "tweetBtn", "Tell your followers about Tessarine.",
         "prepared post", m_pages.socialPost},
    };
    int line = 0;
    for (const Row& row : rows) {
        auto* button = new QPushButton(QString::fromUtf8(row.title));
        button->setObjectName(QString::fromLatin1(row.name));
        button->setMinimumWidth(150);
        *row.button = button;
        // A copy for the click handler to capture by value: rows is local, so a reference to it
        // would dangle once the constructor returns.
        const QUrl page = row.address;
        const bool available = page.isValid() && !page.isEmpty();
        button->setEnabled(available);
        connect(button, &QPushButton::clicked, this,
                [this, page] { m_services.desktopApps.openUrl(page); });
        grid->addWidget(button, line, 0);
        QString text = QString::fromUtf8(row.caption);
        if (!available) {
            // A greyed button says why.
            const QString why =
                QStringLiteral("Not available: no address of the %1 is set in this build.")
                    .arg(QString::fromUtf8(row.page));
            text += QLatin1Char('\n') + why;
            button->setToolTip(why);
        }
        auto* caption = new QLabel(text);
        caption->setObjectName(QString::fromLatin1(row.name) + QStringLiteral("Caption"));
        grid->addWidget(caption, line, 1);
        // Counts the grid rows, so the order of the table is the order on screen.
        ++line;
    }
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    column->addStretch(1);
}

SharePane::~SharePane() = default;

void SharePane::prepareToShow()
{
    m_header->setVersionTitle();
}
