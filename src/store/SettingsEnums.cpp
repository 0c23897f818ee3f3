/*
 * Gives settings codes their display titles, stored strings and bit decompositions. Search scopes
 * and delimiter keys are bit sets that singleBitMembers splits into single-bit members, and
 * delimiter bits map to characters through the kDelimiters table. The expansion sound round-trips
 * through name strings, and a sort option becomes a sort attribute plus the ascending flag read
 * from the shared settings.
 */
#include "store/SettingsEnums.h"

#include "store/SettingsController.h"

#include <QCoreApplication>

namespace {

// All titles here are translated in the "Settings" context.
QString tr(const char *text)
{
    return QCoreApplication::translate("Settings", text);
}

// Lists the set bits from lowest to highest as values: 5 gives [1, 4] and 0 gives an empty list.
// The value is read as unsigned, so a negative input also yields bit 63, which converts back to
// the most negative qint64.
QList<qint64> singleBitMembers(qint64 rawValue)
{
    QList<qint64> members;
    const auto bits = static_cast<quint64>(rawValue);
    for (int position = 0; position < 64; ++position) {
        const quint64 bit = quint64(1) << position;
        if (bits & bit)
            members.append(static_cast<qint64>(bit));
    }
    return members;
}

struct Delimiter {
    qint64 bit;
    char16_t character;
};

// Every delimiter bit with its character, in ascending order.
constexpr std::array kDelimiters{
    Delimiter{1, u' '},         Delimiter{2, u'\t'},        Delimiter{4, u'\r'},          Delimiter{8, u'!'},
    Delimiter{16, u'#'},        Delimiter{32, u'$'},        Delimiter{64, u'%'},          Delimiter{128, u'&'},
    Delimiter{256, u'\''},      Delimiter{512, u'"'},       Delimiter{1024, u'*'},        Delimiter{2048, u'+'},
    Delimiter{4096, u'='},      Delimiter{8192, u','},      Delimiter{16384, u'-'},       Delimiter{32768, u'_'},
    Delimiter{65536, u'.'},     Delimiter{131072, u':'},    Delimiter{262144, u';'},      Delimiter{524288, u'?'},
    Delimiter{1048576, u'<'},   Delimiter{2097152, u'>'},   Delimiter{4194304, u'('},     Delimiter{8388608, u')'},
    Delimiter{16777216, u'['},  Delimiter{33554432, u']'},  Delimiter{67108864, u'{'},    Delimiter{134217728, u'}'},
    Delimiter{268435456, u'@'}, Delimiter{536870912, u'/'}, Delimiter{1073741824, u'\\'},
};

// ">" has a character but is not offered as a choice.
constexpr qint64 kGreaterThanBit = 2097152;

} // namespace

namespace SearchScopes {

QList<qint64> allMembers()
{
    return {title, text, abbreviation};
}

QString titleOf(qint64 rawValue)
{
    // Only a single scope is named; a combined value such as title plus text falls through to
    // "n/a".
    switch (rawValue) {
    case SearchScopes::title:
        return tr("Title");
    case abbreviation:
        return tr("Abbreviation");
    case text:
        return tr("Text");
    default:
        return tr("n/a");
    }
}

QString description(qint64 rawValue)
{
    return QStringLiteral("<SearchScopes: name = %1>").arg(titleOf(rawValue));
}

QList<qint64> elements(qint64 rawValue)
{
    return singleBitMembers(rawValue);
}

} // namespace SearchScopes

