/*
 * Builds a tip from a Content triple: a bold, wrapped title above the message, with a flat close
 * button pinned to the top right. The identifier is used both as the widget's object name and as
 * the suffix of the settings key that records the closed state. The constructor hides the widget
 * when that key is set. closeTip writes the key, hides the widget and then emits closed. The
 * static isClosed and rememberClosed work on the key alone, so callers can check or close a tip
 * without building it.
 */
#include "fillin/FillInTip.h"

#include "platform/UserDefaults.h"
#include "store/SettingsController.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Each identifier gets its own key, e.g. "PreviewTip" gives "TipClosed.PreviewTip"; tips that
// share an identifier share their closed state.
QString closedKey(const QString &identifier)
{
    return QStringLiteral("TipClosed.") + identifier;
}

} // namespace

FillInTip::Content FillInTip::previewWindowTip()
{
    // The identifier is not translated because it names the stored key; renaming it makes isClosed
    // find no value, so a tip the user closed shows again.
    return {QStringLiteral("PreviewWindowTip"),
            QCoreApplication::translate("PreviewWindowTip", "Use your keyboard to fill in your macros."),
            QCoreApplication::translate("PreviewWindowTip",
                                        "Use the tabulator key to switch between controls and the spacebar to change "
                                        "values.\nUse enter to confirm your configuration.")};
}

FillInTip::Content FillInTip::previewTip()
{
    return {QStringLiteral("PreviewTip"), QCoreApplication::translate("PreviewTip", "About this section"),
            QCoreApplication::translate(
                "PreviewTip", "Preview your final snippet with all macros expanded to see exactly how it will look.")};
}

FillInTip::FillInTip(const Content &content, QWidget *parent)
    : QWidget(parent)
    , m_identifier(content.identifier)
{
    setObjectName(content.identifier);
    auto *title = new QLabel(content.title, this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    title->setWordWrap(true);
    auto *message = new QLabel(content.message, this);
    message->setWordWrap(true);

    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("closeTip"));
    close->setText(QStringLiteral("\u00d7"));
    close->setAutoRaise(true);
    // Keeps the button out of the Tab chain, so Tab moves between the panel's controls without
    // stopping here.
    close->setFocusPolicy(Qt::NoFocus);
    close->setToolTip(QCoreApplication::translate("FillInTip", "Close"));
    connect(close, &QToolButton::clicked, this, &FillInTip::closeTip);

    auto *texts = new QVBoxLayout();
    texts->addWidget(title);
    texts->addWidget(message);
    auto *row = new QHBoxLayout(this);
    // Stretch 1 gives the texts all the spare width, while the button keeps its size and stays at
    // the top.
    row->addLayout(texts, 1);
    row->addWidget(close, 0, Qt::AlignTop);
    // The stored state is read only here, so a tip closed somewhere else after this point stays
    // visible until it is built again.
    if (isClosed(m_identifier))
        setVisible(false);
}

bool FillInTip::isClosed(const QString &identifier)
{
    // value_or(false) treats a key that was never written as open.
    return SettingsController::standardDefaults().boolValue(closedKey(identifier)).value_or(false);
}

void FillInTip::rememberClosed(const QString &identifier)
{
    SettingsController::standardDefaults().setValue(closedKey(identifier), true);
}

void FillInTip::closeTip()
{
    // The key is written before closed is emitted, so a handler that calls isClosed already sees
    // true.
    rememberClosed(m_identifier);
    hide();
    Q_EMIT closed();
}
