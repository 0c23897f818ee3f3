/*
 * Edits one custom date or time format string as a row of tokens and literal text. The bound text
 * lives in m_customFormat; load() turns it into tokens through the shared interpreter, on each
 * show and whenever setCustomFormat receives a text the field doesn't already represent. Edits
 * travel the other way: the add menu appends a component, a token's menu swaps the component under
 * the caret, and typing and leaving the field re-read literal text for typed-out components. Every
 * path ends in writeBack(), which emits customFormatChanged only when the field's text differs
 * from the bound one; the empty-format note tracks m_customFormat.
 */
#include "macroeditors/CustomDateFormatEditor.h"

#include "macroeditors/MacroEditorForm.h"
#include "macros/DateTokenCatalogue.h"
#include "macros/MacroInterpreter.h"
#include "shell/NamedAssets.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A text cursor's anchor and position, taken before the field is refilled so that the user's caret
// or selection survives the rebuild.
struct Selection {
    int anchor = 0;
    int position = 0;
};

Selection selectionOf(const TokenField &field)
{
    return {field.textCursor().anchor(), field.textCursor().position()};
}

// Puts a selection taken before the field was refilled back, within the new content.
void restoreSelection(TokenField &field, const Selection &selection)
{
    // characterCount() counts the document's closing paragraph separator, so the last position a
    // cursor may take is one less. Example: a refill down to 8 characters gives 9, so end is 8,
    // and a saved position of 12 lands at 8.
    const int end = field.document()->characterCount() - 1;
    QTextCursor restored(field.document());
    restored.setPosition(std::min(selection.anchor, end));
    restored.setPosition(std::min(selection.position, end), QTextCursor::KeepAnchor);
    field.setTextCursor(restored);
}

} // namespace

CustomDateFormatEditor::CustomDateFormatEditor(
    CustomFormatType customFormatType, QWidget *parent)
    : QWidget(parent)
    , m_customFormatType(customFormatType)
    , m_dateCustomTokenField(new TokenField(this))
    , m_addCustomDateTokenButton(new QToolButton(this))
    , m_dateCustomMenu(new QMenu(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *row = new QHBoxLayout;
    row->setSpacing(4);
    row->addWidget(m_dateCustomTokenField, 1);
    row->addWidget(m_addCustomDateTokenButton, 0, Qt::AlignTop);
    layout->addLayout(row);
    m_emptyFormatNote = MacroEditorForm::makeFooter(
        customFormatType == CustomFormatType::date
            ? tr("This format is empty, so it inserts nothing. Add a date component with the + button or type "
                 "some text.")
            : tr("This format is empty, so it inserts nothing. Add a time component with the + button or type "
                 "some text."),
        this);
    m_emptyFormatNote->setObjectName(QStringLiteral("emptyFormatNote"));
    layout->addWidget(m_emptyFormatNote);
    // m_customFormat is still empty here, so the note starts visible until a format is set.
    showEmptyFormatNote();

    m_dateCustomTokenField->setAccessibleName(tr("Custom Format"));
    // Typed text is turned into elements by the static elementForEditingString().
    m_dateCustomTokenField->setElementForEditingString(&elementForEditingString);
    connect(m_dateCustomTokenField, &TokenField::contentEdited, this,
            &CustomDateFormatEditor::onTextEdited);
    connect(m_dateCustomTokenField, &TokenField::editingFinished, this, &CustomDateFormatEditor::onEditingFinished);
    connect(m_dateCustomTokenField, &TokenField::tokenMenuRequested, this,
            [this](const DateToken &token, const QPoint &position) {
                // The menu is also parented to this, but the unique_ptr deletes it once the lambda
                // ends; a chosen action's data is the "%key" string set by menuForToken().
                std::unique_ptr<QMenu> menu(menuForToken(token, this));
                if (!menu)
                    return;
                if (const QAction *chosen = menu->exec(position))
                    editCustomDateToken(chosen->data().toString());
            });

    // The menu opens as the button is pressed, under it.
    m_addCustomDateTokenButton->setIcon(ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("list-add"))));
    m_addCustomDateTokenButton->setText(QStringLiteral("+"));
    m_addCustomDateTokenButton->setToolTip(tr("Add date components"));
    m_addCustomDateTokenButton->setAccessibleName(tr("Add date components"));
    m_addCustomDateTokenButton->setPopupMode(QToolButton::InstantPopup);
    m_addCustomDateTokenButton->setMenu(m_dateCustomMenu);

    const QString separatorBefore = customFormatType == CustomFormatType::date
        ? QCoreApplication::translate("DateTokens", "Quarter")
        : QCoreApplication::translate("DateTokens", "AM/PM");
    for (const DateTokenCatalogue::TokenGroup &group : DateTokenCatalogue::tokenGroups(customFormatType)) {
        // The separator goes before the group whose label equals the translated "Quarter" (date)
        // or "AM/PM" (time), setting the groups from there on apart.
        if (group.label == separatorBefore)
            m_dateCustomMenu->addSeparator();
        QAction *item = m_dateCustomMenu->addAction(group.label);
        // The item stands for the group's first pattern; with an empty pattern array value(0)
        // yields an empty string and the item carries "%" alone.
        const QString representedString = QLatin1Char('%') + group.patternArray.value(0);
        item->setData(representedString);
        connect(item, &QAction::triggered, this, [this, representedString] { addCustomDateToken(representedString); });
    }
}

