#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

#include <atomic>

// Collects the console lines (qDebug/qWarning) printed while it lives, from
// any thread. With `passOn` the lines also go where they went before (an
// outer capture, or the console). Captures may nest.
class ConsoleCapture {
public:
    explicit ConsoleCapture(bool passOn = false) : m_passOn(passOn), m_outer(s_current.load())
    {
        m_previous = qInstallMessageHandler(&ConsoleCapture::handle);
        s_current = this;
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;
    ~ConsoleCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = m_outer;
    }

    QStringList lines() const
    {
        QMutexLocker locker(&m_lock);
        return m_lines;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        for (ConsoleCapture* capture = s_current; capture; capture = capture->m_outer) {
            {
                QMutexLocker locker(&capture->m_lock);
                capture->m_lines.append(message);
            }
            if (!capture->m_passOn)
                return;
            // An outer capture was the handler before this one: it gets the line too.
            if (capture->m_previous != &ConsoleCapture::handle) {
                if (capture->m_previous)
                    capture->m_previous(type, context, message);
                return;
            }
        }
    }

    static inline std::atomic<ConsoleCapture*> s_current = nullptr;
    const bool m_passOn;
    ConsoleCapture* const m_outer;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_lock;
    QStringList m_lines;
};
