/*
 * Implements the shortcut recorder on top of QKeySequenceEdit, plus its two subclasses. The
 * recorder cuts the edit's sequence down to its first combination and checks it against the fixed
 * rules, then against an optional taken check. It either keeps the combination and emits
 * shortcutChanged, or shows the refusal and puts the previous value back. ShortcutView debounces
 * those changes into valueChanged, while AppShortcutView stores each one under a settings key. The
 * free functions look for conflicting uses in every top-level menu bar, the stored snippet menu
 * shortcut and the global shortcut registry.
 */
#include "shell/tray/ShortcutRecorder.h"

#include "platform/ServiceRegistry.h"
#include "platform/UserDefaults.h"
#include "shell/NamedAssets.h"
#include "shell/tray/KeyCombinationForms.h"
#include "store/SettingsController.h"
#include "widgets/ReadableIcon.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Keys that only modify the combination still to come.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    // Key_unknown is listed here, so such a press never ends the recording.
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

} // namespace

ShortcutRecorder::ShortcutRecorder(QWidget *parent)
    : QWidget(parent)
    , m_editor(new QKeySequenceEdit(this))
    , m_clearButton(new QToolButton(this))
    , m_message(new QLabel(this))
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_editor, 1);
    row->addWidget(m_clearButton);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addLayout(row);
    column->addWidget(m_message);

    // A theme without the symbol, or with only a pale symbolic form of it
    // that reads as disabled, shows our own, in the text colour: a grey one
    // read as disabled on a dark button.
    m_clearButton->setIcon(ReadableIcon::symbol(NamedImages::symbolIcon(QStringLiteral("edit-clear"))));
    m_clearButton->setToolTip(tr("Clear Shortcut"));
    m_message->setWordWrap(true);
    m_message->hide();
    // One combination, not a sequence of several: the first key ends the recording.
    connect(m_editor, &QKeySequenceEdit::keySequenceChanged, this, [this](const QKeySequence &sequence) {
        if (!sequence.isEmpty())
            recorded();
    });
    m_editor->installEventFilter(this);
    connect(m_clearButton, &QToolButton::clicked, this, &ShortcutRecorder::clearShortcut);
}

QString ShortcutRecorder::message() const
{
    return m_message->isVisible() || !m_message->text().isEmpty() ? m_message->text() : QString();
}

void ShortcutRecorder::setShortcut(const std::optional<KeyShortcut> &shortcut)
{
    m_shortcut = shortcut;
    showCurrent();
}

void ShortcutRecorder::showCurrent()
{
    // m_showing tells recorded to ignore the keySequenceChanged that setKeySequence emits, so
    // showing a value neither checks it again nor announces it.
    m_showing = true;
    m_editor->setKeySequence(m_shortcut ? QKeySequence(qtKeyCombination(*m_shortcut)) : QKeySequence());
    m_showing = false;
}

