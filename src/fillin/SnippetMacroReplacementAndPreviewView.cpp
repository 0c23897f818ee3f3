/*
 * Builds and drives the fill-in view: a values form with one control per fill-in macro record, a
 * preview of the finished text and an action row, in one of two layouts chosen by the editor/panel
 * flag given at construction. The constructor calls buildLayout, which builds the form (values
 * section, then rebuildValueControls) and ends with applyFrame. Each control is wired both ways to
 * its record, and the record's change signal refreshes the preview. The first showEvent sets the
 * initial focus and refreshes the preview; in the panel, Return, Escape and the closing of the
 * window end the insertion.
 */
#include "fillin/SnippetMacroReplacementAndPreviewView.h"

#include "fillin/FillInTip.h"
#include "fillin/FittingLabel.h"
#include "fillin/GrowingTextField.h"
#include "fillin/NaturalHeightScrollArea.h"
#include "fillin/OptionViews.h"
#include "fillin/TranslucentBackground.h"
#include "fillin/WindowDragArea.h"
#include "richtext/RichText.h"
#include "store/SettingsController.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// The panel's fixed width, also passed to the form as its content width.
constexpr int kPanelWidth = 600;
// Minimum width of the view in the editor, and the width of its right-hand column when preview and
// form are split.
constexpr int kEditorMinimumWidth = 300;
// Subtracted from the screen height to cap the panel: a 1080-pixel screen gives at most 880.
constexpr int kPanelHeightMargin = 200;
// The form is capped at screen height divided by this: 1080 / 1.5 = 720.
constexpr double kFormHeightDivisor = 1.5;
// Height assumed when there is no primary screen.
constexpr int kNoScreenHeight = 800;
constexpr int kHeadingIconSize = 24;
// Dynamic property holding a record's or option's id as a string; focusTargetFor and
// focusedMacroControl read it back to map a focused widget to its macro.
const char *const kControlIdProperty = "fillInControlId";

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    // The label is parented to the given widget and becomes the label side of a form row.
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void tagControl(QWidget *control, const QUuid &id)
{
    // Stored as text, so an untagged widget yields an empty string from the property.
    control->setProperty(kControlIdProperty, id.toString());
}

// The date picker's format: the locale's short date, time, or both.
QString pickerFormat(FillInMacro::DateComponents components)
{
    // A default-constructed QLocale is the application's default locale; each selected component
    // adds its short format, joined with a space.
    const QLocale locale;
    QStringList parts;
    if (components & FillInMacro::dateComponent)
        parts.append(locale.dateFormat(QLocale::ShortFormat));
    if (components & FillInMacro::hourAndMinuteComponent)
        parts.append(locale.timeFormat(QLocale::ShortFormat));
    return parts.join(QLatin1Char(' '));
}

} // namespace

SnippetMacroReplacementAndPreviewView::SnippetMacroReplacementAndPreviewView(
    std::shared_ptr<SubstitutionHelper> substitutionHelper, bool isBeingDisplayedWithinSnitppetEditor, QWidget *parent)
    : QWidget(parent)
    , m_substitutionHelper(std::move(substitutionHelper))
    , m_isBeingDisplayedWithinSnitppetEditor(isBeingDisplayedWithinSnitppetEditor)
{
    setObjectName(QStringLiteral("SnippetMacroReplacementAndPreviewView"));
    // Keys reach the view (Return, Escape) even when no control has the focus.
    setFocusPolicy(Qt::StrongFocus);
    // buildLayout reads m_substitutionHelper and the editor flag, so both must be set by the
    // initializer list first.
    buildLayout();
    // Return confirms wherever the focus is in the form. A window shortcut
    // comes before the control with the focus, which under some desktop
    // themes (GNOME's) presses a choice with Return and keeps the key; a text
    // field still takes Return first and leaves a plain one to the view.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto *confirming = new QShortcut(QKeySequence(key), this);
        // The shortcut fires only while the focus is in this view or one of its children, so other
        // windows keep their own Return.
        confirming->setContext(Qt::WidgetWithChildrenShortcut);
        connect(confirming, &QShortcut::activated, this, &SnippetMacroReplacementAndPreviewView::confirm);
    }
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this,
            &SnippetMacroReplacementAndPreviewView::onSettingChanged);
    // Shows or hides the values section as the helper reports whether any macro needs filling in;
    // the null check covers a signal before the section exists.
    connect(m_substitutionHelper.get(), &SubstitutionHelper::containsMacrosThatNeedToBeFilledInChanged, this,
            [this](bool contains) {
                if (m_valuesSection)
                    m_valuesSection->setVisible(contains);
            });
}

