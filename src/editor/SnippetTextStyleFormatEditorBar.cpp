/*
 * Builds a strip of formatting controls bound to one TextEditorViewModel and keeps it in step with
 * that model. Each control only calls a model operation. The model answers by emitting
 * stateChanged, which runs refresh to rewrite every control's shown state, so the controls hold no
 * formatting of their own. The typeface menu depends on the chosen family, so refresh rebuilds it
 * each time. Links and lists are picked in modal dialogs, and the static link dialog can be opened
 * on any model by other callers.
 */
#include "editor/SnippetTextStyleFormatEditorBar.h"

#include "editor/TextEditorViewModel.h"
#include "shell/TitleFit.h"
#include "widgets/ReadableIcon.h"

#include <QActionGroup>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Makes an auto-raised tool button whose title serves as tooltip and accessible name. When the
// icon theme has no icon under `name`, the button shows `glyph` as text instead. Buttons are
// checkable unless told otherwise, as the colour, link and list buttons are, since they trigger
// actions rather than show a state.
QToolButton *iconButton(const QString &name, const QString &glyph, const QString &title, QWidget *parent,
                        bool checkable = true)
{
    auto *button = new QToolButton(parent);
    const QIcon icon = ReadableIcon::fromTheme(name);
    if (icon.isNull())
        button->setText(glyph);
    else
        button->setIcon(icon);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setCheckable(checkable);
    button->setAutoRaise(true);
    return button;
}

// Draws a 16×16 icon of `color` as a rounded square with a grey edge, inset one pixel on a
// transparent ground, so that even a transparent colour shows an outline.
QIcon colorSwatch(const QColor &color)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::gray);
    painter.setBrush(color);
    painter.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    return QIcon(pixmap);
}

} // namespace