// The child field is destroyed by QWidget's destructor only after this body has run, so its
// connections to this editor are cut here, before that.
CustomDateFormatEditor::~CustomDateFormatEditor()
{
    // The field leaves its edit (and tells) as the window closes around it: no one is listening by then.
    disconnect(m_dateCustomTokenField, nullptr, this, nullptr);
}

void CustomDateFormatEditor::setCustomFormat(const QString &customFormat)
{
    // An equal text is also the echo of this editor's own writeBack(), which updates
    // m_customFormat before emitting, so nothing is rebuilt under the user's caret.
    if (customFormat == m_customFormat)
        return;
    m_customFormat = customFormat;
    showEmptyFormatNote();
    // Another macro loaded while the field is shown: show its format, so that
    // the next edit doesn't write the old one back.
    if (m_dateCustomTokenField->representedString() != customFormat)
        load();
}

void CustomDateFormatEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    load();
}

void CustomDateFormatEditor::load()
{
    m_dateCustomTokenField->setObjectValue(MacroInterpreter::shared().dateTokens(m_customFormat));
}

void CustomDateFormatEditor::writeBack()
{
    // A field with no represented string counts as the empty format.
    const QString format = m_dateCustomTokenField->representedString().value_or(QString());
    if (format == m_customFormat)
        return;
    m_customFormat = format;
    showEmptyFormatNote();
    Q_EMIT customFormatChanged(format);
}

void CustomDateFormatEditor::showEmptyFormatNote()
{
    m_emptyFormatNote->setVisible(m_customFormat.isEmpty());
}

void CustomDateFormatEditor::addCustomDateToken(const QString &representedString)
{
    const Selection selection = selectionOf(*m_dateCustomTokenField);
    // A field with no elements yields none, so the first component starts a new list.
    TokenField::Elements elements = m_dateCustomTokenField->objectValue().value_or(TokenField::Elements{});
    elements.append(DateToken(representedString));
    m_dateCustomTokenField->setObjectValue(elements);
    restoreSelection(*m_dateCustomTokenField, selection);
    writeBack();
}

void CustomDateFormatEditor::editCustomDateToken(const QString &representedString)
{
    // The index of the token at the caret; a caret past the last element, or a field with no
    // elements, skips the replacement, and writeBack() still runs.
    const int index = m_dateCustomTokenField->caretTokenIndex();
    std::optional<TokenField::Elements> elements = m_dateCustomTokenField->objectValue();
    // A caret behind the last element has no element to replace.
    if (elements && index >= 0 && index < elements->size()) {
        const Selection selection = selectionOf(*m_dateCustomTokenField);
        (*elements)[index] = DateToken(representedString);
        // Emptied first, so that every token is drawn anew.
        m_dateCustomTokenField->setObjectValue(std::nullopt);
        m_dateCustomTokenField->setObjectValue(elements);
        restoreSelection(*m_dateCustomTokenField, selection);
    }
    writeBack();
}