SnippetMacroReplacementAndPreviewView::~SnippetMacroReplacementAndPreviewView()
{
    // Both the destructor and the window-close filter call this, so a panel that was closed and
    // then destroyed reaches it twice.
    endInsertionIfWaiting();
}

SnippetMacroReplacementAndPreviewView *
SnippetMacroReplacementAndPreviewView::makePanelView(const QTextDocument &text, bool expand,
                                                     std::optional<FillInSnippet> snippet)
{
    // Copies the document, then hands the copy to the owning overload.
    return makePanelView(RichText::copyDocument(text), expand, std::move(snippet));
}

SnippetMacroReplacementAndPreviewView *
SnippetMacroReplacementAndPreviewView::makePanelView(std::unique_ptr<QTextDocument> text, bool expand,
                                                     std::optional<FillInSnippet> snippet)
{
    auto helper = std::make_shared<SubstitutionHelper>(std::move(text), expand, std::move(snippet));
    // Built in panel mode with no parent, so the caller owns the returned widget.
    auto *view = new SnippetMacroReplacementAndPreviewView(std::move(helper), false);
    // The panel takes its size from its content before it is shown: the preview belongs to it.
    view->updateFinishedPreviewSnippedText();
    return view;
}

// ---- Layout ----

void SnippetMacroReplacementAndPreviewView::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // The background: translucent in the panel when the user chose so, the
    // window colour otherwise; empty spots of it drag the window.
    QWidget *background = nullptr;
    // The setting is read once here; changing it later does not rebuild the background.
    if (!m_isBeingDisplayedWithinSnitppetEditor && SettingsController::shared().useTransparentBackgroundForPreview()) {
        background = new TranslucentBackground(this);
    } else {
        background = new QWidget(this);
        background->setAutoFillBackground(true);
        background->setBackgroundRole(QPalette::Window);
    }
    outer->addWidget(background);
    auto *backgroundLayout = new QVBoxLayout(background);
    backgroundLayout->setContentsMargins(0, 0, 0, 0);
    auto *dragArea = new WindowDragArea(background);
    dragArea->setObjectName(QStringLiteral("WindowDragArea"));
    backgroundLayout->addWidget(dragArea);
    // In the editor the TranslucentBackground may hide itself; the content must not.
    if (auto *effect = qobject_cast<TranslucentBackground *>(background); effect && effect->isHidden()) {
        backgroundLayout->removeWidget(dragArea);
        dragArea->setParent(this);
        outer->addWidget(dragArea);
    }

    auto *content = new QVBoxLayout(dragArea);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(0);

    // In the editor, unless showPreviewNextToEditorText is on, the preview gets its own scroll
    // area on the left and a fixed-width column holds the values and actions on the right;
    // otherwise, and always in the panel, one form holds values and preview above the action row.
    const bool sideBySide
        = m_isBeingDisplayedWithinSnitppetEditor && !SettingsController::shared().showPreviewNextToEditorText();
    if (sideBySide) {
        auto *row = new QHBoxLayout();
        row->setSpacing(0);
        // buildMainForm runs exactly once in either branch and sets m_form; here it builds the
        // values section before buildPreviewSection.
        QWidget *previewForm = buildMainForm(false);
        previewForm->setMinimumWidth(kEditorMinimumWidth);
        // The preview stands alone at the left; the values and actions in a column at the right.
        auto *previewScroll = new QScrollArea(dragArea);
        previewScroll->setWidgetResizable(true);
        previewScroll->setFrameShape(QFrame::NoFrame);
        QWidget *previewOnly = new QWidget(previewScroll);
        auto *previewLayout = new QVBoxLayout(previewOnly);
        previewLayout->addWidget(buildPreviewSection());
        previewLayout->addStretch();
        previewScroll->setWidget(previewOnly);
        previewScroll->setMinimumWidth(kEditorMinimumWidth);
        // Stretch 1 gives all spare width to the preview, since the right column has a fixed
        // width.
        row->addWidget(previewScroll, 1);
        auto *line = new QFrame(dragArea);
        line->setFrameShape(QFrame::VLine);
        line->setFrameShadow(QFrame::Sunken);
        row->addWidget(line);
        auto *column = new QWidget(dragArea);
        column->setFixedWidth(kEditorMinimumWidth);
        auto *columnLayout = new QVBoxLayout(column);
        columnLayout->setContentsMargins(0, 0, 0, 0);
        columnLayout->setSpacing(0);
        columnLayout->addWidget(previewForm);
        columnLayout->addWidget(buildActionRow());
        row->addWidget(column);
        content->addLayout(row);
    } else {
        // Stretch 1 gives all spare height to the form, leaving the action row at its natural
        // height.
        content->addWidget(buildMainForm(true), 1);
        content->addWidget(buildActionRow());
    }

    // The confirmation is a child of the view but is put in no layout; it starts hidden, and a
    // click on it hides it again through eventFilter.
    m_copyConfirmation = new QLabel(this);
    m_copyConfirmation->setObjectName(QStringLiteral("SnippetCopiedView"));
    // The cast is needed because the member is declared as a plain QWidget; the translated strings
    // are HTML-escaped before going into the rich-text markup.
    static_cast<QLabel *>(m_copyConfirmation)
        ->setText(QStringLiteral(
                      "<div align='center'><span style='font-size:x-large'>&#x2398;</span><br/><b>%1</b><br/>%2</div>")
                      .arg(tr("Snippet has been copied").toHtmlEscaped(),
                           tr("You can now paste it in your target app.").toHtmlEscaped()));
    m_copyConfirmation->setAutoFillBackground(true);
    m_copyConfirmation->setContentsMargins(16, 12, 16, 12);
    m_copyConfirmation->installEventFilter(this);
    m_copyConfirmation->hide();

    // Runs last, once all content exists.
    applyFrame();
}

