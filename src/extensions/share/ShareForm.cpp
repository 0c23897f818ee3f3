#include "extensions/share/ShareForm.h"

#include "platform/Log.h"
#include "richtext/PictureReading.h"
#include "store/EnumCases.h"
#include "store/Snippet.h"
#include "store/ManagedObjectContext.h"
#include "store/PersistenceController.h"
#include "store/SnippetImage.h"
#include "store/SnippetTextAttributes.h"
#include "store/StoreHistory.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The share tool has no settings of its own: its text is always shown at 14 pt.
constexpr double kShareTextSize = 14.0;

std::optional<SnippetType> snippetTypeFromTag(const QVariant &tag)
{
    bool ok = false;
    const int raw = tag.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return enumFromRawValue<SnippetType>(raw);
}

} // namespace

ShareForm::ShareForm(PersistenceController &persistence, QWidget *parent)
    : QWidget(parent)
    , m_persistence(persistence)
    , m_title(new QLineEdit(this))
    , m_abbreviation(new QLineEdit(this))
    , m_text(new QTextEdit(this))
    , m_type(new QComboBox(this))
    , m_add(new QPushButton(tr("Add"), this))
{
    setWindowTitle(tr("Add to Zorvan Scrivel"));
    m_title->setPlaceholderText(tr("Generated from the text"));
    m_abbreviation->setPlaceholderText(tr("None"));
    for (const SnippetType type :
         {SnippetType::plainText, SnippetType::formatted, SnippetType::code, SnippetType::smart})
        m_type->addItem(title(type), static_cast<int>(type));

    auto *form = new QFormLayout();
    form->addRow(tr("Title:"), m_title);
    form->addRow(tr("Abbreviation:"), m_abbreviation);
    form->addRow(tr("Type:"), m_type);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_add, QDialogButtonBox::AcceptRole);
    QPushButton *cancelButton = buttons->addButton(QDialogButtonBox::Cancel);
    m_add->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_text, 1);
    layout->addWidget(buttons);
    resize(460, 360);

    connect(m_text, &QTextEdit::textChanged, this, &ShareForm::updateAddButtonState);
    connect(m_type, &QComboBox::activated, this, &ShareForm::applySelectedSnippetType);
    connect(m_add, &QPushButton::clicked, this, [this] {
        if (saveSharedSnippet())
            Q_EMIT finished(true);
    });
    connect(cancelButton, &QPushButton::clicked, this, &ShareForm::cancel);
    // Return in a one-line field adds, Escape cancels, as in any dialog.
    for (QLineEdit *field : {m_title, m_abbreviation})
        connect(field, &QLineEdit::returnPressed, m_add, &QPushButton::click);
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &ShareForm::cancel);
}

bool ShareForm::loadView(QString *error)
{
    if (!m_persistence.isStoreAvailable()) {
        if (error)
            *error = m_persistence.storeOpenError();
        return false;
    }
    m_persistence.context()->setTransactionAuthor(QString::fromLatin1(kTransactionAuthor));
    HistoryMergeOptions options;
    options.currentAuthor = QString::fromLatin1(kTransactionAuthor);
    m_persistence.startHistoryMerging(options);
    setDefaultTextAttributesFontSize(kShareTextSize);
    return true;
}

void ShareForm::setSharedText(const QTextDocument &text)
{
    m_attributedStringText.clear();
    QTextCursor(&m_attributedStringText).insertFragment(QTextDocumentFragment(&text));
    m_text->setPlainText(m_attributedStringText.toPlainText());
    // A formatted text starts as a formatted snippet; everything else as plain text.
    const bool formatted = text.toHtml() != QTextDocument(text.toPlainText()).toHtml();
    m_type->setCurrentIndex(
        m_type->findData(static_cast<int>(formatted ? SnippetType::formatted : SnippetType::plainText)));
    if (formatted)
        applySelectedSnippetType();
    // The button follows the field from the moment it is filled.
    updateAddButtonState();
}

