#pragma once

#include "store/RecordPointer.h"
#include "store/Snippet.h"

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <memory>

class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class SnippetImage;
class SnippetImagesView;

// One cell of the image grid: the picture in a square, framed while selected.
class GridItemView : public QFrame
{
    Q_OBJECT

public:
    GridItemView(std::shared_ptr<SnippetImage> image, SnippetImagesView &grid, QWidget *parent = nullptr);

    const std::shared_ptr<SnippetImage> &snippetImage() const { return m_image; }
    void setSide(int side);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // Why the picture is not shown; empty while it is.
    QString problem() const { return m_problem; }
    bool isAnimated() const { return m_animation != nullptr; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showPicture();

    std::shared_ptr<SnippetImage> m_image;
    SnippetImagesView &m_grid;
    QImage m_picture;
    QString m_problem;
    QWidget *m_animation = nullptr;
    bool m_selected = false;
    QPoint m_pressPoint;
};

// The content of an image snippet: its pictures in a grid of square cells
// whose columns follow the width. A picture can be selected, enlarged in a
// preview window, dragged out as a file and removed; pictures are added from
// a file chooser or by dropping files; "Copy Snippet" puts the whole snippet
// on the clipboard. The grid edits the snippet's image list; the store keeps
// the stored text in step with it.
class SnippetImagesView : public QWidget
{
    Q_OBJECT

public:
    explicit SnippetImagesView(Snippet *snippet, QWidget *parent = nullptr);
    ~SnippetImagesView() override;

    Snippet *snippet() const { return m_snippet; }
    void setSnippet(Snippet *snippet);
    int numberOfColumns() const { return m_numberOfColumns; }
    // At least one column, one per 200 points of width.
    static int columnsForWidth(int width);
    static double cellSide(int width, int columns);

    std::shared_ptr<SnippetImage> selectedSnippetImage() const { return m_selected; }
    void selectImage(const std::shared_ptr<SnippetImage> &image);
    // Takes exactly this image out of its snippet (by identity).
    void removeImage(const std::shared_ptr<SnippetImage> &image);
    void removeSelectedImage();
    void enlarge(const std::shared_ptr<SnippetImage> &image);
    void enlargeSelectedImage();
    // Adds the files in order; files that cannot be read or hold no picture
    // are left out, and one message names each of them.
    void addFiles(const QStringList &paths);
    // Adds the clipboard's picture, or the picture files copied in a file
    // manager; false, and the user is told why, when it holds none.
    Q_INVOKABLE bool paste();
    // Why the last paste added nothing; empty after one that added.
    QString pasteRefusal() const { return m_pasteRefusal; }
    void copySnippet();
    // Asks for picture files to add (several at a time).
    void chooseFiles();
    QList<GridItemView *> cells() const { return m_cells; }
    QPushButton *enlargeButton() const { return m_enlarge; }
    QPushButton *removeButton() const { return m_remove; }
    QLabel *emptyNotice() const { return m_emptyNotice; }
    // The preview window open on an enlarged image, if any.
    QWidget *quickLookWindow() const { return m_quickLook; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The decoded pictures of the snippet shown go once it is no longer
    // shown: each big one holds hundreds of megabytes, and every snippet
    // looked at kept its own.
    void letPicturesGo();
    void rebuild();
    void layoutCells();
    void updateButtons();
    void setTargeted(bool targeted);
    void tellLeftOut(const QStringList &reasons);

    // Forgotten when the record goes away.
    RecordPointer<Snippet> m_snippet;
    std::shared_ptr<SnippetImage> m_selected;
    QList<GridItemView *> m_cells;
    int m_numberOfColumns = 2;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_emptyNotice = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_gridHost = nullptr;
    QGridLayout *m_grid = nullptr;
    QPushButton *m_enlarge = nullptr;
    QPushButton *m_remove = nullptr;
    QPushButton *m_add = nullptr;
    QPushButton *m_copy = nullptr;
    QPointer<QWidget> m_quickLook;
    QString m_pasteRefusal;
    QMetaObject::Connection m_imagesConnection;
    QMetaObject::Connection m_removedConnection;
};
