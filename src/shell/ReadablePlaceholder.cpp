/*
 * Keeps placeholder-coloured text legible. In each colour group, a placeholder whose shown grey
 * differs from both the window and the field background by at least kLeastContrast stays as it is;
 * any other becomes the group's text colour at alpha 128. PlaceholderWatcher applies this when it
 * is constructed and again after each application palette change.
 */
#include "shell/ReadablePlaceholder.h"

#include <QApplication>
#include <QEvent>

#include <cstdlib>

namespace {

// The least difference in grey between a text and its background, out of 255,
// that still reads as text.
constexpr int kLeastContrast = 64;
constexpr int kHalfStrength = 128;

int greyOf(const QColor &color)
{
    return qGray(color.rgb());
}

// The grey a colour shows on an opaque background.
int shownGreyOn(const QColor &color, const QColor &background)
{
    const double alpha = color.alphaF();
    // Blends the colour's grey with the background's grey by the colour's alpha. For example,
    // black at alpha 0.5 over a window grey of 40 shows 0.5*0 + 0.5*40 = 20.
    return int(alpha * greyOf(color) + (1 - alpha) * greyOf(background));
}

bool standsOut(const QColor &text, const QColor &background)
{
    // Continuing that example, |20 - 40| = 20 is below 64, so that placeholder does not stand out.
    return std::abs(shownGreyOn(text, background) - greyOf(background)) >= kLeastContrast;
}

class PlaceholderWatcher final : public QObject
{
public:
    explicit PlaceholderWatcher(QApplication &application)
        : QObject(&application)
    {
        application.installEventFilter(this);
        apply();
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the application's own palette-change event triggers a reapply, and returning false
        // lets every event pass on.
        if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
            apply();
        return false;
    }

private:
    static void apply()
    {
        const QPalette current = QApplication::palette();
        const QPalette readable = withReadablePlaceholder(current);
        // Only a real change: setting the palette sends the next change event.
        if (readable != current)
            QApplication::setPalette(readable);
    }
};

} // namespace

QPalette withReadablePlaceholder(QPalette palette)
{
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const QColor placeholder = palette.color(group, QPalette::PlaceholderText);
        // Both backgrounds must pass, because placeholder-coloured text is drawn over windows and
        // over input fields.
        if (standsOut(placeholder, palette.color(group, QPalette::Window))
            && standsOut(placeholder, palette.color(group, QPalette::Base)))
            continue;
        QColor text = palette.color(group, QPalette::Text);
        text.setAlpha(kHalfStrength);
        palette.setColor(group, QPalette::PlaceholderText, text);
    }
    return palette;
}

QObject *keepPlaceholderTextReadable(QApplication &application)
{
    return new PlaceholderWatcher(application);
}
