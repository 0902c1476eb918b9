#pragma once

#include <QValidator>

#include <optional>

// Lets a number field hold only nothing or a whole number within a range:
// an optional "+" or "-" and decimal digits only, within the 64-bit range.
// Anything else is refused and leaves the field's text as it was.
class WholeNumberValidator : public QValidator {
    Q_OBJECT
public:
    WholeNumberValidator(qint64 lowest, qint64 highest, QObject* parent = nullptr);

    static bool isPartialStringValid(const QString& partial, qint64 lowest, qint64 highest);
    // The whole number the text spells (an optional sign and decimal digits,
    // within the 64-bit range), whatever the range; nothing for anything
    // else, the empty text included.
    static std::optional<qint64> wholeNumber(const QString& text);

    State validate(QString& input, int& position) const override;

private:
    qint64 m_lowest;
    qint64 m_highest;
};
