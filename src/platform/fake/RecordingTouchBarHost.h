#pragma once

#include "platform/TouchBar.h"

#include <QList>

// A host that builds the provider's bar as a touch-strip machine would, each
// time it is set or invalidated, and keeps what it would show.
class RecordingTouchBarHost : public TouchBarHost
{
public:
    struct ShownItem {
        std::optional<QString> title;
        QSizeF size;
    };

    void setProvider(TouchBarProvider *newProvider) override
    {
        provider = newProvider;
        rebuild();
    }
    void invalidateTouchBar(TouchBarProvider *invalidated) override
    {
        ++invalidations;
        if (invalidated == provider)
            rebuild();
    }

    // Touches the item at `index` of the strip shown now.
    void touch(int index)
    {
        if (auto *scrubber = dynamic_cast<TouchBarScrubberItem *>(item.get()))
            scrubber->selectItem(index);
    }

    TouchBarProvider *provider = nullptr;
    TouchBar bar;
    std::unique_ptr<TouchBarItem> item;
    QList<ShownItem> shown;
    int builds = 0;
    int invalidations = 0;

private:
    void rebuild()
    {
        item.reset();
        shown.clear();
        if (!provider)
            return;
        ++builds;
        bar = provider->makeTouchBar();
        if (!bar.delegate || bar.defaultItemIdentifiers.isEmpty())
            return;
        item = bar.delegate->makeItem(bar.defaultItemIdentifiers.first());
        if (auto *scrubber = dynamic_cast<TouchBarScrubberItem *>(item.get())) {
            for (int index = 0; index < scrubber->numberOfItems(); ++index)
                shown.append({scrubber->itemTitle(index), scrubber->itemSize(index)});
        }
    }
};
