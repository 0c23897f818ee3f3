#include "extensions/preview/SnippetFilePreview.h"

#include "editor/ImageEncoding.h"
#include "editor/MacroTextAttachmentView.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "richtext/PictureReading.h"
#include "richtext/RichText.h"
#include "richtext/ShownPictures.h"
#include "shell/ClosingKeys.h"
#include "shell/ScreenFit.h"
#include "store/EnumCases.h"
#include "store/SnippetTextAttributes.h"
#include "transfer/PropertyList.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextImageFormat>
#include <QVBoxLayout>

#include <unistd.h>

#include <memory>
#include <vector>

SnippetFilePreview::SnippetFilePreview(QWidget *parent)
    : QWidget(parent)
    , m_stack(new QWidget(this))
    , m_title(new QLabel(m_stack))
    , m_abbreviation(new QPushButton(m_stack))
    , m_text(new QTextEdit(this))
    , m_emptyNote(new QLabel(this))
{
    setDefaultTextAttributesFontSize(kTextSize);
    // The text's pictures are read as the application reads every picture, HEIC too.
    ShownPictures::setDecoder([](const QByteArray &contents, bool *tooLarge) {
        QString problem;
        QImage picture = ImageDecoding::decode(contents, QString(), &problem);
        *tooLarge = !problem.isEmpty();
        return picture;
    });
    // The title can be selected and copied, never edited, and takes no keyboard focus.
    m_title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_title->setFocusPolicy(Qt::NoFocus);
    m_title->setTextFormat(Qt::PlainText);
    // A long title is cut at the window's edge rather than widening it.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    // The abbreviation is shown as a badge; it does nothing when pressed.
    m_abbreviation->setFocusPolicy(Qt::NoFocus);
    m_text->setReadOnly(true);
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
    m_emptyNote->setObjectName(QStringLiteral("previewEmptyNote"));
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_emptyNote, 1);
    m_stack->hide();
    m_emptyNote->hide();
}

QString SnippetFilePreview::titleForFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    return name.isEmpty() ? path : name;
}

void SnippetFilePreview::showWindow(const QString &path)
{
    setWindowTitle(titleForFile(path));
    resize(kWindowSize);
    fitSizeWithinScreen(this);
    // The previewer is this one window: quitting it is closing it.
    closeWithKeys(this);
    auto *quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
    show();
    ::alarm(0);
}

bool SnippetFilePreview::showEmpty(const QString &reason)
{
    m_text->hide();
    m_emptyNote->setText(reason);
    m_emptyNote->show();
    return false;
}

bool SnippetFilePreview::preparePreviewOfFile(const QString &path)
{
    // Each file is shown on its own: nothing of the previous one stays.
    m_snippetType.reset();
    m_text->clear();
    m_stack->hide();
    m_emptyNote->hide();
    m_text->show();

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return showEmpty(tr("The file can't be opened: %1").arg(file.errorString()));
    const QString tooLarge = tr("The file is larger than 10 MB: no snippet file is that large.");
    if (file.size() > kMaximumFileBytes)
        return showEmpty(tooLarge);
    const QByteArray bytes = file.read(kMaximumFileBytes + 1);
    if (bytes.size() > kMaximumFileBytes)
        return showEmpty(tooLarge);
    QString error;
    const std::optional<QVariant> root = PropertyList::parse(bytes, &error);
    if (!root || root->typeId() != QMetaType::QVariantMap || !showSnippet(root->toMap()))
        return showEmpty(tr("The file is not a Zorvan Scrivel snippet, or it is damaged."));
    return true;
}

