#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <memory>

class QTextDocument;

// One snippet to import: string keys to property-list values (see the record step).
using SnippetRecord = QVariantMap;

// A record's text, read ahead into the form its snippet stores: what reading
// the text costs (a parse of up to 32 MB, a rich text archive written) is
// done before the snippet is made.
struct PreparedText {
    enum class Form {
        plain, // `plainText`, for a plain type
        archive, // `archive`, a rich text archive (empty: it could not be written)
        macroDocument, // `document`, whose macros take their labels' values from the collection first
    };
    Form form = Form::plain;
    QString plainText;
    QByteArray archive;
    std::shared_ptr<QTextDocument> document;
    // The text makes the snippet formatted text, whatever the record's type.
    bool formatted = false;
    // Why the text holds more than a snippet can, or empty.
    QString beyondLimits;
    // The record's "text" data was there and could not be read.
    bool textDamaged = false;
};

// A record with its text read ahead; the record no longer holds the text's values.
struct PreparedRecord {
    SnippetRecord record;
    PreparedText text;
};
