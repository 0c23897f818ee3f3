/*
 * Shows the built-in examples as a selectable list and a single example in a detail pane, and
 * copies an example into the user's store. The list and the navigation model share the selected
 * example's identifier. A click writes it to the model, and a model change is mirrored back into
 * the list under a flag that stops the echo. Whether an example counts as added is decided by
 * looking up its canonical identifier in the store, once, when a row or a detail view is built.
 */
#include "library/ExampleSnippetViews.h"

#include "fillin/FillInTip.h"
#include "library/CategoryPresentation.h"
#include "library/LibraryServices.h"
#include "library/SimpleAbbreviationBadge.h"
#include "shell/NavigationModel.h"
#include "store/Snippet.h"
#include "store/PersistenceController.h"
#include "store/SnippetTextAttributes.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QResizeEvent>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Holds the example's identifier without braces, while Qt::UserRole holds the added flag. The tip
// row sets neither, which is how the selection handler and rowOf pass over it.
constexpr int kExampleRole = Qt::UserRole + 1;

QIcon addedIcon()
{
    return CategoryPresentation::themeIcon(QStringLiteral("emblem-ok"));
}

// Builds one row: the type icon (or a check mark once the example is added), the bold title, and
// the abbreviation badge when there is one, with the description as tooltip.
QWidget *exampleRow(const ExampleSnippet &example, bool added)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(4, 3, 4, 3);
    layout->setSpacing(5);
    auto *icon = new QLabel;
    icon->setObjectName(added ? QStringLiteral("exampleAddedIcon") : QStringLiteral("exampleTypeIcon"));
    icon->setPixmap((added ? addedIcon() : CategoryPresentation::icon(example.type)).pixmap(16, 16));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto *title = new QLabel(example.title);
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    // A narrow column clips the title, never the abbreviation badge.
    title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(title, 1, Qt::AlignTop);
    if (example.abbreviation)
        layout->addWidget(new SimpleAbbreviationBadge(*example.abbreviation, true), 0, Qt::AlignTop);
    row->setToolTip(example.description);
    return row;
}

QWidget *snippetTextView(const ExampleSnippet &example)
{
    const std::unique_ptr<QTextDocument> text = example.attributedText();
    // The services may supply their own read-only view; when they return null, a plain read-only
    // QTextEdit is used instead.
    if (QWidget *view = LibraryServices::current().readOnlySnippetText(*text))
        return view;
    auto *view = new QTextEdit;
    view->setReadOnly(true);
    // The document is cloned with the editor as its parent, because `text` is destroyed when this
    // function returns.
    view->setDocument(text->clone(view));
    return view;
}

} // namespace

bool isExampleInCollection(const ExampleSnippet &example)
{
    // Looks up the upper-case identifier that addExampleToMySnippets stores, so an example counts
    // as added exactly when a snippet with that UUID exists.
    return PersistenceController::shared().fetchSnippetByUUID(example.canonicalIdentifier()) != nullptr;
}

void addExampleToMySnippets(const ExampleSnippet &example)
{
    PersistenceController &store = PersistenceController::shared();
    // A second add does nothing: an existing snippet with this identifier ends the call before a
    // new one is created.
    if (store.fetchSnippetByUUID(example.canonicalIdentifier()))
        return;
    Snippet *snippet = store.newSnippet(nullptr, CategoryType::AllSnippets);
    // Setting the UUID right after creation is what lets isExampleInCollection find this copy
    // later.
    snippet->setUuid(example.canonicalIdentifier());
    // The example's title is the user's own from now on: setting the text below must not replace it.
    snippet->applyTitle(example.title);
    // The abbreviation is applied only when validateAbbreviation returns a false value for it;
    // otherwise the copy gets no abbreviation from the example.
    if (example.abbreviation && !store.validateAbbreviation(*example.abbreviation, nullptr))
        snippet->setAbbreviation(*example.abbreviation);
    snippet->setType(example.type);
    // The text replaces whatever the new snippet held, so that the editor shows it.
    snippet->setPlainTextForPlainType(example.plainText);
    snippet->setExecutesAsJavaScript(example.executesAsJavaScript);
}

