#include "FuzzTargets.h"

#include "extensions/share/SharedText.h"
#include "richtext/RichText.h"
#include "support/fuzz/FuzzCheck.h"

#include <QMimeData>
#include <QTextDocument>

namespace ShareFuzz {

void share_input(const uint8_t *data, size_t size)
{
    if (size < 1)
        return;
    // A copy of exactly the input, so that reading past it is caught.
    const QByteArray bytes(reinterpret_cast<const char *>(data) + 1, static_cast<qsizetype>(size - 1));
    QTextDocument document;
    QString error;
    bool ok = true;
    switch (data[0] % 4) {
    case 0:
        ok = SharedText::readPiped(bytes, document, &error);
        break;
    case 1: // a file named .html
        ok = SharedText::readData(bytes, true, document, &error);
        break;
    case 2: // any other file
        ok = SharedText::readData(bytes, false, document, &error);
        break;
    case 3: {
        QMimeData clipboard;
        clipboard.setData(QStringLiteral("text/rtf"), bytes);
        clipboard.setHtml(QString::fromUtf8(bytes));
        clipboard.setText(QString::fromUtf8(bytes));
        SharedText::readMimeData(clipboard, document);
        break;
    }
    }
    fuzzCheck(ok || !error.isEmpty(), "a refusal gives its reason");
    const QString plain = RichText::plainString(document);
    fuzzCheck(plain.size() == document.characterCount() - 1, "the plain string has a character per position");
    // The new snippet keeps its text as RTFD: it must be written and read back.
    QTextDocument stored;
    fuzzCheck(RichText::readRtfd(RichText::writeRtfd(document), stored).ok, "the snippet's text reads back");
}

} // namespace ShareFuzz
