#pragma once

#include "store/PackedTextBlocks.h"

#include <QByteArray>
#include <QString>

// A snippet's title, abbreviation and text one after the other, as a search
// that ignores case reads them. Nearly every text is Latin-1 and its case
// folds within Latin-1: it is kept folded, a byte a character. Any other text
// is kept as it is, in UTF-16. The tray menu's search reads these; the main
// window's reads the Latin-1 ones too, folding their diacritics as it
// matches, so that one copy of the bytes serves both (SharedPackedTexts).
struct CaseFoldedFields {
    QByteArray bytes;
    PackedFieldBounds bounds;
    bool foldedLatin1 = true;

    static CaseFoldedFields of(const QString &title, const QString &abbreviation, const QString &plainText);
};

// A character's case folded as a matcher ignoring case folds it.
char32_t foldedCase(char16_t unit);