ExampleSnippetsView::ExampleSnippetsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ExampleSnippetsView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *title = new QLabel(tr("Example Snippets"));
    title->setObjectName(QStringLiteral("exampleSnippetsTitle"));
    title->setContentsMargins(10, 8, 10, 4);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("exampleSnippetList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setResizeMode(QListView::Adjust);
    // Rows take the column's width (their hints name only a height), so the
    // list never scrolls sideways.
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list, 1);

    const CategoryPresentation::Tip tip = CategoryPresentation::tip(CategoryType::Examples);
    const QString identifier = QStringLiteral("CategoryType.ExamplesTextTip");
    if (!FillInTip::isClosed(identifier)) {
        auto *tipItem = new QListWidgetItem(m_list);
        // Enabled but not selectable, so the tip row can never become the selection.
        tipItem->setFlags(Qt::ItemIsEnabled);
        auto *tipView = new FillInTip({identifier, tip.title, tip.message});
        // The width of 1 leaves the width to the list's Adjust resize mode; only the height is
        // meant.
        tipItem->setSizeHint(QSize(1, tipView->sizeHint().height()));
        m_list->setItemWidget(tipItem, tipView);
        // A closed tip gives its row back; queued, because the tip is still
        // inside its close button's click.
        connect(tipView, &FillInTip::closed, this, [this, tipItem] { delete m_list->takeItem(m_list->row(tipItem)); },
                Qt::QueuedConnection);
    }
    for (const ExampleSnippet &example : ExampleSnippet::examples()) {
        auto *item = new QListWidgetItem(m_list);
        item->setData(kExampleRole, example.id.toString(QUuid::WithoutBraces));
        // The store is asked once per row here, so the row's icon and its UserRole flag reflect
        // the collection as it was when the list was built.
        const bool added = isExampleInCollection(example);
        item->setData(Qt::UserRole, added);
        item->setToolTip(example.description);
        QWidget *row = exampleRow(example, added);
        item->setSizeHint(QSize(1, row->sizeHint().height()));
        m_list->setItemWidget(item, row);
    }
    // Viewport resizes drive fitRowsToWidth, because rows whose content wraps change height when
    // the width changes.
    m_list->viewport()->installEventFilter(this);
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        // Ignores selections made by applySelectionFromModel; writing them back would signal the
        // model again.
        if (m_applyingSelection)
            return;
        const QList<QListWidgetItem *> selected = m_list->selectedItems();
        // An empty selection, or a row without identifier data such as the tip, leaves the model
        // unchanged.
        if (selected.isEmpty() || !selected.constFirst()->data(kExampleRole).isValid())
            return;
        NavigationModel::shared().setSelectedExampleSnippet(selected.constFirst()->data(kExampleRole).toString());
    });
    connect(&NavigationModel::shared(), &NavigationModel::selectedExampleSnippetChanged, this,
            &ExampleSnippetsView::applySelectionFromModel);
    // Applies the model's current choice once, so a list built while an example is already
    // selected shows that selection.
    applySelectionFromModel();
}

int ExampleSnippetsView::rowOf(const ExampleSnippet &example) const
{
    const QString identifier = example.id.toString(QUuid::WithoutBraces);
    // Linear search over all rows, comparing identifier strings without braces; returns -1 when no
    // row carries the identifier.
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->data(kExampleRole).toString() == identifier)
            return row;
    }
    return -1;
}

bool ExampleSnippetsView::rowShowsAdded(int row) const
{
    QListWidgetItem *item = m_list->item(row);
    // A row out of range gives a null item and so false; otherwise the result is the flag stored
    // when the row was built.
    return item && item->data(Qt::UserRole).toBool();
}

void ExampleSnippetsView::applySelectionFromModel()
{
    const std::optional<QString> selected = NavigationModel::shared().selectedExampleSnippet();
    // The flag covers both clearing the selection and setting the current row, so neither change
    // reaches the selection handler.
    m_applyingSelection = true;
    m_list->clearSelection();
    if (selected) {
        // Going through withIdentifier normalises the model's string, so a difference in braces or
        // case still finds the row. An identifier that matches no example leaves nothing selected.
        if (const std::optional<ExampleSnippet> example = ExampleSnippet::withIdentifier(*selected)) {
            if (const int row = rowOf(*example); row >= 0)
                m_list->setCurrentRow(row);
        }
    }
    m_applyingSelection = false;
}