namespace {

// The thumbnail's page, and the width its text is laid out at.
constexpr qreal kPage = 240;
constexpr qreal kMargin = 14;
constexpr qreal kLineWidth = kPage - 2 * kMargin;
// What the window's margins and scroll bar take from a picture's width.
constexpr int kPictureInset = 30;

// A chip's words with no line break inside: a word joiner between each two
// of its characters (never inside a surrogate pair), and, when the whole
// chip fits on a line, no-break spaces between its words, so that it moves
// to the next line whole. A chip longer than a line breaks between its
// words only.
QString unbrokenChipText(const QString &words, const QFont &font)
{
    const bool fitsOnALine = QFontMetricsF(font).horizontalAdvance(words) < kLineWidth * 0.95;
    QString joined;
    joined.reserve(words.size() * 2);
    for (qsizetype index = 0; index < words.size(); ++index) {
        QChar character = words.at(index);
        const bool space = character == QLatin1Char(' ');
        if (space && fitsOnALine)
            character = QChar(QChar::Nbsp);
        const bool previousIsSpace = !fitsOnALine && index > 0 && words.at(index - 1) == QLatin1Char(' ');
        if (index > 0 && !character.isLowSurrogate() && !(space && !fitsOnALine) && !previousIsSpace)
            joined += QChar(0x2060);
        joined += character;
    }
    return joined;
}

// Pictures wider than `width` shown at that width, in their proportions.
void fitPicturesToWidth(QTextDocument &document, qreal width)
{
    struct Picture {
        int position;
        QTextImageFormat format;
    };
    std::vector<Picture> wide;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            QSizeF size(format.width(), format.height());
            if (!format.hasProperty(QTextFormat::ImageWidth) || !format.hasProperty(QTextFormat::ImageHeight)) {
                const std::optional<TextAttachment> attachment = RichText::attachment(format);
                size = attachment ? PictureReading::claimedSize(attachment->contents) : QSize();
            }
            if (size.isEmpty() || size.width() <= width)
                continue;
            format.setWidth(width);
            format.setHeight(size.height() * width / size.width());
            for (int index = 0; index < fragment.length(); ++index)
                wide.push_back({fragment.position() + index, format});
        }
    }
    for (const Picture &picture : wide) {
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + 1, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

// Each chip written out as its symbol and preview on a tint: a page as
// narrow as a thumbnail's then wraps a long date between its words, as it
// wraps the text around it, instead of cutting a chip's box at its edge.
void writeChipsAsWords(QTextDocument &document, const QColor &tint)
{
    struct Chip {
        int position;
        QTextCharFormat format;
        std::shared_ptr<MacroTextAttachment> attachment;
    };
    std::vector<Chip> chips;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            const std::shared_ptr<MacroTextAttachment> attachment
                = MacroTextAttachment::fromFormat(fragment.charFormat());
            for (int index = 0; attachment && index < fragment.length(); ++index)
                chips.push_back({fragment.position() + index, fragment.charFormat(), attachment});
        }
    }
    // From the end, so that the positions before each stay where they were.
    for (auto chip = chips.crbegin(); chip != chips.crend(); ++chip) {
        QTextCharFormat words;
        words.setFont(chip->format.font());
        if (chip->format.hasProperty(QTextFormat::ForegroundBrush))
            words.setForeground(chip->format.foreground());
        words.setBackground(tint);
        QTextCursor cursor(&document);
        cursor.setPosition(chip->position);
        cursor.setPosition(chip->position + 1, QTextCursor::KeepAnchor);
        const QString text = MacroTextAttachmentView::symbolGlyph(chip->attachment->type()) + QChar(QChar::Nbsp)
            + chip->attachment->previewValue();
        cursor.insertText(unbrokenChipText(text, chip->format.font().resolve(document.defaultFont())), words);
    }
}

// Text without a colour of its own takes the palette's text colour, which
// in a dark palette is light. The writer stores the default colour as black:
// black text follows the palette too, as do the words of a plain, smart or
// code snippet, which the editor also shows in the palette's colour whatever
// the archive says. Any other colour the snippet was given stays.
void followPaletteTextColour(QTextDocument &document, bool everyColour)
{
    struct Run {
        int start;
        int end;
        QTextCharFormat format;
    };
    std::vector<Run> runs;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (!format.hasProperty(QTextFormat::ForegroundBrush))
                continue;
            const QBrush foreground = format.foreground();
            const bool defaultBlack = foreground.style() == Qt::SolidPattern && foreground.color() == QColor(Qt::black);
            if (!everyColour && !defaultBlack)
                continue;
            format.clearForeground();
            runs.push_back({fragment.position(), fragment.position() + fragment.length(), format});
        }
    }
    QTextCursor cursor(&document);
    for (const Run &run : runs) {
        cursor.setPosition(run.start);
        cursor.setPosition(run.end, QTextCursor::KeepAnchor);
        cursor.setCharFormat(run.format);
    }
}

// The most of a title the header shows, and of an abbreviation: no valid
// abbreviation is longer. A file may hold a megabyte in either, which the
// header would lay out whole, for longer than the previewer may read.
constexpr qsizetype kShownTitleCharacters = 200;
constexpr qsizetype kShownAbbreviationCharacters = 30;

