#pragma once

#include "platform/Pasteboard.h"

#include <QStringList>

#include <vector>

// An in-memory clipboard that records what is done to it. `fetch()` plays a
// target program reading the content.
class FakePasteboard : public Pasteboard
{
public:
    PasteboardContent contents() override;
    void currentContents(std::function<void(const PasteboardContent &)> done) override;
    void clear() override;
    void setContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;
    void setSelectionContents(const PasteboardContent &content, std::function<void()> onFetched = {}) override;
    void whenContentsReplaced(std::function<void()> onReplaced) override;

    // While set, `currentContents` answers only from `answerCurrentContents`,
    // as a copy of the clipboard that is still being read does.
    bool holdsCurrentContents = false;
    // Answers the waiting `currentContents` calls with the content as it is now.
    void answerCurrentContents();

    // Reads the current content as a target would (calls the fetch callback).
    PasteboardContent fetch();
    QString plainText() const;
    bool hasType(const char *type) const;

    // "clear", "set:<plain text>" per operation.
    QStringList operations;
    PasteboardContent current;
    int contentsReads = 0;
    // The primary selection.
    PasteboardContent selection;

private:
    void replaced();

    std::function<void()> m_onFetched;
    std::function<void()> m_onReplaced;
    std::vector<std::function<void(const PasteboardContent &)>> m_waitingForContents;
};
