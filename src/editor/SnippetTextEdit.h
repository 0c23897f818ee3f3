#pragma once

#include "macros/MacroType.h"
#include "store/SnippetType.h"

#include <QPointer>
#include <QTextCharFormat>
#include <QTextEdit>

#include <functional>
#include <memory>
#include <optional>

class MacroChipTextObject;
class QVariantAnimation;
class MacroTextAttachment;

// The one text view in which snippets are edited. Macros show in it as
// chips: macro text that arrives by paste or drop becomes chips, chips that
// leave by copy or drag become macro text again, chips dragged inside it
// move (Alt held: copy), and new macros are inserted as chips. Its editing
// capabilities follow the type of the snippet it shows.
//
// The pointer over a chip highlights it; a click opens the macro's editor
// sheet (SheetsModel2), Ctrl-click goes to the snippet a nested-snippet macro
// names, the context menu offers the chip's actions, and a chip can be
// dragged. Chip Duplicate and Remove are ordinary edits: undoable, and saved
// like typing.
class SnippetTextEdit : public QTextEdit
{
    Q_OBJECT

public:
    // The legacy name of the RTFD type, accepted when reading.
    static constexpr auto nextRTFDClipboardType = "NeXT RTFD pasteboard type";
    // The RTFD archive on the clipboard.
    static constexpr auto rtfdClipboardType = "com.apple.flat-rtfd";
    static constexpr auto legacyStringClipboardType = "NSStringPboardType";

    explicit SnippetTextEdit(QWidget *parent = nullptr);
    ~SnippetTextEdit() override;

    // A view of its own (not the shared editor) that shows `text` read-only
    // with its macros as chips whose interaction is off: a click explains the
    // chip's kind, and there is no menu to change or remove it.
    static SnippetTextEdit *readOnlyView(const QTextDocument &text, QWidget *parent = nullptr);

    // Makes the window manager build its one editor text view as this class.
    static void installAsSharedEditorTextView();
    // The window manager's editor text view (built as this class on first use).
    static SnippetTextEdit *shared();

    std::optional<SnippetType> snippetType() const { return m_snippetType; }
    // Configures the view for a type; nothing happens for the type it has.
    void setSnippetType(std::optional<SnippetType> type);
    bool importsGraphics() const { return m_importsGraphics; }

    // Inserts a new macro as a chip over the selection; a selected word of 1
    // to 99 characters becomes the name of a text-field, date or options macro.
    void insertMacro(MacroType type, const std::optional<QString> &macroString = std::nullopt);
    // Gives every chip in the selection `attributes` (the text is not changed).
    void applyAttributesToSelectedChips(const QTextCharFormat &attributes);

    // The attributes new text gets at the selection: those of the character
    // before a caret at the end, else of the character at the selection; the
    // default text attributes in an empty text.
    QTextCharFormat caretAttributes() const;

    // Where `chip` stands in the text, found by identity; none when it is not there.
    std::optional<int> positionOfChip(const MacroTextAttachment *chip) const;
    // The chip whose box holds `viewportPoint`, with its position.
    struct ChipHit {
        std::shared_ptr<MacroTextAttachment> chip;
        int position = -1;
        QRect rect; // in viewport coordinates
    };
    std::optional<ChipHit> chipAt(const QPoint &viewportPoint) const;
    // The picture not shown whose stand-in holds `viewportPoint`, with the sentence that says why.
    struct UnshownPictureHit {
        QString sentence;
        QRect rect; // in viewport coordinates
    };
    std::optional<UnshownPictureHit> unshownPictureAt(const QPoint &viewportPoint) const;
    const MacroTextAttachment *hoveredChip() const { return m_hoveredChip; }
    // How far `chip` is highlighted: from 0 to 1 as the pointer enters it,
    // back to 0 as it leaves, over a quarter second (ease-in).
    double hoverAmount(const MacroTextAttachment *chip) const;
    QVariantAnimation *hoverAnimation() const { return m_hoverAnimation; }

    // The chip actions of the context menu.
    void duplicateChip(const MacroTextAttachment *chip);
    void removeChip(const MacroTextAttachment *chip);
    static void copyChip(const MacroTextAttachment &chip);
    static void showSourceSnippet(const MacroTextAttachment &chip);
    // The menu a chip offers (empty for a chip with interaction off).
    QMenu *chipMenu(const std::shared_ptr<MacroTextAttachment> &chip, QWidget *parent);
    // A click on a chip: opens its editor sheet, or the source snippet with Ctrl held.
    void clickChip(const std::shared_ptr<MacroTextAttachment> &chip, Qt::KeyboardModifiers modifiers);

    // Re-registers the chip renderer after the document was replaced.
    void installChipRenderer();

    // What the subsystems above add to the text's context menu (the
    // insert-macro menu); set by the application.
    static void setContextMenuAddition(std::function<void(QMenu *menu)> addition);

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    // The object character whose box holds `viewportPoint`, where `sizeOf`
    // gives the size of the box at a position that holds one of interest.
    struct ObjectHit {
        int position = -1;
        QRect rect;
    };
    std::optional<ObjectHit> objectAt(const QPoint &viewportPoint,
                                      const std::function<std::optional<QSizeF>(int position)> &sizeOf) const;

    static std::function<void(QMenu *)> &contextMenuAddition();
    void setUpPlainTextEditing();
    void setUpCodeEditing();
    // The text a clipboard or drop offers, for this view's type; null when none could be read.
    std::unique_ptr<QTextDocument> incomingText(const QMimeData &source, bool *isPlain) const;
    void setHoveredChip(const MacroTextAttachment *chip);
    void startChipDrag(const std::shared_ptr<MacroTextAttachment> &chip);
    bool refusesDrop(const QMimeData *source) const;
    Qt::DropAction dropActionFor(Qt::KeyboardModifiers modifiers) const;
    void offerDropAction(QDropEvent *event) const;
    void showHelpPopover(const MacroTextAttachment &chip, const QRect &anchor);
    // Shows the paragraphs that grew too long in shorter blocks.
    void splitGrownParagraphs();

    std::optional<SnippetType> m_snippetType;
    bool m_importsGraphics = true;
    int m_cursorLocation = -1;
    MacroChipTextObject *m_chipRenderer = nullptr;
    const MacroTextAttachment *m_hoveredChip = nullptr;
    // The chip whose highlight fades out, and from how far.
    const MacroTextAttachment *m_fadingChip = nullptr;
    double m_fadeFrom = 0;
    QVariantAnimation *m_hoverAnimation = nullptr;
    std::shared_ptr<MacroTextAttachment> m_pressedChip;
    QPoint m_pressPoint;
    bool m_chipDragStarted = false;
    Qt::KeyboardModifiers m_dropModifiers;
    bool m_inDrop = false;
    // The source of chip drags: not this view, so that a drop here never
    // removes the selection as a move of selected text would.
    QObject *m_chipDragSource = nullptr;
    // The stretch of the text changed by the edit under way.
    int m_changedFrom = -1;
    int m_changedTo = -1;
    bool m_splitScheduled = false;
};
