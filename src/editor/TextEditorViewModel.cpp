/*
 * Keeps a formatting model in step with the shared snippet text view and turns formatting commands
 * into edits of its text. Caret and selection changes in the view reach updateTextAttributes,
 * which reads the formatting at the selection. On the next turn of the event loop, refreshState
 * copies it into the model's fields and emits stateChanged for the controls to show. Commands
 * merge character formats into the selection, or into the typing format when there is only a
 * caret. After an edit of a selection, finishAttributeChange carries the new look onto selected
 * chips and makes the next cursor signal be ignored.
 */
#include "editor/TextEditorViewModel.h"

#include "editor/ChipText.h"
#include "editor/DisplayParagraphs.h"
#include "editor/SnippetTextEdit.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

// The families are loaded before the view is connected, because refreshState looks the text's
// family up in that list.
TextEditorViewModel::TextEditorViewModel()
{
    loadFontFamilies();
    connectTextView();
}

// With no shared view there is nothing to follow, and the model keeps the defaults it loaded.
void TextEditorViewModel::connectTextView()
{
    SnippetTextEdit *view = textView();
    if (!view)
        return;
    connect(view, &QTextEdit::cursorPositionChanged, this, &TextEditorViewModel::updateTextAttributes);
    connect(view, &QTextEdit::selectionChanged, this, &TextEditorViewModel::updateTextAttributes);
}

SnippetTextEdit *TextEditorViewModel::textView() const
{
    return SnippetTextEdit::shared();
}

namespace {

// A face counts as slanted when its name contains "italic" or "oblique" in any letter case.
bool slanted(const QString &styleName)
{
    const QString lower = styleName.toLower();
    return lower.contains(QLatin1String("italic")) || lower.contains(QLatin1String("oblique"));
}

// The family whose faces stand behind `name`: a desktop alias such as
// "Sans Serif" lists only the faces the alias names, not those of the font it
// stands for.
QString resolvedFamily(const QString &name)
{
    // QFontInfo reports the family the font engine actually matched for the name. A result the
    // database does not list is ignored, and the name itself is used.
    const QString resolved = QFontInfo(QFont(name)).family();
    return QFontDatabase::families().contains(resolved) ? resolved : name;
}

} // namespace

// The first listed family and its regular face are chosen at the start; with no families
// installed, both stay empty.
void TextEditorViewModel::loadFontFamilies()
{
    m_fontFamilies = availableFontFamilies();
    m_selectedFontFamily = m_fontFamilies.isEmpty() ? std::nullopt : std::optional(m_fontFamilies.first());
    m_selectedFontStyle = m_selectedFontFamily ? regularStyleOf(*m_selectedFontFamily) : std::nullopt;
}

std::optional<FontStyle> TextEditorViewModel::regularStyleOf(const FontFamily &family)
{
    return styleNearest(family, QFont::Normal, false);
}

std::optional<FontStyle> TextEditorViewModel::styleNearest(const FontFamily &family, int weight, bool italic)
{
    // A family with no faces has no nearest face.
    if (family.fontStyles.isEmpty())
        return std::nullopt;
    // The slant first, then the weight; faces of full width before narrowed
    // ones; the listed order breaks ties.
    const auto distance = [&family, weight, italic](const FontStyle &style) {
        const int faceWeight = QFontDatabase::weight(family.postScriptName, style.postScriptName);
        const QString lower = style.styleName.toLower();
        const bool narrowed = lower.contains(QLatin1String("condensed")) || lower.contains(QLatin1String("narrow"));
        // If the database reports weights of 400 and 700, then for upright bold (700) Regular
        // scores 300, Bold 0, Bold Italic 10000 and Condensed Bold 1000, so Bold wins.
        return (slanted(style.styleName) != italic ? 10000 : 0) + (narrowed ? 1000 : 0) + std::abs(faceWeight - weight);
    };
    // min_element keeps the first of equal scores, so the earlier listed face wins a tie.
    return *std::min_element(family.fontStyles.cbegin(), family.fontStyles.cend(),
                             [&distance](const FontStyle &a, const FontStyle &b) { return distance(a) < distance(b); });
}

