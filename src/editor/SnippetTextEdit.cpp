/*
 * A snippet body editor built on QTextEdit, in which macros show as inline chips painted by one
 * renderer that asks this view for each chip's hover amount and palette. Pasted or dropped content
 * is read according to the snippet type, its macros are turned into chips, and its long paragraphs
 * are split into shorter shown blocks before insertion. Copies go the other way: shown blocks are
 * joined and chips are turned back into macro strings. Mouse events over a chip are taken over to
 * animate hover, click, open menus or drag it, and the dragged chip is recorded in the shared
 * navigation model so that a drop into this text can move it. Keys pressed at a break between
 * shown blocks of one paragraph delete across the break, and a queued step splits paragraphs that
 * typing made too long.
 */
#include "editor/SnippetTextEdit.h"

#include "editor/ChipText.h"
#include "editor/DisplayParagraphs.h"
#include "editor/MacroTextAttachmentView.h"
#include "macros/MacroInterpreter.h"
#include "macros/MacroTextAttachment.h"
#include "platform/Log.h"
#include "richtext/RichText.h"
#include "richtext/TextAttachment.h"
#include "richtext/UnshownPicture.h"
#include "shell/NavigationModel.h"
#include "shell/SheetsModel2.h"
#include "shell/SnippetListModel.h"
#include "shell/WindowsAndViewsManager.h"
#include "store/PersistenceController.h"
#include "store/PictureFile.h"
#include "store/RecordPointer.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "store/SnippetTextAttributes.h"
#include "widgets/ReadableIcon.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QDrag>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QTextLayout>
#include <QTextObjectInterface>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>

namespace {

// Show source snippet selects the snippet only once the list shows its folder.
constexpr int kSelectSourceSnippetDelayMs = 100;
// A chip's highlight follows the pointer in and out over this time.
constexpr int kChipHoverAnimationMs = 250;

// Only chips whose kind has an editor open their settings on click, get the pointing hand on hover
// and get a Settings menu item.
bool isEditable(MacroType type)
{
    return MacroTextAttachment::kindHasEditor(type);
}

// Alt stands for the other desktop's Option key.
bool copyModifierHeld(Qt::KeyboardModifiers modifiers)
{
    // Both the drop action offered while dragging and the removal of the dragged chip on drop ask
    // this, so Alt means copy in both places.
    return modifiers.testFlag(Qt::AltModifier);
}

} // namespace

SnippetTextEdit::SnippetTextEdit(QWidget *parent)
    : QTextEdit(parent)
    , m_chipDragSource(new QObject(this))
{
    setObjectName(QStringLiteral("SnippetTextEdit"));
    // The renderer calls back at paint time for each chip's hover amount and for the current
    // palette, so it never has to be installed again for a hover fade or a palette change.
    m_chipRenderer = new MacroChipTextObject([this](const MacroTextAttachment *chip) { return hoverAmount(chip); },
                                             [this] { return palette(); }, this);
    // The animation runs from 0 to 1; hoverAmount reads its current value while painting, so the
    // running animation alone drives the fade.
    m_hoverAnimation = new QVariantAnimation(this);
    m_hoverAnimation->setStartValue(0.0);
    m_hoverAnimation->setEndValue(1.0);
    m_hoverAnimation->setDuration(kChipHoverAnimationMs);
    m_hoverAnimation->setEasingCurve(QEasingCurve::InQuad);
    // Each animation step only repaints the viewport. The chips then redraw with the new value.
    connect(m_hoverAnimation, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    installChipRenderer();
    // Tracking is needed on the viewport as well, or mouseMoveEvent would only arrive while a
    // button is held, and hover would never start.
    setMouseTracking(true);
    viewport()->setMouseTracking(true);
    // A break typed or pasted inside a long paragraph's shown block is a real
    // one, though its new block starts with a copy of the block's mark.
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        // Several contentsChange signals can come before one contentsChanged, so their ranges are
        // merged, and -1 means nothing is collected yet. Example: a change at 10 adding 3, then a
        // change at 5 adding 2, gives from 5 and to 13.
        m_changedFrom = m_changedFrom < 0 ? position : std::min(m_changedFrom, position);
        m_changedTo = std::max(m_changedTo, position + added);
    });
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (m_changedFrom < 0)
            return;
        // The range is taken and reset to -1 before settling, so the next edit starts a new range.
        const int from = std::exchange(m_changedFrom, -1);
        const int to = std::exchange(m_changedTo, -1);
        DisplayParagraphs::settleEditedBlocks(*document(), from, to);
        // A paragraph that grew too long by typing is shown in shorter blocks
        // in a step of its own, once the key is done with the text.
        if (!m_splitScheduled && DisplayParagraphs::holdsLongBlocks(*document(), from, to)) {
            // The flag keeps at most one split queued. Because the call is queued, it runs after
            // the current event has returned.
            m_splitScheduled = true;
            QMetaObject::invokeMethod(this, &SnippetTextEdit::splitGrownParagraphs, Qt::QueuedConnection);
        }
    });
}

