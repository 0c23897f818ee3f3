/*
 * Presses the copy key in the frontmost program and, after a delay, calls back only if the
 * clipboard content differs from before or the clipboard announced a change.
 */
#include "shell/statusbar/NewSnippetFromSelection.h"

#include "platform/KeySynthesizer.h"
#include "platform/Log.h"
#include "platform/Pasteboard.h"
#include "platform/ServiceRegistry.h"
#include "platform/VirtualKeyCodes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>

#include <memory>

bool copySelectionForNewSnippet(QObject *context, std::function<void()> onCopied, int delayMs)
{
    auto *synthesizer = ServiceRegistry::get<KeySynthesizer>();
    auto *pasteboard = ServiceRegistry::get<Pasteboard>();
    if (!synthesizer || !pasteboard) {
        Log::warning("nsfsel1", QStringLiteral("New snippet from selection: no keyboard or clipboard service"));
        return false;
    }
    // This snapshot is taken before the key press, so it can be compared once the delay has
    // passed.
    const PasteboardContent before = pasteboard->contents();
    // The owner can put the same content back (the same text selected
    // twice): the clipboard's change notice counts as a change too.
    auto ownerChanged = std::make_shared<bool>(false);
    QMetaObject::Connection watch;
    if (QClipboard *clipboard = QGuiApplication::clipboard()) {
        // The flag is shared with the timer lambda, which outlives this call.
        watch = QObject::connect(clipboard, &QClipboard::changed, context, [ownerChanged](QClipboard::Mode mode) {
            if (mode == QClipboard::Clipboard)
                *ownerChanged = true;
        });
    }
    if (!synthesizer->pressKey(VirtualKey::ansiC, ModifierFlag::commandWithLeftDevice)) {
        // The watch is dropped here and in the timer, so a failed or finished attempt leaves no
        // connection behind.
        QObject::disconnect(watch);
        Log::warning("nsfsel2", QStringLiteral("New snippet from selection: the copy key could not be sent"));
        return false;
    }
    // The timer is bound to context: if context is destroyed first, the check never runs and
    // onCopied is never called.
    QTimer::singleShot(delayMs, context, [before, ownerChanged, watch, onCopied = std::move(onCopied)] {
        QObject::disconnect(watch);
        // The service is looked up again because it may be gone by now; in that case the content
        // counts as empty.
        auto *current = ServiceRegistry::get<Pasteboard>();
        const PasteboardContent after = current ? current->contents() : PasteboardContent{};
        // For example, with nothing selected the clipboard keeps its earlier content and sends no
        // change notice, so onCopied is skipped.
        if (after.isEmpty() || (after == before && !*ownerChanged)) {
            Log::warning("nsfsel3", QStringLiteral("New snippet from selection: nothing was copied"));
            return;
        }
        onCopied();
    });
    return true;
}