// Each family gets a fresh random id on every load, so ids from one load do not match those of
// another. The model matches families and faces by name instead.
QList<FontFamily> TextEditorViewModel::availableFontFamilies()
{
    QList<FontFamily> families;
    for (const QString &name : familyNames()) {
        FontFamily family;
        family.id = QUuid::createUuid();
        family.postScriptName = name;
        // The family's faces come from its own name only. The resolved family's faces are used
        // just for the two support flags below.
        family.fontStyles = fontStylesOfFamily(name);
        QStringList faces = QFontDatabase::styles(name);
        const QString resolved = resolvedFamily(name);
        if (resolved != name)
            faces << QFontDatabase::styles(resolved);
        for (const QString &face : std::as_const(faces)) {
            // A family supports bold when any face name, its own or its resolved family's,
            // contains "bold" in any letter case, so "SemiBold" counts too.
            family.supportsBold = family.supportsBold || face.toLower().contains(QLatin1String("bold"));
            family.supportsItalic = family.supportsItalic || slanted(face);
        }
        families << family;
    }
    return families;
}

QString TextEditorViewModel::withoutFoundry(QString family)
{
    // Removes a trailing bracketed part and the blank space before it; brackets elsewhere in the
    // name stay. The pattern is static, so it is built only once.
    static const QRegularExpression foundry(QStringLiteral("\\s*\\[[^\\]]*\\]$"));
    return family.remove(foundry);
}

