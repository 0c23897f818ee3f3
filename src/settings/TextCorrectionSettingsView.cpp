/*
 * Builds the Correction settings pane: two correction toggles bound to SettingsController, and a
 * blacklist editor over CapitalizationBlackListStore drawn as a grid of removable term tags.
 * showSettings copies the controller's flags into the widgets and runs on every settingChanged,
 * while showBlackList tears down and rebuilds the tag grid from the store's list. Every edit goes
 * to the store, whether it comes from a tag click, the add field or a default-language menu entry.
 * The view redraws only through the store's change signal, which blackListChanged turns into a
 * queued rebuild and, while the group is not hidden, a write to the key-value store.
 */
#include "settings/TextCorrectionSettingsView.h"

#include "macros/TextHelpers.h"
#include "shell/NamedAssets.h"
#include "store/SettingsController.h"
#include "typing/CapitalizationBlackListStore.h"
#include "widgets/SettingsForm.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace {

// Tags fill rows of six: the tag at index 7 lands in row 1, column 1.
constexpr int kTagColumns = 6;
const char *const kDefaultLanguages[] = {"en", "fr", "de", "it", "es"};

// The language's name in the language of the menu's own text, so that an
// entry is never half translated ("Common Englisch Abbreviations"): English
// while the texts are English, the translation's language once one is
// installed, which names its language here.
QString languageNameInTheTextsLanguage(const char *code)
{
    // Unless an installed translation supplies another code for this text, the source string en is
    // used, so the names come out in English.
    const QString textsLanguage
        = QCoreApplication::translate("TextCorrectionSettingsView", "en", "the ISO 639 code of this translation");
    icu::UnicodeString name;
    icu::Locale(code).getDisplayLanguage(icu::Locale(textsLanguage.toLatin1().constData()), name);
    // ICU keeps UTF-16 code units, the same layout as QChar, so the buffer is read directly with
    // its length and need not be null-terminated.
    return QString(reinterpret_cast<const QChar *>(name.getBuffer()), name.length());
}

} // namespace

BlackListItemView::BlackListItemView(const QString &term, QWidget *parent)
    : QPushButton(parent)
    , m_term(term)
{
    setText(term);
    setFlat(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Remove %1").arg(term));
    setAccessibleName(term);
    const QFontMetrics metrics(font());
    // The tag is sized from its own text: the text's advance width plus 8, and the line height
    // plus 4.
    setFixedSize(metrics.horizontalAdvance(term) + 8, metrics.height() + 4);
    connect(this, &QPushButton::clicked, this, [this] {
        CapitalizationBlackListStore &store = CapitalizationBlackListStore::shared();
        QStringList list = store.capitalizationBlackList();
        // removeOne drops only the first equal entry, so a term listed twice loses one copy per
        // click.
        list.removeOne(m_term);
        store.setCapitalizationBlackList(list);
    });
}

void BlackListItemView::setMatchesNewTerm(bool matches)
{
    m_matchesNewTerm = matches;
    update();
}

void BlackListItemView::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    m_hovered = true;
    update();
}

void BlackListItemView::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void BlackListItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 5, 5);
    // The rounded fill alone carries the highlight; the term or the remove symbol is drawn on top
    // of it.
    painter.fillPath(shape, isHighlighted() ? NamedColors::accentColor() : NamedColors::termTagBackgroundColor());
    if (m_hovered) {
        // The term keeps its space while the remove symbol stands in for it.
        const int side = qMin(height() - 4, style()->pixelMetric(QStyle::PM_SmallIconSize));
        const QRect symbol(QPoint(0, 0), QSize(side, side));
        painter.drawPixmap(symbol.translated(rect().center() - symbol.center()),
                           QIcon::fromTheme(QStringLiteral("window-close")).pixmap(side, side));
        return;
    }
    painter.setPen(Qt::black);
    painter.drawText(rect(), Qt::AlignCenter, m_term);
}