bool ExampleSnippetsView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list->viewport() && event->type() == QEvent::Resize)
        fitRowsToWidth();
    // The event always continues to the base class, so the viewport still handles the resize
    // itself.
    return QWidget::eventFilter(watched, event);
}

void ExampleSnippetsView::fitRowsToWidth()
{
    const int width = m_list->viewport()->width();
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem *item = m_list->item(row);
        const QWidget *view = m_list->itemWidget(item);
        if (!view)
            continue;
        // Rows with height-for-width get the height they need at the viewport's width; other rows
        // get their size hint's height.
        const int height = view->hasHeightForWidth() ? view->heightForWidth(width) : view->sizeHint().height();
        // A hint is rewritten only when the height changed, which avoids needless relayouts on
        // every resize.
        if (item->sizeHint().height() != height)
            item->setSizeHint(QSize(1, height));
    }
}

// Builds the detail pane once from its own copy of the example. An add button appears only when
// the example is not yet in the collection, and a footer note only when it is. The title, badge,
// description and a read-only text view are always shown.
ExampleSnippetDetailView::ExampleSnippetDetailView(const ExampleSnippet &example, QWidget *parent)
    : QWidget(parent)
    , m_example(example)
{
    setObjectName(QStringLiteral("ExampleSnippetDetailView"));
    const bool added = isExampleInCollection(example);
    auto *layout = new QVBoxLayout(this);

    auto *toolbar = new QHBoxLayout;
    toolbar->addStretch();
    if (!added) {
        m_addButton = new QToolButton;
        m_addButton->setObjectName(QStringLiteral("addToMySnippetsButton"));
        m_addButton->setIcon(CategoryPresentation::themeIcon(QStringLiteral("list-add")));
        m_addButton->setText(tr("Add to My Snippets"));
        m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        QPalette prominent = m_addButton->palette();
        prominent.setColor(QPalette::Button, prominent.color(QPalette::Highlight));
        prominent.setColor(QPalette::ButtonText, prominent.color(QPalette::HighlightedText));
        m_addButton->setPalette(prominent);
        m_addButton->setAutoFillBackground(true);
        // The lambda uses the member copy, which lives as long as the view, instead of the
        // constructor argument.
        connect(m_addButton, &QToolButton::clicked, this, [this] { addExampleToMySnippets(m_example); });
        toolbar->addWidget(m_addButton);
    }
    layout->addLayout(toolbar);

    auto *about = new QGroupBox;
    auto *aboutLayout = new QVBoxLayout(about);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(example.title);
    title->setObjectName(QStringLiteral("exampleDetailTitle"));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch(1);
    if (example.abbreviation)
        header->addWidget(new SimpleAbbreviationBadge(*example.abbreviation, true));
    aboutLayout->addLayout(header);
    auto *description = new QLabel(example.description);
    description->setObjectName(QStringLiteral("exampleDetailDescription"));
    description->setWordWrap(true);
    aboutLayout->addWidget(description);
    layout->addWidget(about);

    auto *textHeader = new QLabel(tr("Snippet Text"));
    textHeader->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(textHeader);
    QWidget *text = snippetTextView(example);
    text->setObjectName(QStringLiteral("exampleSnippetText"));
    // Keeps the text view tall enough to read when the pane is short; the stretch factor of 1
    // gives it any extra height.
    text->setMinimumHeight(350);
    layout->addWidget(text, 1);
    if (added) {
        m_addedFooter = new QLabel;
        m_addedFooter->setObjectName(QStringLiteral("exampleAddedFooter"));
        auto *footer = new QHBoxLayout;
        auto *check = new QLabel;
        check->setPixmap(addedIcon().pixmap(16, 16));
        footer->addWidget(check);
        m_addedFooter->setText(tr("This snippet is already part of your snippet collection."));
        m_addedFooter->setForegroundRole(QPalette::PlaceholderText);
        footer->addWidget(m_addedFooter, 1);
        layout->addLayout(footer);
    }
}

// A narrow detail shows the button's plus alone.
void ExampleSnippetDetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_addButton)
        return;
    // The style is reset to text beside icon first, so sizeHint measures the full button rather
    // than the icon alone.
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The text stays only while the full button plus a 24 px margin fits in the pane's new width.
    const bool fits = m_addButton->sizeHint().width() + 24 <= event->size().width();
    m_addButton->setToolButtonStyle(fits ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}
