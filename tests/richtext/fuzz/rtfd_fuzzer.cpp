// Any bytes read as a flattened RTFD archive must neither crash nor read past the data.
#include "FuzzerApplication.h"
#include "richtext/RichText.h"
#include "richtext/RtfdArchive.h"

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
    const QByteArray archive(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    RtfdArchive::parse(archive);
    QTextDocument document;
    RichText::readRtfd(archive, document);
    RichText::writeRtfd(document);
    return 0;
}
