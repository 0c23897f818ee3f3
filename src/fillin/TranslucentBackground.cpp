#include "fillin/TranslucentBackground.h"

#include "store/SettingsController.h"

#include <QPainter>

namespace {
// Close to a popover's material: mostly window colour, a little of what lies behind.
constexpr double kMaterialOpacity = 0.86;
} // namespace

TranslucentBackground::TranslucentBackground(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TranslucentBackground"));
    if (SettingsController::shared().showMacroReplacementPreviewInSnippetEditor())
        setVisible(false);
}

void TranslucentBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor material = palette().color(QPalette::Window);
    material.setAlphaF(float(kMaterialOpacity));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), material);
}
