/*
 * Runs a CSV import one file at a time: setImportedCSVURLs stores the files and target, loadCSV
 * parses the current file through loadCsv either at once or on the reading thread, and showLoaded
 * fills the column pop-ups from its headers or shows why it is refused. Confirming calls
 * importRecords, which turns the parser's rows into snippet records by the chosen columns;
 * takeRecords gathers them and loads the next file, or after the last one hands every record to
 * the importer. m_loadCount numbers each read and record build, so a result that arrives after a
 * newer one started, or after Cancel, is dropped, and m_loading blocks confirming meanwhile.
 */
#include "transfer/CsvOptionsDialog.h"

#include "platform/Log.h"
#include "platform/OffMainThread.h"
#include "shell/NavigationModel.h"
#include "transfer/CSVParser.h"
#include "transfer/DialogKeys.h"
#include "transfer/ImportReading.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int maxHeaderTitleLength = 20;

// The whole file, or none when it is larger than `limit`: one whose size
// tells is not read at all, and others are read only up to the limit.
std::optional<QByteArray> readUpTo(QFile &file, qint64 limit)
{
    // A size already over the limit is refused without reading a byte.
    if (file.size() > limit)
        return std::nullopt;
    QByteArray bytes;
    bytes.reserve(qsizetype(file.size() + 1));
    // Reading on to limit + 1 bytes catches a file that holds more than its size said: with the 64
    // MB limit, at most 64 MB plus one byte comes in before it is refused.
    while (bytes.size() <= limit) {
        // Pieces of at most 1 MB, never past limit + 1 bytes in all.
        const QByteArray piece = file.read(std::min<qint64>(1024 * 1024, limit + 1 - bytes.size()));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    if (bytes.size() > limit)
        return std::nullopt;
    return bytes;
}

// Why the file can't be imported, in a sentence for the user.
QString describe(CSVParser::Problem problem, const QString &name)
{
    const QLocale locale;
    switch (problem) {
    // Problem::none breaks out to the empty string, which loadCsv reads as no problem.
    case CSVParser::Problem::none:
        break;
    case CSVParser::Problem::notUtf8:
        return CsvOptionsDialog::tr(
                   "“%1” is not UTF-8 text and can't be imported. Save it as UTF-8 and import it again.")
            .arg(name);
    case CSVParser::Problem::tooManyRows:
        return CsvOptionsDialog::tr(
                   "“%1” holds more than %2 rows and can't be imported. Split it into smaller files and import "
                   "them one by one.")
            .arg(name, locale.toString(CSVParser::maxRows));
    case CSVParser::Problem::fieldTooLarge:
        return CsvOptionsDialog::tr(
                   "“%1” has a field longer than %2 MB, more than a snippet can hold, and can't be imported. A "
                   "quotation mark that is never closed makes the rest of the file one field.")
            .arg(name, locale.toString(CSVParser::maxFieldBytes / (1024 * 1024)));
    case CSVParser::Problem::tooManyFields:
        return CsvOptionsDialog::tr(
                   "“%1” has a row of more than %2 fields, more than snippets have columns, and can't be imported.")
            .arg(name, locale.toString(CSVParser::maxFieldsPerRow));
    }
    return {};
}

// What reading one CSV file gave: its rows, or why it can't be imported.
struct LoadedCsv {
    // Set only when problem is empty.
    std::optional<CSVParser> parser;
    QString problem;
};

LoadedCsv loadCsv(const QString &path, QChar separator)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {std::nullopt, CsvOptionsDialog::tr("“%1” could not be read: %2").arg(name, file.errorString())};
    std::optional<QByteArray> bytes = readUpTo(file, CSVParser::maxFileBytes);
    if (!bytes) {
        return {std::nullopt, CsvOptionsDialog::tr("“%1” is larger than %2 MB and can't be imported. Split it into "
                                                   "smaller files and import them one by one.")
                                  .arg(name, QLocale().toString(CSVParser::maxFileBytes / (1024 * 1024)))};
    }
    CSVParser parser(std::move(*bytes), separator);
    QString problem = describe(parser.problem(), name);
    // A parser without headers met no non-blank record, as for an empty file or one of blank
    // lines; any record with text gives at least one header field.
    if (problem.isEmpty() && parser.headers().isEmpty())
        problem = CsvOptionsDialog::tr("“%1” holds nothing to import.").arg(name);
    if (!problem.isEmpty())
        return {std::nullopt, problem};
    return {std::move(parser), {}};
}

} // namespace