// Lays out the control row above a sunken divider line. It connects every control before the first
// refresh, so the row starts out showing the model's state.
SnippetTextStyleFormatEditorBar::SnippetTextStyleFormatEditorBar(TextEditorViewModel &viewModel, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(viewModel)
{
    setObjectName(QStringLiteral("SnippetTextStyleFormatEditorBar"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout();
    row->setContentsMargins(8, 4, 8, 4);
    outer->addLayout(row);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Sunken);
    outer->addWidget(divider);

    m_family = new QToolButton(this);
    m_family->setPopupMode(QToolButton::InstantPopup);
    m_family->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *familyMenu = new QMenu(m_family);
    // One family is chosen at a time: the entries are marked as choices, not check boxes.
    auto *familyChoices = new QActionGroup(familyMenu);
    // ExclusiveOptional lets the menu show no entry checked when the text's family is not one of
    // those listed.
    familyChoices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FontFamily &family : viewModel.fontFamilies()) {
        QAction *action = familyMenu->addAction(family.postScriptName);
        action->setCheckable(true);
        familyChoices->addAction(action);
        connect(action, &QAction::triggered, this, [this, family] { m_viewModel.selectFontFamily(family); });
    }
    m_family->setMenu(familyMenu);
    row->addWidget(m_family);

    // The typeface button starts with an empty menu, which rebuildStyleMenu fills on each refresh.
    m_style = new QToolButton(this);
    m_style->setPopupMode(QToolButton::InstantPopup);
    m_style->setMenu(new QMenu(m_style));
    row->addWidget(m_style);

    m_size = new QDoubleSpinBox(this);
    m_size->setAccessibleName(tr("Font Size"));
    m_size->setDecimals(0);
    m_size->setRange(1, 500);
    // Without keyboard tracking, the size is applied only when typing is committed or the value is
    // stepped, not at each keystroke.
    m_size->setKeyboardTracking(false);
    m_size->setMaximumWidth(64);
    row->addWidget(m_size);
    connect(m_size, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        // A value the model already holds changes nothing. Otherwise the model first records the
        // number and then applies it to the text, where a caret whose typing format has no size of
        // its own leaves the text as it is.
        if (qFuzzyCompare(value, m_viewModel.fontSize()))
            return;
        m_viewModel.setFontSizeValue(value);
        m_viewModel.setFontSize(value);
    });

    // The colour button has neither a theme icon nor a glyph; refresh gives it a swatch of the
    // current colour. A cancelled colour dialog returns an invalid colour, which is ignored.
    m_color = iconButton(QString(), QString(), tr("Text Color"), this, false);
    connect(m_color, &QToolButton::clicked, this, [this] {
        const QColor color
            = QColorDialog::getColor(m_viewModel.textColor(), this, tr("Text Color"), QColorDialog::ShowAlphaChannel);
        if (color.isValid())
            m_viewModel.applyTextColor(color);
    });
    row->addWidget(m_color);

    m_bold = iconButton(QStringLiteral("format-text-bold"), QStringLiteral("B"), tr("Bold"), this);
    m_italic = iconButton(QStringLiteral("format-text-italic"), QStringLiteral("I"), tr("Italic"), this);
    m_underline = iconButton(QStringLiteral("format-text-underline"), QStringLiteral("U"), tr("Underline"), this);
    m_strikethrough
        = iconButton(QStringLiteral("format-text-strikethrough"), QStringLiteral("S"), tr("Strikethrough"), this);
    for (QToolButton *button : {m_bold, m_italic, m_underline, m_strikethrough})
        row->addWidget(button);
    // The toggles ask the model, which decides from the text; their state follows the text.
    connect(m_bold, &QToolButton::clicked, this, [this] { m_viewModel.toggleFontTrait(FontTrait::bold); });
    connect(m_italic, &QToolButton::clicked, this, [this] { m_viewModel.toggleFontTrait(FontTrait::italic); });
    connect(m_underline, &QToolButton::clicked, this, [this] { m_viewModel.toggleUnderline(); });
    connect(m_strikethrough, &QToolButton::clicked, this, [this] { m_viewModel.toggleStrikethrough(); });

    // Each alignment button's id is the integer value of its Qt::Alignment. This lets refresh find
    // the button to check from the model's alignment, and lets a click turn the id back into an
    // alignment.
    m_alignment = new QButtonGroup(this);
    const std::array<std::tuple<Qt::Alignment, const char *, const char *, QString>, 4> alignments{{
        {Qt::AlignLeft, "format-justify-left", "⇤", tr("Align Left")},
        {Qt::AlignHCenter, "format-justify-center", "≡", tr("Center Align")},
        {Qt::AlignRight, "format-justify-right", "⇥", tr("Align Right")},
        {Qt::AlignJustify, "format-justify-fill", "☰", tr("Justify")},
    }};
    for (const auto &[alignment, icon, glyph, title] : alignments) {
        QToolButton *button = iconButton(QString::fromLatin1(icon), QString::fromUtf8(glyph), title, this);
        m_alignment->addButton(button, int(alignment));
        row->addWidget(button);
    }
    m_alignment->setExclusive(true);
    // A click on the alignment already in force sends nothing to the model.
    connect(m_alignment, &QButtonGroup::idClicked, this, [this](int id) {
        if (Qt::Alignment(id) != m_viewModel.textAlignment())
            m_viewModel.setTextAlignment(Qt::Alignment(id));
    });

    m_link = iconButton(QStringLiteral("insert-link"), QStringLiteral("↪"), tr("Add Link"), this, false);
    connect(m_link, &QToolButton::clicked, this, [this] { editLink(); });
    row->addWidget(m_link);
    // The list button opens editList, whose choice either gives the selection a list style or
    // takes its paragraphs out of their list.
    m_list = iconButton(QStringLiteral("format-list-unordered"), QStringLiteral("•≡"), tr("Add List"), this, false);
    connect(m_list, &QToolButton::clicked, this, &SnippetTextStyleFormatEditorBar::editList);
    row->addWidget(m_list);
    row->addStretch(1);

    // Every model state change rewrites the whole row.
    connect(&viewModel, &TextEditorViewModel::stateChanged, this, &SnippetTextStyleFormatEditorBar::refresh);
    refresh();
}

// Copies the model's state into the controls. The family and typeface names fall back to "System
// Font" and "Regular" when the model has none. The family entry whose text equals the selected
// family's name is checked, and all others are unchecked.
void SnippetTextStyleFormatEditorBar::refresh()
{
    const std::optional<FontFamily> family = m_viewModel.selectedFontFamily();
    const std::optional<FontStyle> style = m_viewModel.selectedFontStyle();
    m_family->setText(family ? family->postScriptName : tr("System Font"));
    for (QAction *action : m_family->menu()->actions())
        action->setChecked(family && action->text() == family->postScriptName);
    m_style->setText(style ? style->styleName : QStringLiteral("Regular"));
    rebuildStyleMenu();
    {
        // The blocker keeps this programmatic change from emitting valueChanged, which would
        // otherwise send the size back to the model as an edit.
        const QSignalBlocker blocker(m_size);
        m_size->setValue(m_viewModel.fontSize());
    }
    m_color->setIcon(colorSwatch(m_viewModel.textColor()));
    m_bold->setChecked(m_viewModel.isBold());
    m_italic->setChecked(m_viewModel.isItalic());
    m_underline->setChecked(m_viewModel.isUnderline());
    m_strikethrough->setChecked(m_viewModel.isStrikethrough());
    // Bold and italic can be toggled only for a family whose faces include them; with no family
    // chosen, both buttons are disabled.
    m_bold->setEnabled(family && family->supportsBold);
    m_italic->setEnabled(family && family->supportsItalic);
    // An alignment value with no matching button leaves the group's check as it was.
    if (QAbstractButton *button = m_alignment->button(int(m_viewModel.textAlignment())))
        button->setChecked(true);
    // The link button's title says whether the selection already carries a link.
    const QString linkTitle = m_viewModel.hasLink() ? tr("Update Link") : tr("Add Link");
    m_link->setToolTip(linkTitle);
    m_link->setAccessibleName(linkTitle);
}