QWidget *SnippetMacroReplacementAndPreviewView::buildMainForm(bool withPreview)
{
    m_form = new NaturalHeightScrollArea(this);
    m_form->setObjectName(QStringLiteral("mainForm"));
    m_form->setWidgetResizable(true);
    m_form->setFrameShape(QFrame::NoFrame);
    // Only vertical scrolling: the content follows the form's width.
    m_form->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The viewport paints no background, so the view's background shows through the form.
    m_form->viewport()->setAutoFillBackground(false);
    auto *inner = new QWidget(m_form);
    inner->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(inner);
    layout->addWidget(buildValuesSection());
    if (withPreview)
        layout->addWidget(buildPreviewSection());
    layout->addStretch();
    m_form->setWidget(inner);
    // The cap is based on the primary screen's height when the form is built.
    m_form->setMaximumHeight(int(screenHeight() / kFormHeightDivisor));
    // In the panel the form takes its natural height; beyond its limit it scrolls.
    if (!m_isBeingDisplayedWithinSnitppetEditor)
        m_form->setContentWidth(kPanelWidth);
    return m_form;
}

int SnippetMacroReplacementAndPreviewView::screenHeight()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // QGuiApplication::primaryScreen returns null when no screen is available.
    return screen ? screen->geometry().height() : kNoScreenHeight;
}

QWidget *SnippetMacroReplacementAndPreviewView::buildValuesSection()
{
    // Created before rebuildValueControls, which parents each control and label to it.
    m_valuesSection = new QWidget(this);
    m_valuesSection->setObjectName(QStringLiteral("valuesSection"));
    auto *layout = new QVBoxLayout(m_valuesSection);
    layout->addWidget(buildHeading());
    m_valueControls = new QFormLayout();
    m_valueControls->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    m_valueControls->setLabelAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addLayout(m_valueControls);
    rebuildValueControls();
    // Hidden when the snippet has no macro to fill in.
    m_valuesSection->setVisible(m_substitutionHelper->containsMacrosThatNeedToBeFilledIn());
    return m_valuesSection;
}

