#pragma once

#include <QString>
#include <QWebEngineUrlRequestInterceptor>

// Lets an SVG page fetch only what it may: its own address and data: URLs,
// and web addresses only where the page is allowed them (the image-tag page
// of a web location). Everything else is blocked before it leaves.
class SvgRequestGate : public QWebEngineUrlRequestInterceptor {
    Q_OBJECT
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void allow(const QString& token, bool webAddresses);
    void interceptRequest(QWebEngineUrlRequestInfo& info) override;

private:
    QString m_token;
    bool m_webAddresses = false;
};
