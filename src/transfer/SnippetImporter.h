#pragma once

#include "platform/SharedInstance.h"
#include "store/Category.h"
#include "store/ManagedObjectContext.h"
#include "store/RecordPointer.h"
#include "transfer/PreparedRecord.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class CsvOptionsDialog;
class QThreadPool;
class Snippet;
namespace ImportReading {
struct Result;
}
class ImportProgressDialog;
class QTextDocument;

// Where the snippets of one import go: the folder (none: no folder), the
// plain-text choice and the context. Taken when an import starts and kept by
// its later steps (the CSV options window), so that another import meanwhile
// does not move them.
struct ImportTarget {
    RecordPointer<Category> category;
    bool importAsPlainText = false;
    QPointer<ManagedObjectContext> context;
};

// The one importer: reads own snippet files, property-list arrays of records,
// the files of two other expanders and their backup folders, hands CSV files
// to the CSV options window, and turns every record into a snippet.
//
// An import runs under a progress window. The files and the texts of their
// records (and of the confirmed rows of CSV files) are read first, on a
// thread of their own unless they are small; the main thread then makes the
// snippets in slices from the event loop, saving each slice, so that the
// windows take input meanwhile and whole snippets reach the disk as the
// import goes on. Many big files are read a portion at a time, each once the
// snippets of the one before are made and saved. The caller gets the snippets when all are made. One import
// runs at a time: another one asked for meanwhile follows it. A file that
// can't be read adds nothing and is named in one message at the end; the
// others are imported. Every failure is logged.
class SnippetImporter : public QObject
{
    Q_OBJECT

public:
    static SnippetImporter &shared() { return SharedInstance<SnippetImporter>::get(); }
    static void resetForTesting() { SharedInstance<SnippetImporter>::reset(); }
    ~SnippetImporter() override;

    // Once all the records of an import are made and saved, `done` gets their
    // snippets (at once when they are read at once and fit in one slice).
    // Snippets deleted meanwhile are left out.
    using SnippetsDone = std::function<void(const QList<Snippet *> &snippets)>;
    // Imports `urls` into `category` (CSV files go to the CSV options window
    // once the others are imported, and give theirs later, from there).
    // `filesLeftOut` names files handed in with these that are not imported,
    // each a sentence saying why: the message at the end names them too.
    void importSnippets(Category *category, const QList<QUrl> &urls, bool importAsPlainText,
                        ManagedObjectContext *context, SnippetsDone done = {}, const QStringList &filesLeftOut = {});
    // Names files that are not imported, each a sentence saying why: in the
    // message of the import that runs, once it is over, or at once.
    void tellFilesLeftOut(const QStringList &leftOut);
    // The record step: the records (the confirmed rows of CSV files) become
    // snippets of the target that the import took.
    void importRecords(QList<SnippetRecord> records, const ImportTarget &target, SnippetsDone done = {});
    // How long one slice of an import works before the event loop runs
    // again (tests: zero makes every slice the smallest).
    void setSliceTimeForTesting(int milliseconds) { m_sliceMs = milliseconds; }
    // How long a running import goes at most without saving what it made
    // (tests: zero saves after every slice).
    void setSaveIntervalForTesting(int milliseconds) { m_saveIntervalMs = milliseconds; }

    ImportTarget currentTarget() const { return m_target; }
    bool importAsPlainText() const { return m_target.importAsPlainText; }
    // The "Import as plain text" box of the file chooser.
    void changeImportAsPlainText(bool on) { m_target.importAsPlainText = on; }
    bool isImporting() const { return m_importing; }

    // The root dictionary of a property-list file, or none (logged, `error` set).
    static std::optional<SnippetRecord> loadPropertyListDictionary(const QString &path, QString *error = nullptr);
    // The root array of dictionaries, or none (logged, `error` set).
    static std::optional<QList<SnippetRecord>> loadPropertyListArray(const QString &path, QString *error = nullptr);

    // A group of a backup folder: the title of the folder its records go to.
    struct BackupGroup {
        QString name;
        QList<SnippetRecord> records;
    };
    // The group in a root dictionary ("name" and "snippetPlists"), or none.
    static std::optional<BackupGroup> backupGroupOf(const SnippetRecord &root);
    // The group in a backup-folder item, or none (`error` set).
    static std::optional<BackupGroup> readBackupGroup(const QString &path, QString *error = nullptr);

