/*
 * Lays out a label, a line edit and a plus button in a row, and decides which of them appears from
 * focus, hover, the model's show flag and the hide-button setting. Typing writes into the model,
 * and the model's signals redraw the form; changes to the snippet's stored abbreviation are pulled
 * back into the model. Editing ends on focus loss or Return through finishEditing, which validates
 * through the model. A failure is shown by a queued alert, and dismissing it restores the stored
 * text, gives the field the focus again and starts the blink.
 */
#include "editor/AbbreviationTextFieldView.h"

#include "editor/AbbreviationAlert.h"
#include "editor/AbbreviationSettingsModel.h"
#include "shell/NavigationModel.h"
#include "shell/SnippetListModel.h"
#include "store/RecordObservers.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "widgets/ReadableIcon.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

AbbreviationTextFieldView::AbbreviationTextFieldView(Snippet *snippet, bool isHovering, QWidget *parent)
    : QWidget(parent)
    , m_snippet(snippet)
    , m_model(new AbbreviationSettingsModel(this))
    , m_isHovering(isHovering)
{
    setFixedHeight(18);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QFont font = this->font();
    font.setBold(true);
    // Bold at 90% of the inherited size, shared by label and field, so switching between them does
    // not change the text's look.
    font.setPointSizeF(font.pointSizeF() * 0.9);

    m_label = new QLabel(this);
    m_label->setFont(font);
    m_label->setContentsMargins(8, 0, 3, 1);
    m_label->setAutoFillBackground(true);
    m_field = new QLineEdit(this);
    m_field->setObjectName(QStringLiteral("abbreviationTextField"));
    // A host that focuses the view (a list row's editor) focuses the text.
    setFocusProxy(m_field);
    m_field->setFont(font);
    m_field->setFrame(false);
    m_field->setPlaceholderText(QStringLiteral("    "));
    m_field->setTextMargins(8, 0, 0, 1);
    m_field->installEventFilter(this);
    // The opacity effect can hide the field visually while it stays in the layout and can still
    // take the focus.
    m_fieldOpacity = new QGraphicsOpacityEffect(m_field);
    m_field->setGraphicsEffect(m_fieldOpacity);
    m_addButton = new QToolButton(this);
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setAutoRaise(true);
    m_addButton->setToolTip(tr("Click to add abbreviation"));
    layout->addWidget(m_label);
    layout->addWidget(m_field);
    layout->addWidget(m_addButton);

    m_model->setAbbreviation(snippet ? snippet->abbreviation() : QString());
    m_field->setText(m_model->abbreviation());
    connect(m_field, &QLineEdit::textEdited, m_model, &AbbreviationSettingsModel::setAbbreviation);
    // Any typing starts a new edit, so the end of that edit will be reported again.
    connect(m_field, &QLineEdit::textEdited, this, [this] { m_finishReported = false; });
    connect(m_model, &AbbreviationSettingsModel::abbreviationChanged, this, [this](const QString &text) {
        // The check avoids resetting the text under the user's cursor when the change came from
        // the field itself.
        if (m_field->text() != text)
            m_field->setText(text);
        updateForm();
    });
    connect(m_model, &AbbreviationSettingsModel::showAbbreviationChanged, this, &AbbreviationTextFieldView::updateForm);
    connect(m_model, &AbbreviationSettingsModel::abbreviationColorChanged, this,
            &AbbreviationTextFieldView::updateForm);
    connect(m_model, &AbbreviationSettingsModel::alertRequested, this, &AbbreviationTextFieldView::presentAlert,
            Qt::QueuedConnection);
    connect(m_addButton, &QToolButton::clicked, m_field, [this] { m_field->setFocus(Qt::MouseFocusReason); });
    // Only the abbreviation key matters, and m_snippet may already be null if the record has gone
    // away.
    connectRecordValueChanged(snippet, this, [this](const QString &key) {
        if (key == QLatin1String("abbreviation") && m_snippet)
            m_model->setAbbreviation(m_snippet->abbreviation());
    });
    updateForm();
}

AbbreviationTextFieldView *AbbreviationTextFieldView::forListRow(Snippet *snippet, QWidget *parent,
                                                                 std::function<void()> finished)
{
    auto *field = new AbbreviationTextFieldView(snippet, true, parent);
    field->setOnFinished(std::move(finished));
    return field;
}

bool AbbreviationTextFieldView::fieldHasFocus() const
{
    return m_field->hasFocus();
}

bool AbbreviationTextFieldView::fieldIsShown() const
{
    return m_field->isVisible() && m_fieldOpacity->opacity() > 0;
}

void AbbreviationTextFieldView::setHovering(bool hovering)
{
    m_isHovering = hovering;
    // Hovering always shows the field; leaving keeps it shown only while it is focused or has
    // text.
    if (hovering)
        m_model->setShowAbbreviation(true);
    else
        m_model->setShowAbbreviation(fieldHasFocus() || !m_model->abbreviation().isEmpty());
    updateForm();
}

void AbbreviationTextFieldView::enterEvent(QEnterEvent *event)
{
    setHovering(true);
    QWidget::enterEvent(event);
}

