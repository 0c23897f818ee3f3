#pragma once

#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/ObjectStore.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRandomGenerator>
#include <QStringList>

// Fills the store of the current data folder with `count` snippets of 500
// characters (abbreviations "abbr0", "abbr1", ..., every case rule) and saves.
inline void addBenchmarkSnippets(int count)
{
    ManagedObjectContext *context = PersistenceController::shared().context();
    const QString body(490, QLatin1Char('x'));
    for (int i = 0; i < count; ++i) {
        auto *snippet = context->insertNewObject<Snippet>();
        snippet->setPlainTextForPlainType(QStringLiteral("%1 ").arg(i, 8) + body);
        snippet->setAbbreviation(QStringLiteral("abbr%1").arg(i));
        snippet->setCaseSensitivityType(CaseSensitivityType(i % 3));
        snippet->applyTitle(QStringLiteral("Title %1").arg(i));
    }
    PersistenceController::shared().save();
}

// One snippet of the library the searches meet in use: letters of about 370
// characters, some words accented, titles of their own, abbreviations ";sN".
struct BenchmarkLetter {
    QString title;
    QString abbreviation;
    QString text;
};

// Common English words, for texts that read like a user's.
inline const QStringList &benchmarkWords()
{
    static const QStringList words
        = QStringLiteral("the of and to in is you that it he was for on are as with his they at be "
                         "this have from or one had by word but not what all were we when your can "
                         "said there use an each which she do how their if will up other about out "
                         "many then them these so some her would make like him into time has look "
                         "two more write go see number no way could people my than first water been "
                         "call who oil its now find long down day did get come made may part regards")
              .split(QLatin1Char(' '));
    return words;
}

inline BenchmarkLetter benchmarkLetter(int i)
{
    const QStringList &words = benchmarkWords();
    static const QStringList accented
        = QString::fromUtf8("café département résumé naïve façade crème brûlée fiancée déjà entrée "
                            "élite rôle señor jalapeño über Zürich São Málaga Ångström Øresund "
                            "Besançon Genève Köln Müller Gérard Hélène François Chloé Renée Zoë "
                            "cañón garçon piñata smörgåsbord")
              .split(QLatin1Char(' '));
    QRandomGenerator random(quint32(i) + 1);
    const auto pick = [&random](const QStringList &from) { return from.at(random.bounded(int(from.size()))); };
    QString text = QStringLiteral("Dear %1, thank you for message %2. ").arg(pick(accented)).arg(i);
    while (text.size() < 370) {
        text += random.bounded(100) < 15 ? pick(accented) : pick(words);
        text += random.bounded(100) < 8 ? QStringLiteral(". ") : QStringLiteral(" ");
    }
    text.truncate(370);
    QString title = pick(accented);
    title[0] = title.at(0).toUpper();
    return {QStringLiteral("%1 reply %2 about %3").arg(title).arg(i).arg(pick(words)), QStringLiteral(";s%1").arg(i),
            text.trimmed()};
}

// Writes a store of `count` snippets into the data folder of XDG_DATA_HOME, as
// another process writes (so that the records carry none of the application's
// delayed work), to be loaded as at launch: what an import from CSV leaves
// (";sN" abbreviations, texts of 60 to 200 characters, titles generated from
// them), or with `letters` the letters above with titles of their own; 40
// folders, four snippets of five in them, use counts 0 to 10.
inline void writeBenchmarkStore(int count, bool letters)
{
    PersistenceController::shared().context();
    const QString path = PersistenceController::shared().storePath();
    PersistenceController::resetForTesting();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ObjectStore store;
    QString error;
    if (!store.open(path, &error))
        qFatal("%s", qPrintable(error));
    ManagedObjectContext writer(&store, false);
    QList<Category *> folders;
    for (int i = 0; i < 40; ++i) {
        folders.append(writer.insertNewObject<Category>());
        folders.last()->setPrimitiveValue(Category::titleAttribute, QStringLiteral("Folder %1").arg(i));
        folders.last()->setPrimitiveValue(Category::typeAttribute, 0);
        folders.last()->setPrimitiveValue(Category::sourceTypeAttribute, 10);
        folders.last()->setPrimitiveValue(Category::sortAttribute, i);
    }
    QRandomGenerator random(7);
    const QStringList &words = benchmarkWords();
    for (int i = 0; i < count; ++i) {
        QString text;
        const BenchmarkLetter letter = letters ? benchmarkLetter(i) : BenchmarkLetter{};
        if (letters) {
            text = letter.text;
        } else {
            const qsizetype length = 60 + random.bounded(141);
            while (text.size() < length)
                text += words.at(random.bounded(words.size())) + QLatin1Char(' ');
            text.truncate(length);
        }
        auto *snippet = writer.insertNewObject<Snippet>();
        snippet->setPrimitiveValue(Snippet::plainTextAttribute, text);
        snippet->setPrimitiveValue(Snippet::abbreviationAttribute, QStringLiteral(";s%1").arg(i));
        if (letters) {
            snippet->setPrimitiveValue(Snippet::titleAttribute, letter.title);
            snippet->setPrimitiveValue(Snippet::titleIsCustomAttribute, true);
        } else {
            snippet->setPrimitiveValue(Snippet::titleAttribute, snippet->generatedTitle());
        }
        snippet->setPrimitiveValue(Snippet::formattedAttribute, 0);
        snippet->setPrimitiveValue(Snippet::useCountAttribute, i % 11);
        if (i % 5 != 0)
            snippet->setToOne(Snippet::categoryAttribute, folders.at(i % 40));
    }
    if (!writer.save(&error))
        qFatal("%s", qPrintable(error));
}