    // Imported rich text: labelled text fields and choice lists take the
    // default and the choices that their label already has in the collection.
    static void rewriteMacroStrings(QTextDocument &text);

    // The thread that reads the files and records of every import. Each
    // thread that allocates gets a memory arena of its own, whose free top
    // the allocator keeps: one thread for all of them keeps that to one arena.
    static QThreadPool &readingThread();

    ImportProgressDialog *importProgressDialog();
    QWidget *importProgressWindow();
    CsvOptionsDialog *csvImportOptionsWindow();

    // How problems are told to the user; a warning box unless set.
    void setUserMessenger(std::function<void(const QString &title, const QString &message)> messenger);
    void tellUser(const QString &title, const QString &message);

Q_SIGNALS:
    // An import (or the record step of CSV files) has ended.
    void importFinished();

private:
    friend class SharedInstance<SnippetImporter>;
    SnippetImporter();

    // Records that go to one target, their texts read.
    struct Batch {
        QList<PreparedRecord> records;
        ImportTarget target;
    };
    Snippet *createSnippet(PreparedRecord &prepared, const ImportTarget &target);
    Snippet *createFiledSnippet(PreparedRecord &prepared, const ImportTarget &target, const QDateTime &now);
    // The running import, between its steps: the records read still to make,
    // and the files still to read.
    struct RecordImport {
        // The records of the portion read last.
        QList<Batch> batches;
        qsizetype batch = 0;
        qsizetype next = 0;
        QDateTime now;
        QElapsedTimer sinceLastSlice;
        QElapsedTimer sinceLastSave;
        // Snippets made since the last save, and the bytes of their texts.
        qsizetype unsaved = 0;
        qint64 unsavedBytes = 0;
        // A slice's save failed: the rest is saved (and the failure told) at the end.
        bool sliceSaveFailed = false;
        QList<RecordPointer<Snippet>> made;
        // The folders that took snippets: their counts are updated at the end.
        QList<RecordPointer<Category>> filled;
        // The target the import took: its context is saved at the end.
        ImportTarget target;
        // The files of the import, read a portion at a time; `nextFile` is
        // where the next portion starts, and `reading` says one is read now.
        QList<QUrl> files;
        qsizetype nextFile = 0;
        bool reading = false;
        // The progress bar counts files (an import of records counts one),
        // each in steps of the records it gave.
        qsizetype filesBefore = 0;
        qsizetype portionFiles = 1;
        qsizetype portionRecords = 0;
        qsizetype portionMade = 0;
        // The CSV files that the import hands to the options window at its end.
        QList<QUrl> csvFiles;
        SnippetsDone done;
    };
    // Runs the import once the running one has ended; false when none runs.
    bool followRunningImport(std::function<void()> start);
    // Starts an import under the progress window that the caller showed.
    void startImport(std::unique_ptr<RecordImport> run);
    // Reads the next portion of the files (at once: on this thread, before returning).
    void readNextPortion(bool atOnce);
    void takePortion(ImportReading::Result read);
    // Starts making the records of the batches read last.
    void startPortion();
    void showMade(const RecordImport &run, const QString &lastTitle);
    void importNextSlice();
    void finishRecordImport();
    // Frees made records on the thread that read them.
    static void freeOnReadingThread(QList<PreparedRecord> records);
    bool isSaveDue(const RecordImport &run) const;
    // The record of the portion read last that is made next, or none.
    static const PreparedRecord *nextRecord(const RecordImport &run);
    void saveSlice(RecordImport &run);
    // Whether the running import is still reading its files.
    bool isReading() const { return m_recordImport && m_recordImport->reading; }
    void showReading(const QString &path);
    void showCSVOptions(const QList<QUrl> &files, const ImportTarget &target);
    void showProgress(int total);
    void hideProgress();
    void reportProblems();
    void saveAfterImport(ManagedObjectContext *context, const char *tag);

    std::unique_ptr<RecordImport> m_recordImport;
    int m_sliceMs = 50;
    int m_saveIntervalMs = 1000;
    ImportTarget m_target;
    bool m_importing = false;
    int m_progressDepth = 0;
    QStringList m_problems;
    // Snippets of files read that hold more than a snippet can, each with why.
    QStringList m_snippetsLeftOut;
    QPointer<QWidget> m_importProgressWindow;
    QPointer<ImportProgressDialog> m_importProgressDialog;
    QPointer<CsvOptionsDialog> m_csvImportOptionsWindow;
    std::function<void(const QString &, const QString &)> m_messenger;
};