void ShareForm::setSharedPicture(const PictureFile &picture)
{
    m_picture = picture;
    m_title->setPlaceholderText(tr("Generated from the number of pictures"));
    if (m_type->findData(static_cast<int>(SnippetType::image)) < 0)
        m_type->addItem(title(SnippetType::image), static_cast<int>(SnippetType::image));
    m_type->setCurrentIndex(m_type->findData(static_cast<int>(SnippetType::image)));
    m_type->setEnabled(false);
    // The picture is shown, not edited: it goes into the snippet as it came.
    m_text->setReadOnly(true);
    m_text->clear();
    const QImage image = PictureReading::read(picture.contents);
    if (image.isNull()) {
        m_text->setPlainText(tr("This picture is added as it is; it cannot be shown here."));
    } else {
        const QUrl name(QStringLiteral("shared-picture"));
        m_text->document()->addResource(QTextDocument::ImageResource, name, image);
        QTextImageFormat shown;
        shown.setName(name.toString());
        const QSizeF shownSize = QSizeF(image.size()).scaled(QSizeF(400, 240), Qt::KeepAspectRatio);
        shown.setWidth(std::min<qreal>(shownSize.width(), image.width()));
        shown.setHeight(std::min<qreal>(shownSize.height(), image.height()));
        QTextCursor(m_text->document()).insertImage(shown);
    }
    updateAddButtonState();
}

void ShareForm::updateAddButtonState()
{
    m_add->setEnabled(m_picture || !m_text->document()->isEmpty());
}

void ShareForm::applySelectedSnippetType()
{
    const std::optional<SnippetType> type = snippetTypeFromTag(m_type->currentData());
    if (!type) {
        Log::error("79oi6urtz", QStringLiteral("No valid SnippetType tag selected"));
        return;
    }
    if (*type == SnippetType::formatted) {
        m_text->setAcceptRichText(true);
        m_text->document()->clear();
        QTextCursor(m_text->document()).insertFragment(QTextDocumentFragment(&m_attributedStringText));
    } else {
        m_text->setAcceptRichText(false);
        m_text->clear();
        m_text->setCurrentCharFormat(textAttributes(*type));
        m_text->insertPlainText(m_attributedStringText.toPlainText());
    }
}

bool ShareForm::saveSharedSnippet()
{
    // Checked before the new snippet joins the store, so that it never
    // conflicts with itself.
    const QString abbreviation = m_abbreviation->text();
    const bool abbreviationIsFree = !m_persistence.validateAbbreviation(abbreviation, nullptr).has_value();

    // A failed save keeps the snippet in memory; Add then saves the same one again.
    if (!m_pendingSnippet)
        m_pendingSnippet = m_persistence.context()->insertNewObject<Snippet>();
    Snippet *snippet = m_pendingSnippet;
    if (const std::optional<SnippetType> type = snippetTypeFromTag(m_type->currentData()))
        snippet->setType(*type);
    else
        Log::error("ust5mggW", QStringLiteral("No valid SnippetType tag selected"));
    const QString customTitle = m_title->text();
    if (!customTitle.isEmpty()) {
        snippet->setTitleIsCustom(true);
        snippet->setTitle(customTitle);
    }
    if (m_picture) {
        // Added once, also when Add is pressed again after a failed save.
        if (snippet->images().isEmpty())
            snippet->addImage(m_picture->contents, m_picture->fileType);
        snippet->storeImages();
    } else {
        snippet->setAttributedText(*m_text->document());
    }
    // The tool quits right after the save: the text forms and the title that
    // a new text otherwise gets a moment later are stored with it, so that
    // the row is complete for every reader of the store.
    snippet->plainText();
    if (!snippet->titleIsCustom())
        snippet->setTitle(snippet->generatedTitle());
    if (abbreviationIsFree)
        snippet->setAbbreviation(abbreviation);

    QString failure;
    const QMetaObject::Connection reporter = connect(&m_persistence, &PersistenceController::saveFailed, this,
                                                     [&failure](const QString &message) { failure = message; });
    const bool saved = m_persistence.save();
    disconnect(reporter);
    if (!saved) {
        // The text stays in the form, so nothing the user handed over is lost.
        QMessageBox::warning(this, tr("Snippet Not Added"), tr("The snippet could not be saved. %1").arg(failure));
        return false;
    }
    return true;
}

void ShareForm::cancel()
{
    Q_EMIT finished(false);
}
