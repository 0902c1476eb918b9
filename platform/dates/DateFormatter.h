#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

// Formats and parses instants with Unicode (ICU) date patterns exactly as
// they are written ("yyyy-MM-dd_HH.mm.ss", "MM/dd/yy-hh:mm a") or with the
// locale's date and time styles, in a given locale and time zone. Pattern
// letters are ICU's, not QDateTime's ("a" is the AM/PM marker, "hh" the
// 12-hour hour). A formatter is used on one thread at a time.
class DateFormatter {
public:
    enum class Style { None, Short, Medium, Long, Full };

    // The pattern in the user's locale and the system's time zone.
    explicit DateFormatter(const QString& pattern);
    DateFormatter(const QString& pattern, const QString& localeId, const QTimeZone& zone);
    // The locale's own date and time styles (one of them may be None).
    DateFormatter(Style dateStyle, Style timeStyle);
    DateFormatter(Style dateStyle, Style timeStyle, const QString& localeId, const QTimeZone& zone);
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;
    ~DateFormatter();

    // False when ICU refused the pattern or locale; format() then gives "".
    bool isValid() const;
    QString pattern() const;

    QString format(const QDateTime& instant) const;
    // The instant the whole text stands for, or nothing when the text does
    // not match the pattern (strictly: no extra or missing fields).
    std::optional<QDateTime> parse(const QString& text) const;

    // The ICU locale of the user's date and time settings (LC_ALL, LC_TIME,
    // LANG), for example "de_DE"; "en_US_POSIX" for the C locale.
    static QString userLocaleId();
    // The locale for fixed machine formats: digits and names never change.
    static QString posixLocaleId() { return QStringLiteral("en_US_POSIX"); }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
