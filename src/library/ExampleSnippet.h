#pragma once

#include "store/SnippetType.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class QTextDocument;

// One of the built-in example snippets of the Examples category. Examples
// live in memory only; a copy added to the collection keeps the example's
// identifier, which is how an example is known to be added already.
struct ExampleSnippet {
    QUuid id;
    QString title;
    SnippetType type = SnippetType::plainText;
    QString description;
    std::optional<QString> abbreviation;
    QString plainText;
    bool executesAsJavaScript = false;

    // The fourteen examples in their order, made afresh on every call.
    static QList<ExampleSnippet> examples();
    static std::optional<ExampleSnippet> withIdentifier(const QString &identifier);

    // The identifier as a copied snippet stores it (upper-case digits).
    QString canonicalIdentifier() const;
    // The text with the attributes of its type (code: fixed width); macros stay macro strings.
    std::unique_ptr<QTextDocument> attributedText() const;

    bool operator==(const ExampleSnippet &other) const = default;
};

size_t qHash(const ExampleSnippet &example, size_t seed = 0);
