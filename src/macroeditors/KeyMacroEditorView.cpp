/*
 * Builds and runs the editor for key-press macros. The constructor lays out the Auto-Paste offer,
 * the choice between a named key and a combination, the row for the chosen control, and the
 * command bar. User actions go through the setters, which update the members and write the
 * matching macro arguments. load works the other way, reading a stored macro string into the
 * controls through the same setters. The Auto-Paste section also follows settingChanged from the
 * shared settings.
 */
#include "macroeditors/KeyMacroEditorView.h"

#include "macroeditors/MacroEditorForm.h"
#include "macroeditors/UnlabeledMacroEditorCommandsView.h"
#include "macros/MacroInterpreter.h"
#include "platform/VirtualKeyCodes.h"
#include "shell/tray/ShortcutRecorder.h"
#include "store/SettingsController.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kRecorderMaximumWidth = 150;

// A stored number the editor takes: a decimal 64-bit integer, not negative.
std::optional<qint64> storedNumber(const std::optional<QString> &text)
{
    // A missing argument counts as 0. An argument that is present but not an integer, or is
    // negative, gives none, and load stops there.
    const std::optional<qint64> number = MacroInterpreter::integerValue(text.value_or(QStringLiteral("0")));
    if (!number || *number < 0)
        return std::nullopt;
    return number;
}

} // namespace

KeyMacroEditorView::KeyMacroEditorView(QWidget *parent)
    : MacroKindEditor(MacroType::key, parent)
{
    setObjectName(QStringLiteral("KeyMacroEditorView"));

    QVBoxLayout *autoPaste = form()->addSection(QStringLiteral("autoPasteSection"));
    m_autoPasteSection = MacroEditorForm::sectionOf(autoPaste);
    m_autoPaste = new QCheckBox(tr("Enable Auto-Paste"), this);
    m_autoPaste->setObjectName(QStringLiteral("autoPasteToggle"));
    autoPaste->addWidget(m_autoPaste);
    autoPaste->addWidget(
        MacroEditorForm::makeFooter(QStringLiteral("⚠ ") + tr("This macro only works with Auto-Paste enabled"), this));
    connect(m_autoPaste, &QCheckBox::toggled, this, [this](bool on) {
        // The setter asks for the permission and may refuse: show what it kept.
        SettingsController::shared().setAutoPasteEnabled(on);
        showAutoPasteState();
    });
    // Keeps the toggle and the section in step when the setting is changed outside this editor.
    connect(&SettingsController::shared(), &SettingsController::settingChanged, this, [this](const QString &key) {
        if (key == QLatin1String("AutoPasteEnabled"))
            showAutoPasteState();
    });

    QVBoxLayout *type = form()->addSection(QStringLiteral("typeSection"));
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(new QLabel(tr("Type"), this));
    m_singleKey = new QRadioButton(tr("Single Special Key"), this);
    m_combination = new QRadioButton(tr("Key Combination"), this);
    auto *choices = new QButtonGroup(this);
    choices->addButton(m_singleKey);
    choices->addButton(m_combination);
    m_singleKey->setChecked(true);
    typeRow->addWidget(m_singleKey);
    typeRow->addWidget(m_combination);
    typeRow->addStretch(1);
    type->addLayout(typeRow);
    // Only the combination button is connected. In an exclusive group its toggled signal fires on
    // both checking and unchecking, which covers either choice.
    connect(m_combination, &QRadioButton::toggled, this, &KeyMacroEditorView::setUseKeyCombination);

    QVBoxLayout *key = form()->addSection(QStringLiteral("keySection"));
    m_singleKeyRow = new QWidget(this);
    auto *singleRow = new QHBoxLayout(m_singleKeyRow);
    singleRow->setContentsMargins(0, 0, 0, 0);
    singleRow->addWidget(new QLabel(tr("Single Special Key"), m_singleKeyRow));
    m_keyPicker = new QComboBox(m_singleKeyRow);
    m_keyPicker->setObjectName(QStringLiteral("specialKeyPicker"));
    for (const SpecialKeyMacroValue value : SpecialKeyMacroValues::allCases())
        m_keyPicker->addItem(SpecialKeyMacroValues::displayLabel(value), static_cast<int>(value));
    // Shows the default key before any macro is loaded.
    m_keyPicker->setCurrentIndex(m_keyPicker->findData(static_cast<int>(m_selectedSpecialKey)));
    singleRow->addWidget(m_keyPicker, 1);
    key->addWidget(m_singleKeyRow);
    // activated fires only for choices made by the user. The setCurrentIndex calls made in code
    // therefore do not come back here.
    connect(m_keyPicker, &QComboBox::activated, this, [this](int index) {
        setSelectedSpecialKey(static_cast<SpecialKeyMacroValue>(m_keyPicker->itemData(index).toInt()));
    });

    m_combinationRow = new QWidget(this);
    auto *combinationRow = new QHBoxLayout(m_combinationRow);
    combinationRow->setContentsMargins(0, 0, 0, 0);
    combinationRow->addWidget(new QLabel(tr("Key Combination"), m_combinationRow));
    combinationRow->addStretch(1);
    m_recorder = new ShortcutView(m_combinationRow);
    m_recorder->setObjectName(QStringLiteral("keyCombinationRecorder"));
    m_recorder->setMaximumWidth(kRecorderMaximumWidth);
    combinationRow->addWidget(m_recorder);
    key->addWidget(m_combinationRow);
    m_combinationRow->setVisible(false);
    connect(m_recorder, &ShortcutView::valueChanged, this, &KeyMacroEditorView::recordShortcut);

    m_commandBar = new UnlabeledMacroEditorCommandsView(this);
    addCommandBar(m_commandBar);
    showAutoPasteState();
}

