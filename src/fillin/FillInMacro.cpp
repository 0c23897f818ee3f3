/*
 * Builds the fill-in window's record for one macro. The constructor reads the macro's arguments
 * through the shared MacroInterpreter and seeds the user's value by kind; options macros also
 * build their option list and default choices. Setters emit a change signal only when the value
 * differs. The display name and the date picker's parts are worked out on first read and cached.
 */
#include "fillin/FillInMacro.h"

#include "macros/MacroInterpreter.h"
#include "platform/Log.h"
#include "platform/LogPrivacy.h"

#include <QSet>

namespace {

MacroInterpreter &engine()
{
    return MacroInterpreter::shared();
}

QString argument(const QString &macroString, QStringView key)
{
    // An absent argument reads as empty, so callers cannot tell it from an argument given as
    // empty.
    return engine().macroArgumentValue(macroString, key).value_or(QString());
}

// An empty or unreadable number reads as `fallback`.
qint64 numberOr(const QString &text, qint64 fallback)
{
    // For example "abc" or "" with fallback 0 both give 0.
    return MacroInterpreter::integerValue(text).value_or(fallback);
}

} // namespace

FillInMacro::FillInMacro(MacroType type, const QString &macroString, const QString &label,
                         const QList<TextRange> &ranges, const QDateTime &now)
    : m_id(QUuid::createUuid())
    , m_type(type)
    , m_macroString(macroString)
    , m_ranges(ranges)
    , m_label(label)
    , m_userDate(now)
{
    // A date starts at now moved by the macro's date math, or at now itself when that yields
    // nothing. An options macro does not copy its default into the user text, because there the
    // default holds option numbers. Every other kind starts with the default as its text.
    switch (type) {
    case MacroType::date:
        m_userDate = engine().applyDateMath(macroString, now).value_or(now);
        break;
    case MacroType::options:
        m_defaultText = argument(macroString, u"default");
        readOptions();
        break;
    default:
        m_defaultText = argument(macroString, u"default");
        m_userText = m_defaultText;
        break;
    }
}

void FillInMacro::readOptions()
{
    // The "multiple" argument decides only when present; without it the record stays
    // single-choice.
    if (const auto multiple = engine().macroArgumentValue(m_macroString, u"multiple"))
        m_isMultipleChoice = MacroInterpreter::boolValue(*multiple);

    QSet<qint64> defaults;
    if (m_isMultipleChoice) {
        const QString choiceType
            = engine().macroArgumentValue(m_macroString, u"choiceType").value_or(QStringLiteral("0"));
        // choiceType is "0" when absent, and an unreadable number also reads as 0. A raw value
        // that fromRawValue does not know falls back to separator.
        m_multipleChoiceType
            = MultipleChoiceTypes::fromRawValue(numberOr(choiceType, 0)).value_or(MultipleChoiceType::separator);
        if (m_multipleChoiceType == MultipleChoiceType::separator)
            m_separator = engine().macroArgumentValue(m_macroString, u"separator").value_or(QStringLiteral(", "));
        // A default of "0,2" checks options 0 and 2; pieces that are not numbers are logged and
        // skipped.
        for (const QString &piece : m_defaultText.split(QLatin1Char(','))) {
            if (const auto number = MacroInterpreter::integerValue(piece))
                defaults.insert(*number);
            else
                Log::error("JI4RGUHh",
                           Log::privateText(piece) + QStringLiteral(" defaultValue: ")
                               + Log::privateText(m_defaultText));
        }
    } else {
        // An empty or unreadable single-choice default checks option 0.
        defaults.insert(numberOr(m_defaultText, 0));
    }

    // The list ends at the first absent number; an empty one is skipped
    // without shifting the numbers after it.
    for (qint64 number = 0;; ++number) {
        // For example name0 "A", name1 "", name2 "B" and no name3 give options A and B, with B
        // keeping number 2 for the defaults.
        const auto title = engine().macroArgumentValue(m_macroString, QStringLiteral("name%1").arg(number));
        if (!title)
            break;
        if (title->isEmpty())
            continue;
        auto option = std::make_shared<FillInMacroOption>(*title, defaults.contains(number));
        // When several options are checked, the last one's titles become the user option.
        if (option->isChecked()) {
            m_userOption = option->title();
            m_shortenedOption = option->shortenedTitle();
        }
        m_options.append(std::move(option));
    }
}

QString FillInMacro::name() const
{
    if (!m_name) {
        if (m_type == MacroType::key)
            m_name = engine().previewString(m_macroString, MacroType::key);
        else
            m_name = m_label.isEmpty() ? MacroTypes::title(m_type) : m_label;
    }
    return *m_name;
}

void FillInMacro::setUserText(const QString &text)
{
    // Each setter stores and signals only on a real change, so setting the current value again
    // emits nothing.
    if (m_userText == text)
        return;
    m_userText = text;
    Q_EMIT userTextChanged(text);
}

void FillInMacro::setUserDate(const QDateTime &date)
{
    if (m_userDate == date)
        return;
    m_userDate = date;
    Q_EMIT userDateChanged(date);
}

void FillInMacro::setUserOption(const QString &title)
{
    if (m_userOption == title)
        return;
    m_userOption = title;
    Q_EMIT userOptionChanged(title);
}

void FillInMacro::setShortenedOption(const QString &title)
{
    if (m_shortenedOption == title)
        return;
    m_shortenedOption = title;
    Q_EMIT shortenedOptionChanged(title);
}

FillInMacro::DateComponents FillInMacro::dateComonents() const
{
    // For example, dateLength "none" alone gives only hourAndMinuteComponent.
    if (!m_dateComponents) {
        const bool noDate = argument(m_macroString, u"dateLength") == u"none";
        const bool noTime = argument(m_macroString, u"timeLength") == u"none";
        DateComponents components;
        if (!noDate)
            components |= dateComponent;
        if (!noTime)
            components |= hourAndMinuteComponent;
        // A picker that shows nothing could not be used: offer both parts.
        if (!components)
            components = dateComponent | hourAndMinuteComponent;
        m_dateComponents = components;
    }
    return *m_dateComponents;
}

QString FillInMacro::debugDescription() const
{
    return QStringLiteral("<Macro: type = %1 name = %2>").arg(MacroTypes::rawValue(m_type), name());
}