SnippetTextEdit::~SnippetTextEdit()
{
    // The shared marker is cleared only when this view started the drag, so a chip dragged from
    // another view keeps its marker.
    if (NavigationModel::shared().textAttachmentBeingDragged() && m_chipDragStarted)
        NavigationModel::shared().setTextAttachmentBeingDragged(nullptr);
}

SnippetTextEdit *SnippetTextEdit::readOnlyView(const QTextDocument &text, QWidget *parent)
{
    auto *view = new SnippetTextEdit(parent);
    // The macros are processed in a clone, so the caller's document is left as it was. The clone
    // is freed on return, after its fragment has been copied into the view's document, which
    // already has the chip renderer from the constructor.
    const std::unique_ptr<QTextDocument> chips(text.clone());
    MacroInterpreter::shared().processMacros(*chips, std::nullopt, true, {}, false, false);
    QTextCursor(view->document()).insertFragment(QTextDocumentFragment(chips.get()));
    view->setReadOnly(true);
    return view;
}

void SnippetTextEdit::installAsSharedEditorTextView()
{
    // The factory makes a plain SnippetTextEdit each time the manager needs an editor text view.
    WindowsAndViewsManager::shared().setEditorTextViewFactory([] { return new SnippetTextEdit(); });
}

SnippetTextEdit *SnippetTextEdit::shared()
{
    // The factory is installed before the view is asked for, so the manager builds a
    // SnippetTextEdit. qobject_cast gives null if the manager holds a view of another class.
    installAsSharedEditorTextView();
    return qobject_cast<SnippetTextEdit *>(WindowsAndViewsManager::shared().snippetEditorTextView());
}

void SnippetTextEdit::installChipRenderer()
{
    MacroChipTextObject::install(*document(), m_chipRenderer);
}

void SnippetTextEdit::setSnippetType(std::optional<SnippetType> type)
{
    // Equal types, including two empty ones, return early, so the setup below runs only on a
    // change. An empty type is recorded but leaves the current editing settings as they are.
    if (type == m_snippetType)
        return;
    m_snippetType = type;
    if (!type)
        return;
    // Plain and smart snippets share one setup. Formatted snippets take rich text and pictures,
    // image snippets take neither, and code snippets take rich text but no pictures.
    switch (*type) {
    case SnippetType::plainText:
    case SnippetType::smart:
        setUpPlainTextEditing();
        break;
    case SnippetType::formatted:
        setAcceptRichText(true);
        m_importsGraphics = true;
        break;
    case SnippetType::image:
        setAcceptRichText(false);
        m_importsGraphics = false;
        break;
    case SnippetType::code:
        setUpCodeEditing();
        break;
    }
}

void SnippetTextEdit::setUpPlainTextEditing()
{
    setAcceptRichText(false);
    m_importsGraphics = false;
    // Pasted or typed plain text starts in the palette's text colour. The font is set only when
    // the default attributes carry a point size, so a format without one leaves the current font
    // alone.
    setTextColor(palette().color(QPalette::Text));
    const QTextCharFormat &attributes = defaultTextAttributes();
    if (attributes.hasProperty(QTextFormat::FontPointSize))
        setCurrentFont(attributes.font());
    setAlignment(Qt::AlignLeading);
}

void SnippetTextEdit::setUpCodeEditing()
{
    setAcceptRichText(true);
    setAlignment(Qt::AlignLeading);
    m_importsGraphics = false;
    // The current font follows the code attributes only when they carry a point size.
    const QTextCharFormat &attributes = codeTextAttributes();
    if (attributes.hasProperty(QTextFormat::FontPointSize))
        setCurrentFont(attributes.font());
}

QTextCharFormat SnippetTextEdit::caretAttributes() const
{
    // At the end of the text the character before the caret lends its attributes. Example: with
    // length 5 and the caret at 5, index 4 is used. An empty text, or an index out of range, falls
    // back to the default attributes. The chip property is stripped, so new text never copies a
    // chip.
    const int length = int(ChipText::length(*document()));
    int index = textCursor().selectionStart();
    if (index == length)
        index -= 1;
    if (length >= 1 && index >= 0 && index < length)
        return ChipText::withoutChip(ChipText::formatOfCharacter(*document(), index));
    return defaultTextAttributes();
}

std::optional<int> SnippetTextEdit::positionOfChip(const MacroTextAttachment *chip) const
{
    return ChipText::positionOfChip(*document(), chip);
}