void KeyMacroEditorView::showAutoPasteState()
{
    const bool enabled = SettingsController::shared().autoPasteEnabled();
    // Blocks toggled while mirroring the setting, so checking the box here does not call the
    // setter again.
    const QSignalBlocker quiet(m_autoPaste);
    m_autoPaste->setChecked(enabled);
    m_autoPasteSection->setVisible(!enabled);
}

void KeyMacroEditorView::setSelectedSpecialKey(SpecialKeyMacroValue key)
{
    // The picker is updated before the equality test, so calls from load show the key. The
    // argument is written only when the key really changes.
    m_keyPicker->setCurrentIndex(m_keyPicker->findData(static_cast<int>(key)));
    if (key == m_selectedSpecialKey)
        return;
    m_selectedSpecialKey = key;
    writeArgument(QStringLiteral("value"), SpecialKeyMacroValues::rawValue(key));
}

void KeyMacroEditorView::setUseKeyCombination(bool use)
{
    // Only the choice of control changes: the macro keeps what it presses.
    m_useKeyCombination = use;
    // Checking the other button re-enters this method through toggled with the same value. There
    // this test finds nothing to do.
    if (m_combination->isChecked() != use)
        (use ? m_combination : m_singleKey)->setChecked(true);
    m_singleKeyRow->setVisible(!use);
    m_combinationRow->setVisible(use);
}

void KeyMacroEditorView::setModifierFlags(qint64 flags)
{
    if (flags == m_modifierFlags)
        return;
    m_modifierFlags = flags;
    writeArgument(QStringLiteral("modFlags"), QString::number(flags));
}

void KeyMacroEditorView::setKeyCode(qint64 code)
{
    if (code == m_keyCode)
        return;
    m_keyCode = code;
    writeArgument(QStringLiteral("code"), QString::number(code));
    // Clearing the named key makes the macro read as a combination, since macroCanBeSaved and load
    // both look at "value" first.
    writeArgument(QStringLiteral("value"), QString());
}

void KeyMacroEditorView::recordShortcut(const std::optional<KeyShortcut> &shortcut)
{
    // A cleared recorder leaves flags 0 and key code 0 in the members.
    m_modifierFlags = shortcut ? static_cast<qint64>(shortcut->modifierFlags) : 0;
    m_keyCode = shortcut ? shortcut->keyCode : 0;
    writeArgument(QStringLiteral("modFlags"), QString::number(m_modifierFlags));
    // A cleared recorder leaves no key: code 0 is the A key, as macros
    // stored before have it.
    writeArgument(QStringLiteral("code"), shortcut ? QString::number(m_keyCode) : QString());
    writeArgument(QStringLiteral("value"), QString());
}

bool KeyMacroEditorView::macroCanBeSaved() const
{
    // A macro that would press no key: a named key, or a combination's key.
    return !argument(QStringLiteral("value")).value_or(QString()).isEmpty()
        || MacroInterpreter::shared().keyCombination(macroString()).has_value();
}

void KeyMacroEditorView::load(const QString &macroString)
{
    setMacroString(macroString);
    // A named key wins whenever "value" parses as one, whatever "code" and "modFlags" hold.
    const std::optional<SpecialKeyMacroValue> named
        = SpecialKeyMacroValues::fromRawValue(argument(QStringLiteral("value")).value_or(QString()));
    if (named) {
        setUseKeyCombination(false);
        setSelectedSpecialKey(*named);
        // Clears the recorder so it shows no combination left from an earlier macro.
        m_recorder->setValue(std::nullopt);
        return;
    }
    // An empty or unknown key name: the macro presses its combination.
    setUseKeyCombination(true);
    const std::optional<qint64> flags = storedNumber(argument(QStringLiteral("modFlags")));
    // When the stored flags or code are unusable, the members and the recorder keep what they held
    // before this load.
    if (!flags)
        return;
    setModifierFlags(*flags);
    const std::optional<qint64> code = storedNumber(argument(QStringLiteral("code")));
    if (!code)
        return;
    setKeyCode(*code);
    // The recorder shows what it can: four modifier bits and a key it knows.
    if (m_keyCode > 0xffff || !VirtualKey::qtKey(static_cast<quint16>(m_keyCode))) {
        m_recorder->setValue(std::nullopt);
        return;
    }
    m_recorder->setValue(
        KeyShortcut{static_cast<quint16>(m_keyCode),
                    static_cast<quint64>(m_modifierFlags) & ModifierFlag::modifierMask & ~ModifierFlag::capsLock});
}
