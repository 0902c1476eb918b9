/*
 * Lets the calling threads take turns at writing a shared queue. m_mutex guards the queue,
 * m_writing and the done marks, but is released while the writer function runs, so new requests
 * can queue up meanwhile. Results are matched to requests by position.
 */
#include "platform/cloud/sql/CloudSqlGroupCommit.h"

CloudSqlGroupCommit::CloudSqlGroupCommit(Writer writer, int maxBatch)
    : m_writer(std::move(writer)), m_maxBatch(qMax(1, maxBatch))
{}

CloudSqlGroupCommit::Result CloudSqlGroupCommit::run(Request request)
{
    auto pending = std::make_shared<Pending>();
    pending->request = std::move(request);
    QMutexLocker locker(&m_mutex);
    m_queue.push_back(pending);
    // A turn may not reach this thread's own request: with 70 queued and a limit of 64, the last
    // six need another turn.
    while (!pending->done) {
        if (m_writing) {
            m_written.wait(&m_mutex);
            continue;
        }
        // This thread writes the queue's oldest requests, in their order.
        m_writing = true;
        std::vector<std::shared_ptr<Pending>> batch;
        while (!m_queue.empty() && int(batch.size()) < m_maxBatch) {
            batch.push_back(std::move(m_queue.front()));
            m_queue.pop_front();
        }
        locker.unlock();
        QList<Request> requests;
        requests.reserve(qsizetype(batch.size()));
        for (const auto& item : batch)
            requests.append(item->request);
        QList<Result> results = m_writer(requests);
        locker.relock();
        for (size_t i = 0; i < batch.size(); ++i) {
            batch[i]->result =
                i < size_t(results.size()) ? std::move(results[qsizetype(i)]) : Result{};
            batch[i]->done = true;
        }
        m_writing = false;
        m_written.wakeAll();
    }
    return std::move(pending->result);
}