// The first line of `text`, at most `most` characters of it, an ellipsis
// standing for the rest.
QString cutForHeader(const QString &text, qsizetype most)
{
    qsizetype end = 0;
    while (end < text.size() && end < most && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r')
           && text.at(end) != QChar::LineSeparator && text.at(end) != QChar::ParagraphSeparator)
        ++end;
    // A character made of two code units stays whole or goes whole.
    if (end > 0 && end < text.size() && text.at(end - 1).isHighSurrogate())
        --end;
    return end == text.size() ? text : text.left(end) + QChar(0x2026);
}

} // namespace

std::unique_ptr<QTextDocument> SnippetFilePreview::thumbnailText() const
{
    std::unique_ptr<QTextDocument> text(m_text->document()->clone());
    text->setDocumentMargin(0);
    text->setTextWidth(kLineWidth);
    QColor tint = palette().color(QPalette::Highlight);
    tint.setAlphaF(0.2F);
    writeChipsAsWords(*text, tint);
    fitPicturesToWidth(*text, kLineWidth);
    // Drawn once, at once: its pictures are decoded now, at the page's size.
    ShownPictures::decodeNow(*text);
    return text;
}

QImage SnippetFilePreview::thumbnail(int side) const
{
    // The text is laid out on a small page, a dozen lines of about twenty
    // characters, and the page drawn at the thumbnail's size: large enough
    // to tell snippets apart, not a picture of a whole window.
    const std::unique_ptr<QTextDocument> text = thumbnailText();
    // A white page in every desktop palette.
    QPalette page = palette();
    page.setColor(QPalette::Text, Qt::black);
    page.setColor(QPalette::Base, Qt::white);

    QImage picture(side, side, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(side / kPage, side / kPage);
    painter.setPen(QColor(0xc8, 0xc8, 0xc8));
    painter.drawRect(QRectF(0.5, 0.5, kPage - 1, kPage - 1));
    painter.translate(kMargin, kMargin);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = page;
    context.clip = QRectF(0, 0, kLineWidth, kLineWidth);
    painter.setClipRect(context.clip);
    text->documentLayout()->draw(&painter, context);
    return picture;
}

bool SnippetFilePreview::showSnippet(const QVariantMap &snippet)
{
    const QVariant text = snippet.value(QStringLiteral("text"));
    if (snippet.isEmpty() || text.typeId() != QMetaType::QByteArray)
        return false;
    QTextDocument document;
    if (!RichText::read(text.toByteArray(), document).ok)
        return false;
    const QVariant formatted = snippet.value(QStringLiteral("formatted"));
    if (formatted.typeId() == QMetaType::LongLong || formatted.typeId() == QMetaType::Int)
        m_snippetType = enumFromRawValue<SnippetType>(formatted.toLongLong());
    // Before the chips are made, which keep the colour of their text.
    const bool plainKind = m_snippetType == SnippetType::plainText || m_snippetType == SnippetType::smart
                           || m_snippetType == SnippetType::code;
    followPaletteTextColour(document, plainKind);
    MacroInterpreter::shared().processMacros(document, std::nullopt, true, {}, false, false);
    m_text->document()->clear();
    QTextCursor(m_text->document()).insertFragment(QTextDocumentFragment(&document));
    fitPicturesToWidth(*m_text->document(), kWindowSize.width() - 2 * kPictureInset);
    // Decoded on a worker at the size they are shown at, each shown as it comes.
    RichText::restoreAttachmentResources(*m_text->document());

    if (m_snippetType == SnippetType::code) {
        // Only the font changes, so the chips stay chips; the colour is the palette's.
        QTextCharFormat code;
        code.setFont(codeTextAttributes().font());
        QTextCursor all(m_text->document());
        all.select(QTextCursor::Document);
        all.mergeCharFormat(code);
    }

    m_stack->show();
    const QVariant title = snippet.value(QStringLiteral("title"));
    m_title->setText(title.typeId() == QMetaType::QString ? cutForHeader(title.toString(), kShownTitleCharacters)
                                                          : QString());
    const QVariant abbreviation = snippet.value(QStringLiteral("abbreviation"));
    // A snippet without one is written with an empty abbreviation.
    const bool hasAbbreviation
        = abbreviation.typeId() == QMetaType::QString && !abbreviation.toString().trimmed().isEmpty();
    m_abbreviation->setText(hasAbbreviation ? cutForHeader(abbreviation.toString(), kShownAbbreviationCharacters)
                                            : QString());
    m_abbreviation->setVisible(hasAbbreviation);
    return true;
}
