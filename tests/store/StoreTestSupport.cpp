#include "StoreTestSupport.h"

#include "platform/ServiceRegistry.h"
#include "store/HSSnippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"

#include <QTextDocument>

namespace {

constexpr auto kMagic = "FAKERTFD";
constexpr auto kSeparator = "\n--attachments--\n";

} // namespace

void StoreTest::SetUp()
{
    IsolatedTest::SetUp();
    PersistenceController::resetForTesting();
    HSSnippet::resetUsageRecordForTesting();
}

void StoreTest::TearDown()
{
    PersistenceController::resetForTesting();
    HSSnippet::resetUsageRecordForTesting();
    IsolatedTest::TearDown();
}

PersistenceController &StoreTest::controller()
{
    return PersistenceController::shared();
}

QString StoreTest::storeFile() const
{
    return rootPath() + QStringLiteral("/data/Q4XK7N2PLM.com.halvorn-software.Zorvan-Scrivel/private.sqlite");
}

void StoreTest::reopen()
{
    PersistenceController::resetForTesting();
    HSSnippet::resetUsageRecordForTesting();
}

HSSnippet *StoreTest::makeSnippet(const QString &abbreviation, int caseRule, const QString &text)
{
    auto *snippet = controller().context()->insertNewObject<HSSnippet>();
    snippet->setType(SnippetType::plainText);
    snippet->setPlainTextForPlainType(text.isEmpty() ? QStringLiteral("text of ") + abbreviation : text);
    snippet->setAbbreviation(abbreviation);
    snippet->setCaseSensitivityType(CaseSensitivityType(caseRule));
    return snippet;
}

QByteArray FakeRichTextCodec::archiveOfText(const QString &text)
{
    QTextDocument document;
    document.setPlainText(text);
    return *FakeRichTextCodec().writeRtfd(document);
}

std::unique_ptr<QTextDocument> FakeRichTextCodec::readRtfd(const QByteArray &rtfd, QString *error) const
{
    if (!rtfd.startsWith(kMagic)) {
        *error = QStringLiteral("not an archive");
        return nullptr;
    }
    auto document = std::make_unique<QTextDocument>();
    const QByteArray body = rtfd.mid(int(qstrlen(kMagic)));
    const qsizetype separator = body.indexOf(kSeparator);
    document->setHtml(QString::fromUtf8(separator < 0 ? body : body.left(separator)));
    return document;
}

std::optional<QByteArray> FakeRichTextCodec::writeRtfd(const QTextDocument &document) const
{
    return QByteArray(kMagic) + document.toHtml().toUtf8();
}

std::optional<QString> FakeRichTextCodec::plainText(const QByteArray &rtfd, QString *error) const
{
    auto document = readRtfd(rtfd, error);
    if (!document)
        return std::nullopt;
    const auto images = attachments(rtfd, error);
    return document->toPlainText() + QString(images ? images->size() : 0, QChar(0xFFFC));
}

std::optional<QList<RichTextAttachment>> FakeRichTextCodec::attachments(const QByteArray &rtfd, QString *error) const
{
    if (!rtfd.startsWith(kMagic)) {
        *error = QStringLiteral("not an archive");
        return std::nullopt;
    }
    QList<RichTextAttachment> result;
    const qsizetype separator = rtfd.indexOf(kSeparator);
    if (separator < 0)
        return result;
    const QList<QByteArray> lines = rtfd.mid(separator + qsizetype(qstrlen(kSeparator))).split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype space = line.indexOf(' ');
        if (space > 0)
            result << RichTextAttachment{QByteArray::fromBase64(line.mid(space + 1)), QString::fromUtf8(line.left(space))};
    }
    return result;
}

std::optional<QByteArray> FakeRichTextCodec::rtfdOfAttachments(const QList<RichTextAttachment> &attachments) const
{
    QByteArray archive = QByteArray(kMagic) + kSeparator;
    QList<QByteArray> lines;
    for (const RichTextAttachment &attachment : attachments)
        lines << attachment.mimeType.toUtf8() + ' ' + attachment.data.toBase64();
    return archive + lines.join('\n');
}
