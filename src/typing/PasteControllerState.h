#pragma once

#include "platform/FrontmostApplication.h"
#include "typing/PasteController.h"

#include <QElapsedTimer>
#include <QTextDocument>

// The engine's private records, shared by its source files.

struct PasteController::Request {
    enum class Kind { snippet, correction };
    Kind kind = Kind::snippet;
    std::shared_ptr<QTextDocument> text;
    // Set while the text is being made: `text` is empty until it is back.
    std::shared_ptr<TextBeingMade> textBeingMade;
    InsertedSnippet snippet;
    std::optional<QString> abbreviation;
    Completion completion;
    int swallowedCharactersInTarget = 0;
    // Keys to type after the snippet (the delimiter that triggered it).
    QList<KeyEvent> queuedKeys;
    // A text correction: what was typed and what replaces it.
    QString correctionOld;
    QString correctionNew;
    // The window that receives the keys, taken when the insertion was asked for.
    std::optional<RunningApplication> target;
    // The user's keys and clicks seen up to the trigger: one seen later sits
    // after the abbreviation, or moved the cursor away from it.
    quint64 userInputsBefore = 0;
    quint64 userClicksBefore = 0;
    // Since the insertion started (the trigger, or the end of the insertion before).
    QElapsedTimer sinceStart;
};

struct PasteController::Part {
    std::shared_ptr<QTextDocument> text;
};

// A text being made on a thread of its own, and whether it is back.
struct PasteController::TextBeingMade {
    std::shared_ptr<QTextDocument> text;
    bool made = false;
};

// What a part puts on the clipboard, and the characters it inserts.
struct InsertionPartForms {
    ClipboardContent content;
    bool empty = false;
    int characters = 0;
};