QWidget *SnippetMacroReplacementAndPreviewView::buildHeading()
{
    auto *heading = new QWidget(this);
    auto *layout = new QVBoxLayout(heading);
    layout->setContentsMargins(0, 0, 0, 0);
    // The panel shows the preview-window tip above the title row; the editor shows its own tip
    // below it.
    if (!m_isBeingDisplayedWithinSnitppetEditor)
        layout->addWidget(new FillInTip(FillInTip::previewWindowTip(), heading));

    auto *row = new QHBoxLayout();
    auto *icon = new QLabel(heading);
    // In the editor, a document-edit theme icon; in the panel, the application's window icon, or
    // the named theme icon when the application has none.
    const QIcon image = m_isBeingDisplayedWithinSnitppetEditor
        ? QIcon::fromTheme(QStringLiteral("document-edit"))
        : (QApplication::windowIcon().isNull() ? QIcon::fromTheme(QStringLiteral("zorvan-scrivel"))
                                               : QApplication::windowIcon());
    icon->setPixmap(image.pixmap(kHeadingIconSize, kHeadingIconSize));
    icon->setFixedSize(kHeadingIconSize, kHeadingIconSize);
    row->addWidget(icon);
    // The label is given both the full and the shorter title.
    auto *title = new FittingLabel(
        {tr("Complete your Zorvan Scrivel snippet\u2026"), tr("Complete your snippet\u2026")}, heading);
    title->setObjectName(QStringLiteral("headingTitle"));
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    row->addWidget(title, 1);
    layout->addLayout(row);

    if (m_isBeingDisplayedWithinSnitppetEditor)
        layout->addWidget(new FillInTip(FillInTip::previewTip(), heading));
    return heading;
}

void SnippetMacroReplacementAndPreviewView::rebuildValueControls()
{
    // removeRow also deletes each row's label and control, so every old control is gone before the
    // list is cleared.
    while (m_valueControls->rowCount() > 0)
        m_valueControls->removeRow(0);
    m_controls.clear();

    QWidget *previous = nullptr;
    for (const auto &record : m_substitutionHelper->allReplacementMacros()) {
        QWidget *control = controlForRecord(record);
        // Records without a control are kept with a null entry, so controlFor answers null for
        // them.
        m_controls.append({record, control});
        if (!control)
            continue;
        m_valueControls->addRow(boldLabel(record->name(), m_valuesSection), control);
        // Tab follows the records' order.
        const QList<QWidget *> focusables
            = control->focusPolicy() != Qt::NoFocus ? QList<QWidget *>{control} : control->findChildren<QWidget *>();
        for (QWidget *widget : focusables) {
            if (widget->focusPolicy() == Qt::NoFocus)
                continue;
            if (previous)
                setTabOrder(previous, widget);
            previous = widget;
        }
    }
}