QMenu *CustomDateFormatEditor::menuForToken(const DateToken &token, QWidget *parent) const
{
    // A token with no label belongs to no known component and gets no menu. Otherwise the menu
    // holds a disabled title item, then, in catalogue order, every definition sharing that label,
    // each shown by its example and carrying "%" plus its key.
    const std::optional<QString> label = token.label();
    if (!label)
        return nullptr;
    auto *menu = new QMenu(*label, parent);
    menu->addAction(*label)->setEnabled(false);
    menu->addSeparator();
    const auto &definitions = DateTokenCatalogue::definitions(m_customFormatType);
    for (const QString &key : DateTokenCatalogue::orderedKeys(m_customFormatType)) {
        const DateTokenCatalogue::Definition &definition = definitions[key];
        if (definition.label != *label)
            continue;
        QAction *item = menu->addAction(definition.exampleDateComponent);
        item->setData(QString(QLatin1Char('%') + key));
    }
    return menu;
}

DateTokenElement CustomDateFormatEditor::elementForEditingString(const QString &text)
{
    if (std::optional<DateToken> token = DateToken::fromDisplayString(text))
        return *token;
    // ":" is checked before "=", and the match is stored in its escaped form; example: typed
    // "10:30" becomes the literal "10%111130".
    if (text.contains(QLatin1Char(':')))
        return QString(text).replace(QLatin1Char(':'), QLatin1String("%1111"));
    if (text.contains(QLatin1Char('=')))
        return QString(text).replace(QLatin1Char('='), QLatin1String("%2222"));
    return text;
}

std::optional<TokenField::Elements> CustomDateFormatEditor::readLiteralText(bool *refused) const
{
    const std::optional<TokenField::Elements> elements = m_dateCustomTokenField->objectValue();
    if (!elements)
        return std::nullopt;
    TokenField::Elements read;
    bool holdsPercentSign = false;
    for (const DateTokenElement &element : *elements) {
        // Tokens, and literal text whose only "%" signs belong to the stored forms of ":" and "=",
        // pass through unchanged.
        const auto *text = std::get_if<QString>(&element);
        if (!text
            || !QString(*text)
                    .remove(QStringLiteral("%1111"))
                    .remove(QStringLiteral("%2222"))
                    .contains(QLatin1Char('%'))) {
            read.append(element);
            continue;
        }
        holdsPercentSign = true;
        // Literal text with any other "%" is parsed as a whole format, splitting it into tokens
        // and text.
        for (const DateTokenElement &part : MacroInterpreter::shared().dateTokens(*text)) {
            const auto *token = std::get_if<DateToken>(&part);
            if (!token || token->label()) {
                read.append(part);
                continue;
            }
            // A "%" that begins no component of the tables.
            *refused = true;
            // Example: a token whose represented string is "%Q" and that has no label is refused
            // and kept as the literal "Q"; a lone "%" leaves nothing. `refused` is only ever set
            // to true, so callers must start it at false.
            if (const QString letters = token->representedString().mid(1); !letters.isEmpty())
                read.append(letters);
        }
    }
    // No literal held a "%", so the caller leaves the field as it is.
    if (!holdsPercentSign)
        return std::nullopt;
    return read;
}

void CustomDateFormatEditor::onTextEdited()
{
    m_dateCustomTokenField->clearRepresentedString();
    bool refused = false;
    // Only the refusal flag is used here; the elements themselves are put into the field by
    // onEditingFinished().
    readLiteralText(&refused);
    // While the user types, a "%" that begins no component yet is not
    // written back: "%" and then "dd" make the day.
    if (!refused)
        writeBack();
}

void CustomDateFormatEditor::onEditingFinished()
{
    // Components typed out ("%dd.%MM.%y") show as their tokens, and a "%"
    // that begins none is refused.
    bool refused = false;
    const std::optional<TokenField::Elements> read = readLiteralText(&refused);
    // No literal text held a "%"; such text was already written back by onTextEdited() as it was
    // typed.
    if (!read)
        return;
    // Typed-out components become tokens now, so the field shows what the format reads as.
    m_dateCustomTokenField->setObjectValue(*read);
    if (refused)
        QApplication::beep();
    writeBack();
}