TextCorrectionSettingsView::TextCorrectionSettingsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TextCorrectionSettingsView"));
    SettingsController &settings = SettingsController::shared();
    QVBoxLayout *layout = SettingsForm::paneLayout(this);

    m_warning = new QWidget(this);
    QVBoxLayout *warning = SettingsForm::column(m_warning);
    auto *title = new QWidget(m_warning);
    auto *titleRow = new QHBoxLayout(title);
    titleRow->setContentsMargins(0, 0, 0, 0);
    auto *icon = new QLabel(title);
    const int side = style()->pixelMetric(QStyle::PM_SmallIconSize);
    icon->setPixmap(QIcon::fromTheme(QStringLiteral("dialog-information")).pixmap(side, side));
    titleRow->addWidget(icon);
    titleRow->addWidget(new QLabel(tr("Text Corrections cannot be activated."), title), 1);
    warning->addWidget(title);
    warning->addWidget(SettingsForm::note(
        tr("To enable Zorvan Scrivel to correct misspelled words, you need to activate both Abbreviations and "
           "Auto-Paste. Abbreviations allow Zorvan Scrivel to recognize the words you type, while Auto-Paste enables "
           "it "
           "to replace the misspelled word with the correct one."),
        m_warning));
    layout->addWidget(m_warning);

    QGroupBox *doubleCapitals = SettingsForm::section(this);
    m_doubleCapitalsSection = doubleCapitals;
    m_doubleCapitals = new QCheckBox(tr("Suppress Double Capitals"));
    doubleCapitals->layout()->addWidget(
        SettingsForm::toggleWithNote(m_doubleCapitals,
                                     tr("Reduces two capital letters at the beginning of a word to a single capital "
                                        "letter.\nExample: TAble ➔ Table"),
                                     doubleCapitals));
    layout->addWidget(doubleCapitals);
    // Each toggle writes straight to the shared controller; the captured reference points to that
    // singleton, not to a local.
    connect(m_doubleCapitals, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.setCorrectDoubleUppercaseLettersEnabled(on); });

    QGroupBox *sentences = SettingsForm::section(this);
    m_sentencesSection = sentences;
    static_cast<QVBoxLayout *>(sentences->layout())->setSpacing(20);
    m_sentences = new QCheckBox(tr("Capitalize new Sentences"));
    sentences->layout()->addWidget(SettingsForm::toggleWithNote(
        m_sentences, tr("Automatically capitalizes the first word of new sentences."), sentences));
    // The blacklist group must exist before showSettings runs, since showSettings shows or hides
    // it along with the sentences toggle.
    m_blackList = buildBlackList(sentences);
    sentences->layout()->addWidget(m_blackList);
    layout->addWidget(sentences);
    SettingsForm::finishPane(layout);
    connect(m_sentences, &QCheckBox::toggled, this,
            [&settings](bool on) { settings.setBeginNewSentencesWithUppercase(on); });

    // Fills the widgets once with the current state; after that, the two connections keep them in
    // step.
    showSettings();
    showBlackList();
    connect(&settings, &SettingsController::settingChanged, this, &TextCorrectionSettingsView::showSettings);
    connect(&CapitalizationBlackListStore::shared(), &CapitalizationBlackListStore::capitalizationBlackListChanged, this,
            &TextCorrectionSettingsView::blackListChanged);
}

QGroupBox *TextCorrectionSettingsView::buildBlackList(QWidget *parent)
{
    auto *group = new QGroupBox(parent);
    QVBoxLayout *layout = SettingsForm::column(group);
    layout->setContentsMargins(8, 8, 8, 8);

    auto *header = new QWidget(group);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(new QLabel(tr("Blacklisted Terms"), header), 1);
    m_defaults = new QToolButton(header);
    m_defaults->setIcon(
        QIcon::fromTheme(QStringLiteral("view-more-symbolic"), QIcon::fromTheme(QStringLiteral("preferences-other"))));
    m_defaults->setText(QStringLiteral("\u2026"));
    m_defaults->setAutoRaise(true);
    m_defaults->setPopupMode(QToolButton::InstantPopup);
    m_defaults->setAccessibleName(tr("Default terms"));
    auto *menu = new QMenu(m_defaults);
    // Adds one entry per default language, in the order of kDefaultLanguages; each entry adds that
    // language's default terms to whatever the list already holds.
    for (const char *code : kDefaultLanguages) {
        const QString language = QString::fromLatin1(code);
        // The lambda captures its own copy of the language code, so each entry adds the list of
        // the language it was built for.
        menu->addAction(tr("Common %1 Abbreviations").arg(languageNameInTheTextsLanguage(code)), this, [language] {
            CapitalizationBlackListStore &store = CapitalizationBlackListStore::shared();
            store.addTerms(CapitalizationBlackListStore::defaultBlackList(language));
        });
    }
    m_defaults->setMenu(menu);
    headerRow->addWidget(m_defaults);
    layout->addWidget(header);
    layout->addWidget(SettingsForm::note(tr("You may not want to capitalize words after certain terms. Add those terms "
                                            "here to prevent Zorvan Scrivel from automatically capitalizing."),
                                         group));

    m_tagGrid = new QWidget(group);
    m_tagLayout = new QGridLayout(m_tagGrid);
    m_tagLayout->setContentsMargins(0, 0, 0, 0);
    m_tagLayout->setHorizontalSpacing(10);
    m_tagLayout->setVerticalSpacing(15);
    // Equal stretch on all six columns keeps the tag columns the same width, however long the
    // terms are.
    for (int column = 0; column < kTagColumns; ++column)
        m_tagLayout->setColumnStretch(column, 1);
    layout->addWidget(m_tagGrid);

    auto *addRow = new QWidget(group);
    auto *row = new QHBoxLayout(addRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(tr("Blacklisted term that ends with a period:"), addRow));
    m_newTerm = new QLineEdit(addRow);
    m_newTerm->setPlaceholderText(tr("Term"));
    m_newTerm->setAccessibleName(tr("Term"));
    row->addWidget(m_newTerm, 1);
    m_add = new QToolButton(addRow);
    m_add->setText(QStringLiteral("+"));
    m_add->setIcon(QIcon::fromTheme(QStringLiteral("list-add")));
    m_add->setAutoRaise(true);
    m_add->setToolTip(tr("Add"));
    m_add->setAccessibleName(tr("Add"));
    // Starts disabled because the field starts empty, which canAddTerm rejects.
    m_add->setEnabled(false);
    row->addWidget(m_add);
    layout->addWidget(addRow);
    // Each keystroke re-checks the term and marks the tag that equals the field exactly, so a term
    // that is already listed lights up while it is typed.
    connect(m_newTerm, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_add->setEnabled(canAddTerm(text));
        for (BlackListItemView *tag : tags())
            tag->setMatchesNewTerm(tag->term() == text);
    });
    // Return adds whatever the field holds; the button only a term it allows.
    connect(m_newTerm, &QLineEdit::returnPressed, this, &TextCorrectionSettingsView::addTerm);
    connect(m_add, &QToolButton::clicked, this, &TextCorrectionSettingsView::addTerm);
    return group;
}

