/*
 * Records the request before choosing the answer, so a responder already finds it in `requests`.
 */
#include "tests/fakes/FakeAlertPresenter.h"

AlertAnswer FakeAlertPresenter::present(const AlertRequest& request)
{
    requests.append(request);
    if (responder)
        return responder(request);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    return defaultAnswer;
}
