#pragma once

#include <QStringList>

// Whether the application may watch the keyboard and post keys: on Linux an
// X11 session whose server offers the RECORD and XTEST extensions.
class AccessibilityPermission
{
public:
    struct Result {
        bool trusted = false;
        // What is missing, in words for the user ("an X11 session", "the RECORD extension").
        QStringList missing;
    };

    virtual ~AccessibilityPermission() = default;
    virtual Result check() = 0;

    // What is missing, as a list in words; the whole need where the list is empty.
    static QString missingInWords(const QStringList &missing);
    // What the installed permission finds missing now, in words.
    static QString missingHere();
};
