/*
 * Draws a list of snippet rows page by page, in points, onto any paged device. render is shared by
 * two paths: writePDF drives it through a 72-dpi QPdfWriter over an I/O device (renderPDF uses a
 * memory buffer), and print drives it on a printer chosen in a dialog. rowsPerPage and pageCount
 * derive the layout from the page height alone. An optional pageDone callback, called after each
 * page, reports progress and can stop the drawing.
 */
#include "transfer/SnippetPDFExporter.h"

#include "platform/Log.h"
#include "store/Snippet.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace {

// Layout in points, measured from the paper's edges: the header top at 40, the first row at 80,
// rows 22 apart, and the footer top 50 above the bottom.
constexpr qreal leftEdge = 40;
constexpr qreal headerTop = 40;
constexpr qreal firstRowTop = 80;
constexpr qreal rowStep = 22;
constexpr qreal footerDistance = 50; // from the bottom of the page

// Translates under the "SnippetPDFExporter" context, since these free functions have no QObject tr
// of their own.
QString tr(const char *text)
{
    return QCoreApplication::translate("SnippetPDFExporter", text);
}

// The page is drawn in points, scaled to the device: a font sized in pixels
// is then as many points high on every device, where a point size would be
// scaled twice on a printer of high resolution. Unhinted, its widths measured
// here are those drawn at any scale.
QFont systemFont(int points, bool bold = false)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPixelSize(points);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Draws `text` with its top-left corner at `topLeft`; answers where it ends.
qreal drawText(QPainter &painter, const QPointF &topLeft, const QString &text, const QFont &font, const QColor &color,
               const std::optional<QColor> &background = std::nullopt)
{
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(text);
    // The background spans the text's advance and the font's full line height; empty text gets no
    // box.
    if (background && !text.isEmpty())
        painter.fillRect(QRectF(topLeft, QSizeF(width, metrics.height())), *background);
    painter.setPen(color);
    // QPainter::drawText takes a baseline, so the ascent is added to put the text's top at
    // topLeft.y().
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    return topLeft.x() + width;
}

void drawPage(QPainter &painter, const QList<SnippetPDFExporter::Row> &rows, qsizetype first, qsizetype count,
              const QString &title, int page, int pages, const QSizeF &pageSize)
{
    const QFont headerFont = systemFont(18, true);
    const QFont rowFont = systemFont(12);
    const QFont footerFont = systemFont(10);
    drawText(painter, {leftEdge, headerTop}, title, headerFont, Qt::black);
    const QString separator = QStringLiteral("  ");
    for (qsizetype i = 0; i < count; ++i) {
        const SnippetPDFExporter::Row &row = rows.at(first + i);
        // Row i of a page has its top at 80 + 22·i; on A4 the 31st row (i = 30) starts at 740.
        const qreal top = firstRowTop + qreal(i) * rowStep;
        qreal x = drawText(painter, {leftEdge, top}, row.title, rowFont, Qt::black);
        x = drawText(painter, {x, top}, separator, rowFont, Qt::black);
        // The abbreviation follows the title and two spaces, drawn on a light grey ground.
        drawText(painter, {x, top}, row.abbreviation, rowFont, Qt::black, QColor::fromRgbF(0.9f, 0.9f, 0.9f));
    }
    // On A4 (842 high) the footer's top is at 792, drawn in half-transparent black.
    drawText(painter, {leftEdge, pageSize.height() - footerDistance}, tr("Page %1 of %2").arg(page).arg(pages),
             footerFont, QColor(0, 0, 0, 128));
}

} // namespace