std::optional<SnippetTextEdit::ObjectHit>
SnippetTextEdit::objectAt(const QPoint &viewportPoint,
                          const std::function<std::optional<QSizeF>(int position)> &sizeOf) const
{
    // Hit testing works in document coordinates, so the scroll offset is added here and taken off
    // the found rectangle again below.
    const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const int hit = layout->hitTest(viewportPoint + offset, Qt::FuzzyHit);
    if (hit < 0)
        return std::nullopt;
    // A fuzzy hit gives the nearest cursor position, which lies after an object when the pointer
    // is over its right half, so the character before the hit is tried as well.
    for (const int position : {hit, hit - 1}) {
        const std::optional<QSizeF> size = sizeOf(position);
        if (!size)
            continue;
        const QTextBlock block = document()->findBlock(position);
        const QTextLayout *blockLayout = block.layout();
        if (!blockLayout)
            continue;
        const QTextLine line = blockLayout->lineForTextPosition(position - block.position());
        if (!line.isValid())
            continue;
        const QRectF blockRect = layout->blockBoundingRect(block);
        // The object's box starts at its cursor x and stands on the line's baseline, reaching its
        // own height up and the line's descent down. Example: baseline 40, height 16 and descent 4
        // give a box from 24 to 44.
        const double x = blockRect.left() + line.cursorToX(position - block.position());
        const double baseline = blockRect.top() + line.y() + line.ascent();
        const QRect rect = QRectF(x, baseline - size->height(), size->width(), size->height() + line.descent())
                               .toAlignedRect()
                               .translated(-offset);
        if (rect.contains(viewportPoint))
            return ObjectHit{position, rect};
    }
    return std::nullopt;
}

std::optional<SnippetTextEdit::ChipHit> SnippetTextEdit::chipAt(const QPoint &viewportPoint) const
{
    // Only a position that holds a chip reports a size, so any other object or text is passed
    // over.
    const std::optional<ObjectHit> hit = objectAt(viewportPoint, [this](int position) -> std::optional<QSizeF> {
        const std::shared_ptr<MacroTextAttachment> chip = ChipText::chipAt(*document(), position);
        return chip ? std::optional(MacroTextAttachmentView::size(*chip)) : std::nullopt;
    });
    if (!hit)
        return std::nullopt;
    // The chip is looked up again at the position that matched, which may be the one before the
    // hit.
    return ChipHit{ChipText::chipAt(*document(), hit->position), hit->position, hit->rect};
}

std::optional<SnippetTextEdit::UnshownPictureHit> SnippetTextEdit::unshownPictureAt(const QPoint &viewportPoint) const
{
    QString sentence;
    // The sentence is captured by reference and written from inside the size callback. Only an
    // image with a nonempty unshown sentence takes part, and its size comes from the layout's
    // image handler.
    const std::optional<ObjectHit> hit = objectAt(viewportPoint, [&](int position) -> std::optional<QSizeF> {
        const QTextCharFormat format = ChipText::formatOfCharacter(*document(), position);
        if (!format.isImageFormat())
            return std::nullopt;
        sentence = UnshownPicture::sentenceOf(
            document()->resource(QTextDocument::ImageResource, QUrl(format.toImageFormat().name())));
        if (sentence.isEmpty())
            return std::nullopt;
        QTextObjectInterface *pictures = document()->documentLayout()->handlerForObject(QTextFormat::ImageObject);
        return pictures->intrinsicSize(document(), position, format);
    });
    if (!hit)
        return std::nullopt;
    return UnshownPictureHit{sentence, hit->rect};
}

// ---- Reading: paste and drop ----

bool SnippetTextEdit::refusesDrop(const QMimeData *source) const
{
    // A null source or a source without URLs is not refused. With URLs, any local file refuses the
    // whole drop, while other URLs are let through.
    if (!source || !source->hasUrls())
        return false;
    const QList<QUrl> urls = source->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl &url) { return url.isLocalFile(); });
}

namespace {

// A picture offered as a file of a known kind ("image/png", ...), or else as
// an image the toolkit decoded, which goes in as PNG.
std::optional<TextAttachment> offeredPicture(const QMimeData &source)
{
    // The picture goes in under the name "image." plus the preferred extension of its file type.
    const std::optional<PictureFile> picture = PictureFiles::fromMimeData(source);
    if (!picture)
        return std::nullopt;
    return TextAttachment{picture->contents,
                          QStringLiteral("image.") + UniformType::preferredExtension(picture->fileType),
                          picture->fileType,
                          {}};
}

bool offersPicture(const QMimeData &source)
{
    const QStringList formats = source.formats();
    // Either an image the toolkit can decode, or any "image/" format that the type table counts as
    // a picture, makes the source a picture.
    return source.hasImage() || std::any_of(formats.begin(), formats.end(), [](const QString &format) {
               return format.startsWith(QLatin1String("image/"))
                   && UniformType::isPicture(UniformType::forMimeType(format));
           });
}

} // namespace

bool SnippetTextEdit::canInsertFromMimeData(const QMimeData *source) const
{
    if (refusesDrop(source))
        return false;
    // Text, in either the standard or the legacy format, is accepted by every snippet type.
    // Pictures and other rich formats are accepted only by editors that import graphics.
    if (source->hasText() || source->hasFormat(QString::fromLatin1(legacyStringClipboardType)))
        return true;
    return m_importsGraphics && (offersPicture(*source) || QTextEdit::canInsertFromMimeData(source));
}

