#pragma once

#include "store/PictureFile.h"

#include <QTextDocument>
#include <QWidget>

#include <optional>

class Snippet;
class PersistenceController;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTextEdit;

// The share tool's form: the shared text, a snippet type, an optional title
// and abbreviation. "Add" writes one new snippet into the shared store with
// the share tool's transaction author; the running application merges it
// through the store's history.
class ShareForm : public QWidget
{
    Q_OBJECT

public:
    static constexpr auto kTransactionAuthor = "snippets_share_extension";

    explicit ShareForm(PersistenceController &persistence, QWidget *parent = nullptr);

    // Opens the store for the share tool's author and starts merging the
    // other authors' history; false (with `error`) when the store is unusable.
    bool loadView(QString *error);
    // The shared item's text as it arrived.
    void setSharedText(const QTextDocument &text);
    // A shared picture: it becomes an image snippet, the only type offered.
    void setSharedPicture(const PictureFile &picture);

    void updateAddButtonState();
    void applySelectedSnippetType();
    // Writes the snippet; false (and the form stays open) when saving failed.
    bool saveSharedSnippet();
    void cancel();

    QLineEdit *titleTextField() const { return m_title; }
    QLineEdit *abbreviationTextField() const { return m_abbreviation; }
    QTextEdit *textTextField() const { return m_text; }
    QComboBox *typePopUpButton() const { return m_type; }
    QPushButton *addButton() const { return m_add; }

Q_SIGNALS:
    // The request ended: `added` after a saved snippet, false on cancel.
    void finished(bool added);

private:
    PersistenceController &m_persistence;
    QLineEdit *m_title;
    QLineEdit *m_abbreviation;
    QTextEdit *m_text;
    QComboBox *m_type;
    QPushButton *m_add;
    QTextDocument m_attributedStringText;
    std::optional<PictureFile> m_picture;
    Snippet *m_pendingSnippet = nullptr;
};
