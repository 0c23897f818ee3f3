/*
 * Implements the date token: a format component such as "%dd" whose sample text and label come
 * from DateTokenCatalogue when first read. fromDisplayString works the other way, from sample text
 * to a token, searching date tokens before time tokens. Lookups drop the leading '%' before asking
 * the catalogue.
 */
#include "macros/DateToken.h"

#include "macros/DateTokenCatalogue.h"

DateToken::DateToken(QString representedString)
    : m_representedString(std::move(representedString))
{
}

std::optional<DateToken> DateToken::fromDisplayString(const QString &displayString)
{
    for (CustomFormatType type : {CustomFormatType::date, CustomFormatType::time}) {
        const auto &keys = DateTokenCatalogue::tokenKeysByExample(type);
        const auto found = keys.constFind(displayString);
        if (found != keys.cend()) {
            DateToken token(QLatin1Char('%') + found.value());
            // The matched text becomes the sample, so displayString needs no lookup for this
            // token.
            token.m_displayString = displayString;
            return token;
        }
    }
    return std::nullopt;
}

std::optional<QString> DateToken::displayString() const
{
    // A one-character token such as a bare "%" has nothing to look up. A failed lookup leaves the
    // optional empty, so it is tried again on the next call.
    if (!m_displayString && m_representedString.size() > 1) {
        if (const auto *definition = DateTokenCatalogue::lookup(m_representedString.mid(1)))
            m_displayString = definition->exampleDateComponent;
    }
    return m_displayString;
}

std::optional<QString> DateToken::label() const
{
    if (!m_label && m_representedString.size() > 1) {
        if (const auto *definition = DateTokenCatalogue::lookup(m_representedString.mid(1)))
            m_label = definition->label;
    }
    return m_label;
}

QString DateToken::description() const
{
    // Equality and hashing use only the represented string, never these cached values.
    return QStringLiteral("HSDateToken: [%1, %2]")
        .arg(m_representedString, displayString().value_or(QStringLiteral("n/a")));
}
