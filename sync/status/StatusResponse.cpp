/*
 * Reads a status feed into services with their events, and writes and hashes the same structure.
 * decode() strips a byte order mark or a callback wrapper with unwrapFeedBody(), parses the JSON
 * and descends through decodeService() and decodeEvent(). The helpers report a bad field by
 * throwing DecodeError, which decode() catches and turns into text, so one bad field rejects the
 * whole feed. Nothing here keeps state between calls, which lets StatusChecker run decode() on a
 * worker thread.
 */
#include "sync/status/StatusResponse.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace {

// Carries the finished message from any depth of the descent up to decode(); it isn't meant to
// leave this source.
struct DecodeError {
    QString text;
};

QJsonValue required(const QJsonObject& object, const char* key, const QString& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    // A JSON null counts as missing, so the message says that the field isn't there rather than
    // that its type is wrong.
    if (value.isUndefined() || value.isNull())
        throw DecodeError{QStringLiteral("%1 has no \"%2\"").arg(where, QLatin1String(key))};
    return value;
}

QString requiredString(const QJsonObject& object, const char* key, const QString& where)
{
    const QJsonValue value = required(object, key, where);
    if (!value.isString())
        throw DecodeError{
            QStringLiteral("\"%1\" of %2 isn't a string").arg(QLatin1String(key), where)};
    return value.toString();
}

QJsonArray requiredArray(const QJsonObject& object, const char* key, const QString& where)
{
    const QJsonValue value = required(object, key, where);
    if (!value.isArray())
        throw DecodeError{
            QStringLiteral("\"%1\" of %2 isn't an array").arg(QLatin1String(key), where)};
    return value.toArray();
}

QJsonObject asObject(const QJsonValue& value, const QString& where)
{
    // Needed because toObject() on another kind of value quietly gives an empty object, and the
    // error would then blame a missing field.
    if (!value.isObject())
        throw DecodeError{QStringLiteral("%1 isn't an object").arg(where)};
    return value.toObject();
}

// Milliseconds since 1970 as a JSON number; absent or null gives none.
std::optional<QDateTime> optionalDate(const QJsonObject& object, const char* key,
                                      const QString& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // A value that isn't a number becomes NaN here and fails the test below.
    const double milliseconds = value.toDouble(std::nan(""));
    // The bound lies below the largest qint64, about 9.22e18, so the rounding and the cast that
    // follow can't overflow. Dates before 1970 are negative and pass.
    if (!value.isDouble() || !std::isfinite(milliseconds) || std::abs(milliseconds) > 8.64e18)
        throw DecodeError{QStringLiteral("\"%1\" of %2 isn't a number of milliseconds")
                              .arg(QLatin1String(key), where)};
    // Fractions are rounded to the nearest millisecond: 1500.6 becomes 1501.
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(milliseconds)), Qt::UTC);
}

std::optional<QUrl> optionalUrl(const QJsonObject& object, const char* key, const QString& where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    // toString() gives an empty string for anything but a string, so building the address first
    // does no harm; the test below rejects such values.
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!value.isString() || value.toString().isEmpty() || !url.isValid())
        throw DecodeError{
            QStringLiteral("\"%1\" of %2 isn't an address").arg(QLatin1String(key), where)};
    return url;
}

Service::Event decodeEvent(const QJsonValue& value, const QString& where)
{
    const QJsonObject object = asObject(value, where);
    Service::Event event;
    // Both dates may be missing. An event without an end date is what StatusProvider treats as
    // still going on.
    event.epochStartDate = optionalDate(object, "epochStartDate", where);
    event.epochEndDate = optionalDate(object, "epochEndDate", where);
    event.message = requiredString(object, "message", where);
    event.eventStatus = requiredString(object, "eventStatus", where);
    return event;
}

Service decodeService(const QJsonValue& value, const QString& where)
{
    const QJsonObject object = asObject(value, where);
    Service service;
    service.serviceName = requiredString(object, "serviceName", where);
    service.redirectUrl = optionalUrl(object, "redirectUrl", where);
    const QJsonArray events = requiredArray(object, "events", where);
    service.events.reserve(events.size());
    // The place is handed down in words for the error text. Counting starts at 0, so the second
    // event of the first service is "event 1 of service 0".
    for (qsizetype index = 0; index < events.size(); ++index)
        service.events.append(
            decodeEvent(events.at(index), QStringLiteral("event %1 of %2").arg(index).arg(where)));
    return service;
}

bool isSpace(char byte)
{
    // These are the four characters that JSON itself allows as white space, independent of the
    // locale.
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

void putDate(QJsonObject& object, const char* key, const std::optional<QDateTime>& date)
{
    // A missing date leaves the key out, which optionalDate() reads back as none. A double holds
    // whole milliseconds exactly up to 2^53, far beyond present dates.
    if (date)
        object.insert(QLatin1String(key), double(date->toMSecsSinceEpoch()));
}

} // namespace

bool eventLessThan(const Service::Event& a, const Service::Event& b)
{
    // No end date: the distant past, before every real date.
    if (!b.epochEndDate)
        return false;
    // b is tested first, so two events without end dates are equal in both directions. The sort
    // needs that: if each came before the other, its order would be undefined.
    if (!a.epochEndDate)
        return true;
    return *a.epochEndDate < *b.epochEndDate;
}