QList<BlackListItemView *> TextCorrectionSettingsView::tags() const
{
    // Only direct children of the grid widget are tags, so this lists exactly the tags that
    // showBlackList placed there.
    return m_tagGrid->findChildren<BlackListItemView *>(Qt::FindDirectChildrenOnly);
}

bool TextCorrectionSettingsView::canAddTerm(const QString &term)
{
    // For example, etc. passes, while a lone period fails on length and etc fails for lacking the
    // period.
    return term.size() >= 2 && term.endsWith(QLatin1Char('.')) && !TextHelpers::isBlank(term);
}

void TextCorrectionSettingsView::addTerm()
{
    // Clearing afterwards sends textChanged with an empty text, which disables the add button and
    // removes every tag's match highlight.
    CapitalizationBlackListStore::shared().addTerm(m_newTerm->text());
    m_newTerm->clear();
}

void TextCorrectionSettingsView::showSettings()
{
    const SettingsController &settings = SettingsController::shared();
    // The corrections take effect only with both features on; with either one off, the warning
    // shows and both sections are disabled, though the toggles still show their stored values.
    const bool possible = settings.abbreviationsEnabled() && settings.autoPasteEnabled();
    m_warning->setVisible(!possible);
    m_doubleCapitalsSection->setEnabled(possible);
    m_sentencesSection->setEnabled(possible);
    SettingsForm::showChecked(m_doubleCapitals, settings.correctDoubleUppercaseLettersEnabled());
    const bool sentences = settings.beginNewSentencesWithUppercase();
    SettingsForm::showChecked(m_sentences, sentences);
    // The blacklist only matters for sentence capitalisation, so it is hidden whenever that toggle
    // is off.
    m_blackList->setVisible(sentences);
}

void TextCorrectionSettingsView::showBlackList()
{
    // Every tag is deleted and rebuilt rather than compared, so the grid follows the store's
    // order; a tag's row is its index divided by six, and its column is the remainder.
    for (BlackListItemView *tag : tags())
        delete tag;
    const QStringList list = CapitalizationBlackListStore::shared().capitalizationBlackList();
    for (qsizetype index = 0; index < list.size(); ++index) {
        auto *tag = new BlackListItemView(list[index], m_tagGrid);
        // A rebuilt tag keeps its highlight if the add field still holds its term.
        tag->setMatchesNewTerm(list[index] == m_newTerm->text());
        m_tagLayout->addWidget(tag, int(index / kTagColumns), int(index % kTagColumns), Qt::AlignLeading);
    }
    // An empty list hides the grid, so no blank space stands between the note and the add row.
    m_tagGrid->setVisible(!list.isEmpty());
}

void TextCorrectionSettingsView::blackListChanged()
{
    // Tags remove themselves from their click; the grid is rebuilt after it.
    QMetaObject::invokeMethod(this, &TextCorrectionSettingsView::showBlackList, Qt::QueuedConnection);
    // Only a list changed while it is shown goes back to the key-value store.
    if (!m_blackList->isHidden())
        CapitalizationBlackListStore::shared().storeCapitalizationBlackList();
}