std::unique_ptr<QTextDocument> SnippetTextEdit::incomingText(const QMimeData &source, bool *isPlain) const
{
    auto text = std::make_unique<QTextDocument>();
    *isPlain = false;
    // The helper fills the document with plain text, marks the result plain and hands the document
    // out.
    const auto plain = [&text, isPlain](const QString &string) {
        text->setPlainText(string);
        *isPlain = true;
        return std::move(text);
    };
    // Without graphics, the standard text format is taken before the legacy one. Anything else
    // gives null.
    if (!m_importsGraphics) {
        // Plain, smart, code and image snippets only ever take plain text.
        if (source.hasText())
            return plain(source.text());
        const QString legacy = QString::fromLatin1(legacyStringClipboardType);
        if (source.hasFormat(legacy))
            return plain(QString::fromUtf8(source.data(legacy)));
        return nullptr;
    }
    // The first rich format present decides: if its data is empty or cannot be read, the result is
    // null, and the later formats, HTML and text are not tried.
    for (const char *type : {rtfdClipboardType, nextRTFDClipboardType, "text/rtf", "application/rtf"}) {
        const QString name = QString::fromLatin1(type);
        if (!source.hasFormat(name))
            continue;
        const QByteArray bytes = source.data(name);
        if (bytes.isEmpty()) {
            Log::line(QStringLiteral("WARNING: #ef§JUU -> ") + name);
            return nullptr;
        }
        if (!RichText::read(bytes, *text).ok)
            return nullptr;
        return text;
    }
    // A picture copied without text (a screenshot, an image viewer's or a
    // browser's Copy Image, whose HTML only points at the picture's address).
    if (!source.hasText()) {
        if (const std::optional<TextAttachment> picture = offeredPicture(source)) {
            QTextCursor cursor(text.get());
            RichText::insertAttachment(cursor, *picture);
            return text;
        }
    }
    if (source.hasHtml()) {
        if (!RichText::readHtml(source.html(), *text).ok)
            return nullptr;
        return text;
    }
    if (source.hasText())
        return plain(source.text());
    const QString legacy = QString::fromLatin1(legacyStringClipboardType);
    if (source.hasFormat(legacy))
        return plain(QString::fromUtf8(source.data(legacy)));
    return nullptr;
}

void SnippetTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source)
        return;
    // The first offered format is used only to name the source in the log lines.
    const QString type = source->formats().value(0);
    bool isPlain = false;
    std::unique_ptr<QTextDocument> text = incomingText(*source, &isPlain);
    if (!text) {
        // When nothing could be read, an editor that imports graphics lets QTextEdit insert a
        // source without text by its own means.
        if (m_importsGraphics && !source->hasText() && QTextEdit::canInsertFromMimeData(source)) {
            Log::line(QStringLiteral("WARNING: #efwwwwJUU -> ") + type);
            QTextEdit::insertFromMimeData(source);
            return;
        }
        Log::line(QStringLiteral("WARNING: #rstgJJ43rfd -> ") + type);
        return;
    }
    // The attributes are read at the caret before anything changes, and both plain text and new
    // chips take them.
    const QTextCharFormat attributes = caretAttributes();
    // Plain text takes the attributes of the text around the caret, as typing does.
    if (isPlain) {
        QTextCursor all(text.get());
        all.select(QTextCursor::Document);
        all.setCharFormat(attributes);
    }
    // Macros in the incoming text become chips, and long paragraphs are split into shown blocks
    // before insertion, so pasted text matches what typing produces.
    MacroInterpreter::shared().processMacros(*text, attributes, true, {}, false, true);
    DisplayParagraphs::splitLongParagraphs(*text);

    QTextCursor cursor = textCursor();
    // One edit block holds both the removal of the moved chip and the insertion, so a single undo
    // restores both.
    cursor.beginEditBlock();
    NavigationModel &navigation = NavigationModel::shared();
    // Only a drop carries the chip that was dragged; a paste never removes one.
    if (const MacroTextAttachment *dragged = navigation.textAttachmentBeingDragged(); dragged && m_inDrop) {
        navigation.setTextAttachmentBeingDragged(nullptr);
        if (!copyModifierHeld(m_dropModifiers)) {
            if (const std::optional<int> position = positionOfChip(dragged)) {
                // The old chip occupies one character. The insertion cursor is a document cursor,
                // so it follows this removal and keeps its place.
                QTextCursor old(document());
                old.setPosition(*position);
                old.setPosition(*position + 1, QTextCursor::KeepAnchor);
                old.removeSelectedText();
            }
        }
    }
    // The start is read after the removal, so start and the cursor's later position bound exactly
    // the inserted fragment.
    const int start = cursor.selectionStart();
    cursor.insertFragment(QTextDocumentFragment(text.get()));
    cursor.endEditBlock();
    if (m_importsGraphics) {
        RichText::restoreAttachmentResources(*document());
        // Laid out before their pictures were known, the pasted pictures
        // were one line high: laid out again, they take their own size.
        document()->markContentsDirty(start, cursor.position() - start);
    }
    setTextCursor(cursor);
}

// ---- Writing: copy and drag of the selection ----