QList<Service::Event> Service::sortedEvents() const
{
    // Sorts a copy; the member keeps the feed's order, on which latestEvent() relies for running
    // events.
    QList<Event> sorted = events;
    std::stable_sort(sorted.begin(), sorted.end(), eventLessThan);
    return sorted;
}

QByteArray unwrapFeedBody(const QByteArray& body)
{
    qsizetype start = 0;
    if (body.startsWith("\xEF\xBB\xBF"))
        start = 3;
    while (start < body.size() && isSpace(body.at(start)))
        ++start;
    // Plain JSON must leave here before the search for parentheses, since a message inside it may
    // contain some and the text would be cut there.
    if (start < body.size() && body.at(start) == '{')
        return body.mid(start);
    const qsizetype open = body.indexOf('(', start);
    // The last closing parenthesis is taken, so those inside messages stay in the text:
    // jsonCallback({"a":"(x)"}); gives {"a":"(x)"}.
    const qsizetype close = body.lastIndexOf(')');
    // Without a usable pair the body goes back untouched, and the JSON parser then reports what is
    // wrong with it. A missing ")" gives -1 and is covered by the second test.
    if (open < 0 || close <= open)
        return body;
    return body.mid(open + 1, close - open - 1);
}

StatusResponse::Decoded StatusResponse::decode(const QByteArray& body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(unwrapFeedBody(body), &parseError);
    // The reported offset counts from the start of the unwrapped text, so it is smaller than the
    // position in the body when a wrapper was removed.
    if (parseError.error != QJsonParseError::NoError)
        return {std::nullopt, QStringLiteral("The feed isn't JSON: %1 at byte %2")
                                  .arg(parseError.errorString())
                                  .arg(parseError.offset)};
    if (!document.isObject())
        return {std::nullopt, QStringLiteral("The feed isn't a JSON object")};
    // Catching here keeps a DecodeError from crossing into QtConcurrent, where StatusChecker would
    // meet it as an exception instead of a Decoded with an error text.
    try {
        const QJsonArray services =
            requiredArray(document.object(), "services", QStringLiteral("the feed"));
        StatusResponse response;
        response.services.reserve(services.size());
        for (qsizetype index = 0; index < services.size(); ++index)
            response.services.append(
                decodeService(services.at(index), QStringLiteral("service %1").arg(index)));
        // An empty services array is a success with no services, not an error.
        return {std::move(response), QString()};
    } catch (const DecodeError& error) {
        return {std::nullopt, QStringLiteral("The feed can't be read: ") + error.text};
    }
}

QByteArray StatusResponse::toJson() const
{
    QJsonArray serviceArray;
    for (const Service& service : services) {
        QJsonObject object;
        object.insert(QLatin1String("serviceName"), service.serviceName);
        // An absent address is left out instead of being written as an empty string, which
        // optionalUrl() would refuse.
        if (service.redirectUrl)
            object.insert(QLatin1String("redirectUrl"), service.redirectUrl->toString());
        QJsonArray events;
        for (const Service::Event& event : service.events) {
            QJsonObject entry;
            putDate(entry, "epochStartDate", event.epochStartDate);
            putDate(entry, "epochEndDate", event.epochEndDate);
            entry.insert(QLatin1String("message"), event.message);
            entry.insert(QLatin1String("eventStatus"), event.eventStatus);
            events.append(entry);
        }
        object.insert(QLatin1String("events"), events);
        serviceArray.append(object);
    }
    QJsonObject root;
    root.insert(QLatin1String("services"), serviceArray);
    // The result is bare JSON without a callback, and unwrapFeedBody() passes it through as it
    // begins with "{".
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

namespace {

size_t hashDate(const std::optional<QDateTime>& date, size_t seed)
{
    // Whether there is a date goes in before its value, so that no date and a date at 0
    // milliseconds feed the hash differently.
    seed = qHashMulti(seed, date.has_value());
    return date ? qHashMulti(seed, date->toMSecsSinceEpoch()) : seed;
}

} // namespace

size_t qHash(const Service::Event& event, size_t seed)
{
    // Each step takes the previous result as its seed, so the start and end dates aren't
    // interchangeable.
    seed = hashDate(event.epochStartDate, seed);
    seed = hashDate(event.epochEndDate, seed);
    return qHashMulti(seed, event.message, event.eventStatus);
}

size_t qHash(const Service& service, size_t seed)
{
    seed = qHashMulti(seed, service.serviceName, service.redirectUrl.has_value());
    if (service.redirectUrl)
        seed = qHashMulti(seed, *service.redirectUrl);
    // Chaining the seed makes the order of events count, as it does when two lists are compared.
    for (const Service::Event& event : service.events)
        seed = qHash(event, seed);
    return seed;
}

size_t qHash(const StatusResponse& response, size_t seed)
{
    // A response without services returns the seed unchanged.
    for (const Service& service : response.services)
        seed = qHash(service, seed);
    return seed;
}
