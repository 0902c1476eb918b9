#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

// One service of a system-status feed and its incidents, in feed order.
struct Service {
    // One incident. Without an end date it is still going on.
    struct Event {
        std::optional<QDateTime> epochStartDate;
        std::optional<QDateTime> epochEndDate;
        QString message;
        QString eventStatus;

        friend bool operator==(const Event&, const Event&) = default;
    };

    QString serviceName;
    std::optional<QUrl> redirectUrl;
    QList<Event> events;

    // The events, earliest end first (stable; events without an end date
    // before all others, in feed order).
    QList<Event> sortedEvents() const;

    friend bool operator==(const Service&, const Service&) = default;
};

// The order of events: by end date, an event without one counting as the
// distant past. Events with equal end dates are equal.
bool eventLessThan(const Service::Event& a, const Service::Event& b);

// A whole system-status feed document.
struct StatusResponse {
    QList<Service> services;

    friend bool operator==(const StatusResponse&, const StatusResponse&) = default;

    struct Decoded;
    // Decodes a feed body, plain JSON or wrapped in a script callback; the
    // whole document or an error, never a part of it.
    static Decoded decode(const QByteArray& body);
    // The document as JSON with the feed's keys, absent fields left out.
    QByteArray toJson() const;
};

struct StatusResponse::Decoded {
    std::optional<StatusResponse> response;
    QString error;
};

// The JSON of a feed body: a plain object stands as it is; a script call
// "name(...);" gives what lies between the first "(" and the last ")".
// Leading white space and a byte-order mark are skipped. A body that is
// neither comes back unchanged (it fails to decode).
QByteArray unwrapFeedBody(const QByteArray& body);

size_t qHash(const Service::Event& event, size_t seed = 0);
size_t qHash(const Service& service, size_t seed = 0);
size_t qHash(const StatusResponse& response, size_t seed = 0);
