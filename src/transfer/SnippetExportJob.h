#pragma once

#include "store/RecordPointer.h"
#include "transfer/SnippetListOrder.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class QThread;
class Snippet;

// One export of snippets to files: own snippet files, CSV or plain text (a
// file a snippet, in a folder), or the PDF list (one file).
//
// Snippets are main-thread records: what each file needs of its snippet is
// taken from it on the main thread, in slices from the event loop, and a
// worker makes and writes the files from those copies as they come. Snippets
// not yet in the order they are exported in have their sort keys read the
// same way first, and the worker sorts them. At most a
// few thousand copies wait at a time, and each file is dropped once written,
// so the memory an export takes does not grow with the library. A file is
// written whole or not at all (a cancelled or failed PDF leaves none); the
// export stops at the first file that can't be written.
class SnippetExportJob : public QObject
{
    Q_OBJECT

public:
    enum class Format { OwnFiles, Csv, PlainText, Pdf };

    struct Result {
        QStringList written;
        // The first failure, naming its file.
        QString error;
        // Snippets left out, each with why.
        QStringList leftOut;
        bool cancelled = false;
    };

    // Starts at once. `order`: the order the files are made in, where
    // `snippets` are not in it yet. `target` is the folder, or for the PDF
    // its file; `pdfTitle` heads the PDF's pages.
    SnippetExportJob(const QList<RecordPointer<Snippet>> &snippets, const std::optional<SnippetListOrder> &order,
                     Format format, const QString &target, const QString &pdfTitle = {}, QObject *parent = nullptr);
    // Stops the worker and waits for it.
    ~SnippetExportJob() override;

    int total() const { return m_total; }
    // Stops the export after the file being written; `finished` follows.
    void cancel();

    // Tests: runs on the worker before each snippet's file is made (the
    // PDF: before each page after the first), counting from 0 (1).
    static void setBeforeEachStepForTesting(std::function<void(int index)> hook);

Q_SIGNALS:
    // Snippets done, and the title of the one being written.
    void progressed(int done, const QString &title);
    // Once, from the event loop.
    void finished(const SnippetExportJob::Result &result);

private:
    struct Shared;

    void readNextKeys();
    void takeOrder(const QList<qsizetype> &places);
    void copyNextSlice();
    void reportProgress();

    QList<RecordPointer<Snippet>> m_snippets;
    const int m_total;
    qsizetype m_nextToRead = 0;
    QList<QVariant> m_keys;
    qsizetype m_nextToCopy = 0;
    // Snippets copied in the next slice.
    qsizetype m_sliceSize = 16;
    std::shared_ptr<Shared> m_shared;
    QThread *m_worker = nullptr;
    QTimer m_progressTimer;
    int m_reportedDone = -1;
};
