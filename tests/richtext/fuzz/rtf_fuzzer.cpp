// Any bytes read as RTF must neither crash nor read past the data.
#include "FuzzerApplication.h"
#include "richtext/RichText.h"

#include <QTextDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    startFuzzerApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // A copy of exactly `size` bytes, so that reading past it is caught.
    const QByteArray rtf(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QTextDocument document;
    RichText::readRtf(rtf, document);
    RichText::plainString(document);
    RichText::writeRtf(document);
    return 0;
}