void SnippetTextStyleFormatEditorBar::rebuildStyleMenu()
{
    QMenu *menu = m_style->menu();
    // clear() removes the menu's actions but not the action groups, which are children of the
    // menu. Deleting the groups first keeps them from piling up over repeated refreshes.
    qDeleteAll(menu->findChildren<QActionGroup *>());
    menu->clear();
    const std::optional<FontFamily> family = m_viewModel.selectedFontFamily();
    // With no family there is nothing to choose, so the menu holds a single disabled entry.
    if (!family) {
        menu->addAction(tr("No Styles Available"))->setEnabled(false);
        return;
    }
    const std::optional<FontStyle> selected = m_viewModel.selectedFontStyle();
    auto *styleChoices = new QActionGroup(menu);
    styleChoices->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const FontStyle &style : family->fontStyles) {
        QAction *action = menu->addAction(style.styleName);
        action->setCheckable(true);
        styleChoices->addAction(action);
        // The entry whose name matches the selected typeface is checked; with no typeface
        // selected, none is.
        action->setChecked(selected && selected->styleName == style.styleName);
        connect(action, &QAction::triggered, this, [this, style] { m_viewModel.selectFontStyle(style); });
    }
}

void SnippetTextStyleFormatEditorBar::editLink()
{
    editLink(m_viewModel, this);
}

// Runs a modal input dialog prefilled with the current link address. Cancelling changes nothing,
// and whitespace around the entry is dropped.
void SnippetTextStyleFormatEditorBar::editLink(TextEditorViewModel &viewModel, QWidget *parent)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(viewModel.hasLink() ? tr("Update Link") : tr("Add Link"));
    dialog.setLabelText(tr("Link address:"));
    dialog.setTextValue(viewModel.currentLink());
    widenForTitle(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString trimmed = dialog.textValue().trimmed();
    // Only addresses that open in a browser or mail program; an empty one removes the link.
    const QUrl parsed = QUrl::fromUserInput(trimmed);
    // Text that does not parse as an address is dropped without a message and without touching the
    // link.
    if (!trimmed.isEmpty() && !parsed.isValid())
        return;
    // An empty entry passes an empty string, which the model treats as removing the link.
    // Otherwise the parsed form is stored, which may differ from what was typed, since
    // fromUserInput can add a scheme.
    viewModel.setLink(trimmed.isEmpty() ? QString() : parsed.toString());
}

// Offers the list styles in a modal dialog with Bullets preselected. Each entry carries its
// QTextListFormat::Style as item data, and None carries 0.
void SnippetTextStyleFormatEditorBar::editList()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Add List"));
    auto *layout = new QFormLayout(&dialog);
    auto *styles = new QComboBox(&dialog);
    styles->addItem(tr("None"), 0);
    styles->addItem(QStringLiteral("•  ") + tr("Bullets"), int(QTextListFormat::ListDisc));
    styles->addItem(QStringLiteral("◦  ") + tr("Circles"), int(QTextListFormat::ListCircle));
    styles->addItem(QStringLiteral("▪  ") + tr("Squares"), int(QTextListFormat::ListSquare));
    styles->addItem(QStringLiteral("1.  ") + tr("Numbers"), int(QTextListFormat::ListDecimal));
    styles->addItem(QStringLiteral("a.  ") + tr("Lowercase Letters"), int(QTextListFormat::ListLowerAlpha));
    styles->addItem(QStringLiteral("A.  ") + tr("Uppercase Letters"), int(QTextListFormat::ListUpperAlpha));
    styles->addItem(QStringLiteral("i.  ") + tr("Roman Numerals"), int(QTextListFormat::ListLowerRoman));
    styles->setCurrentIndex(1);
    layout->addRow(tr("List style:"), styles);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const int style = styles->currentData().toInt();
    // None of the list styles has the value 0, so 0 maps to no style, and no style tells the model
    // to take the selection's paragraphs out of their list.
    m_viewModel.setListStyle(style == 0 ? std::nullopt : std::optional(QTextListFormat::Style(style)));
}
