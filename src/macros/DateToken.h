#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

// One date component of a custom date format ("%dd") as the custom-format
// token field shows it. Its sample value and label come from the date token
// catalogue, then the time token catalogue; both are looked up on read and
// kept once found.
class DateToken
{
public:
    explicit DateToken(QString representedString);
    // The token whose sample value is `displayString`, or none when no
    // catalogue entry shows that sample (it stays literal text).
    static std::optional<DateToken> fromDisplayString(const QString &displayString);

    const QString &representedString() const { return m_representedString; }
    std::optional<QString> displayString() const;
    std::optional<QString> label() const;

    // "HSDateToken: [%dd, 08]", or "HSDateToken: [%x, n/a]" without a sample.
    QString description() const;

    friend bool operator==(const DateToken &a, const DateToken &b)
    {
        return a.m_representedString == b.m_representedString;
    }

private:
    QString m_representedString;
    mutable std::optional<QString> m_displayString;
    mutable std::optional<QString> m_label;
};

inline size_t qHash(const DateToken &token, size_t seed = 0) noexcept
{
    return qHash(token.representedString(), seed);
}
