#pragma once

#include "platform/ClipboardCopy.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>

#include <memory>
#include <optional>
#include <vector>

class QSocketNotifier;
class QTimer;
struct _XDisplay;
union _XEvent;

// Keeps a copy of the clipboard that another program owns, read each time
// its owner changes (XFixes), type by type, on a connection of its own that
// the GUI thread's event loop serves as answers arrive: reading never blocks
// the event loop, which meanwhile answers the programs that read our own
// clipboard. The copy holds what QClipboard would give for the same content
// (the same type names, with the same data) read at that moment.
class X11ClipboardCopy : public QObject, public ClipboardCopy
{
public:
    X11ClipboardCopy();
    ~X11ClipboardCopy() override;
    X11ClipboardCopy(const X11ClipboardCopy &) = delete;
    X11ClipboardCopy &operator=(const X11ClipboardCopy &) = delete;

    bool isAvailable() const { return m_display != nullptr; }

    // Takes in the changes the server made before the call (one round trip)
    // first, so that a change made just before is never missed.
    void whenCurrent(std::function<void(std::optional<ClipboardContent>)> done) override;

private:
    using Atom = unsigned long;
    enum class State { reading, complete, readDirectly };
    // One reading of the clipboard: its types, then the data of each, asked
    // through a window of its own, so that a late answer to an abandoned
    // reading is never taken for one of the next.
    struct Reading {
        unsigned long window = 0;
        Atom requested = 0;
        bool incremental = false;
        QByteArray chunks;
        QList<Atom> offered;
        QStringList types;
        qsizetype next = 0;
        QHash<Atom, QByteArray> dataOfTarget;
        ClipboardContent content;
    };

    void takeEvents();
    void handle(_XEvent &event);
    void ownerChanged(unsigned long owner);
    void startReading();
    void request(Atom target);
    void answered(Atom property);
    void incrementalChunk();
    void received(const QByteArray &data);
    void typesReceived(const QByteArray &data);
    void readNextType();
    void finish(State state, ClipboardContent content = {});
    void abandonReading();
    void ownerStoppedAnswering();
    void answerWaiting();

    // The property's value (deleted as it is read); none when it has none.
    std::optional<std::pair<Atom, QByteArray>> takeProperty();
    QByteArray atomName(Atom atom);
    // The type name and the target that QClipboard reads it from.
    QString typeName(Atom target);
    Atom targetForType(const QString &type, const QList<Atom> &offered);
    // The data as QClipboard gives it for the type; none where the copy
    // can't make it the same way.
    std::optional<QByteArray> converted(const QString &type, Atom target, QByteArray data);

    _XDisplay *m_display = nullptr;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_answerTimeout = nullptr;
    int m_fixesEventBase = 0;
    unsigned long m_watchWindow = 0;
    Atom m_clipboard = 0;
    Atom m_targets = 0;
    Atom m_incr = 0;
    Atom m_utf8String = 0;
    Atom m_text = 0;
    Atom m_property = 0;
    QHash<Atom, QByteArray> m_atomNames;

    State m_state = State::readDirectly;
    ClipboardContent m_copy;
    std::unique_ptr<Reading> m_reading;
    std::vector<std::function<void(std::optional<ClipboardContent>)>> m_waiting;
    bool m_takingEvents = false;
};
