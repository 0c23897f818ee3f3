/*
 * Sends the copy keystroke to the frontmost application and, after delayMs, compares the clipboard
 * with a snapshot taken beforehand to decide whether the copy produced anything. A change notice
 * from Qt's clipboard, recorded in a shared flag, counts as a change even when the content is
 * identical. The return value only says whether the keystroke went out; the outcome arrives later
 * through onCopied or onNothingCopied. Both the watch and the timer are tied to context, so
 * destroying context cancels them.
 */
#include "shell/tray/NewSnippetFromSelection.h"

#include "platform/KeySynthesizer.h"
#include "platform/Log.h"
#include "platform/Clipboard.h"
#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

bool copySelectionForNewSnippet(QObject *context, std::function<void()> onCopied,
                                std::function<void(const QString &reason)> onNothingCopied, int delayMs)
{
    const auto nothingCopied = [onNothingCopied](const QString &reason) {
        if (onNothingCopied)
            onNothingCopied(reason);
    };
    auto *synthesizer = ServiceRegistry::get<KeySynthesizer>();
    auto *clipboard = ServiceRegistry::get<Clipboard>();
    if (!synthesizer || !clipboard) {
        Log::warning("nsfsel1", QStringLiteral("New snippet from selection: no keyboard or clipboard service"));
        nothingCopied(
            QCoreApplication::translate("NewSnippetFromSelection", "The selection cannot be copied in this session."));
        return false;
    }
    const ClipboardContent before = clipboard->contents();
    // The owner can put the same content back (the same text selected
    // twice): the clipboard's change notice counts as a change too.
    auto ownerChanged = std::make_shared<bool>(false);
    QMetaObject::Connection watch;
    if (QClipboard *qtClipboard = QGuiApplication::clipboard()) {
        // Only the Clipboard mode counts; on X11 the primary selection changes with every new
        // selection and would otherwise pass for a copy.
        watch = QObject::connect(qtClipboard, &QClipboard::changed, context, [ownerChanged](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                *ownerChanged = true;
        });
    }
    if (!synthesizer->pressKey(VirtualKey::ansiC, ModifierFlag::commandWithLeftDevice)) {
        QObject::disconnect(watch);
        Log::warning("nsfsel2", QStringLiteral("New snippet from selection: the copy key could not be sent"));
        nothingCopied(QCoreApplication::translate(
            "NewSnippetFromSelection", "The selection could not be copied: the copy keys could not be sent."));
        return false;
    }
    // Everything is captured by value, so the callback does not depend on this function's stack
    // frame, which is gone by the time it runs.
    QTimer::singleShot(delayMs, context, [before, ownerChanged, watch, onCopied = std::move(onCopied), nothingCopied] {
        QObject::disconnect(watch);
        auto *current = ServiceRegistry::get<Clipboard>();
        // The service is looked up again because it may have gone during the delay; without it the
        // content is empty, and that case counts as nothing copied.
        const ClipboardContent after = current ? current->contents() : ClipboardContent{};
        if (after.isEmpty() || (after == before && !*ownerChanged)) {
            Log::warning("nsfsel3", QStringLiteral("New snippet from selection: nothing was copied"));
            nothingCopied(QCoreApplication::translate(
                "NewSnippetFromSelection",
                "Nothing new was copied. Select some text in another application first, then choose "
                "New Snippet from Selection again."));
            return;
        }
        onCopied();
    });
    return true;
}
