#pragma once

#include "macros/LabeledMacroTally.h"
#include "macros/MacroType.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

// The count of MacroInterpreter::numberOfLabeledMacros, made a part of the
// snippets at a time as the event loop turns: read at once, the texts of
// tens of thousands of snippets held the main thread for a tenth of a
// second. A count asked for while one is made is made again after it, so
// that every count sees the snippets as they were when it was asked for,
// or later. Main thread only.
class LabeledMacroCounter : public QObject
{
    Q_OBJECT

public:
    explicit LabeledMacroCounter(QList<MacroType> kinds, QObject *parent = nullptr);

    // `counted` follows from the event loop with the count.
    void count(std::function<void(int)> counted);

    // Snippets taken from the store at once, and the time a turn of the
    // event loop gives to reading them.
    static constexpr qsizetype snippetsPerPart = 200;
    static constexpr int turnMilliseconds = 8;

private:
    void countSome();
    void start();

    QList<MacroType> m_kinds;
    std::optional<LabeledMacroTally> m_tally;
    // Where the count has read up to in the store's order.
    quint64 m_place = 0;
    // Waiting for the count being made, and for the next one.
    std::vector<std::function<void(int)>> m_counting;
    std::vector<std::function<void(int)>> m_waiting;
};
