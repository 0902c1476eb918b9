#pragma once

#include "preferences/window/PreferencesPane.h"
#include "preferences/window/PreferencesServices.h"

#include <QUrl>

class PaneHeader;
class QPushButton;

// Where the Share pane's buttons lead. The review page and the prepared
// post have no address until the build is given one; their buttons stay
// disabled meanwhile, and their captions and tooltips say why.
struct SharePages {
    QUrl support;
    QUrl review;
    QUrl socialPost;
    static SharePages standard();
};

// The Share pane: buttons that open the support page, a review page and a
// prepared post in the browser.
class SharePane : public PreferencesPane {
    Q_OBJECT
public:
    explicit SharePane(const PreferencesServices& services,
                       const SharePages& pages = SharePages::standard(), QWidget* parent = nullptr);
    ~SharePane() override;

    void prepareToShow() override;

    QPushButton* emailUsBtn() const { return m_emailUsBtn; }
    QPushButton* reviewBtn() const { return m_reviewBtn; }
    QPushButton* tweetBtn() const { return m_tweetBtn; }

private:
    PreferencesServices m_services;
    SharePages m_pages;
    PaneHeader* m_header = nullptr;
    QPushButton* m_emailUsBtn = nullptr;
    QPushButton* m_reviewBtn = nullptr;
    QPushButton* m_tweetBtn = nullptr;
};