namespace DelimiterKeys {

// Walks the table in order, so members come out by ascending bit, with the > bit left out.
QList<qint64> allMembers()
{
    QList<qint64> members;
    for (const Delimiter &delimiter : kDelimiters) {
        if (delimiter.bit != kGreaterThanBit)
            members.append(delimiter.bit);
    }
    return members;
}

// Exact match only: a value with several bits set, or with none, gives unknownCharacter.
QChar character(qint64 rawValue)
{
    for (const Delimiter &delimiter : kDelimiters) {
        if (delimiter.bit == rawValue)
            return QChar(delimiter.character);
    }
    return QChar(unknownCharacter);
}

// Space, tab and return get words; any other bit shows its character, so 8 gives "!".
QString titleOf(qint64 rawValue)
{
    switch (rawValue) {
    case space:
        return tr("Space");
    case tab:
        return tr("Tab");
    case returnKey:
        return tr("Return");
    default:
        return QString(character(rawValue));
    }
}

QList<qint64> elements(qint64 rawValue)
{
    return singleBitMembers(rawValue);
}

} // namespace DelimiterKeys

// These names are the stored form of snippetSound, and soundFromRawValue compares against them, so
// renaming one makes a saved choice read back as magnet. A value outside the listed cases returns
// an empty string.
QString soundRawValue(SnippetExpansionSound sound)
{
    switch (sound) {
    case SnippetExpansionSound::custom:
        return QStringLiteral("Custom");
    case SnippetExpansionSound::magnet:
        return QStringLiteral("Magnet");
    case SnippetExpansionSound::brow:
        return QStringLiteral("Brow");
    case SnippetExpansionSound::fairy:
        return QStringLiteral("Fairy");
    case SnippetExpansionSound::siFi:
        return QStringLiteral("SiFi");
    case SnippetExpansionSound::tap:
        return QStringLiteral("Tap");
    }
    return {};
}

// Linear, case-sensitive search over every case; the first name that matches wins.
std::optional<SnippetExpansionSound> soundFromRawValue(const QString &rawValue)
{
    for (SnippetExpansionSound sound : allCases<SnippetExpansionSound>()) {
        if (soundRawValue(sound) == rawValue)
            return sound;
    }
    return std::nullopt;
}

QString title(AbbreviationTriggerType type)
{
    switch (type) {
    case AbbreviationTriggerType::lastSymbol:
        return tr("Last symbol of an abbreviation");
    case AbbreviationTriggerType::delimiterKey:
        return tr("Delimiter symbol or key");
    }
    return {};
}

QString title(PreviewWindowPosition position)
{
    switch (position) {
    case PreviewWindowPosition::nextToCursor:
        return tr("Next to the cursor");
    case PreviewWindowPosition::centerOfScreen:
        return tr("Center of screen");
    }
    return {};
}

QString title(SnippetSortOption option)
{
    switch (option) {
    case SnippetSortOption::title:
        return tr("Title");
    case SnippetSortOption::creationDate:
        return tr("Creation Date");
    case SnippetSortOption::modificationDate:
        return tr("Modification Date");
    case SnippetSortOption::abbreviation:
        return tr("Abbreviation");
    case SnippetSortOption::type:
        return tr("Type");
    case SnippetSortOption::useCount:
        return tr("Popularity");
    }
    return {};
}

// The attribute names do not all follow the option names: modificationDate maps to "modifiedDate"
// and type to "formatted".
QString sortAttribute(SnippetSortOption option)
{
    switch (option) {
    case SnippetSortOption::title:
        return QStringLiteral("title");
    case SnippetSortOption::creationDate:
        return QStringLiteral("creationDate");
    case SnippetSortOption::modificationDate:
        return QStringLiteral("modifiedDate");
    case SnippetSortOption::abbreviation:
        return QStringLiteral("abbreviation");
    case SnippetSortOption::type:
        return QStringLiteral("formatted");
    case SnippetSortOption::useCount:
        return QStringLiteral("useCount");
    }
    return {};
}

// Builds one descriptor whose direction is read at call time through SettingsController::shared(),
// so the first call can create the controller and run its one-time copy.
QList<SortDescriptor> sortDescriptors(SnippetSortOption option)
{
    return {SortDescriptor{sortAttribute(option), SettingsController::shared().ascendingSnippetSortation()}};
}
