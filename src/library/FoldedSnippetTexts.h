#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class HSSnippet;
class ManagedObject;
class ManagedObjectContext;

// The searchable fields of each snippet with their folded forms, made on the
// first search and kept until the snippet changes, so that a keystroke in
// the list's search field folds nothing but the typed text. Only fields
// that are not plain ASCII keep a folded copy.
class FoldedSnippetTexts : public QObject
{
    Q_OBJECT

public:
    struct Field {
        QString text;
        QString folded;
        bool ascii = true;
        // The folded form, or null for an ASCII field.
        const QString *foldedOrNull() const { return ascii ? nullptr : &folded; }
    };
    struct Fields {
        Field title;
        Field abbreviation;
        Field text;
    };

    static FoldedSnippetTexts &shared();
    static void resetForTesting();

    // Follows the changes of the records of `context` (a new context drops the cache).
    void follow(ManagedObjectContext *context);
    const Fields &fieldsOf(HSSnippet *snippet);

private:
    void forget(ManagedObject *record);

    QPointer<ManagedObjectContext> m_context;
    QHash<const ManagedObject *, Fields> m_fields;
};