void AbbreviationTextFieldView::leaveEvent(QEvent *event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

bool AbbreviationTextFieldView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_field) {
        if (event->type() == QEvent::FocusIn) {
            // Taking the focus starts a new edit whose end must be reported.
            m_finishReported = false;
            // One space so that the field has something to show; it is removed when stored.
            if (m_model->abbreviation().isEmpty())
                m_model->setAbbreviation(QStringLiteral(" "));
            updateForm();
        } else if (event->type() == QEvent::FocusOut) {
            // The alert taking the focus leaves the text it reports alone.
            if (!m_model->showAbbreviationAlert())
                finishEditing();
            updateForm();
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // submit only arranges a scroll back to a selected snippet when the list sorts by
                // modification date or abbreviation; the storing happens in finishEditing.
                submit();
                // Return ends the edit as leaving the field does, with the
                // same alert; the key goes no further, so that a list row's
                // editor is not closed over a rejected text.
                finishEditing();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AbbreviationTextFieldView::finishEditing()
{
    m_model->validateAndSave(m_snippet);
    updateForm();
    // A rejected text leaves the alert flag up, so nothing is reported; Return followed by focus
    // loss in the same edit is reported only once.
    if (m_model->showAbbreviationAlert() || m_finishReported)
        return;
    m_finishReported = true;
    if (m_onFinished)
        m_onFinished();
}

void AbbreviationTextFieldView::updateForm()
{
    const bool focused = fieldHasFocus();
    const bool hideButton = SettingsController::shared().hideAbbreviationAddButton();
    // The label form is used only when the field is neither focused nor hovered and the setting
    // hides the plus button; otherwise the line edit itself is laid out.
    const bool staticForm = !focused && hideButton && !m_isHovering;
    const bool empty = m_model->abbreviation().isEmpty();
    const bool visible = focused || m_model->showAbbreviation();

    m_label->setText(m_model->abbreviation());
    // Tints are mixed into opaque colours: a row's title under the field must not show through it.
    QPalette labelPalette = m_label->palette();
    const QColor ink = m_model->abbreviationColor();
    labelPalette.setColor(QPalette::Window, tinted(palette().color(QPalette::Window), 0.1, ink));
    labelPalette.setColor(QPalette::WindowText, ink);
    m_label->setPalette(labelPalette);
    // The label shows only in that form, only with text, and only while showAbbreviation is set.
    m_label->setVisible(staticForm && visible && !empty);

    QPalette fieldPalette = m_field->palette();
    // The focused field gets a stronger tint (0.5) than the resting one (0.3), both reduced by
    // tinted if the text would not read.
    fieldPalette.setColor(QPalette::Base, tinted(palette().color(QPalette::Base), focused ? 0.5 : 0.3, ink));
    fieldPalette.setColor(QPalette::Text, ink);
    m_field->setPalette(fieldPalette);
    // An invisible field still takes the focus (the "plus" button gives it).
    m_field->setVisible(!staticForm);
    m_fieldOpacity->setOpacity(visible ? 1.0 : 0.0);

    // The plus button appears only for an empty, unfocused field; with the hide setting on, it
    // appears only while showAbbreviation is set, as it is under the pointer.
    const bool buttonShown = empty && !focused && (!hideButton || m_model->showAbbreviation());
    m_addButton->setVisible(buttonShown);
}

QColor AbbreviationTextFieldView::tinted(const QColor &background, double amount, const QColor &text) const
{
    const QColor windowInk = palette().color(QPalette::WindowText);
    const auto mixed = [&](double part) {
        // A linear mix per channel: part 0 gives the background, part 1 the window's ink.
        const auto mix = [part](double under, double over) { return under + (over - under) * part; };
        return QColor::fromRgbF(float(mix(background.redF(), windowInk.redF())),
                                float(mix(background.greenF(), windowInk.greenF())),
                                float(mix(background.blueF(), windowInk.blueF())));
    };
    constexpr double readable = 4.5;
    QColor tint = mixed(amount);
    // Steps of 0.05 move back toward the plain background until the text reaches a 4.5:1 contrast
    // or no tint is left; for example, amount 0.3 tries 0.25, 0.2 and so on down to 0, where the
    // loop stops even if contrast is still short.
    for (double part = amount; part > 0 && ReadableIcon::contrastRatio(text, tint) < readable;) {
        part = std::max(0.0, part - 0.05);
        tint = mixed(part);
    }
    return tint;
}

void AbbreviationTextFieldView::submit()
{
    const SnippetSortOption sort = SettingsController::shared().snippetsSortOption();
    if ((sort == SnippetSortOption::modificationDate || sort == SnippetSortOption::abbreviation) && m_snippet
        && NavigationModel::shared().selectedSnippets().contains(m_snippet))
        SnippetListModel::shared().setScrollToNextSelection(m_snippet);
}

void AbbreviationTextFieldView::presentAlert()
{
    // The flag may have gone down since the queued signal was sent; then no alert opens.
    if (!m_model->showAbbreviationAlert())
        return;
    // The view is held through a QPointer, as it may be destroyed while the alert is open.
    presentAbbreviationAlert(this, *m_model, [self = QPointer<AbbreviationTextFieldView>(this)] {
        if (AbbreviationTextFieldView *view = self.data())
            view->alertDismissed();
    });
}

void AbbreviationTextFieldView::alertDismissed()
{
    m_field->setFocus();
    Snippet *snippet = m_snippet;
    // The rejected text is dropped: the model goes back to what the snippet stores, or to empty
    // without a snippet, before the blink.
    m_model->setAbbreviation(snippet ? snippet->abbreviation() : QString());
    m_model->flashAbbreviation();
}