QMimeData *SnippetTextEdit::createMimeDataFromSelection() const
{
    // The copy joins shown blocks back into paragraphs and turns chips back into macro strings, so
    // the outgoing text carries neither.
    auto copy = ChipText::documentOfSelection(textCursor());
    DisplayParagraphs::join(*copy);
    MacroTextAttachment::replaceWithMacroStrings(*copy);
    auto *mime = new QMimeData();
    // Only formatted snippets offer HTML, RTF and RTFD. Every snippet offers plain text, with
    // object characters left out.
    if (m_snippetType == SnippetType::formatted) {
        mime->setHtml(RichText::writeHtml(*copy));
        mime->setData(QStringLiteral("text/rtf"), RichText::writeRtf(*copy));
        mime->setData(QString::fromLatin1(rtfdClipboardType), RichText::writeRtfd(*copy));
    }
    mime->setText(RichText::withoutObjectCharacters(copy->toPlainText()));
    return mime;
}

// ---- Dragging ----

Qt::DropAction SnippetTextEdit::dropActionFor(Qt::KeyboardModifiers modifiers) const
{
    const MacroTextAttachment *dragged = NavigationModel::shared().textAttachmentBeingDragged();
    // An ordinary text drag, or a dragged cursor chip, always moves, so Alt can never copy a
    // cursor chip.
    if (!dragged || dragged->type() == MacroType::cursor)
        return Qt::MoveAction;
    return copyModifierHeld(modifiers) ? Qt::CopyAction : Qt::MoveAction;
}

void SnippetTextEdit::offerDropAction(QDropEvent *event) const
{
    const Qt::DropAction action = dropActionFor(event->modifiers());
    // The action is set only when the base class accepted the event and the source allows that
    // action. Otherwise the event is left as the base class made it.
    if (event->isAccepted() && event->possibleActions().testFlag(action))
        event->setDropAction(action);
}

void SnippetTextEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // A refused drag is ignored before QTextEdit sees it, so local files never show a drop caret.
    if (refusesDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    QTextEdit::dragEnterEvent(event);
    offerDropAction(event);
}

void SnippetTextEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (refusesDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // Where the drop would insert; there is no haptic tick to give here.
    m_cursorLocation = cursorForPosition(event->position().toPoint()).position();
    QTextEdit::dragMoveEvent(event);
    offerDropAction(event);
}