QStringList TextEditorViewModel::familyNames()
{
    // A family installed by several foundries is listed once, by its own
    // name ("C059", not "C059 [urw]" and "C059 [UKWN]").
    QStringList names;
    // Names keep the database's order, with the first listing of each stripped name taking its
    // place.
    for (const QString &listed : QFontDatabase::families()) {
        const QString name = withoutFoundry(listed);
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QList<FontStyle> TextEditorViewModel::fontStylesOfFamily(const QString &name)
{
    QList<FontStyle> styles;
    // One entry is made per face the database lists for the name, and the face name fills both of
    // the entry's name fields.
    for (const QString &style : QFontDatabase::styles(name))
        styles << FontStyle{QUuid::createUuid(), style, style};
    return styles;
}

// Records the size without touching the text, and signals only when the new size differs, by a
// fuzzy comparison, from the held one.
void TextEditorViewModel::setFontSizeValue(double size)
{
    if (qFuzzyCompare(size, m_fontSize))
        return;
    m_fontSize = size;
    Q_EMIT stateChanged();
}

// Records the colour without touching the text, and signals only on an exact change.
void TextEditorViewModel::setTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    Q_EMIT stateChanged();
}

// With a selection, the format of the character at its start stands for the whole selection; with
// a caret, the view's typing format is used. The shared view must exist here.
QTextCharFormat TextEditorViewModel::currentAttributes() const
{
    SnippetTextEdit *view = textView();
    const QTextCursor cursor = view->textCursor();
    if (cursor.hasSelection())
        return ChipText::formatOfCharacter(*view->document(), cursor.selectionStart());
    return view->currentCharFormat();
}

void TextEditorViewModel::updateTextAttributes()
{
    // One cursor or selection signal after finishAttributeChange is skipped, and skipping it
    // clears the flag.
    if (m_didJustChangeAttributes) {
        m_didJustChangeAttributes = false;
        return;
    }
    const QTextCursor cursor = textView()->textCursor();
    // The selection is kept as start and length. cursorPositionChanged and selectionChanged can
    // both fire for one move, and the second signal finds the same pair and stops here.
    const std::pair<int, int> selection{cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart()};
    if (m_lastSelection == selection)
        return;
    m_lastSelection = selection;
    // The attributes are read now, while the selection is as signalled, but they are copied into
    // the model only on the next turn of the event loop.
    QTimer::singleShot(0, this, [this, attributes = currentAttributes()] { refreshState(attributes); });
}

void TextEditorViewModel::refreshState(const QTextCharFormat &attributes)
{
    // Font fields change only when the format names a family or a size. A format with neither
    // leaves family, face, size, bold and italic as they were.
    if (attributes.hasProperty(QTextFormat::FontFamilies) || attributes.hasProperty(QTextFormat::FontPointSize)) {
        const QFont font = attributes.font();
        m_isBold = font.bold();
        m_isItalic = font.italic();
        m_fontSize = font.pointSizeF();
        // Foundry tags are removed so that the name can match the deduplicated entries of the
        // family list.
        const QString familyName
            = attributes.hasProperty(QTextFormat::FontFamilies) ? withoutFoundry(font.family()) : QString();
        const QString faceName = font.styleName();
        const auto family = std::find_if(m_fontFamilies.cbegin(), m_fontFamilies.cend(),
                                         [&familyName](const FontFamily &f) { return f.postScriptName == familyName; });
        // A family not in the list clears both the shown family and the shown face, so the bar
        // falls back to its default names.
        if (family != m_fontFamilies.cend()) {
            m_selectedFontFamily = *family;
            const auto style = std::find_if(family->fontStyles.cbegin(), family->fontStyles.cend(),
                                            [&faceName](const FontStyle &s) { return s.styleName == faceName; });
            // Text made bold or italic by weight and slant names no face: the face is the one nearest to them.
            m_selectedFontStyle = style != family->fontStyles.cend()
                ? std::optional(*style)
                : styleNearest(*family, font.weight(), font.italic());
        } else {
            m_selectedFontFamily.reset();
            m_selectedFontStyle.reset();
        }
    }
    // A link counts only when the anchor also carries an address.
    m_hasLink = attributes.isAnchor() && !attributes.anchorHref().isEmpty();
    const QBrush foreground = attributes.foreground();
    // Text with no colour of its own reports black.
    m_textColor = foreground.style() != Qt::NoBrush ? foreground.color() : QColor(Qt::black);
    // Any underline style counts as underlined, so a wave underline checks the button, although
    // toggleUnderline then makes it single.
    m_isUnderline = attributes.underlineStyle() != QTextCharFormat::NoUnderline;
    m_isStrikethrough = attributes.fontStrikeOut();
    const QTextBlock block = textView()->document()->findBlock(textView()->textCursor().selectionStart());
    const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    // Only the horizontal bits are kept. Left, leading or no alignment all report AlignLeft, so
    // the value is always one of the four alignments the bar has buttons for.
    m_textAlignment = (alignment == Qt::AlignHCenter || alignment == Qt::AlignRight || alignment == Qt::AlignJustify)
        ? alignment
        : Qt::Alignment(Qt::AlignLeft);
    Q_EMIT stateChanged();
}

// With a selection, the change is merged into the text and carried onto selected chips. With a
// caret, only the typing format changes and the text stays as it is.
void TextEditorViewModel::applyToSelectionOrTyping(const QTextCharFormat &change)
{
    SnippetTextEdit *view = textView();
    QTextCursor cursor = view->textCursor();
    if (cursor.hasSelection()) {
        cursor.mergeCharFormat(change);
        finishAttributeChange();
    } else {
        view->mergeCurrentCharFormat(change);
    }
}

void TextEditorViewModel::selectFontFamily(const FontFamily &family)
{
    // The family is stored and shown first, because applyFace reads the stored family.
    m_selectedFontFamily = family;
    Q_EMIT stateChanged();
    // A family with no faces becomes the selection without any change to the text.
    if (family.fontStyles.isEmpty())
        return;
    // Each run takes the face of the new family nearest to its own weight and
    // slant: bold text stays bold, italic stays italic.
    applyFace([&family](const QFont &run) { return styleNearest(family, run.weight(), run.italic()); });
    // Re-reading the text brings the shown face, and with a selection also size, bold and italic,
    // into line with what was applied.
    refreshState(currentAttributes());
}

void TextEditorViewModel::selectFontStyle(const FontStyle &style)
{
    m_selectedFontStyle = style;
    Q_EMIT stateChanged();
    // The face is shown even when it cannot be applied. With no family, or with a face not listed
    // in the selected family, the text is left unchanged.
    if (!m_selectedFontFamily)
        return;
    const auto listed = std::find_if(m_selectedFontFamily->fontStyles.cbegin(), m_selectedFontFamily->fontStyles.cend(),
                                     [&style](const FontStyle &s) { return s.styleName == style.styleName; });
    if (listed == m_selectedFontFamily->fontStyles.cend())
        return;
    // Every run gets this same face, so bold or italic runs lose their own weight or slant.
    applyFace([face = *listed](const QFont &) { return std::optional(face); });
}

// Applies to each run of the selection, or to the typing format when there is only a caret, the
// face `faceFor` picks for that run's font. A run for which it picks none stays as it is, and
// nothing is done while no family is selected.
void TextEditorViewModel::applyFace(const std::function<std::optional<FontStyle>(const QFont &)> &faceFor)
{
    if (!m_selectedFontFamily)
        return;
    const QString familyName = m_selectedFontFamily->postScriptName;
    // The face in the run's own size; a run with no size of its own takes the default.
    const auto fontFor = [&familyName, &faceFor](const QTextCharFormat &run) -> std::optional<QFont> {
        const std::optional<FontStyle> face = faceFor(run.font());
        if (!face)
            return std::nullopt;
        const double points = run.hasProperty(QTextFormat::FontPointSize) ? run.fontPointSize() : QFont().pointSizeF();
        // QFontDatabase::font takes whole points, so the size is rounded for the lookup and then
        // set exactly: a 10.5-point run is looked up at 11 and keeps 10.5.
        QFont font = QFontDatabase::font(familyName, face->postScriptName, qRound(points));
        font.setPointSizeF(points);
        return font;
    };
    SnippetTextEdit *view = textView();
    QTextCursor selection = view->textCursor();
    if (!selection.hasSelection()) {
        // With a caret, only the typing format changes; no text is edited and
        // finishAttributeChange is not called.
        QTextCharFormat typing = view->currentCharFormat();
        if (const std::optional<QFont> font = fontFor(typing)) {
            typing.setFont(*font, QTextCharFormat::FontPropertiesAll);
            view->setCurrentCharFormat(typing);
        }
        return;
    }
    // Each run keeps its own size and changes family and typeface together.
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // A separate cursor makes the edits, leaving the view's selection as it is, and the edit block
    // makes the whole change one undo step.
    QTextCursor cursor(view->document());
    cursor.beginEditBlock();
    // Blocks are visited from the one holding the start for as long as they begin before the end.
    for (QTextBlock block = view->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // Each fragment is clipped to the selection. For a selection from 5 to 12, a fragment
            // at 0 of length 8 is changed over 5 to 8, while one starting at 12 or later gives an
            // empty stretch and is skipped.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            const std::optional<QFont> font = fontFor(fragment.charFormat());
            if (!font)
                continue;
            QTextCharFormat change;
            // FontPropertiesAll writes every property the font carries, so the new family and face
            // replace those the run had.
            change.setFont(*font, QTextCharFormat::FontPropertiesAll);
            cursor.setPosition(from);
            cursor.setPosition(to, QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(change);
        }
    }
    cursor.endEditBlock();
    finishAttributeChange();
}

void TextEditorViewModel::toggleFontTrait(FontTrait trait)
{
    // The current state comes from currentAttributes, so with a selection its first character
    // decides: if that character is bold, the whole selection becomes normal weight.
    const QTextCharFormat attributes = currentAttributes();
    const QFont font = attributes.font();
    QTextCharFormat change;
    if (trait == FontTrait::bold)
        change.setFontWeight(font.bold() ? QFont::Normal : QFont::Bold);
    else
        change.setFontItalic(!font.italic());
    applyToSelectionOrTyping(change);
}

void TextEditorViewModel::toggleUnderline()
{
    // Only a single underline counts as on here; any other underline style is replaced by a single
    // one.
    const bool single = currentAttributes().underlineStyle() == QTextCharFormat::SingleUnderline;
    QTextCharFormat change;
    change.setUnderlineStyle(single ? QTextCharFormat::NoUnderline : QTextCharFormat::SingleUnderline);
    applyToSelectionOrTyping(change);
}

void TextEditorViewModel::toggleStrikethrough()
{
    QTextCharFormat change;
    // As with bold, the first character of a selection decides whether strikethrough is turned on
    // or off.
    change.setFontStrikeOut(!currentAttributes().fontStrikeOut());
    applyToSelectionOrTyping(change);
}

void TextEditorViewModel::setFontSize(double size)
{
    // The field takes 1 to 500; the stepper is held to the same range.
    size = std::clamp(size, 1.0, 500.0);
    QTextCharFormat change;
    change.setFontPointSize(size);
    // With only a caret, a typing font that has no size of its own stays as it is.
    SnippetTextEdit *view = textView();
    // With a caret whose typing format has no size of its own, nothing is applied, although the
    // model already holds the number from setFontSizeValue.
    if (view->textCursor().hasSelection() || view->currentCharFormat().hasProperty(QTextFormat::FontPointSize))
        applyToSelectionOrTyping(change);
}

void TextEditorViewModel::setTextAlignment(Qt::Alignment alignment)
{
    // The alignment is shown first, then applied through DisplayParagraphs to the paragraphs at
    // the cursor.
    m_textAlignment = alignment;
    Q_EMIT stateChanged();
    SnippetTextEdit *view = textView();
    QTextCursor cursor = view->textCursor();
    // A new paragraph style: other paragraph settings are not carried over.
    QTextBlockFormat paragraph;
    paragraph.setAlignment(alignment);
    DisplayParagraphs::setParagraphFormat(cursor, paragraph);
    // Only a selection is followed by finishAttributeChange; with a caret, the next cursor signal
    // is read normally.
    if (cursor.hasSelection())
        finishAttributeChange();
}

void TextEditorViewModel::applyTextColor(const QColor &color)
{
    // The model's colour is set, and signalled, before the text changes.
    setTextColor(color);
    QTextCharFormat change;
    change.setForeground(color);
    applyToSelectionOrTyping(change);
}

QString TextEditorViewModel::currentLink() const
{
    const QTextCharFormat attributes = currentAttributes();
    // A format that is not an anchor gives an empty string.
    return attributes.isAnchor() ? attributes.anchorHref() : QString();
}

void TextEditorViewModel::setLink(const QString &url)
{
    QTextCharFormat change;
    // An empty address clears the anchor. The link colour and underline are set only when adding a
    // link, so removing one leaves that look on the text.
    change.setAnchor(!url.isEmpty());
    change.setAnchorHref(url);
    if (!url.isEmpty()) {
        change.setForeground(textView()->palette().color(QPalette::Link));
        change.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    }
    SnippetTextEdit *view = textView();
    if (view->textCursor().hasSelection()) {
        applyToSelectionOrTyping(change);
    } else if (!url.isEmpty()) {
        // With only a caret the link's address becomes its text.
        QTextCursor cursor = view->textCursor();
        QTextCharFormat format = view->currentCharFormat();
        format.merge(change);
        // The address is inserted at the caret with the typing format merged with the link format;
        // this branch does not call finishAttributeChange.
        cursor.insertText(url, format);
    }
    // The link state follows the address even where no text was changed, as for a caret with an
    // empty address.
    m_hasLink = !url.isEmpty();
    Q_EMIT stateChanged();
}

void TextEditorViewModel::setListStyle(std::optional<QTextListFormat::Style> style)
{
    SnippetTextEdit *view = textView();
    QTextCursor cursor = view->textCursor();
    // Both branches run in one edit block, so creating or removing a list is a single undo step.
    // Neither branch emits stateChanged or calls finishAttributeChange.
    cursor.beginEditBlock();
    if (style) {
        QTextListFormat list;
        list.setStyle(*style);
        // createList makes the paragraphs the cursor covers into items of a new list with the
        // chosen style.
        cursor.createList(list);
    } else if (QTextList *list = cursor.currentList()) {
        // This runs only when the cursor's paragraph belongs to a list. Every block from the one
        // holding the selection's start through the one that begins at or before its end leaves
        // that list; with a caret, that is just the caret's block.
        for (QTextBlock block = view->document()->findBlock(cursor.selectionStart());
             block.isValid() && block.position() <= cursor.selectionEnd(); block = block.next()) {
            list->remove(block);
            QTextBlockFormat format = block.blockFormat();
            format.setIndent(0);
            QTextCursor(block).setBlockFormat(format);
        }
    }
    cursor.endEditBlock();
}

void TextEditorViewModel::finishAttributeChange()
{
    // Marks the next cursor or selection signal to be skipped by updateTextAttributes.
    m_didJustChangeAttributes = true;
    SnippetTextEdit *view = textView();
    // The format at the selection's start is given to every chip in the selection, so chips take
    // on the formatting just applied to the text around them.
    const QTextCharFormat attributes
        = ChipText::formatOfCharacter(*view->document(), view->textCursor().selectionStart());
    view->applyAttributesToSelectedChips(attributes);
    // The edit reaches the editor binding through the text view's change signal, which saves it.
}
