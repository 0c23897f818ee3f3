/*
 * Packs a snippet's fields for case-ignoring search. It first tries one byte per UTF-16 unit, each
 * unit case folded, and falls back to the raw UTF-16 of the same fields once any unit is above
 * 0xFF or folds above it. A title that starts the text is stored only once, and the bounds record
 * that case.
 */
#include "store/CaseFoldedFields.h"

#include <QChar>
#include <QList>

char32_t foldedCase(char16_t unit)
{
    return QChar::toCaseFolded(char32_t(unit));
}

CaseFoldedFields CaseFoldedFields::of(const QString &title, const QString &abbreviation, const QString &plainText)
{
    // Case folds character by character: a title that starts the text folds as that start.
    const bool titleInText = !title.isEmpty() && plainText.startsWith(title);
    QList<const QString *> kept{&abbreviation, &plainText};
    if (!titleInText)
        kept.prepend(&title);
    CaseFoldedFields folded;
    folded.bounds = PackedFieldBounds::of(title.size(), abbreviation.size(), plainText.size(), titleInText);
    qsizetype length = 0;
    for (const QString *field : kept)
        length += field->size();
    folded.bytes.resize(length);
    char *out = folded.bytes.data();
    for (const QString *field : kept) {
        for (const QChar character : *field) {
            // Units above 0xFF are mapped to 0x100 so one test rejects them too. 'É' (0xC9) folds
            // to 0xE9 and is kept; 'µ' (0xB5) folds to Greek mu above 0xFF and forces UTF-16.
            const char32_t fold = character.unicode() > 0xff ? 0x100 : foldedCase(character.unicode());
            if (fold > 0xff) {
                folded.foldedLatin1 = false;
                break;
            }
            *out++ = char(fold);
        }
        if (!folded.foldedLatin1)
            break;
    }
    if (folded.foldedLatin1)
        return folded;
    // The fallback copies the fields unfolded; foldedLatin1 set to false tells readers so.
    folded.bytes.clear();
    folded.bytes.reserve(length * qsizetype(sizeof(QChar)));
    for (const QString *field : kept)
        folded.bytes.append(reinterpret_cast<const char *>(field->constData()),
                            field->size() * qsizetype(sizeof(QChar)));
    return folded;
}
