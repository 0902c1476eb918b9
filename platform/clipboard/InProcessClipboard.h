#pragma once

#include "platform/clipboard/SystemClipboard.h"

// A private named pasteboard: lives in this process only, so everything on it
// is immediate. No other program can fetch from it.
class InProcessClipboard : public SystemClipboard {
    Q_OBJECT
public:
    explicit InProcessClipboard(const QString& name, QObject* parent = nullptr);
    ~InProcessClipboard() override;

    QString name() const override { return m_name; }
    qint64 changeCount() const override { return m_changeCount; }
    ClipboardSnapshot currentSnapshot() const override;
    void readContents(QObject* context, SnapshotHandler handler) override;
    void setConcealedDataFetched(bool fetched) override { m_concealedDataFetched = fetched; }
    bool isConcealedDataFetched() const override { return m_concealedDataFetched; }
    qint64 clearContents() override;
    qint64 writeContent(const ClipboardContent& content) override;
    void notifyWhenFetched(qint64 changeCount, int timeoutMs, QObject* context,
                           FetchHandler handler) override;
    // Nothing is pasted from it.
    bool canTellPasteTarget() const override { return false; }

private:
    QString m_name;
    qint64 m_changeCount = 0;
    ClipboardContent m_content;
    bool m_concealedDataFetched = false;
};
