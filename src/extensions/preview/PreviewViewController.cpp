/*
 * Shows a snippet file read-only. preparePreviewOfFile clears the previous preview, reads the file
 * up to kMaximumFileBytes, parses it as a property list and passes a dictionary root to
 * showSnippet. showSnippet reads the "text" bytes as rich text into a scratch document, runs the
 * macro interpreter over it, and copies the result into the text view. For code snippets it then
 * applies the code font and colour, and it fills the header with the title and abbreviation. Every
 * failure returns false before the header is shown, so the header stays hidden.
 */
#include "extensions/preview/PreviewViewController.h"

#include "editor/MacroTextAttachmentView.h"
#include "macros/HSSnippetMacroInterpreter.h"
#include "richtext/RichText.h"
#include "store/EnumCases.h"
#include "store/SnippetTextAttributes.h"
#include "transfer/PropertyList.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

PreviewViewController::PreviewViewController(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QWidget(this))
    , m_title(new QLineEdit(m_stack))
    , m_abbreviation(new QPushButton(m_stack))
    , m_text(new QTextEdit(this))
{
    setDefaultTextAttributesFontSize(kTextSize);
    m_title->setReadOnly(true);
    m_title->setFrame(false);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    // The abbreviation is shown as a badge; it does nothing when pressed.
    m_abbreviation->setFocusPolicy(Qt::NoFocus);
    m_text->setReadOnly(true);
    // Chips in the shown text are drawn by this chip object, which takes its colours from this
    // widget's palette.
    MacroChipTextObject::install(
        *m_text->document(),
        new MacroChipTextObject([](const MacroTextAttachment *) { return 0.0; }, [this] { return palette(); }, this));

    auto *header = new QHBoxLayout(m_stack);
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(m_title, 1);
    header->addWidget(m_abbreviation);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_stack);
    layout->addWidget(m_text, 1);
    // The header stays hidden until showSnippet has put a snippet in place.
    m_stack->hide();
}

bool PreviewViewController::preparePreviewOfFile(const QString &path)
{
    // Each file is shown on its own: nothing of the previous one stays.
    m_snippetType.reset();
    m_text->clear();
    m_stack->hide();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaximumFileBytes)
        return false;
    // One byte more than the limit is read, so a file that grew after the size check is still
    // caught: with a limit of N, reading N+1 bytes fails the next test.
    const QByteArray bytes = file.read(kMaximumFileBytes + 1);
    if (bytes.size() > kMaximumFileBytes)
        return false;
    QString error;
    const std::optional<QVariant> root = PropertyList::parse(bytes, &error);
    // Only a dictionary root can be a snippet; an array or scalar root is rejected.
    if (!root || root->typeId() != QMetaType::QVariantMap)
        return false;
    return showSnippet(root->toMap());
}

bool PreviewViewController::showSnippet(const QVariantMap &snippet)
{
    const QVariant text = snippet.value(QStringLiteral("text"));
    // A missing "text" key gives an invalid QVariant, which fails the type test as well.
    if (snippet.isEmpty() || text.typeId() != QMetaType::QByteArray)
        return false;
    QTextDocument document;
    if (!RichText::read(text.toByteArray(), document).ok)
        return false;
    HSSnippetMacroInterpreter::shared().processMacros(document, std::nullopt, true, {}, false, false);
    m_text->document()->clear();
    QTextCursor(m_text->document()).insertFragment(QTextDocumentFragment(&document));

    const QVariant formatted = snippet.value(QStringLiteral("formatted"));
    // Either integer width is accepted; any other type leaves m_snippetType empty, so no code
    // styling is applied.
    if (formatted.typeId() == QMetaType::LongLong || formatted.typeId() == QMetaType::Int)
        m_snippetType = enumFromRawValue<SnippetType>(formatted.toLongLong());
    if (m_snippetType == SnippetType::code) {
        // Only the font and colour change, so the chips stay chips.
        QTextCharFormat code;
        code.setFont(codeTextAttributes().font());
        code.setForeground(codeTextAttributes().foreground());
        QTextCursor all(m_text->document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(code);
    }

    m_stack->show();
    const QVariant title = snippet.value(QStringLiteral("title"));
    m_title->setText(title.typeId() == QMetaType::QString ? title.toString() : QString());
    const QVariant abbreviation = snippet.value(QStringLiteral("abbreviation"));
    // The badge is hidden when the key is missing or is not a string.
    const bool hasAbbreviation = abbreviation.typeId() == QMetaType::QString;
    m_abbreviation->setText(hasAbbreviation ? abbreviation.toString() : QString());
    m_abbreviation->setVisible(hasAbbreviation);
    return true;
}
