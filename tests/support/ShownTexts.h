/*
 * Gathers the texts a user can see in a widget tree, so that tests can look for leftover key-like
 * identifiers and for characters that no font draws. of() takes the root and all its descendants,
 * reads each widget's own texts, and then reads the item models and the actions of widgets and
 * menus. addMenu and addActions call each other and share one set of visited menus, so a menu
 * reached twice, or one that lists itself, is read once. keyLike filters the gathered texts with a
 * regular expression, and withMissingGlyphs lays out labels' and buttons' texts and looks for
 * glyph index zero.
 */
#pragma once

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabBar>
#include <QTextLayout>
#include <QWidget>

// The texts a user can meet in a window: labels, buttons, fields' prompts,
// tooltips, window titles, the items of pickers and lists, and every action
// of its menus and submenus.
namespace ShownTexts {

// Declared ahead because addMenu and addActions recurse into each other.
inline void addActions(const QList<QAction *> &actions, QStringList &texts, QSet<const QMenu *> &seen);

inline void addMenu(const QMenu *menu, QStringList &texts, QSet<const QMenu *> &seen)
{
    // The null check covers actions without a submenu, and the seen set ends cycles between menus.
    if (!menu || seen.contains(menu))
        return;
    seen.insert(menu);
    texts << menu->title() << menu->toolTip();
    addActions(menu->actions(), texts, seen);
}

inline void addActions(const QList<QAction *> &actions, QStringList &texts, QSet<const QMenu *> &seen)
{
    for (const QAction *action : actions) {
        // Each action adds four texts whether or not they are set; of() removes the empty ones at
        // the end.
        texts << action->text() << action->toolTip() << action->statusTip() << action->whatsThis();
        addMenu(action->menu(), texts, seen);
    }
}

inline void addModel(const QAbstractItemModel *model, const QModelIndex &parent, QStringList &texts, int depth = 0)
{
    // Depths 0 to 3 are read, so at most four levels of a tree model are read and deeper children
    // are skipped.
    if (!model || depth > 3)
        return;
    // At most 200 rows per parent are read, which bounds the work on large models; every column of
    // those rows is read.
    for (int row = 0; row < std::min(model->rowCount(parent), 200); ++row)
        for (int column = 0; column < model->columnCount(parent); ++column) {
            const QModelIndex index = model->index(row, column, parent);
            for (int role : {int(Qt::DisplayRole), int(Qt::ToolTipRole), int(Qt::StatusTipRole)}) {
                const QVariant value = model->data(index, role);
                // Values that cannot become a string are skipped rather than added as empty text.
                if (value.canConvert<QString>())
                    texts << value.toString();
            }
            // Each cell's children are read too, not only those of the first column.
            addModel(model, index, texts, depth + 1);
        }
}

inline QStringList of(const QWidget *root)
{
    QStringList texts;
    QSet<const QMenu *> seen;
    // The root goes first so that its own title and tooltip are gathered; findChildren then adds
    // every descendant, not only the direct children.
    QList<const QWidget *> widgets{root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets << child;
    for (const QWidget *widget : widgets) {
        texts << widget->toolTip() << widget->whatsThis() << widget->accessibleName() << widget->windowTitle();
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            texts << label->text();
        if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            texts << button->text();
        if (const auto *field = qobject_cast<const QLineEdit *>(widget))
            texts << field->placeholderText();
        if (const auto *group = qobject_cast<const QGroupBox *>(widget))
            texts << group->title();
        if (const auto *picker = qobject_cast<const QComboBox *>(widget))
            addModel(picker->model(), QModelIndex(), texts);
        if (const auto *view = qobject_cast<const QAbstractItemView *>(widget))
            addModel(view->model(), QModelIndex(), texts);
        if (const auto *tabs = qobject_cast<const QTabBar *>(widget))
            for (int index = 0; index < tabs->count(); ++index)
                texts << tabs->tabText(index) << tabs->tabToolTip(index);
        if (const auto *menu = qobject_cast<const QMenu *>(widget))
            addMenu(menu, texts, seen);
        addActions(widget->actions(), texts, seen);
    }
    // Removes the unset texts, such as missing tooltips; duplicates are kept here and dropped only
    // by keyLike.
    texts.removeAll(QString());
    return texts;
}

// The texts among `texts` that hold a word like "SOME_TEXT_KEY": capitals,
// digits and underscores, at least one underscore. Users read sentences.
inline QStringList keyLike(const QStringList &texts)
{
    // A match needs a capital first and at least one underscore group, and it must not touch a
    // word character or a percent sign: "Press OK_BUTTON" matches, while "Max_Size" and
    // "%APP_NAME" do not.
    static const QRegularExpression key(QStringLiteral("(?<![\\w%])[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+(?![\\w%])"));
    QStringList found;
    for (const QString &text : texts)
        if (key.match(text).hasMatch())
            found << text;
    found.removeDuplicates();
    return found;
}

inline QStringList keyLikeTextsOf(const QWidget *root)
{
    return keyLike(of(root));
}

// The labels' and buttons' texts under `root` that hold a character none of
// the installed fonts draws: the user sees an empty box in its place.
inline QStringList withMissingGlyphs(const QWidget *root)
{
    QStringList found;
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        QString text;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            text = label->text();
        else if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
            text = button->text();
        if (text.isEmpty())
            continue;
        // Every line is created until none is left, so glyphRuns() covers the whole text rather
        // than only its first line.
        QTextLayout layout(text, widget->font());
        layout.beginLayout();
        while (layout.createLine().isValid()) {}
        layout.endLayout();
        // Glyph index 0 is a font's missing-glyph box. A text is added once for each run that
        // holds it, hence the removeDuplicates below.
        for (const QGlyphRun &run : layout.glyphRuns())
            if (run.glyphIndexes().contains(0))
                found << text;
    }
    found.removeDuplicates();
    return found;
}

} // namespace ShownTexts
