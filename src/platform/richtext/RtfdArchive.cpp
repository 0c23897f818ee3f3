#include "platform/richtext/RtfdArchive.h"

#include <QtEndian>

namespace {

constexpr quint32 fileRecord = 1;
constexpr quint32 folderRecord = 3;
constexpr quint32 paddedLength = 0x80000000;
constexpr int maxFolderDepth = 4;

bool isFolderMetadata(const QByteArray &name)
{
    return name == "." || name == "__@PreferredName@__" || name == "__@UTF8PreferredName@__";
}

// Reads forward through the data and never past its end.
class Reader
{
public:
    explicit Reader(const QByteArray &data) : m_data(data) {}

    bool number(quint32 &value)
    {
        if (m_data.size() - m_position < 4)
            return fail();
        value = qFromLittleEndian<quint32>(m_data.constData() + m_position);
        m_position += 4;
        return true;
    }

    bool bytes(qsizetype length, QByteArray &out)
    {
        if (length < 0 || m_data.size() - m_position < length)
            return fail();
        out = m_data.mid(m_position, length);
        m_position += length;
        return true;
    }

    bool skip(qsizetype length)
    {
        if (length < 0 || m_data.size() - m_position < length)
            return fail();
        m_position += length;
        return true;
    }

    // A length-prefixed block, in either length form.
    bool block(QByteArray &out)
    {
        quint32 length = 0;
        if (!number(length))
            return false;
        if (length == paddedLength) {
            quint32 padding = 0;
            if (!number(length) || !number(padding) || !skip(padding))
                return false;
        }
        return bytes(length, out);
    }

    qsizetype remaining() const { return m_data.size() - m_position; }
    bool damaged() const { return m_damaged; }

private:
    bool fail()
    {
        m_damaged = true;
        return false;
    }

    const QByteArray &m_data;
    qsizetype m_position = 0;
    bool m_damaged = false;
};

// A record: a file's bytes, or a nested folder that wraps one file as "..".
// Answers false when the data ended; `contents` stays empty for folders.
bool readRecord(Reader &reader, int depth, QByteArray &contents, bool &isFile);

bool readFolder(Reader &reader, int depth, QList<RtfdArchive::File> &files)
{
    quint32 count = 0;
    if (!reader.number(count))
        return false;
    // Each entry needs at least a name length and a record length.
    if (count > reader.remaining() / 8)
        count = static_cast<quint32>(reader.remaining() / 8);
    QList<QByteArray> names;
    names.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QByteArray name;
        if (!reader.block(name))
            return false;
        names.append(name);
    }
    for (quint32 i = 0; i < count; ++i) {
        quint32 ignoredLength = 0;
        if (!reader.number(ignoredLength))
            return false;
    }
    for (const QByteArray &name : std::as_const(names)) {
        QByteArray contents;
        bool isFile = false;
        if (!readRecord(reader, depth, contents, isFile))
            return false;
        if (isFile && !isFolderMetadata(name))
            files.append({QString::fromUtf8(name), contents});
    }
    return true;
}

bool readRecord(Reader &reader, int depth, QByteArray &contents, bool &isFile)
{
    quint32 type = 0;
    if (!reader.number(type))
        return false;
    if (type == fileRecord) {
        isFile = true;
        return reader.block(contents);
    }
    if (type != folderRecord || depth >= maxFolderDepth)
        return false;
    QList<RtfdArchive::File> inner;
    const bool complete = readFolder(reader, depth + 1, inner);
    if (inner.size() == 1 && inner.first().name == u"..") {
        isFile = true;
        contents = inner.first().contents;
    }
    return complete;
}

void appendNumber(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

} // namespace

std::optional<QByteArray> RtfdArchive::rtf() const
{
    for (const File &file : files) {
        if (file.name == u"TXT.rtf")
            return file.contents;
    }
    for (const File &file : files) {
        if (file.name.endsWith(u".rtf", Qt::CaseInsensitive))
            return file.contents;
    }
    return std::nullopt;
}

std::optional<RtfdArchive> RtfdArchive::parse(const QByteArray &data, bool *damaged)
{
    if (damaged)
        *damaged = false;
    if (!data.startsWith("rtfd"))
        return std::nullopt;
    Reader reader(data);
    quint32 ignored = 0;
    quint32 type = 0;
    QByteArray magic;
    reader.bytes(4, magic);
    if (!reader.number(ignored) || !reader.number(type) || type != folderRecord) {
        if (damaged)
            *damaged = true;
        return std::nullopt;
    }
    RtfdArchive archive;
    readFolder(reader, 0, archive.files);
    if (damaged)
        *damaged = reader.damaged() || reader.remaining() != 0;
    return archive;
}

QByteArray RtfdArchive::serialize() const
{
    QByteArray out("rtfd");
    appendNumber(out, 0);
    appendNumber(out, folderRecord);
    appendNumber(out, static_cast<quint32>(files.size()));
    for (const File &file : files) {
        const QByteArray name = file.name.toUtf8();
        appendNumber(out, static_cast<quint32>(name.size()));
        out += name;
    }
    for (const File &file : files)
        appendNumber(out, static_cast<quint32>(8 + file.contents.size()));
    for (const File &file : files) {
        appendNumber(out, fileRecord);
        appendNumber(out, static_cast<quint32>(file.contents.size()));
        out += file.contents;
    }
    return out;
}