void SnippetTextEdit::dropEvent(QDropEvent *event)
{
    if (refusesDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    // QTextEdit::dropEvent calls insertFromMimeData, which reads these two members, so they must
    // be set before the call and cleared after it.
    m_dropModifiers = event->modifiers();
    m_inDrop = true;
    QTextEdit::dropEvent(event);
    m_inDrop = false;
}

void SnippetTextEdit::startChipDrag(const std::shared_ptr<MacroTextAttachment> &chip)
{
    // The marker is set before exec, which does not return until the drag ends. A drop into this
    // text clears the marker in insertFromMimeData, and the view's destructor clears it if it
    // still holds this view's chip.
    m_chipDragStarted = true;
    NavigationModel::shared().setTextAttachmentBeingDragged(chip.get());
    auto *drag = new QDrag(m_chipDragSource);
    auto *mime = new QMimeData();
    mime->setText(chip->macroString());
    drag->setMimeData(mime);
    drag->setPixmap(MacroTextAttachmentView::dragImage(*chip, palette()));
    // Move is the default, so only Alt turns the drop into a copy.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    // A drag that ended anywhere but in this text leaves no marker behind.
    if (NavigationModel::shared().textAttachmentBeingDragged() == chip.get())
        NavigationModel::shared().setTextAttachmentBeingDragged(nullptr);
    m_chipDragStarted = false;
}

// ---- Chip interactions ----

double SnippetTextEdit::hoverAmount(const MacroTextAttachment *chip) const
{
    // The hovered chip fades in with the animation. The chip the pointer left fades out from the
    // amount it had reached. Example: with m_fadeFrom at 0.6 and progress at 0.25, it shows 0.45.
    if (!chip)
        return 0;
    const double progress = m_hoverAnimation->currentValue().toDouble();
    if (chip == m_hoveredChip)
        return progress;
    if (chip == m_fadingChip)
        return m_fadeFrom * (1 - progress);
    return 0;
}

void SnippetTextEdit::setHoveredChip(const MacroTextAttachment *chip)
{
    if (chip == m_hoveredChip)
        return;
    // The fade-out starts from the old chip's current amount, so a chip left halfway through its
    // fade-in does not jump to full. The animation then restarts from 0 for both chips.
    m_fadeFrom = hoverAmount(m_hoveredChip);
    m_fadingChip = m_hoveredChip;
    m_hoveredChip = chip;
    m_hoverAnimation->stop();
    m_hoverAnimation->setCurrentTime(0);
    m_hoverAnimation->start();
    viewport()->update();
}

// ---- Deleting across a break that is only shown ----

void SnippetTextEdit::splitGrownParagraphs()
{
    // The flag is cleared first, so the next edit can queue a split again even when this one
    // returns early.
    m_splitScheduled = false;
    // After an undo the split would end the redo history; the next edit splits instead.
    if (isReadOnly() || !document()->isUndoRedoEnabled() || document()->availableRedoSteps() > 0)
        return;
    // The whole document is checked, and the caret position is passed along to the split.
    DisplayParagraphs::splitGrownBlocks(*document(), 0, document()->characterCount(), textCursor().position());
}

void SnippetTextEdit::keyPressEvent(QKeyEvent *event)
{
    const QTextCursor caret = textCursor();
    // With a selection, or in a read-only view, keys behave as QTextEdit's own do.
    if (caret.hasSelection() || isReadOnly()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // Shift+Backspace deletes as Backspace does; other modifiers make other keys of it.
    const bool backward = (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        || event->matches(QKeySequence::DeleteStartOfWord);
    const bool forward = event->matches(QKeySequence::Delete) || event->matches(QKeySequence::DeleteEndOfWord);
    // The shown line would end at the next shown break, so the paragraph's later blocks are walked
    // to find its real end.
    if (event->matches(QKeySequence::DeleteEndOfLine) && DisplayParagraphs::continuesParagraph(caret.block().next())) {
        // The line ends where the paragraph does, past its shown breaks.
        QTextBlock last = caret.block();
        while (DisplayParagraphs::continuesParagraph(last.next()))
            last = last.next();
        QTextCursor rest = caret;
        // A block's length counts its separator, so the selection stops one short of it. Example:
        // a last block at 100 of length 21 ends the selection at 120.
        rest.setPosition(last.position() + last.length() - 1, QTextCursor::KeepAnchor);
        rest.removeSelectedText();
        event->accept();
        return;
    }
    // Backward deletion stands at a shown break at the start of a block that continues its
    // paragraph. Forward deletion stands at one at the end of a block whose next block continues
    // it.
    const auto atShownBreak = [&caret, backward] {
        const QTextBlock block = caret.block();
        return backward ? caret.atBlockStart() && DisplayParagraphs::continuesParagraph(block)
                        : caret.atBlockEnd() && DisplayParagraphs::continuesParagraph(block.next());
    };
    if ((!backward && !forward) || !atShownBreak()) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // The break is no character of the text: the key deletes what lies
    // beyond it, as the user sees the wrapped line. The blocks are merged
    // first, in the same undo step.
    QTextCursor merge(document());
    merge.beginEditBlock();
    // deleteChar at these positions removes the block separator itself. The caret cursor follows
    // the edit, and the loop stops once it no longer stands at a shown break.
    while (atShownBreak()) {
        merge.setPosition(backward ? caret.position() - 1 : caret.position());
        merge.deleteChar();
    }
    // The key runs inside the merge's edit block, so the merge and the deletion undo as one step.
    QTextEdit::keyPressEvent(event);
    merge.endEditBlock();
}

void SnippetTextEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A press on a chip is kept from QTextEdit, so the caret and the selection stay where they
        // were; the press becomes a click or a drag later.
        if (const std::optional<ChipHit> hit = chipAt(event->position().toPoint())) {
            m_pressedChip = hit->chip;
            m_pressPoint = event->position().toPoint();
            event->accept();
            return;
        }
    }
    m_pressedChip.reset();
    QTextEdit::mousePressEvent(event);
}

void SnippetTextEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint point = event->position().toPoint();
    if (m_pressedChip && event->buttons().testFlag(Qt::LeftButton)) {
        // The chip drag starts only after the pointer has moved the platform's drag distance.
        // Smaller moves are swallowed.
        if ((point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
            // Taking the chip clears it, so the release after a drag is not also handled as a
            // click.
            const std::shared_ptr<MacroTextAttachment> chip = std::exchange(m_pressedChip, nullptr);
            startChipDrag(chip);
        }
        event->accept();
        return;
    }
    const std::optional<ChipHit> hit = chipAt(point);
    // Chips that open something on click, an editor or the help popover, get the pointing hand and
    // hover highlight. Other chips get an arrow, and plain text gets the I-beam.
    if (hit && (isEditable(hit->chip->type()) || !hit->chip->interactionAllowed())) {
        setHoveredChip(hit->chip.get());
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        setHoveredChip(nullptr);
        viewport()->setCursor(hit ? Qt::ArrowCursor : Qt::IBeamCursor);
    }
    // The base class still gets each move that is not a chip drag.
    QTextEdit::mouseMoveEvent(event);
}

void SnippetTextEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // A pressed chip still held here was not dragged, so this release is a click on it.
    if (m_pressedChip && event->button() == Qt::LeftButton) {
        const std::shared_ptr<MacroTextAttachment> chip = std::exchange(m_pressedChip, nullptr);
        clickChip(chip, event->modifiers());
        event->accept();
        return;
    }
    QTextEdit::mouseReleaseEvent(event);
}

void SnippetTextEdit::leaveEvent(QEvent *event)
{
    // Leaving the view fades out the last hovered chip.
    setHoveredChip(nullptr);
    QTextEdit::leaveEvent(event);
}