bool ShortcutRecorder::eventFilter(QObject *watched, QEvent *event)
{
    // Filters run before the field handles the press; calling endRecording directly would read the
    // sequence without the new key.
    if (watched == m_editor && event->type() == QEvent::KeyPress
        && !isModifierKey(static_cast<QKeyEvent *>(event)->key())) {
        // Right after the field took the key in.
        QMetaObject::invokeMethod(this, &ShortcutRecorder::endRecording, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void ShortcutRecorder::endRecording()
{
    const QKeySequence typed = m_editor->keySequence();
    const auto *field = m_editor->findChild<QLineEdit *>();
    // The field waits for more keys while it shows more than its sequence
    // ("Ctrl+Alt+D, ..."): the combination typed is the whole shortcut.
    if (typed.isEmpty() || !field || field->text() == typed.toString(QKeySequence::NativeText))
        return;
    {
        // Signals are blocked so the momentary empty sequence emits nothing; the setKeySequence
        // that follows emits once and reaches recorded with only the first combination.
        const QSignalBlocker quiet(m_editor);
        m_editor->clear();
    }
    m_editor->setKeySequence(QKeySequence(typed[0]));
}

void ShortcutRecorder::recorded()
{
    if (m_showing)
        return;
    const QKeySequence sequence = m_editor->keySequence();
    if (sequence.isEmpty())
        return;
    // Checks run in order: a key the virtual-key table lacks, then the modifier rules, then the
    // taken check, which only sees combinations that passed the rules.
    const auto combination = keyCombinationFromQt(sequence[0]);
    std::optional<QString> refusal;
    if (!combination)
        refusal = tr("This key cannot be used in a shortcut.");
    else
        refusal = shortcutRefusal(*combination);
    if (!refusal && m_isTaken)
        refusal = m_isTaken(*combination);
    if (refusal) {
        m_message->setText(*refusal);
        m_message->show();
        // A refused combination is not kept: the field goes back to the previous shortcut while
        // the message stays visible.
        showCurrent();
        return;
    }
    m_message->clear();
    m_message->hide();
    if (combination == m_shortcut)
        return;
    m_shortcut = combination;
    Q_EMIT shortcutChanged(m_shortcut);
}

void ShortcutRecorder::clearShortcut()
{
    m_message->clear();
    m_message->hide();
    const bool changed = m_shortcut.has_value();
    m_shortcut.reset();
    showCurrent();
    if (changed)
        Q_EMIT shortcutChanged(m_shortcut);
}

namespace {

constexpr int valueWriteDelayMs = 100;

QString shownForm(const std::optional<KeyShortcut> &combination)
{
    return combination ? displayText(*combination) : QString();
}

} // namespace

ShortcutView::ShortcutView(QWidget *parent)
    : ShortcutRecorder(parent)
{
    connect(this, &ShortcutRecorder::shortcutChanged, this, [this](const std::optional<KeyShortcut> &recorded) {
        // Values are compared by their displayed text, so two combinations that show alike count
        // as the same value and nothing is written.
        if (shownForm(recorded) == shownForm(m_value))
            return;
        // Each change starts its own timer, and the timer reads shortcut() when it fires. With two
        // changes inside 100 ms, the first timer writes the latest one, and the second finds it
        // already equal and stops.
        QTimer::singleShot(valueWriteDelayMs, this, [this] {
            if (shownForm(shortcut()) == shownForm(m_value))
                return;
            m_value = shortcut();
            Q_EMIT valueChanged(m_value);
        });
    });
}

void ShortcutView::setValue(const std::optional<KeyShortcut> &value)
{
    // m_value is set first, so the shown value matches it and no write-back follows; setShortcut
    // emits nothing itself.
    m_value = value;
    setShortcut(value);
}

namespace {

std::optional<QString> menuItemUsing(const QList<QAction *> &actions, const QKeySequence &sequence,
                                     QSet<const QMenu *> &visited)
{
    for (const QAction *action : actions) {
        if (action->shortcuts().contains(sequence))
            return action->iconText();
        QMenu *submenu = action->menu();
        // visited is shared by the whole search, so a menu reached from several actions or bars,
        // or through a cycle, is searched once. The search is depth-first and the first matching
        // action wins.
        if (!submenu || visited.contains(submenu))
            continue;
        visited.insert(submenu);
        if (auto found = menuItemUsing(submenu->actions(), sequence, visited))
            return found;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> mainMenuItemUsing(const KeyShortcut &combination)
{
    const QKeySequence sequence(qtKeyCombination(combination));
    QSet<const QMenu *> visited;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        QList<QMenuBar *> bars = window->findChildren<QMenuBar *>();
        // findChildren does not include the window itself, so a top-level menu bar is added in
        // front.
        if (auto *bar = qobject_cast<QMenuBar *>(window))
            bars.prepend(bar);
        for (const QMenuBar *bar : std::as_const(bars)) {
            if (auto found = menuItemUsing(bar->actions(), sequence, visited))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QString> shortcutInUse(const KeyShortcut &combination, const std::optional<KeyShortcut> &own)
{
    const QString shown = displayText(combination);
    // The menu check comes before the own-value check, so even the recorder's current combination
    // is refused when a main-menu item uses it.
    if (const auto item = mainMenuItemUsing(combination))
        return ShortcutRecorder::tr("%1 is already the shortcut of the menu item “%2”.").arg(shown, *item);
    if (combination == own)
        return std::nullopt;
    // This check is reached only when the combination differs from own, so a recorder whose own
    // value is the stored snippet shortcut passes here.
    if (shortcutFromStoredValue(SettingsController::standardDefaults().value(QStringLiteral("SnippetMenuViewShortcut")))
        == combination)
        return ShortcutRecorder::tr("%1 is already the shortcut of the snippet menu.").arg(shown);
    // Our own registrations: the folders'.
    const auto *shortcuts = ServiceRegistry::get<GlobalShortcuts>();
    if (shortcuts && shortcuts->isRegistered(combination))
        return ShortcutRecorder::tr("%1 is already the shortcut of a folder.").arg(shown);
    return std::nullopt;
}

AppShortcutView::AppShortcutView(const QString &associatedUserDefaultsKey, QWidget *parent)
    : ShortcutRecorder(parent)
    , m_key(associatedUserDefaultsKey)
{
    // The taken check passes the current shortcut as own, so recording the same combination again
    // is not refused as a conflict with itself.
    setTakenCheck([this](const KeyShortcut &combination) { return shortcutInUse(combination, shortcut()); });
    setShortcut(shortcutFromStoredValue(SettingsController::standardDefaults().value(m_key)));
    connect(this, &ShortcutRecorder::shortcutChanged, this, [this](const std::optional<KeyShortcut> &shortcut) {
        // Clearing writes an empty QVariant, which shortcutFromStoredValue reads back as no
        // shortcut.
        SettingsController::standardDefaults().setValue(m_key, storedShortcutValue(shortcut));
    });
}
