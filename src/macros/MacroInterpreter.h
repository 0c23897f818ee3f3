#pragma once

#include "macros/DateToken.h"
#include "macros/LabeledMacro.h"
#include "macros/MacroProcessingResult.h"
#include "macros/MacroType.h"
#include "macros/TextRange.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>

#include <optional>
#include <utility>
#include <variant>

class QTextDocument;

// One macro found in a text: its range and its kind.
struct FoundMacro {
    TextRange range;
    MacroType type;

    friend bool operator==(const FoundMacro &, const FoundMacro &) = default;
};

// One element of a custom date format split for the token field: a literal
// character, the escape text "%1111" or "%2222", or a date component token.
using DateTokenElement = std::variant<QString, DateToken>;

// The macro engine: the macro language inside snippet text
// (`%type:key=value:...:type%`). One process-wide instance serves the
// application, the share tool and the previewer.
//
// Positions are UTF-16 code units (QString indexes). The grammar, preview
// and date operations are reentrant and may run on any thread; the nested
// snippet and labelled-macro operations read the store and run on the main
// thread. Expansion works on the document it is given: callers whose text
// belongs to a snippet pass a copy.
class MacroInterpreter
{
public:
    static MacroInterpreter &shared();

    MacroInterpreter() = default;
    virtual ~MacroInterpreter() = default;
    MacroInterpreter(const MacroInterpreter &) = delete;
    MacroInterpreter &operator=(const MacroInterpreter &) = delete;

    // ---- Grammar ----

    // Every macro of the text, highest location first.
    QList<FoundMacro> findMacroRanges(QStringView text) const;
    // The unescaped value of `key`, or none when the key is absent or no ':' ends its value.
    virtual std::optional<QString> macroArgumentValue(QStringView macroString, QStringView key) const;
    // The macro string with the key's value replaced, or the argument added
    // as the first one. A short form ("%clipboard%") is turned into its long
    // form first; a string of no known kind comes back unchanged.
    virtual QString setMacroArgumentValue(const QString &value, const QString &key, const QString &macroString,
                                          bool escape) const;
    // The macro string without ":key=value", or none when that argument is not found.
    virtual std::optional<QString> removeMacroArgument(const QString &key, const QString &macroString) const;
    // The kind of one macro string, or none ("%selection%" has none here).
    virtual std::optional<MacroType> macroType(QStringView macroString) const;
    // The text of every found macro, highest location first.
    QStringList macroStrings(QStringView text) const;
    // Replaces every macro by "[" + its kind's title + "]" and returns the result.
    QString replaceMacrosWithPlaceholders(QString &text) const;
    // The found macros of every kind but snippet, lowest location first.
    QList<FoundMacro> macroRangesExcludingSnippets(QStringView text) const;

    // The "code" and "modFlags" of a key-press macro (an absent one reads as
    // 0), or none when either is not an integer.
    std::optional<KeyCombination> keyCombination(QStringView macroString) const;

    static QString escapeArgumentValue(QString value);
    static QString unescapeArgumentValue(QString value);
    // The platform's reading of a text as a Boolean: after leading blanks, an
    // optional sign and leading zeros, true when it starts with Y, y, T, t or 1-9.
    static bool boolValue(QStringView text);
    // A decimal integer with an optional leading sign and nothing else, within 64 bits.
    static std::optional<qint64> integerValue(QStringView text);

    // ---- Expansion pass ----

    // Text mode: expands macros into text and pulls out the insertion actions
    // with their part ranges. Attachment mode: replaces macros by chips
    // (MacroTextAttachment). Kinds in `skip` are left alone, except that date
    // macros are dropped in text mode. `attributes` serve the first chip made.
    virtual MacroProcessingResult processMacros(QTextDocument &text, const std::optional<QTextCharFormat> &attributes,
                                                bool asAttachments, const QSet<MacroType> &skip, bool expandDatePickers,
                                                bool interactionAllowed) const;

    // ---- Previews ----

    // A short text standing for the macro: its label, or what it stands for.
    virtual QString previewString(const QString &macroString, std::optional<MacroType> type = std::nullopt) const;
    // Keeps only the macro strings with a non-empty "name" when `onlyLabeled` is set.
    virtual void keepLabeledMacroStrings(bool onlyLabeled, QStringList &macroStrings) const;

    // ---- Dates ----

    // Splits a stored custom format for the token field.
    virtual QList<DateTokenElement> dateTokens(const QString &format) const;
    // Renders a custom format ("%dd.%MM.%yy") for one date.
    virtual QString customDateString(const QString &format, const QDateTime &date) const;
    // The date shifted by the macro's "math" and "mathType" (unchanged when
    // either is absent, unparsable or of an unknown unit); none when the
    // shifted date is out of the calendar's range.
    virtual std::optional<QDateTime> applyDateMath(const QString &macroString, const QDateTime &date) const;
    // The text of a whole date macro.
    virtual QString dateString(const QString &macroString, const QDateTime &date, bool applyMath) const;

    // ---- Nested snippets (main thread) ----

    // Replaces snippet macros by the referenced snippets' texts, up to
    // `remainingDepth` further passes, deleting loops. Changes `text` in place
    // and returns it.
    QTextDocument &expandNestedSnippets(QTextDocument &text, const QSet<QString> &visitedAbbreviations,
                                        int remainingDepth, bool forPreview) const;

    // ---- Labelled macros across snippets (main thread) ----

    QList<LabeledMacro> labeledMacros(MacroType type) const;
    // The number of labelled macros of all these kinds (the sum of their
    // `labeledMacros` sizes), from one reading of the snippets' texts.
    int numberOfLabeledMacros(const QList<MacroType> &types) const;
    std::optional<QString> firstMacroString(const QString &label, MacroType type) const;
    QStringList allMacroStrings(MacroType type, bool unique, bool labeledOnly) const;
    // (preview text, macro string) pairs ordered by preview text.
    QList<std::pair<QString, QString>> macroStringsWithPreviews(MacroType type, bool unique, bool labeledOnly) const;
    QHash<QString, QString> labeledMacroArgumentValues(const QStringList &keys, const QString &label,
                                                       MacroType type) const;
    void replaceLabeledMacroInAllSnippets(const QString &newMacroString, MacroType type,
                                          const std::optional<QString> &label,
                                          const std::optional<QString> &oldMacroString) const;

private:
    QString expandDateMacro(const QString &macroString) const;
};
