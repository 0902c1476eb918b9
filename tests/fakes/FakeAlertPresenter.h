#pragma once

#include "platform/core/AlertPresenter.h"

#include <QList>

#include <functional>

// Answers alerts without showing them: records every request and replies with
// the queued answers in order, then with `defaultAnswer`. A responder, when
// set, decides instead (it may look at the request).
class FakeAlertPresenter : public AlertPresenter {
public:
    AlertAnswer present(const AlertRequest& request) override;

    void queueAnswer(int button, bool suppressionChecked = false)
    {
        m_answers.append(AlertAnswer{button, suppressionChecked});
    }

    QList<AlertRequest> requests;
    AlertAnswer defaultAnswer;
    std::function<AlertAnswer(const AlertRequest&)> responder;

private:
    QList<AlertAnswer> m_answers;
};
