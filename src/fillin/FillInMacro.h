#pragma once

#include "fillin/FillInMacroOption.h"
#include "fillin/MultipleChoiceType.h"
#include "macros/DateFormatting.h"
#include "macros/MacroType.h"
#include "macros/TextRange.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

// One macro of a snippet text in the fill-in window, with the user's value
// (SnippetMacroReplacementAndPreviewView::Macro). Text-field, options and date
// macros that share a label share one record, which fills every place of the
// text that carries the label. Other macros (clipboard, selection, cursor,
// key press) get a record each that the user does not fill in.
class FillInMacro : public QObject
{
    Q_OBJECT

public:
    // Which parts a date record's picker shows.
    enum DateComponent { dateComponent = 0x1, hourAndMinuteComponent = 0x2 };
    Q_DECLARE_FLAGS(DateComponents, DateComponent)

    // Reads the macro's arguments; `now` is the moment the window opens.
    FillInMacro(MacroType type, const QString &macroString, const QString &label, const QList<TextRange> &ranges,
                const QDateTime &now = DateFormatting::now());

    // Names the record's control for keyboard focus.
    QUuid id() const { return m_id; }
    MacroType type() const { return m_type; }
    // The whole macro text of the first occurrence.
    QString macroString() const { return m_macroString; }
    // Every place of the text this record fills.
    const QList<TextRange> &rangesInSnippetString() const { return m_ranges; }
    void appendRange(TextRange range) { m_ranges.append(range); }
    // The "name" argument; empty for unlabelled macros and the kinds not filled in.
    QString label() const { return m_label; }
    // The name the window shows: the key's text for a key press, else the
    // label, else the kind's title. Fixed at first read.
    QString name() const;
    // The "default" argument (empty for dates).
    QString defaultText() const { return m_defaultText; }

    QString userText() const { return m_userText; }
    void setUserText(const QString &text);
    QDateTime userDate() const { return m_userDate; }
    void setUserDate(const QDateTime &date);
    // The full title of the chosen option of a single-choice record.
    QString userOption() const { return m_userOption; }
    void setUserOption(const QString &title);
    QString shortenedOption() const { return m_shortenedOption; }
    void setShortenedOption(const QString &title);

    bool isMultipleChoice() const { return m_isMultipleChoice; }
    QString separator() const { return m_separator; }
    MultipleChoiceType multipleChoiceType() const { return m_multipleChoiceType; }
    // Fixed at first read.
    DateComponents dateComonents() const;
    const QList<std::shared_ptr<FillInMacroOption>> &optionComontents() const { return m_options; }

    // "<Macro: type = textfield name = City>"
    QString debugDescription() const;

Q_SIGNALS:
    void userTextChanged(const QString &text);
    void userDateChanged(const QDateTime &date);
    void userOptionChanged(const QString &title);
    void shortenedOptionChanged(const QString &title);

private:
    void readOptions();

    QUuid m_id;
    MacroType m_type;
    QString m_macroString;
    QList<TextRange> m_ranges;
    QString m_label;
    mutable std::optional<QString> m_name;
    QString m_defaultText;
    QString m_userText;
    QDateTime m_userDate;
    QString m_userOption;
    QString m_shortenedOption;
    bool m_isMultipleChoice = false;
    QString m_separator;
    MultipleChoiceType m_multipleChoiceType = MultipleChoiceType::separator;
    mutable std::optional<DateComponents> m_dateComponents;
    QList<std::shared_ptr<FillInMacroOption>> m_options;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(FillInMacro::DateComponents)

// Records are equal when their macro strings are.
inline bool sameMacro(const FillInMacro &a, const FillInMacro &b)
{
    return a.macroString() == b.macroString();
}
