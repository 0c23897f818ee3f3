#pragma once

#include "store/Snippet.h"
#include "transfer/CSVParser.h"
#include "transfer/SnippetImporter.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

// The CSV import options window: for each CSV file of an import in turn it
// shows the file's columns, lets the user pick the separator, say whether the
// first line is a header and choose the columns of the title, the
// abbreviation and the text. When the last file is confirmed, the records of
// every file become snippets of the import's target, and the main window
// selects them. Cancel imports nothing.
class CsvOptionsDialog : public QWidget
{
    Q_OBJECT

public:
    explicit CsvOptionsDialog(QWidget *parent = nullptr);

    // Starts a CSV import of `urls` into `target` with the first file.
    void setImportedCSVURLs(const QList<QUrl> &urls, const ImportTarget &target);
    QList<QUrl> importedCSVURLs() const { return m_urls; }

    // Parses the current file and refreshes the window (a large file from
    // the event loop: the window is loading until then).
    void loadCSV();
    bool isLoading() const { return m_loading; }
    // ",", ";" or a tab, by the chosen segment.
    QChar separator() const;

    const std::optional<QStringList> &headers() const { return m_headers; }
    // The records of the files confirmed so far.
    const QList<SnippetRecord> &importCSVSnippets() const { return m_importCSVSnippets; }
    // The message shown for a file that can't be imported, or empty.
    QString message() const;

    // The controls, for the window's callers and tests.
    QComboBox *titlePopUpButton() const { return m_titlePopUpButton; }
    QComboBox *abbreviationPopUpButton() const { return m_abbreviationPopUpButton; }
    QComboBox *textPopUpButton() const { return m_textPopUpButton; }
    QCheckBox *hasHeaderCheckbox() const { return m_hasHeaderCheckbox; }
    QButtonGroup *seperatorSegmentedControl() const { return m_seperatorSegmentedControl; }

    // The header's title in the column pop-ups: at most 20 characters, then "...".
    static QString columnTitle(const QString &header);

public Q_SLOTS:
    void changeSeperator();
    void confirmOptions();
    void cancel();

Q_SIGNALS:
    // The last file was confirmed and its snippets made.
    void snippetsImported(const QList<Snippet *> &snippets);

protected:
    // Return confirms and Escape cancels, as in a dialog.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showLoaded(std::optional<CSVParser> parser, const QString &problem);
    void setupGUI();
    void importRecords();
    // The records of the confirmed file: on to the next file, or the import.
    void takeRecords(QList<SnippetRecord> records);
    void showMessage(const QString &message);
    static void fillPopUp(QComboBox *popUp, const QStringList &headers);

    QProgressBar *m_progressIndicator;
    QLabel *m_urlTextField;
    QLabel *m_messageLabel;
    QComboBox *m_titlePopUpButton;
    QComboBox *m_abbreviationPopUpButton;
    QComboBox *m_textPopUpButton;
    QCheckBox *m_hasHeaderCheckbox;
    QButtonGroup *m_seperatorSegmentedControl;
    QPushButton *m_confirmButton;

    QList<QUrl> m_urls;
    qsizetype m_current = 0;
    ImportTarget m_target;
    QList<SnippetRecord> m_importCSVSnippets;
    std::optional<QStringList> m_headers;
    // The current file, parsed; its rows are made into records only on confirmation.
    std::optional<CSVParser> m_importedRecords;
    // Counts the reads started: a read that is not the last one is dropped.
    quint64 m_loadCount = 0;
    bool m_loading = false;
};
