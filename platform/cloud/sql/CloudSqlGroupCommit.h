#pragma once

#include "platform/cloud/CloudBackend.h"
#include "platform/cloud/sql/CloudSqlStore.h"

#include <QMutex>
#include <QWaitCondition>

#include <deque>
#include <functional>
#include <memory>

// Group commit of modify-records requests: requests made at the same moment
// on several worker threads are written by one of those threads in one
// transaction (one flush to disk), while each caller still gets its own
// result. The first caller to find no write under way writes everything
// queued; the others wait for their result, or take the next turn.
class CloudSqlGroupCommit {
public:
    using Request = CloudSqlStore::RecordRequest;
    using Result = CloudBackend::RecordModify;
    // Writes the requests in one transaction, a result for each.
    using Writer = std::function<QList<Result>(const QList<Request>& requests)>;

    explicit CloudSqlGroupCommit(Writer writer, int maxBatch = 64);

    // Blocks until the request is written (with others or alone).
    Result run(Request request);

private:
    struct Pending {
        Request request;
        Result result;
        bool done = false;
    };

    Writer m_writer;
    int m_maxBatch;
    QMutex m_mutex;
    QWaitCondition m_written;
    std::deque<std::shared_ptr<Pending>> m_queue;
    bool m_writing = false;
};