QWidget *SnippetMacroReplacementAndPreviewView::controlForRecord(const std::shared_ptr<FillInMacro> &record)
{
    switch (record->type()) {
    case MacroType::textField: {
        auto *field = new GrowingTextField(m_valuesSection);
        // The placeholder shows the record's default text, or the word "Text" when it has none.
        field->setPlaceholderText(record->defaultText().isEmpty() ? tr("Text") : record->defaultText());
        field->setPlainText(record->userText());
        tagControl(field, record->id());
        // Field edits go into the record; the preview refresh comes from the record's own change
        // signal below.
        connect(field, &QPlainTextEdit::textChanged, record.get(),
                [field, macro = record.get()] { macro->setUserText(field->toPlainText()); });
        connect(record.get(), &FillInMacro::userTextChanged, this, [this, field](const QString &text) {
            // Only a differing text is written back, which stops the field's textChanged and
            // setUserText from echoing each other and keeps the cursor of the field being typed
            // in.
            if (field->toPlainText() != text)
                field->setPlainText(text);
            updateFinishedPreviewSnippedText();
        });
        return field;
    }
    case MacroType::date: {
        auto *picker = new QDateTimeEdit(record->userDate(), m_valuesSection);
        // The display format follows the record's date components, from pickerFormat.
        picker->setDisplayFormat(pickerFormat(record->dateComonents()));
        picker->setCalendarPopup(false);
        connect(picker, &QDateTimeEdit::dateTimeChanged, record.get(),
                [macro = record.get()](const QDateTime &date) { macro->setUserDate(date); });
        connect(record.get(), &FillInMacro::userDateChanged, this, [this, picker](const QDateTime &date) {
            // As with text fields, the picker is set only when the date differs, so the two
            // signals do not loop.
            if (picker->dateTime() != date)
                picker->setDateTime(date);
            updateFinishedPreviewSnippedText();
        });
        return picker;
    }
    case MacroType::options: {
        QWidget *options = nullptr;
        if (record->isMultipleChoice()) {
            auto *multi = new MultiOptionsView(
                record, [this] { updateFinishedPreviewSnippedText(); }, m_valuesSection);
            for (auto *row : multi->rows())
                tagControl(row, row->optionComontent().id());
            options = multi;
        } else {
            auto *single = new SingleOptionView(record, m_valuesSection);
            for (auto *row : single->rows())
                tagControl(row, row->optionComontent().id());
            connect(record.get(), &FillInMacro::userOptionChanged, this,
                    [this] { updateFinishedPreviewSnippedText(); });
            options = single;
        }
        // The container takes no focus, so tab ordering and initial focus go to its rows.
        options->setFocusPolicy(Qt::NoFocus);
        return options;
    }
    // These kinds get no control and no form row.
    case MacroType::snippet:
    case MacroType::clipboard:
    case MacroType::selection:
    case MacroType::cursor:
    case MacroType::key:
        return nullptr;
    }
    // Reached only for a value outside the listed kinds.
    return nullptr;
}

QWidget *SnippetMacroReplacementAndPreviewView::controlFor(const FillInMacro &record) const
{
    // A linear search by record identity; the QPointer makes a destroyed control read as null.
    for (const auto &[macro, control] : m_controls) {
        if (macro.get() == &record)
            return control;
    }
    return nullptr;
}

void SnippetMacroReplacementAndPreviewView::applyFrame()
{
    if (m_isBeingDisplayedWithinSnitppetEditor) {
        // In the editor only a minimum width is set; the host decides the size.
        setMinimumWidth(kEditorMinimumWidth);
        return;
    }
    setFixedWidth(kPanelWidth);
    // In the panel the width is fixed and the height is capped below the screen height.
    setMaximumHeight(screenHeight() - kPanelHeightMargin);
}

// ---- Focus ----

void SnippetMacroReplacementAndPreviewView::setInitialFocus()
{
    // The first control that takes input, whatever comes before it: a
    // clipboard or cursor macro ahead of the fields shows nothing to type into.
    QWidget *target = nullptr;
    for (const auto &record : m_substitutionHelper->allReplacementMacros()) {
        // The assignment in the condition keeps the first non-null target and stops there.
        if ((target = focusTargetFor(*record)))
            break;
    }
    // Typing replaces the default value, as in a field reached by Tab.
    if (auto *field = qobject_cast<GrowingTextField *>(target))
        field->selectAll();
    // Without a control to focus, the view itself takes the keys (Return, Escape).
    (target ? target : this)->setFocus(Qt::OtherFocusReason);
}

QWidget *SnippetMacroReplacementAndPreviewView::focusTargetFor(const FillInMacro &record) const
{
    QWidget *control = controlFor(record);
    if (!control)
        return nullptr;
    if (record.type() != MacroType::options)
        return control->focusPolicy() != Qt::NoFocus ? control : nullptr;
    // An options macro: its first option's row.
    if (record.optionComontents().isEmpty())
        return nullptr;
    // The container itself takes no focus, so the first option's row is found by the id tagged on
    // it in controlForRecord.
    const QString id = record.optionComontents().first()->id().toString();
    for (auto *row : control->findChildren<QWidget *>()) {
        if (row->property(kControlIdProperty).toString() == id)
            return row;
    }
    return nullptr;
}

