#include "macroeditors/MacroEditorForm.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The footers' small type, about a subheadline's size next to body text.
constexpr double kFooterScale = 0.9;

} // namespace

MacroEditorForm::MacroEditorForm(QWidget *parent)
    : QWidget(parent)
{
    m_sections = new QVBoxLayout(this);
    m_sections->setContentsMargins(12, 12, 12, 12);
    m_sections->setSpacing(12);
    m_sections->addStretch(1);
}

QVBoxLayout *MacroEditorForm::addSection(const QString &objectName)
{
    auto *section = new QFrame(this);
    section->setObjectName(objectName);
    section->setFrameShape(QFrame::StyledPanel);
    section->setAutoFillBackground(true);
    // Apart from the fields and check boxes inside it, which are drawn on Base.
    section->setBackgroundRole(QPalette::AlternateBase);
    auto *rows = new QVBoxLayout(section);
    rows->setContentsMargins(10, 8, 10, 8);
    rows->setSpacing(5);
    // Before the closing stretch, so that sections stay at the top.
    m_sections->insertWidget(m_sections->count() - 1, section);
    return rows;
}

QFrame *MacroEditorForm::sectionOf(QVBoxLayout *rows)
{
    return rows ? qobject_cast<QFrame *>(rows->parentWidget()) : nullptr;
}

QLabel *MacroEditorForm::makeFooter(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setForegroundRole(QPalette::PlaceholderText);
    QFont small = label->font();
    small.setPointSizeF(small.pointSizeF() * kFooterScale);
    label->setFont(small);
    return label;
}

QFrame *MacroEditorForm::makeDivider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}
