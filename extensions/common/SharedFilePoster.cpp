/*
 * Resolves the arguments one at a time, posts the shareable ones and keeps each in m_inFlight
 * until the application says how its share ended. start() fills the window through postMore(), and
 * each ending that answered() takes in frees a place and calls postMore() again. Every way out
 * leads through finish(), which acts only once. It can run inside start() itself, so finished must
 * be connected before start() is called.
 */
#include "extensions/common/SharedFilePoster.h"

#include "platform/dbus/InstanceMessenger.h"
#include "platform/dbus/SharedFileMessages.h"
#include "platform/dbus/SingleInstance.h"

#include <QTimer>

#include <algorithm>

SharedFilePoster::SharedFilePoster(InstanceMessenger& center, const Options& options,
                                   QObject* parent)
    : QObject(parent), m_center(center), m_options(options), m_answerTimer(new QTimer(this))
{
    m_answerTimer->setSingleShot(true);
    m_answerTimer->setInterval(options.answerTimeoutMs);
    connect(m_answerTimer, &QTimer::timeout, this, &SharedFilePoster::answerTimedOut);
}

SharedFilePoster::~SharedFilePoster()
{
    m_center.removeObservers(this);
}

void SharedFilePoster::start(const QByteArrayList& arguments, qsizetype pathsFrom)
{
    // m_finished, m_stopped and m_outcome are not reset here, so one poster serves one request.
    m_arguments = arguments;
    m_pathsFrom = pathsFrom;
    m_next = 0;
    m_currentFolder = SharedFileArgument::currentFolder();
    if (!m_center.isConnected()) {
        finish(Outcome::Status::noBus);
        return;
    }
    // A post reaches only processes that are there: without the application
    // it would be lost, yet look sent.
    m_application = m_center.nameOwner(QString::fromLatin1(SingleInstance::kBusName));
    if (m_application.isEmpty()) {
        finish(Outcome::Status::notRunning);
        return;
    }
    m_center.addObserver(DistributedNotificationName::FileSharedAccepted, this,
                         [this](const InstanceMessage& n) { answered(n, Answer::takenUp); });
    m_center.addObserver(DistributedNotificationName::FileSharedDone, this,
                         [this](const InstanceMessage& n) { answered(n, Answer::shared); });
    m_center.addObserver(DistributedNotificationName::FileSharedNotShared, this,
                         [this](const InstanceMessage& n) { answered(n, Answer::notShared); });
    // Files it was sharing when it quit are not known to be shared.
    m_center.watchDeparture(QString::fromLatin1(SingleInstance::kBusName), this,
                            [this] { finish(Outcome::Status::noAnswer); });
    postMore();
}

void SharedFilePoster::postMore()
{
    while (!m_finished && !m_stopped && m_inFlight.size() < m_options.window &&
           m_next < m_arguments.size()) {
        const qsizetype index = m_next++;
        const SharedFileArgument resolved = SharedFileArgument::resolve(
            m_arguments.at(index), index >= m_pathsFrom, m_currentFolder);
        if (!resolved.isShareable()) {
            ++m_outcome.refused;
            Q_EMIT refusedArgument(resolved);
            // This ends only the posting: files already in flight are still waited for.
            m_stopped = m_options.stopAtRefusal;
            continue;
        }
        // Listed before the post, so that if the post fails finish() finds the file here and
        // reports its path as unconfirmed.
        m_inFlight.append({resolved.url, resolved.path, false});
        if (!m_center.post(DistributedNotificationName::FileShared, resolved.url)) {
            finish(Outcome::Status::noAnswer);
            return;
        }
        // A running timer is left alone: further posts don't lengthen the silence allowed, only a
        // fitting answer does.
        if (!m_answerTimer->isActive())
            m_answerTimer->start();
    }
    if (!m_finished && m_inFlight.isEmpty() && (m_stopped || m_next >= m_arguments.size()))
        finish(Outcome::Status::done);
}

void SharedFilePoster::answered(const InstanceMessage& notification, Answer answer)
{
    // Only the running application confirms.
    if (m_finished || notification.senderBusName != m_application || !notification.hasObject())
        return;
    // The first file of that URL that the answer fits: taken up before its
    // share ends.
    for (qsizetype i = 0; i < m_inFlight.size(); ++i) {
        InFlight& file = m_inFlight[i];
        // The same file given twice makes two entries with equal URLs: the first take-up marks
        // entry 0, the second passes over it and marks entry 1. An ending fits the first entry of
        // that URL, marked or not.
        if (file.url != notification.object || (answer == Answer::takenUp && file.takenUp))
            continue;
        if (answer == Answer::takenUp) {
            file.takenUp = true;
            watchSilence();
            return;
        }
        if (answer == Answer::shared)
            ++m_outcome.shared;
        else
            m_outcome.notShared << file.path;
        // `file` refers into the list, so its path has to be read before the removal.
        m_inFlight.removeAt(i);
        watchSilence();
        postMore();
        return;
    }
}

void SharedFilePoster::watchSilence()
{
    const bool waitingForTakeUp = std::any_of(m_inFlight.cbegin(), m_inFlight.cend(),
                                              [](const InFlight& file) { return !file.takenUp; });
    // Starting a running timer begins the full interval again, so each fitting answer gives the
    // files not yet taken up another 5000 ms by default.
    if (waitingForTakeUp)
        m_answerTimer->start();
    else
        m_answerTimer->stop();
}

void SharedFilePoster::answerTimedOut()
{
    if (!m_inFlight.isEmpty())
        finish(Outcome::Status::noAnswer);
}

void SharedFilePoster::finish(Outcome::Status status)
{
    if (m_finished)
        return;
    m_finished = true;
    m_answerTimer->stop();
    m_center.removeObservers(this);
    m_outcome.status = status;
    if (status == Outcome::Status::noAnswer) {
        for (const InFlight& file : std::as_const(m_inFlight))
            m_outcome.unconfirmed << file.path;
        // After a stop at a refusal the rest was not going to be posted, so it is left out.
        // Otherwise, with 40 good arguments and 32 in flight, the 32 paths are followed by
        // arguments 32 to 39 as given, since those were never resolved.
        if (!m_stopped) {
            for (qsizetype i = m_next; i < m_arguments.size(); ++i)
                m_outcome.unconfirmed << QString::fromUtf8(m_arguments.at(i));
        }
    }
    m_inFlight.clear();
    Q_EMIT finished(m_outcome);
}
