#pragma once

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class Snippet;
class QIODevice;
class QPagedPaintDevice;
class QPrinter;
class QWidget;

// The printable list of snippets: a bold title on every page, one row per
// snippet with its title and its abbreviation on a light grey ground, and
// "Page n of m" at the foot. The texts themselves are not part of it.
namespace SnippetPDFExporter {

// One row of the list.
struct Row {
    QString title;
    QString abbreviation;
};

constexpr QSizeF a4PageSize{595, 842};

QList<Row> rows(const QList<Snippet *> &snippets);
// Rows that fit on one page of the given height (31 on A4).
int rowsPerPage(qreal pageHeight);
// Pages of the list; an empty list still has one page with its title.
int pageCount(qsizetype rowCount, qreal pageHeight);

// Told after each page drawn, with the rows drawn so far; false stops the drawing.
using PageDone = std::function<bool(qsizetype rowsDrawn)>;

// Draws the list on `device`, one page after another, in points; false when
// it could not, or `pageDone` stopped it.
bool render(QPagedPaintDevice &device, const QList<Row> &rows, const QString &title, const QSizeF &pageSize,
            const PageDone &pageDone = {});

// The PDF of the list, or none with `error` ("Unable to create PDF context").
std::optional<QByteArray> renderPDF(const QList<Row> &rows, const QString &title, const QSizeF &pageSize,
                                    QString *error);
// The PDF of the list written to `device` as it is drawn (any thread); false
// when `pageDone` stopped it or it could not be drawn (`error` then says so).
bool writePDF(QIODevice &device, const QList<Row> &rows, const QString &title, const QSizeF &pageSize,
              const PageDone &pageDone, QString *error);
// The A4 PDF of the snippets; logs its size at debug level.
std::optional<QByteArray> pdfData(const QList<Snippet *> &snippets, const QString &title, QString *error = nullptr);
// What pdfData logs for a PDF of `bytes`.
void logPDFSize(qint64 bytes);

// An A4 printer for the list titled `title`, on the whole sheet.
void preparePrinter(QPrinter &printer, const QString &title);
// Asks for a printer and prints the same list there; false when cancelled or failed.
bool print(const QList<Snippet *> &snippets, const QString &title, QWidget *parent);

} // namespace SnippetPDFExporter