CsvOptionsDialog::CsvOptionsDialog(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_progressIndicator(new QProgressBar(this))
    , m_urlTextField(new QLabel(this))
    , m_messageLabel(new QLabel(this))
    , m_titlePopUpButton(new QComboBox(this))
    , m_abbreviationPopUpButton(new QComboBox(this))
    , m_textPopUpButton(new QComboBox(this))
    , m_hasHeaderCheckbox(new QCheckBox(tr("The first line holds the column names"), this))
    , m_seperatorSegmentedControl(new QButtonGroup(this))
    , m_confirmButton(new QPushButton(tr("Import"), this))
{
    setObjectName(QStringLiteral("CSVImportOptionsWindow"));
    setWindowTitle(tr("Import CSV"));
    // A range of 0 to 0 makes the bar a busy indicator instead of a percentage.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);
    m_progressIndicator->setMaximumHeight(6);
    m_progressIndicator->hide();
    QFont nameFont = m_urlTextField->font();
    nameFont.setBold(true);
    m_urlTextField->setFont(nameFont);
    // Plain text, so a file name or message holding markup shows as written.
    m_urlTextField->setTextFormat(Qt::PlainText);
    m_messageLabel->setWordWrap(true);
    m_messageLabel->setTextFormat(Qt::PlainText);
    m_messageLabel->hide();
    m_hasHeaderCheckbox->setChecked(true);

    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    const QStringList names{tr("Comma"), tr("Semicolon"), tr("Tab")};
    for (int i = 0; i < names.size(); ++i) {
        auto *segment = new QPushButton(names.at(i), this);
        segment->setCheckable(true);
        // A pressed button barely differs from the others in dark palettes:
        // the chosen separator takes the selection's colours.
        connect(segment, &QPushButton::toggled, segment, [segment](bool chosen) {
            // A default palette brings back the normal look when the button is no longer chosen.
            QPalette colours;
            if (chosen) {
                const QPalette application = QApplication::palette();
                colours.setColor(QPalette::Button, application.color(QPalette::Highlight));
                colours.setColor(QPalette::ButtonText, application.color(QPalette::HighlightedText));
            }
            segment->setPalette(colours);
        });
        // Checked before addButton, so Comma starts chosen and its toggled handler colours it at
        // once.
        segment->setChecked(i == 0);
        m_seperatorSegmentedControl->addButton(segment, i);
        segments->addWidget(segment);
    }
    // Exclusive, so choosing one separator unchecks the others and checkedId names one button.
    m_seperatorSegmentedControl->setExclusive(true);
    segments->addStretch();
    // A new separator means parsing the current file again from the start.
    connect(m_seperatorSegmentedControl, &QButtonGroup::idClicked, this, &CsvOptionsDialog::changeSeperator);

    auto *form = new QFormLayout;
    form->addRow(tr("Separator:"), segments);
    form->addRow(QString(), m_hasHeaderCheckbox);
    // Alt with the underlined letter reaches each column's pop-up from the keyboard.
    form->addRow(tr("&Title:"), m_titlePopUpButton);
    form->addRow(tr("&Abbreviation:"), m_abbreviationPopUpButton);
    form->addRow(tr("Te&xt:"), m_textPopUpButton);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    buttons->addButton(m_confirmButton, QDialogButtonBox::AcceptRole);
    m_confirmButton->setDefault(true);
    // The Import button and Return both lead to confirmOptions, which ignores them while loading.
    connect(buttons, &QDialogButtonBox::accepted, this, &CsvOptionsDialog::confirmOptions);
    connect(buttons, &QDialogButtonBox::rejected, this, &CsvOptionsDialog::cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->addWidget(m_urlTextField);
    layout->addWidget(m_messageLabel);
    layout->addLayout(form);
    layout->addWidget(m_progressIndicator);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

QString CsvOptionsDialog::columnTitle(const QString &header)
{
    // Example: a 25-character header shows as its first 20 characters and three dots, 23 in all.
    return header.size() <= maxHeaderTitleLength ? header : header.left(maxHeaderTitleLength) + QStringLiteral("...");
}

QString CsvOptionsDialog::message() const
{
    // A hidden label means no problem, whatever text it last held.
    return m_messageLabel->isHidden() ? QString() : m_messageLabel->text();
}

QChar CsvOptionsDialog::separator() const
{
    switch (m_seperatorSegmentedControl->checkedId()) {
    case 0:
        return u',';
    case 1:
        return u';';
    case 2:
        return u'\t';
    // checkedId is -1 when no button is checked; any id other than 0 to 2 is logged and read as a
    // comma.
    default:
        Log::line(QStringLiteral("WARNING: Unknown selector: %1").arg(m_seperatorSegmentedControl->checkedId()));
        return u',';
    }
}

void CsvOptionsDialog::setImportedCSVURLs(const QList<QUrl> &urls, const ImportTarget &target)
{
    m_urls = urls;
    // The import starts over at the first file, with no records from an earlier import.
    m_current = 0;
    m_target = target;
    m_importCSVSnippets.clear();
    loadCSV();
}

void CsvOptionsDialog::showMessage(const QString &message)
{
    m_messageLabel->setText(message);
    m_messageLabel->setVisible(!message.isEmpty());
    // A file that can't be imported is passed over; the others still can be.
    const bool skipping = !message.isEmpty();
    // Example: with three files, a refused second file shows Skip File and a refused third shows
    // Finish.
    const bool last = m_current + 1 >= m_urls.size();
    m_confirmButton->setText(skipping ? (last ? tr("Finish") : tr("Skip File")) : tr("Import"));
}

void CsvOptionsDialog::loadCSV()
{
    // The previous file's parser and headers go first, so the pop-ups never show another file's
    // columns.
    m_importedRecords.reset();
    m_headers.reset();
    showMessage({});
    // A file still being read is read in vain now.
    const quint64 load = ++m_loadCount;
    // Confirming works again unless the read below runs off the calling thread.
    m_loading = false;
    // Past the last file nothing is loaded.
    if (m_current >= m_urls.size())
        return;
    const QString path = m_urls.at(m_current).toLocalFile();
    const QString name = QFileInfo(path).fileName();
    m_urlTextField->setText(m_urls.size() > 1 ? tr("%1 (%2 of %3)").arg(name).arg(m_current + 1).arg(m_urls.size())
                                              : name);
    const QChar chosenSeparator = separator();
    // A small file is read at once, so that the window opens with its
    // columns, and so is one refused for its size alone.
    if (ImportReading::smallFiles({m_urls.at(m_current)}) || QFileInfo(path).size() > CSVParser::maxFileBytes) {
        // Loaded on the calling thread; a file over the size limit stops at the size check in
        // readUpTo without being read.
        LoadedCsv loaded = loadCsv(path, chosenSeparator);
        showLoaded(std::move(loaded.parser), loaded.problem);
        return;
    }
    // While the file is read, Import is disabled and setupGUI empties and disables the pop-ups, as
    // m_headers was reset above.
    m_loading = true;
    m_progressIndicator->show();
    m_confirmButton->setEnabled(false);
    setupGUI();
    // loadCsv runs on the reading thread with the path and separator captured by value; the second
    // lambda gets the result and shows it only if no later load, record build or cancel has raised
    // m_loadCount meanwhile.
    runOnPool<LoadedCsv>(
        SnippetImporter::readingThread(), this, [path, chosenSeparator] { return loadCsv(path, chosenSeparator); },
        [this, load](LoadedCsv loaded) {
            if (load == m_loadCount)
                showLoaded(std::move(loaded.parser), loaded.problem);
        });
}

void CsvOptionsDialog::showLoaded(std::optional<CSVParser> parser, const QString &problem)
{
    // Gets what loadCsv gave: a parser with headers, or a problem and no parser.
    m_loading = false;
    if (parser) {
        m_headers = parser->headers();
        m_importedRecords = std::move(parser);
    }
    m_progressIndicator->hide();
    m_confirmButton->setEnabled(true);
    if (!problem.isEmpty())
        Log::warning("csvLd7q", problem);
    showMessage(problem);
    setupGUI();
}

void CsvOptionsDialog::fillPopUp(QComboBox *popUp, const QStringList &headers)
{
    popUp->clear();
    popUp->addItem(tr("None"));
    // Index 0 is None and index 1 the separator line, so header n sits at index n + 2;
    // importRecords subtracts 2 to get n back.
    popUp->insertSeparator(1);
    for (const QString &header : headers)
        popUp->addItem(columnTitle(header));
    // Each file starts with no column chosen.
    popUp->setCurrentIndex(0);
}

void CsvOptionsDialog::setupGUI()
{
    const QStringList headers = m_headers.value_or(QStringList());
    if (m_headers)
        Log::debug(QStringLiteral("currentURL: ") + m_urls.value(m_current).toString());
    for (QComboBox *popUp : {m_titlePopUpButton, m_abbreviationPopUpButton, m_textPopUpButton}) {
        fillPopUp(popUp, headers);
        // Disabled without headers: while a file loads, and for a refused file.
        popUp->setEnabled(m_headers.has_value());
    }
}

void CsvOptionsDialog::changeSeperator()
{
    // The clicked id is not used; loadCSV reads the new choice through separator().
    loadCSV();
}

void CsvOptionsDialog::confirmOptions()
{
    // The file being read is neither imported nor skipped by a Return meanwhile.
    if (m_loading)
        return;
    importRecords();
}

void CsvOptionsDialog::cancel()
{
    // Raising the load number drops any read or record build still under way, so none of their
    // results arrives after the window is closed.
    ++m_loadCount;
    m_loading = false;
    // No files and no records remain, so importedCSVURLs and importCSVSnippets read empty after a
    // cancel.
    m_urls.clear();
    m_importCSVSnippets.clear();
    close();
}

void CsvOptionsDialog::importRecords()
{
    // A refused file has no parser: it adds no records, and the import moves on to the next file
    // or finishes.
    if (!m_headers || !m_importedRecords) {
        takeRecords({});
        return;
    }
    // Example: None at index 0 gives -2, which take ignores; the first header at index 2 gives
    // column 0.
    const qsizetype titleIndex = m_titlePopUpButton->currentIndex() - 2;
    const qsizetype abbreviationIndex = m_abbreviationPopUpButton->currentIndex() - 2;
    const qsizetype textIndex = m_textPopUpButton->currentIndex() - 2;
    Log::debug(QStringLiteral("titleIndex: %1").arg(titleIndex));
    Log::debug(QStringLiteral("abbreviationIndex: %1").arg(abbreviationIndex));
    Log::debug(QStringLiteral("textIndex: %1").arg(textIndex));
    // Without a header line, the first line is the first record.
    const bool headerIsARecord = !m_hasHeaderCheckbox->isChecked();
    // The rows of a large file become records while the window takes input.
    const quint64 load = ++m_loadCount;
    // Blocks confirmOptions until takeRecords runs, so one file's records are not built twice.
    m_loading = true;
    m_progressIndicator->show();
    m_confirmButton->setEnabled(false);
    // A small file's records are built at once, others on the reading thread; the parser and
    // headers are captured by value, so the build does not read members that a later loadCSV
    // resets.
    runAtOnceOrOnPool<QList<SnippetRecord>>(
        ImportReading::smallFiles({m_urls.at(m_current)}), SnippetImporter::readingThread(), this,
        [parser = *m_importedRecords, headers = *m_headers, titleIndex, abbreviationIndex, textIndex, headerIsARecord] {
            const qsizetype count = parser.rowCount() + (headerIsARecord ? 1 : 0);
            QList<SnippetRecord> records;
            records.reserve(count);
            for (qsizetype line = 0; line < count; ++line) {
                const QStringList row
                    = headerIsARecord && line == 0 ? headers : parser.row(line - (headerIsARecord ? 1 : 0));
                SnippetRecord record;
                // A row without the chosen column leaves that key out.
                const auto take = [&row, &record](qsizetype index, const QString &key) {
                    if (index >= 0 && index < row.size())
                        record.insert(key, row.at(index));
                };
                take(titleIndex, QStringLiteral("title"));
                take(abbreviationIndex, QStringLiteral("abbreviation"));
                take(textIndex, QStringLiteral("plainText"));
                // A record is added for every line, empty when no column was chosen or the row is
                // too short for every chosen one.
                records << record;
            }
            return records;
        },
        [this, load](QList<SnippetRecord> records) {
            // Records from a build that a later load or cancel superseded are dropped.
            if (load == m_loadCount)
                takeRecords(std::move(records));
        });
}

void CsvOptionsDialog::takeRecords(QList<SnippetRecord> records)
{
    // Runs for every file, imported or skipped: records pile up across files in
    // m_importCSVSnippets.
    m_loading = false;
    m_progressIndicator->hide();
    m_confirmButton->setEnabled(true);
    m_importCSVSnippets += std::move(records);
    // m_current moves on first, so loadCSV and showMessage see the next file's position.
    ++m_current;
    if (m_current < m_urls.size()) {
        loadCSV();
        return;
    }
    // After the last file the window closes before the importer runs.
    close();
    // The file's text goes now that its records are taken: it may be tens of megabytes.
    m_importedRecords.reset();
    // Taken out whole, so the window holds no records once the import is handed over.
    QList<SnippetRecord> all = std::exchange(m_importCSVSnippets, {});
    m_urls.clear();
    SnippetImporter::shared().importRecords(
        std::move(all), m_target,
        [window = QPointer<CsvOptionsDialog>(this)](const QList<Snippet *> &snippets) {
            NavigationModel &navigation = NavigationModel::shared();
            // The selection switches to All Snippets before the new snippets are selected in it.
            navigation.setCategorySelection(CategorySelection::ofType(CategoryType::AllSnippets));
            navigation.setSelectedSnippets({snippets.begin(), snippets.end()});
            if (window)
                Q_EMIT window->snippetsImported(snippets);
        });
}

void CsvOptionsDialog::keyPressEvent(QKeyEvent *event)
{
    // Keys that handleDialogKey does not take go on to QWidget's own handling.
    if (!handleDialogKey(
            *event, [this] { confirmOptions(); }, [this] { cancel(); }))
        QWidget::keyPressEvent(event);
}