std::optional<QUuid> SnippetMacroReplacementAndPreviewView::focusedMacroControl() const
{
    const QWidget *focused = QApplication::focusWidget();
    // Only a focus inside this view counts; a focus in another window gives no id.
    if (!focused || !isAncestorOf(focused))
        return std::nullopt;
    const QString id = focused->property(kControlIdProperty).toString();
    // Untagged widgets, such as date pickers and descendants of tagged rows, give no id.
    if (id.isEmpty())
        return std::nullopt;
    // Text fields carry a record's id and option rows an option's id, so the caller gets either
    // kind.
    return QUuid::fromString(id);
}

// ---- Following the previewed text ----

void SnippetMacroReplacementAndPreviewView::reloadFromGlobalPreview(const QTextDocument *text)
{
    // The panel keeps the text of the insertion it was opened for.
    if (!m_isBeingDisplayedWithinSnitppetEditor)
        return;
    // Any copy confirmation is hidden even when no text arrives.
    setShowCopyConfirmation(false);
    if (!text)
        return;
    // The helper takes an expanded copy of the text, and the controls are rebuilt from its new
    // records.
    m_substitutionHelper->setSnippetMacroReplacementString(*SubstitutionHelper::expandedCopy(*text));
    rebuildValueControls();
    m_valuesSection->setVisible(m_substitutionHelper->containsMacrosThatNeedToBeFilledIn());
    // The focus moves to the form only in the split layout, where the preview is not next to the
    // editor text.
    if (!SettingsController::shared().showPreviewNextToEditorText())
        setInitialFocus();
    updateFinishedPreviewSnippedText();
}

// ---- Events ----

void SnippetMacroReplacementAndPreviewView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // In the panel the top-level window is watched for Close, so closing it ends the insertion; if
    // the view moves to another window, the old one stops being watched.
    if (!m_isBeingDisplayedWithinSnitppetEditor && window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    // Focus and preview are set up on the first show only, not each time the view reappears.
    if (m_hasAppeared)
        return;
    m_hasAppeared = true;
    setInitialFocus();
    updateFinishedPreviewSnippedText();
}

void SnippetMacroReplacementAndPreviewView::keyPressEvent(QKeyEvent *event)
{
    // Plain means no modifier other than the keypad flag, which the keypad Enter key carries.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    // Reached when the shortcut did not take the key, as when a text field leaves a plain Return
    // to the view.
    if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        confirm();
        return;
    }
    // Escape cancels only in the panel; in the editor it passes on to the base class.
    if (plain && event->key() == Qt::Key_Escape && !m_isBeingDisplayedWithinSnitppetEditor) {
        cancel();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SnippetMacroReplacementAndPreviewView::confirm()
{
    if (m_isBeingDisplayedWithinSnitppetEditor) {
        // In the editor, Return copies only while the copy button exists and is visible, and does
        // nothing otherwise.
        if (m_copySnippetButton && m_copySnippetButton->isVisible())
            copySnippet();
    } else if (SettingsController::shared().autoPasteEnabled()) {
        pasteNow();
    } else {
        copyAndClose();
    }
}

bool SnippetMacroReplacementAndPreviewView::eventFilter(QObject *watched, QEvent *event)
{
    // Closing the watched window ends a still-waiting insertion as a cancellation.
    if (watched == m_watchedWindow && event->type() == QEvent::Close)
        endInsertionIfWaiting();
    if (watched == m_copyConfirmation && event->type() == QEvent::MouseButtonPress)
        setShowCopyConfirmation(false);
    // The events are only observed; the base class decides whether they pass on.
    return QWidget::eventFilter(watched, event);
}

void SnippetMacroReplacementAndPreviewView::setHasBeenExecuted(bool executed)
{
    // The preview section is refreshed only on an actual change.
    if (m_hasBeenExecuted == executed)
        return;
    m_hasBeenExecuted = executed;
    updatePreviewSection();
}
