#pragma once

#include "support/TestEnvironment.h"

#include "store/RichTextCodec.h"

#include <QString>

class HSSnippet;
class PersistenceController;

// A test with its own XDG folders and a fresh store in them.
class StoreTest : public IsolatedTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    PersistenceController &controller();
    QString storeFile() const;
    // Drops the controller (as a restart does) so that the next use reads the file again.
    void reopen();
    // A plain-text snippet with the given abbreviation and case rule code.
    HSSnippet *makeSnippet(const QString &abbreviation, int caseRule = 0, const QString &text = QString());
};

// A stand-in for the rich-text layer: an "archive" is "FAKERTFD" followed by
// the document's HTML, with attachments as "<mime>\n<base64>" lines after a
// separator line.
class FakeRichTextCodec : public RichTextCodec
{
public:
    static QByteArray archiveOfText(const QString &text);
    std::unique_ptr<QTextDocument> readRtfd(const QByteArray &rtfd, QString *error) const override;
    std::optional<QByteArray> writeRtfd(const QTextDocument &document) const override;
    std::optional<QString> plainText(const QByteArray &rtfd, QString *error) const override;
    std::optional<QList<RichTextAttachment>> attachments(const QByteArray &rtfd, QString *error) const override;
    std::optional<QByteArray> rtfdOfAttachments(const QList<RichTextAttachment> &attachments) const override;
};
