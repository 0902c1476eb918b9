/*
 * Runs an alert from request to answer. A call from another thread is first handed to the
 * application's thread, a stored suppression then ends it early, and only after that is the
 * presenter asked. A ticked check box is written to the settings, where the next run with that key
 * finds it.
 */
#include "platform/core/Alert.h"

#include "platform/core/Settings.h"

#include <QCoreApplication>
#include <QThread>

Alert::Alert(AlertPresenter* presenter, Settings* settings)
    : m_presenter(presenter), m_settings(settings)
{}

int Alert::run(const AlertRequest& request)
{
    // Alerts are shown by the GUI thread; a worker that asks waits for the
    // answer there.
    QCoreApplication* app = QCoreApplication::instance();
    // Without this test the blocking call would deadlock on the application's own thread. Blocking
    // also keeps the captured references valid.
    if (app && QThread::currentThread() != app->thread()) {
        int answer = 0;
        QMetaObject::invokeMethod(
            app, [this, &request, &answer] { answer = run(request); },
            Qt::BlockingQueuedConnection);
        return answer;
    }
    // Without settings a suppression key has no effect.
    const bool suppressible = !request.suppressionKey.isEmpty() && m_settings;
    if (suppressible && m_settings->boolForKey(request.suppressionKey))
        return kSuppressed;
    if (!m_presenter) {
        qWarning("Alert (no presenter): %s %s", qPrintable(request.messageText),
                 qPrintable(request.informativeText));
        return 0;
    }
    const AlertAnswer answer = m_presenter->present(request);
    // The tick is stored whichever button was pressed.
    if (suppressible && answer.suppressionChecked) {
        m_settings->setBool(request.suppressionKey, true);
        m_settings->synchronize();
    }
    return answer.button;
}

void Alert::showWarning(const QString& messageText, const QString& informativeText)
{
    run(AlertRequest{messageText, informativeText, {}, AlertStyle::Warning, {}});
}

void Alert::showInformation(const QString& messageText, const QString& informativeText)
{
    run(AlertRequest{messageText, informativeText, {}, AlertStyle::Informational, {}});
}