void SnippetTextEdit::clickChip(const std::shared_ptr<MacroTextAttachment> &chip,
                                        Qt::KeyboardModifiers modifiers)
{
    // A chip that allows no interaction shows its help, anchored at the chip's place in the text,
    // or at the caret when the chip cannot be found.
    if (!chip->interactionAllowed()) {
        const std::optional<int> position = positionOfChip(chip.get());
        QRect anchor = cursorRect();
        if (position) {
            QTextCursor at(document());
            at.setPosition(*position);
            anchor = cursorRect(at);
        }
        showHelpPopover(*chip, anchor);
        return;
    }
    if (!isEditable(chip->type()))
        return;
    // Ctrl stands for the other desktop's Command key.
    if (modifiers.testFlag(Qt::ControlModifier)) {
        showSourceSnippet(*chip);
        return;
    }
    // A plain click selects the chip in the sheets model.
    SheetsModel2::shared().setSelectedMacroTextAttachment(chip.get());
}

void SnippetTextEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // A chip gets its own menu or, when it allows no interaction, none. The event is accepted
    // either way, so no text menu appears over a chip.
    if (const std::optional<ChipHit> hit = chipAt(event->pos())) {
        if (QMenu *menu = chipMenu(hit->chip, this)) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(event->globalPos());
        }
        event->accept();
        return;
    }
    QMenu *menu = createStandardContextMenu(event->pos());
    // The addition is one static callable shared by every editor; while it is empty, only the
    // standard menu is shown.
    if (contextMenuAddition()) {
        menu->addSeparator();
        contextMenuAddition()(menu);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

std::function<void(QMenu *)> &SnippetTextEdit::contextMenuAddition()
{
    static std::function<void(QMenu *)> addition;
    return addition;
}

void SnippetTextEdit::setContextMenuAddition(std::function<void(QMenu *menu)> addition)
{
    contextMenuAddition() = std::move(addition);
}

bool SnippetTextEdit::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<ChipHit> hit = chipAt(help->pos())) {
            // The chip's rectangle is passed to the tooltip, so the tooltip hides once the pointer
            // leaves the chip.
            QToolTip::showText(help->globalPos(), MacroTypes::helperText(hit->chip->type()), viewport(), hit->rect);
            return true;
        }
        // A picture that is not shown says why, also where its box is too small to say it.
        if (const std::optional<UnshownPictureHit> hit = unshownPictureAt(help->pos())) {
            QToolTip::showText(help->globalPos(), hit->sentence, viewport(), hit->rect);
            return true;
        }
        // Away from chips and unshown pictures, any open tooltip is hidden.
        QToolTip::hideText();
    }
    return QTextEdit::viewportEvent(event);
}

QMenu *SnippetTextEdit::chipMenu(const std::shared_ptr<MacroTextAttachment> &chip, QWidget *parent)
{
    if (!chip->interactionAllowed())
        return nullptr;
    auto *menu = new QMenu(parent);
    // The actions capture the chip by shared pointer to keep it alive. The editor is reached only
    // through a guarded pointer, so an action picked after the editor is gone does nothing.
    QPointer<SnippetTextEdit> self(this);
    // Snippet chips get Show source snippet; chips with an editor get Settings; all but cursor
    // chips get Duplicate; every chip gets Copy and Remove.
    if (chip->type() == MacroType::snippet) {
        menu->addAction(tr("Show source snippet"), menu, [chip] { showSourceSnippet(*chip); });
        menu->addSeparator();
    }
    if (isEditable(chip->type()))
        menu->addAction(tr("Settings"), menu,
                        [chip] { SheetsModel2::shared().setSelectedMacroTextAttachment(chip.get()); });
    menu->addSeparator();
    if (chip->type() != MacroType::cursor)
        menu->addAction(tr("Duplicate"), menu, [self, chip] {
            if (SnippetTextEdit *view = self.data())
                view->duplicateChip(chip.get());
        });
    menu->addAction(tr("Copy"), menu, [chip] { copyChip(*chip); });
    menu->addSeparator();
    QAction *remove = menu->addAction(tr("Remove"), menu, [self, chip] {
        if (SnippetTextEdit *view = self.data())
            view->removeChip(chip.get());
    });
    remove->setIcon(ReadableIcon::fromTheme(QStringLiteral("edit-delete")));
    return menu;
}

void SnippetTextEdit::duplicateChip(const MacroTextAttachment *chip)
{
    const std::optional<int> position = positionOfChip(chip);
    if (!chip || !position)
        return;
    // The copy is rebuilt from the chip's macro string with the chip's own attributes and inserted
    // just after the chip, at the position one past it.
    QTextDocument copy;
    copy.setPlainText(chip->macroString());
    MacroInterpreter::shared().processMacros(copy, ChipText::chipTextAttributes(*chip), true, {}, false, true);
    QTextCursor cursor(document());
    cursor.setPosition(*position + 1);
    cursor.insertFragment(QTextDocumentFragment(&copy));
}

