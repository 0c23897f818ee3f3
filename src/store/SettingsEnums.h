#pragma once

#include "store/EnumCases.h"

#include <QList>
#include <QString>

#include <optional>

// The value types that the settings keep, with their stored raw values and titles.

// Which fields of a snippet a search looks at; an option set over its raw value.
namespace SearchScopes {
inline constexpr qint64 title = 1;
inline constexpr qint64 abbreviation = 2;
inline constexpr qint64 text = 4;
inline constexpr qint64 all = title | abbreviation | text;

// The members in the order the settings window offers them: title, text, abbreviation.
QList<qint64> allMembers();
// "Title", "Abbreviation", "Text"; "n/a" for any other value.
QString titleOf(qint64 rawValue);
// "<SearchScopes: name = Title>"
QString description(qint64 rawValue);
// The single-bit members of a value, lowest bit first.
QList<qint64> elements(qint64 rawValue);
} // namespace SearchScopes

// The keys and symbols that end an abbreviation in delimiter mode; each bit
// stands for one character.
namespace DelimiterKeys {
inline constexpr qint64 space = 1;
inline constexpr qint64 tab = 2;
inline constexpr qint64 returnKey = 4;
// Stands for a value that is not a single known bit.
inline constexpr char16_t unknownCharacter = u'\uF8FF';

// The 30 choices the settings window offers: every bit in ascending order but ">".
QList<qint64> allMembers();
QChar character(qint64 rawValue);
// "Space", "Tab", "Return", else the character itself.
QString titleOf(qint64 rawValue);
QList<qint64> elements(qint64 rawValue);
} // namespace DelimiterKeys

enum class SnippetExpansionSound { custom, magnet, brow, fairy, siFi, tap };
template <> struct EnumCases<SnippetExpansionSound> {
    static constexpr std::array all{SnippetExpansionSound::custom, SnippetExpansionSound::magnet,
                                    SnippetExpansionSound::brow,   SnippetExpansionSound::fairy,
                                    SnippetExpansionSound::siFi,   SnippetExpansionSound::tap};
};
// "Custom", "Magnet", ...: stored in the settings and the name of the sound resource.
QString soundRawValue(SnippetExpansionSound sound);
// Exact match only.
std::optional<SnippetExpansionSound> soundFromRawValue(const QString &rawValue);

enum class AbbreviationTriggerType { lastSymbol = 1, delimiterKey = 2 };
template <> struct EnumCases<AbbreviationTriggerType> {
    static constexpr std::array all{AbbreviationTriggerType::lastSymbol, AbbreviationTriggerType::delimiterKey};
};
QString title(AbbreviationTriggerType type);

enum class PreviewWindowPosition { nextToCursor = 2, centerOfScreen = 4 };
template <> struct EnumCases<PreviewWindowPosition> {
    static constexpr std::array all{PreviewWindowPosition::nextToCursor, PreviewWindowPosition::centerOfScreen};
};
QString title(PreviewWindowPosition position);

enum class SnippetSortOption {
    title = 0,
    creationDate = 10,
    modificationDate = 20,
    abbreviation = 30,
    type = 40,
    useCount = 50,
};
template <> struct EnumCases<SnippetSortOption> {
    static constexpr std::array all{
        SnippetSortOption::title,        SnippetSortOption::creationDate, SnippetSortOption::modificationDate,
        SnippetSortOption::abbreviation, SnippetSortOption::type,         SnippetSortOption::useCount};
};
QString title(SnippetSortOption option);
// The snippet attribute a sort option sorts on ("title", "creationDate", "modifiedDate", ...).
QString sortAttribute(SnippetSortOption option);

struct SortDescriptor {
    QString attribute;
    bool ascending = true;
    bool operator==(const SortDescriptor &) const = default;
};
// One descriptor on the option's attribute, ascending when "AscendingSnippetSortation" is on.
QList<SortDescriptor> sortDescriptors(SnippetSortOption option);
