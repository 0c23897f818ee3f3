#include "richtext/RtfdArchive.h"

#include <QtEndian>

#include <optional>

namespace {

constexpr quint32 fileRecord = 1;
constexpr quint32 folderRecord = 3;
constexpr quint32 paddedLength = 0x80000000;
constexpr int maxFolderDepth = 4;

bool isFolderMetadata(const QByteArray &name)
{
    return name == "." || name == "__@PreferredName@__" || name == "__@UTF8PreferredName@__";
}

// The entries left to the whole archive, shared by the readers of its parts.
struct EntryBudget {
    quint32 entriesLeft = RtfdArchive::maxEntries;
    bool tooManyEntries = false;
};

// Reads forward through [begin, end) of the data and never past it.
class Reader
{
public:
    Reader(const QByteArray &data, qsizetype begin, qsizetype end, EntryBudget *budget)
        : m_data(data)
        , m_position(begin)
        , m_end(end)
        , m_budget(budget)
    {
    }

    bool number(quint32 &value)
    {
        if (m_end - m_position < 4)
            return fail();
        value = qFromLittleEndian<quint32>(m_data.constData() + m_position);
        m_position += 4;
        return true;
    }

    bool bytes(qsizetype length, QByteArray &out)
    {
        if (length < 0 || m_end - m_position < length)
            return fail();
        out = m_data.mid(m_position, length);
        m_position += length;
        return true;
    }

    bool skip(qsizetype length)
    {
        if (length < 0 || m_end - m_position < length)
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

    // A reader of the next `length` bytes, which this one then steps over;
    // nothing when they are not all there.
    std::optional<Reader> slice(qsizetype length)
    {
        if (length < 0 || m_end - m_position < length)
            return std::nullopt;
        Reader part(m_data, m_position, m_position + length, m_budget);
        m_position += length;
        return part;
    }

    qsizetype remaining() const { return m_end - m_position; }
    bool damaged() const { return m_damaged; }
    void markDamaged() { m_damaged = true; }

    // Takes `count` entries from those the whole archive may have; false,
    // and the reading stops, when there are not that many left.
    bool takeEntries(quint32 count)
    {
        if (count > m_budget->entriesLeft) {
            m_budget->tooManyEntries = true;
            return false;
        }
        m_budget->entriesLeft -= count;
        return true;
    }
    bool tooManyEntries() const { return m_budget->tooManyEntries; }

private:
    bool fail()
    {
        m_damaged = true;
        return false;
    }

    const QByteArray &m_data;
    qsizetype m_position;
    qsizetype m_end;
    bool m_damaged = false;
    EntryBudget *m_budget;
};

bool isKnownRecord(Reader record)
{
    quint32 type = 0;
    return record.number(type) && (type == fileRecord || type == folderRecord);
}

// A record: a file's bytes, or a nested folder that wraps one file as "..".
// Answers false when the data ended; `isFile` stays false for other records.
bool readRecord(Reader &reader, int depth, QByteArray &contents, bool &isFile);

bool readFolder(Reader &reader, int depth, QList<RtfdArchive::File> &files)
{
    quint32 count = 0;
    if (!reader.number(count))
        return false;
    // Counted before any entry is read: a million empty entries cost as much as a million files.
    if (!reader.takeEntries(count))
        return false;
    // Each entry needs at least a name length and a record length.
    if (count > reader.remaining() / 8) {
        reader.markDamaged();
        count = static_cast<quint32>(reader.remaining() / 8);
    }
    QList<QByteArray> names;
    names.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        QByteArray name;
        if (!reader.block(name))
            return false;
        names.append(name);
    }
    QList<quint32> lengths;
    lengths.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        if (!reader.number(length))
            return false;
        lengths.append(length);
    }
    for (quint32 i = 0; i < count; ++i) {
        QByteArray contents;
        bool isFile = false;
        // Each record's length is given, so a record of a kind we don't know is stepped over.
        if (auto record = reader.slice(lengths[i])) {
            if (!isKnownRecord(*record))
                continue; // a symbolic link or something newer
            if (!readRecord(*record, depth, contents, isFile) || record->remaining() != 0)
                reader.markDamaged();
            if (reader.tooManyEntries())
                return false;
        } else if (!readRecord(reader, depth, contents, isFile)) {
            return false;
        }
        if (isFile && !isFolderMetadata(names[i]))
            files.append({QString::fromUtf8(names[i]), contents});
    }
    return true;
}

bool readRecord(Reader &reader, int depth, QByteArray &contents, bool &isFile)
{
    quint32 type = 0;
    if (!reader.number(type))
        return false;
    if (type == fileRecord) {
        isFile = reader.block(contents);
        return isFile;
    }
    if (type != folderRecord || depth >= maxFolderDepth)
        return false;
    QList<RtfdArchive::File> inner;
    const bool complete = readFolder(reader, depth + 1, inner);
    if (complete && inner.size() == 1 && inner.first().name == u"..") {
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

std::optional<RtfdArchive> RtfdArchive::parse(const QByteArray &data, bool *damaged, bool *tooManyEntries)
{
    if (damaged)
        *damaged = false;
    if (tooManyEntries)
        *tooManyEntries = false;
    if (!data.startsWith("rtfd"))
        return std::nullopt;
    EntryBudget budget;
    Reader reader(data, 0, data.size(), &budget);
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
    if (budget.tooManyEntries) {
        if (tooManyEntries)
            *tooManyEntries = true;
        return std::nullopt;
    }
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