void SnippetTextEdit::removeChip(const MacroTextAttachment *chip)
{
    const std::optional<int> position = positionOfChip(chip);
    if (!position)
        return;
    // The chip is one character, so this removes exactly it.
    QTextCursor cursor(document());
    cursor.setPosition(*position);
    cursor.setPosition(*position + 1, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void SnippetTextEdit::copyChip(const MacroTextAttachment &chip)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is cleared first, so it offers only the macro string as plain text.
    clipboard->clear();
    clipboard->setText(chip.macroString());
}

void SnippetTextEdit::showSourceSnippet(const MacroTextAttachment &chip)
{
    // Only a chip whose macro names an abbreviation can show its source. A missing argument or an
    // unknown abbreviation does nothing.
    const std::optional<QString> abbreviation
        = MacroInterpreter::shared().macroArgumentValue(chip.macroString(), u"abbreviation");
    if (!abbreviation)
        return;
    Snippet *snippet = PersistenceController::shared().snippetForAbbreviation(*abbreviation);
    if (!snippet)
        return;
    NavigationModel &navigation = NavigationModel::shared();
    if (Category *folder = snippet->category())
        navigation.setCategorySelection(CategorySelection::ofFolder(folder));
    else
        navigation.setCategorySelection(CategorySelection::ofType(CategoryType::AllSnippets));
    // The list is given time to show the chosen folder before the snippet is picked. The record
    // pointer yields null if the snippet was deleted in the meantime, and the timer belongs to the
    // navigation model, so it runs even if this editor closes.
    QTimer::singleShot(kSelectSourceSnippetDelayMs, &navigation, [record = RecordPointer<Snippet>(snippet)] {
        Snippet *found = record.data();
        if (!found)
            return;
        NavigationModel::shared().setSelectedSnippets({found});
        SnippetListModel::shared().setScrollToNextSelection(found);
    });
}

void SnippetTextEdit::showHelpPopover(const MacroTextAttachment &chip, const QRect &anchor)
{
    auto *popover = new QFrame(this, Qt::Popup);
    // A popup closes on an outside click and is then deleted.
    popover->setAttribute(Qt::WA_DeleteOnClose);
    popover->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    auto *title = new QLabel(
        MacroTextAttachmentView::symbolGlyph(chip.type()) + QLatin1Char(' ') + MacroTypes::title(chip.type()), popover);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    auto *help = new QLabel(MacroTypes::helperText(chip.type()), popover);
    help->setObjectName(QStringLiteral("chipHelpText"));
    help->setWordWrap(true);
    // A wrapped label takes its narrowest width unless told one: the sentence
    // gets a line of about 45 characters, or less when it is shorter.
    const QFontMetrics metrics = help->fontMetrics();
    // Example: with an average character width of 7, the cap is 315 pixels, so a 200-pixel
    // sentence gets 202 pixels.
    help->setFixedWidth(std::min(metrics.horizontalAdvance(help->text()) + 2, metrics.averageCharWidth() * 45));
    layout->addWidget(title);
    layout->addWidget(help);
    popover->adjustSize();
    // The anchor's bottom left corner maps from viewport to screen coordinates, so the popover
    // opens just below the chip.
    popover->move(viewport()->mapToGlobal(anchor.bottomLeft()));
    popover->show();
}

// ---- Inserting macros and restyling chips ----

void SnippetTextEdit::insertMacro(MacroType type, const std::optional<QString> &macroString)
{
    // Without a given macro string, the kind's default template is used.
    QString macro = macroString.value_or(MacroTypes::defaultTemplate(type));
    QTextCursor cursor = textCursor();
    if (type == MacroType::textField || type == MacroType::date || type == MacroType::options) {
        const QString selected = cursor.selectedText();
        // For text field, date and options macros, a selection shorter than 100 characters becomes
        // the macro's name, and the inserted macro then replaces the selection.
        if (!selected.isEmpty() && selected.size() < 100)
            macro = MacroInterpreter::shared().setMacroArgumentValue(selected, QStringLiteral("name"), macro,
                                                                              true);
    }
    QTextDocument text;
    text.setPlainText(macro);
    MacroInterpreter::shared().processMacros(text, caretAttributes(), true, {}, false, true);
    cursor.insertFragment(QTextDocumentFragment(&text));
    setTextCursor(cursor);
    if (!SettingsController::shared().openMacroSettingsAfterInsert())
        return;
    // The settings open for the last chip of the inserted macro, only when the setting is on and
    // that chip has an editor.
    const QList<std::shared_ptr<MacroTextAttachment>> chips = ChipText::chipsIn(text);
    if (!chips.isEmpty() && isEditable(chips.last()->type()))
        SheetsModel2::shared().setSelectedMacroTextAttachment(chips.last().get());
}

void SnippetTextEdit::applyAttributesToSelectedChips(const QTextCharFormat &attributes)
{
    const QTextCursor cursor = textCursor();
    // A selection that reaches beyond the chip text's length changes nothing.
    if (cursor.selectionEnd() > ChipText::length(*document()))
        return;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    bool changed = false;
    ChipText::forEachChip(*document(), [&](int position, const std::shared_ptr<MacroTextAttachment> &chip) {
        // Chips from the selection's start up to, but not including, its end take the attributes,
        // without the chip property.
        if (position >= start && position < end) {
            chip->setAttributes(ChipText::withoutChip(attributes));
            changed = true;
        }
    });
    if (changed) {
        // The chips' sizes follow their attributes: lay the selection out again.
        document()->markContentsDirty(start, end - start);
        viewport()->update();
    }
}
