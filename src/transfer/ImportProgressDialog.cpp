/*
 * Lays out a 48-pixel file icon beside a description label and a progress bar. The bar starts busy
 * (range 0–0) and counts only once `setTotal` gives a positive total. `ExportController` shows it
 * as well.
 */
#include "transfer/ImportProgressDialog.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

ImportProgressDialog::ImportProgressDialog(QWidget *parent)
    : QWidget(parent)
    , m_documentImageView(new QLabel(this))
    , m_descriptionTextField(new QLabel(this))
    , m_progressIndicator(new QProgressBar(this))
{
    m_documentImageView->setFixedSize(48, 48);
    m_descriptionTextField->setMinimumWidth(260);
    m_descriptionTextField->setTextFormat(Qt::PlainText);
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setTextVisible(false);

    auto *text = new QVBoxLayout;
    text->addWidget(m_descriptionTextField);
    text->addWidget(m_progressIndicator);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(m_documentImageView, 0, Qt::AlignTop);
    layout->addLayout(text, 1);
}

void ImportProgressDialog::setDocumentPath(const QString &path)
{
    const QIcon icon = QFileIconProvider().icon(QFileInfo(path));
    m_documentImageView->setPixmap(icon.pixmap(48, 48));
}

void ImportProgressDialog::setDescription(const QString &text)
{
    // Whitespace is collapsed and the text is elided to the label's current width, so
    // `description()` returns the shortened text, not the text given.
    m_descriptionTextField->setText(m_descriptionTextField->fontMetrics().elidedText(text.simplified(), Qt::ElideRight,
                                                                                     m_descriptionTextField->width()));
}

QString ImportProgressDialog::description() const
{
    return m_descriptionTextField->text();
}

void ImportProgressDialog::setTotal(int total)
{
    // A negative total is clamped to 0, which keeps the bar busy; the count restarts at 0.
    m_progressIndicator->setRange(0, qMax(0, total));
    m_progressIndicator->setValue(0);
}

void ImportProgressDialog::setDone(int done)
{
    // While the bar is busy, counts are ignored: after setTotal(0), setDone(5) leaves it busy.
    if (m_progressIndicator->maximum() > 0)
        m_progressIndicator->setValue(done);
}
