#pragma once

#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/Snippet.h"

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

inline BenchmarkLetter benchmarkLetter(int i)
{
    static const QStringList words
        = QStringLiteral("the of and to in is you that it he was for on are as with his they at be "
                         "this have from or one had by word but not what all were we when your can "
                         "said there use an each which she do how their if will up other about out "
                         "many then them these so some her would make like him into time has look "
                         "two more write go see number no way could people my than first water been "
                         "call who oil its now find long down day did get come made may part regards")
              .split(QLatin1Char(' '));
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