namespace SnippetPDFExporter {

QList<Row> rows(const QList<Snippet *> &snippets)
{
    QList<Row> result;
    result.reserve(snippets.size());
    for (Snippet *snippet : snippets)
        result.append({snippet->title(), snippet->abbreviation()});
    return result;
}

int rowsPerPage(qreal pageHeight)
{
    // 160 points are kept free, 80 above the first row and 80 below the last. On A4, (842 − 160) /
    // 22 = 31 rows; a page too short for any row still gets one.
    return qMax(1, int((pageHeight - 160) / rowStep));
}

int pageCount(qsizetype rowCount, qreal pageHeight)
{
    // For example, 63 rows on A4 need ceil(63 / 31) = 3 pages, and 0 rows give 1 page.
    return qMax(1, int(std::ceil(double(rowCount) / rowsPerPage(pageHeight))));
}

bool render(QPagedPaintDevice &device, const QList<Row> &rows, const QString &title, const QSizeF &pageSize,
            const PageDone &pageDone)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // Everything is laid out in points, whatever the device's resolution.
    const qreal scale = device.logicalDpiX() / 72.0;
    const int perPage = rowsPerPage(pageSize.height());
    const int pages = pageCount(rows.size(), pageSize.height());
    for (int page = 0; page < pages; ++page) {
        // Every page after the first must be opened with newPage; if that fails, the drawing ends
        // with false.
        if (page > 0 && !device.newPage())
            return false;
        // The save/restore pair keeps the scale from compounding from page to page.
        painter.save();
        painter.scale(scale, scale);
        const qsizetype first = qsizetype(page) * perPage;
        // The last page takes the remainder: with 63 rows on A4, page 3 starts at row 62 and draws
        // 1 row. An empty list draws only the header and footer.
        const qsizetype count = qMin<qsizetype>(perPage, rows.size() - first);
        drawPage(painter, rows, first, count, title, page + 1, pages, pageSize);
        painter.restore();
        // pageDone gets the running total of rows drawn, for example 31, 62 and then 63.
        if (pageDone && !pageDone(first + count)) {
            painter.end();
            return false;
        }
    }
    return painter.end();
}

bool writePDF(QIODevice &device, const QList<Row> &rows, const QString &title, const QSizeF &pageSize,
              const PageDone &pageDone, QString *error)
{
    bool stopped = false;
    // Wraps pageDone to remember whether it asked to stop, so that a stop is not reported as a
    // failure. With no pageDone the wrapper always continues.
    const PageDone counted = [&](qsizetype drawn) {
        stopped = pageDone && !pageDone(drawn);
        return !stopped;
    };
    QPdfWriter writer(&device);
    // At 72 dpi one device unit is one point, so render's scale is 1 and the page size in points
    // matches the layout.
    writer.setResolution(72);
    writer.setTitle(title);
    writer.setCreator(QCoreApplication::applicationName());
    // With zero margins, the layout's coordinates are measured from the edges of the page.
    writer.setPageLayout(QPageLayout(QPageSize(pageSize, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
    if (render(writer, rows, title, pageSize, counted))
        return true;
    // The error is set only when the drawing failed, not when pageDone stopped it.
    if (!stopped && error)
        *error = tr("Unable to create PDF context");
    return false;
}

std::optional<QByteArray> renderPDF(const QList<Row> &rows, const QString &title, const QSizeF &pageSize,
                                    QString *error)
{
    QByteArray data;
    QBuffer buffer(&data);
    // The buffer appends into `data` as the writer draws, so `data` holds the whole PDF once
    // writePDF returns true.
    buffer.open(QIODevice::WriteOnly);
    if (!writePDF(buffer, rows, title, pageSize, {}, error))
        return std::nullopt;
    return data;
}

std::optional<QByteArray> pdfData(const QList<Snippet *> &snippets, const QString &title, QString *error)
{
    // a4PageSize is A4 in points (595 × 842), which gives 31 rows per page.
    std::optional<QByteArray> data = renderPDF(rows(snippets), title, a4PageSize, error);
    if (data)
        logPDFSize(data->size());
    return data;
}

void logPDFSize(qint64 bytes)
{
    Log::debug(QStringLiteral("PDF Data: %1 bytes").arg(bytes));
}

void preparePrinter(QPrinter &printer, const QString &title)
{
    // The whole sheet: the list's edges are measured from the paper's.
    printer.setFullPage(true);
    // A4 portrait with zero margins, so that together with the full page setting above the list
    // lands where it does in the PDF.
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    printer.setDocName(title);
}

bool print(const QList<Snippet *> &snippets, const QString &title, QWidget *parent)
{
    // At high resolution the printer's dpi is far above 72; render scales the point layout up to
    // match it.
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, title);
    QPrintDialog dialog(&printer, parent);
    // If the dialog is cancelled, nothing is drawn and the function answers false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The same A4 point size as the printer's layout, so rows per page match the PDF.
    return render(printer, rows(snippets), title, a4PageSize);
}

} // namespace SnippetPDFExporter
