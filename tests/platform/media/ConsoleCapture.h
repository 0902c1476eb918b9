/*
 * Swaps in a Qt message handler for the object's lifetime and keeps the text of the messages in a
 * list behind a mutex. They are not passed on to the earlier handler, which the destructor puts
 * back.
 */
#pragma once

#include <QMutex>
#include <QStringList>
#include <QtGlobal>

// Collects the console lines (qDebug/qWarning) printed while it lives, from
// any thread.
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        // The pointer is set before the handler goes in, so the first message already finds its
        // object.
        s_current = this, m_previous = qInstallMessageHandler(&ConsoleCapture::handle);
    }
    ~ConsoleCapture()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }

    QStringList lines() const
    {
        QMutexLocker locker(&m_lock);
        return m_lines;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        if (ConsoleCapture* self = s_current) {
            QMutexLocker locker(&self->m_lock);
            self->m_lines.append(message);
        }
    }

    static inline ConsoleCapture* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable QMutex m_lock;
    QStringList m_lines;
};
