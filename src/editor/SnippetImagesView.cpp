/*
 * Shows a snippet's pictures as a grid of square cells and lets the user select, enlarge, drag
 * out, remove, add, paste or drop pictures, and copy the whole snippet. SnippetImagesView holds
 * the snippet through a record pointer and rebuilds every GridItemView cell whenever the store
 * reports that this snippet's images changed. Its own edits go to the snippet and never touch the
 * cells; the grid catches up only through that signal. Each cell sends presses back to the view,
 * which keeps the one selected image and marks the matching cell. Decoded pictures are kept on
 * each SnippetImage through settledPicture and released by letPicturesGo when another snippet is
 * shown or the view is destroyed.
 */
#include "editor/SnippetImagesView.h"

#include "editor/AnimatedGifView.h"
#include "editor/ImageEncoding.h"
#include "platform/Log.h"
#include "richtext/PictureReading.h"
#include "richtext/RichText.h"
#include "richtext/TextAttachment.h"
#include "shell/NamedAssets.h"
#include "shell/SnippetCopiedView.h"
#include "store/ManagedObjectContext.h"
#include "store/PictureFile.h"
#include "store/RecordPointer.h"
#include "store/Snippet.h"
#include "store/SnippetImage.h"
#include "widgets/ReadableIcon.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDir>
#include <QDrag>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMetaObject>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTextDocument>
#include <QThreadPool>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// One column per 200 pixels of viewport width: a viewport 650 wide gives 650 / 200 = 3 columns.
constexpr int kColumnWidth = 200;
// Taken off each cell's share of the width to leave a gap between cells: 650 wide with 3 columns
// gives 650 / 3 − 20 ≈ 196.7, which layoutCells truncates to 196.
constexpr double kCellInset = 20;
// Shared by the clip that rounds the picture and by the selection frame, so the two line up.
constexpr double kCornerRadius = 8;

// The picture of a loaded image. What Qt's readers could not read (HEIC) is
// decoded here once and kept with the image: a picture that no decoder reads
// stays null, drawn as a placeholder, and is never decoded again at each show.
QImage settledPicture(SnippetImage &image)
{
    // The second argument tells keepDecoded whether the decoder reported a problem, so a failed
    // decode is recorded as settled too.
    if (!image.isDecodingSettled()) {
        QString problem;
        const QImage picture = ImageDecoding::decode(image.imageData(), image.fileType(), &problem);
        image.keepDecoded(picture, !problem.isEmpty());
    }
    return image.image();
}

// What a picture that is not shown says in its place.
QString unshownPictureProblem(const SnippetImage &image)
{
    // Too large is checked first; any other null picture is reported as unreadable.
    return image.isTooLarge() ? PictureReading::tooLargeProblem() : PictureReading::unreadableProblem();
}

} // namespace

// ---- One cell ----

GridItemView::GridItemView(std::shared_ptr<SnippetImage> image, SnippetImagesView &grid, QWidget *parent)
    : QFrame(parent)
    , m_image(std::move(image))
    , m_grid(grid)
{
    setObjectName(QStringLiteral("GridItemView"));
    // Decoding starts before the check: an image that is already loaded is shown at once, and
    // otherwise the cell waits for imageLoaded.
    m_image->decode();
    if (m_image->isLoaded())
        showPicture();
    else
        connect(m_image.get(), &SnippetImage::imageLoaded, this, &GridItemView::showPicture);
}

void GridItemView::showPicture()
{
    m_picture = settledPicture(*m_image);
    // A problem text is kept only when no picture came out, so paintEvent draws either the picture
    // or the reason, never both.
    m_problem = m_picture.isNull() ? unshownPictureProblem(*m_image) : QString();
    // Only a picture whose first frame was read plays: an animation of a
    // picture that can't be read would end at once, again and again.
    if (m_image->isAnimated() && !m_picture.isNull() && !m_animation) {
        // The !m_animation test keeps a second imageLoaded from creating another player. The
        // player covers the whole cell and lets mouse events through, so presses, drags and menus
        // still reach the cell, and paintEvent stops drawing the still picture.
        m_animation = new AnimatedGifView(m_image->fileURL(), this);
        m_animation->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_animation->setGeometry(rect());
        m_animation->show();
    }
    update();
}

void GridItemView::setSide(int side)
{
    // A fixed size keeps the grid layout from stretching the cells; the player, if any, is resized
    // to the new square.
    setFixedSize(side, side);
    if (m_animation)
        m_animation->setGeometry(rect());
}

void GridItemView::setSelected(bool selected)
{
    // selectImage calls this on every cell, so cells whose state does not change are not
    // repainted.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void GridItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    // Everything painted until clipping is switched off stays inside the rounded square.
    clip.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    painter.setClipPath(clip);
    QColor backdrop = palette().color(QPalette::Highlight);
    // The half-transparent highlight shows behind the problem text, or behind the cell while no
    // picture is ready.
    backdrop.setAlphaF(0.5);
    painter.fillRect(rect(), backdrop);
    if (!m_picture.isNull() && !m_animation) {
        // Scaled to fill the square, centred.
        const QSize scaled = m_picture.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, m_picture);
    } else if (!m_problem.isEmpty()) {
        // A picture that is not shown says why in its square.
        painter.setPen(palette().color(QPalette::HighlightedText));
        // A 6-pixel margin keeps the wrapped text clear of the rounded corners.
        painter.drawText(rect().adjusted(6, 6, -6, -6), Qt::AlignCenter | Qt::TextWordWrap, m_problem);
    }
    // The selection frame is drawn without the clip so that its stroke is not cut; inset by 2
    // pixels, the 4-pixel pen stays inside the widget.
    painter.setClipping(false);
    if (m_selected) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
        painter.drawRoundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), kCornerRadius, kCornerRadius);
    }
}

void GridItemView::mousePressEvent(QMouseEvent *event)
{
    // Focus moves to the grid so that its Space, Return and Paste shortcuts work after a click;
    // the press point is kept for the drag threshold.
    m_grid.selectImage(m_image);
    m_grid.setFocus(Qt::MouseFocusReason);
    m_pressPoint = event->position().toPoint();
    event->accept();
}

void GridItemView::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts only while the left button is held and the pointer has moved at least the
    // platform's drag distance (Manhattan length) from the press.
    if (!event->buttons().testFlag(Qt::LeftButton)
        || (event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    const QString path = m_image->fileURL();
    // An image without a file path cannot be dragged out.
    if (path.isEmpty())
        return;
    // The drag carries the file's URL, with a preview of at most 96×96 only when the picture was
    // decoded.
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData();
    mime->setUrls({QUrl::fromLocalFile(path)});
    drag->setMimeData(mime);
    if (!m_picture.isNull())
        drag->setPixmap(QPixmap::fromImage(m_picture.scaled(96, 96, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    // Copy only: the image stays in the snippet whatever the drop target does.
    drag->exec(Qt::CopyAction);
}

void GridItemView::mouseDoubleClickEvent(QMouseEvent *event)
{
    m_grid.selectImage(m_image);
    // Selecting first keeps the frame and the buttons in step with the picture being enlarged.
    m_grid.enlarge(m_image);
    event->accept();
}

void GridItemView::contextMenuEvent(QContextMenuEvent *event)
{
    m_grid.selectImage(m_image);
    QMenu menu(this);
    menu.addAction(ReadableIcon::fromTheme(QStringLiteral("zoom-in")), SnippetImagesView::tr("Enlarge"), this,
                   [this] { m_grid.enlarge(m_image); });
    menu.addSeparator();
    menu.addAction(ReadableIcon::fromTheme(QStringLiteral("list-remove")), SnippetImagesView::tr("Remove"), this,
                   [this] { m_grid.removeImage(m_image); });
    // The menu runs here until it closes; the actions call back into the grid with this cell's
    // image.
    menu.exec(event->globalPos());
    event->accept();
}

// ---- The grid ----

SnippetImagesView::SnippetImagesView(Snippet *snippet, QWidget *parent)
    : QWidget(parent)
{
    // Drops are accepted here and filtered in dragEnterEvent and dropEvent.
    setObjectName(QStringLiteral("SnippetImagesView"));
    setAcceptDrops(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Page 0 is the empty notice and page 1 the scrolling grid; rebuild chooses between them by
    // the number of cells.
    m_stack = new QStackedWidget(this);
    // The picture symbol is drawn from the icon set: a text glyph for it is
    // missing from many desktop fonts.
    auto *empty = new QWidget(m_stack);
    auto *emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    auto *symbol = new QLabel(empty);
    symbol->setObjectName(QStringLiteral("emptyImagesSymbol"));
    symbol->setPixmap(
        ReadableIcon::of(NamedImages::menuIcon(QStringLiteral("image-x-generic"))).pixmap(48, 48, QIcon::Disabled));
    symbol->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(symbol);
    m_emptyNotice = new QLabel(tr("No image has been added yet"), empty);
    m_emptyNotice->setAlignment(Qt::AlignCenter);
    QFont noticeFont = m_emptyNotice->font();
    // The notice is 1.4 times the usual size and bold.
    noticeFont.setPointSizeF(noticeFont.pointSizeF() * 1.4);
    noticeFont.setBold(true);
    m_emptyNotice->setFont(noticeFont);
    m_emptyNotice->setForegroundRole(QPalette::PlaceholderText);
    emptyLayout->addWidget(m_emptyNotice);
    emptyLayout->addStretch(1);
    m_stack->addWidget(empty);
    m_scroll = new QScrollArea(m_stack);
    // A resizable scroll widget makes the grid host follow the viewport width, which layoutCells
    // divides into columns.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_gridHost = new QWidget(m_scroll);
    auto *hostLayout = new QVBoxLayout(m_gridHost);
    m_grid = new QGridLayout();
    hostLayout->addLayout(m_grid);
    // Room below the last row, so that it scrolls clear of the bar.
    hostLayout->addSpacing(100);
    // The stretch after the grid keeps the rows at the top when they fill less than the height.
    hostLayout->addStretch(1);
    m_scroll->setWidget(m_gridHost);
    // The columns follow the width the pictures get, which is known only
    // once the scroll area has laid out its viewport.
    m_scroll->viewport()->installEventFilter(this);
    m_stack->addWidget(m_scroll);
    layout->addWidget(m_stack, 1);

    auto *bar = new QFrame(this);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Window);
    auto *barLayout = new QHBoxLayout(bar);
    m_enlarge = new QPushButton(ReadableIcon::fromTheme(QStringLiteral("zoom-in")), tr("Enlarge"), bar);
    m_remove = new QPushButton(tr("Remove"), bar);
    m_add = new QPushButton(tr("Add"), bar);
    m_copy = new QPushButton(tr("Copy Snippet"), bar);
    // Copy Snippet is the default button of the bar; Return is also bound to it below.
    m_copy->setDefault(true);
    barLayout->addWidget(m_enlarge);
    auto *divider = new QFrame(bar);
    divider->setFrameShape(QFrame::VLine);
    divider->setMaximumHeight(20);
    barLayout->addWidget(divider);
    barLayout->addWidget(m_remove);
    barLayout->addWidget(m_add);
    barLayout->addStretch(1);
    barLayout->addWidget(m_copy);
    layout->addWidget(bar);
    connect(m_enlarge, &QPushButton::clicked, this, &SnippetImagesView::enlargeSelectedImage);
    connect(m_remove, &QPushButton::clicked, this, &SnippetImagesView::removeSelectedImage);
    connect(m_add, &QPushButton::clicked, this, &SnippetImagesView::chooseFiles);
    connect(m_copy, &QPushButton::clicked, this, &SnippetImagesView::copySnippet);
    // WidgetWithChildrenShortcut makes Space, Paste and Return work while focus is anywhere in
    // this view, including its buttons.
    auto *space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WidgetWithChildrenShortcut);
    connect(space, &QShortcut::activated, this, &SnippetImagesView::enlargeSelectedImage);
    // Clicked or tabbed to, the grid takes Paste.
    setFocusPolicy(Qt::StrongFocus);
    auto *pasteKeys = new QShortcut(QKeySequence::Paste, this);
    pasteKeys->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pasteKeys, &QShortcut::activated, this, &SnippetImagesView::paste);
    auto *enter = new QShortcut(QKeySequence(Qt::Key_Return), this);
    enter->setContext(Qt::WidgetWithChildrenShortcut);
    connect(enter, &QShortcut::activated, this, &SnippetImagesView::copySnippet);
    // Called last: rebuild and updateButtons use the stack, scroll area and buttons, which must
    // exist first.
    setSnippet(snippet);
}

int SnippetImagesView::columnsForWidth(int width)
{
    // Width 150 gives 150 / 200 = 0, raised to 1, so there is always at least one column.
    return std::max(1, width / kColumnWidth);
}

double SnippetImagesView::cellSide(int width, int columns)
{
    // Columns are clamped to 1 against division by zero, and the side to at least 1: before layout
    // the viewport can be 0 wide, and 0 / 1 − 20 = −20 becomes 1.
    return std::max(1.0, double(width) / std::max(1, columns) - kCellInset);
}

void SnippetImagesView::setSnippet(Snippet *snippet)
{
    // Pictures of the snippet shown so far are released only when a different snippet comes in;
    // setting the same one again keeps them decoded.
    if (snippet != m_snippet.data())
        letPicturesGo();
    // The old connections go first, so after a switch no handler still listens to the old context,
    // and setting the same snippet twice does not double them.
    disconnect(m_imagesConnection);
    disconnect(m_removedConnection);
    m_snippet = snippet;
    // The selection is cleared on every call, also for the same snippet.
    m_selected.reset();
    if (ManagedObjectContext *context = snippet ? snippet->managedObjectContext() : nullptr) {
        m_imagesConnection
            = connect(context, &ManagedObjectContext::snippetImagesChanged, this, [this](Snippet *changed) {
                  // The context reports changes for all its snippets; only those of the snippet
                  // shown rebuild the grid.
                  if (changed == m_snippet)
                      rebuild();
              });
        m_removedConnection
            = connect(context, &ManagedObjectContext::recordWillBeRemoved, this, [this](ManagedObject *removed) {
                  // When the shown record is about to be removed, the view switches to no snippet,
                  // which also releases its pictures and shows the empty page.
                  if (removed == m_snippet)
                      setSnippet(nullptr);
              });
    }
    if (snippet) {
        snippet->refreshImages();
    }
    // Runs also for a null snippet, which leaves no cells and the empty notice.
    rebuild();
}

SnippetImagesView::~SnippetImagesView()
{
    letPicturesGo();
}

void SnippetImagesView::letPicturesGo()
{
    // Does nothing while no snippet is shown.
    if (Snippet *shown = m_snippet.data()) {
        for (const std::shared_ptr<SnippetImage> &image : shown->images())
            image->forgetPicture();
    }
}

void SnippetImagesView::rebuild()
{
    // Every cell is deleted and built anew; the cells are children of the grid host, so the host
    // owns the new ones.
    qDeleteAll(m_cells);
    m_cells.clear();
    Snippet *snippet = m_snippet.data();
    const QList<std::shared_ptr<SnippetImage>> images
        = snippet ? snippet->images() : QList<std::shared_ptr<SnippetImage>>();
    for (const std::shared_ptr<SnippetImage> &image : images) {
        auto *cell = new GridItemView(image, *this, m_gridHost);
        // The selection is matched by shared pointer, so a cell is marked only for the same image
        // object.
        cell->setSelected(image == m_selected);
        m_cells << cell;
    }
    // Index 0 is the empty notice, index 1 the scroll area.
    m_stack->setCurrentIndex(m_cells.isEmpty() ? 0 : 1);
    layoutCells();
    updateButtons();
}

void SnippetImagesView::layoutCells()
{
    // Called on each rebuild and each viewport resize, so the columns always follow the current
    // width.
    const int width = m_scroll->viewport()->width();
    m_numberOfColumns = columnsForWidth(width);
    const int side = int(cellSide(width, m_numberOfColumns));
    for (int i = 0; i < m_cells.size(); ++i) {
        m_cells[i]->setSide(side);
        // Cells fill row by row: with 3 columns, index 5 lands in row 5 / 3 = 1, column 5 % 3 = 2.
        m_grid->addWidget(m_cells[i], i / m_numberOfColumns, i % m_numberOfColumns, Qt::AlignCenter);
    }
}

bool SnippetImagesView::eventFilter(QObject *watched, QEvent *event)
{
    // The event is passed on afterwards, so the viewport still handles its resize.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize)
        layoutCells();
    return QWidget::eventFilter(watched, event);
}

void SnippetImagesView::updateButtons()
{
    // Enlarge and Remove need a selected image; Add and Copy Snippet stay enabled.
    m_enlarge->setEnabled(m_selected != nullptr);
    m_remove->setEnabled(m_selected != nullptr);
}

void SnippetImagesView::selectImage(const std::shared_ptr<SnippetImage> &image)
{
    // A null image clears the selection on every cell.
    m_selected = image;
    for (GridItemView *cell : std::as_const(m_cells))
        cell->setSelected(cell->snippetImage() == image);
    updateButtons();
}

void SnippetImagesView::mousePressEvent(QMouseEvent *event)
{
    // A click that no cell takes clears the selection.
    selectImage(nullptr);
    // Taking focus here keeps the shortcuts working after a click on the empty space.
    setFocus(Qt::MouseFocusReason);
    QWidget::mousePressEvent(event);
}

void SnippetImagesView::removeImage(const std::shared_ptr<SnippetImage> &image)
{
    if (!image)
        return;
    // The owner comes from the image, not from the view, so this works for an image of any
    // snippet.
    Snippet *owner = image->snippet();
    if (!owner)
        return;
    QList<std::shared_ptr<SnippetImage>> images = owner->images();
    // By identity: pictures not decoded yet all compare equal by their content.
    if (images.removeAll(image) == 0)
        return;
    // The shortened list is written back and an update scheduled; the cells change only when the
    // store reports snippetImagesChanged.
    owner->setImages(images);
    owner->scheduleImagesUpdate();
}

void SnippetImagesView::removeSelectedImage()
{
    removeImage(m_selected);
}

void SnippetImagesView::enlarge(const std::shared_ptr<SnippetImage> &image)
{
    if (!image)
        return;
    const QString path = image->fileURL();
    if (path.isEmpty())
        return;
    // One preview at a time: the previous one is deleted. m_quickLook is a QPointer, so once a
    // preview closes and deletes itself it reads null and the delete does nothing.
    delete m_quickLook;
    // Parented to the top-level window rather than to this view, with the file name as its title.
    auto *preview = new QDialog(window());
    preview->setObjectName(QStringLiteral("ImageQuickLook"));
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->setWindowTitle(QFileInfo(path).fileName());
    auto *layout = new QVBoxLayout(preview);
    // Decodes the picture here if no cell has done so yet.
    const QImage picture = settledPicture(*image);
    // As in the cells, only an animation whose first frame could be read plays.
    if (image->isAnimated() && !picture.isNull()) {
        auto *gif = new AnimatedGifView(path, preview);
        gif->setMinimumSize(320, 320);
        layout->addWidget(gif);
    } else {
        auto *label = new QLabel(preview);
        label->setAlignment(Qt::AlignCenter);
        if (picture.isNull())
            label->setText(unshownPictureProblem(*image));
        else
            label->setPixmap(
                QPixmap::fromImage(picture.scaled(900, 700, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        layout->addWidget(label);
    }
    m_quickLook = preview;
    // Shown without blocking, so the grid stays usable while the preview is open.
    preview->show();
}

void SnippetImagesView::enlargeSelectedImage()
{
    enlarge(m_selected);
}

void SnippetImagesView::chooseFiles()
{
    // Pictures are kept in the Pictures folder; a desktop without one keeps them at home.
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // The dialog is deleted when it closes; ExistingFiles lets several files be chosen at once.
    auto *dialog = new QFileDialog(this, tr("Add Images"), QFileInfo(pictures).isDir() ? pictures : QDir::homePath());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setObjectName(QStringLiteral("addImagesDialog"));
    // Every kind of picture at once, chosen first; one kind alone on request.
    dialog->setNameFilters(
        {tr("Images (%1)")
             .arg(QStringLiteral("*.png *.jpg *.jpeg *.gif *.heic *.heif *.tif *.tiff "
                                 "*.bmp *.webp")),
         tr("PNG (%1)").arg(QStringLiteral("*.png")), tr("JPEG (%1)").arg(QStringLiteral("*.jpg *.jpeg")),
         tr("GIF (%1)").arg(QStringLiteral("*.gif")), tr("HEIC (%1)").arg(QStringLiteral("*.heic *.heif")),
         tr("TIFF (%1)").arg(QStringLiteral("*.tif *.tiff")), tr("BMP (%1)").arg(QStringLiteral("*.bmp")),
         tr("WebP (%1)").arg(QStringLiteral("*.webp"))});
    connect(dialog, &QFileDialog::filesSelected, this, &SnippetImagesView::addFiles);
    // open() returns at once; the chosen paths reach addFiles through filesSelected.
    dialog->open();
}

void SnippetImagesView::addFiles(const QStringList &paths)
{
    // Without a snippet nothing is added and no message is shown.
    if (!m_snippet)
        return;
    QStringList leftOut;
    for (const QString &path : paths) {
        QString reason;
        // Each file is read on the main thread; a failure is logged and its reason kept for the
        // message.
        const std::optional<PictureFile> picture = PictureFiles::read(path, &reason);
        if (!picture) {
            Log::error("dfiughbusghf", reason);
            leftOut << reason;
            continue;
        }
        // Added in the order chosen, one after another.
        m_snippet->addImage(picture->contents, picture->fileType);
    }
    // One message for all the files that were left out, or none when all were added.
    tellLeftOut(leftOut);
}

bool SnippetImagesView::paste()
{
    // Cleared first, so a paste that adds something leaves it empty.
    m_pasteRefusal.clear();
    const QMimeData *offered = QGuiApplication::clipboard()->mimeData();
    if (m_snippet && offered) {
        // Picture data on the clipboard wins over file URLs; only when there is none are copied
        // files tried.
        if (const std::optional<PictureFile> picture = PictureFiles::fromMimeData(*offered)) {
            m_snippet->addImage(picture->contents, picture->fileType);
            return true;
        }
        QStringList files;
        // URLs that are not local files are ignored.
        for (const QUrl &url : offered->urls()) {
            if (url.isLocalFile())
                files << url.toLocalFile();
        }
        if (!files.isEmpty()) {
            addFiles(files);
            // True once files are offered, even when addFiles leaves all of them out; it reports
            // those itself.
            return true;
        }
    }
    // Reached with no snippet, no clipboard data, or no picture and no local file on it.
    m_pasteRefusal = tr("The clipboard holds no picture to add.");
    tellLeftOut({m_pasteRefusal});
    return false;
}

void SnippetImagesView::tellLeftOut(const QStringList &reasons)
{
    // No message for an empty list.
    if (reasons.isEmpty())
        return;
    // One reason is the main text; several give a count ("%n files were not added." in plural
    // form) with each reason on its own line below.
    const bool one = reasons.size() == 1;
    auto *message = new QMessageBox(
        QMessageBox::Information, tr("Not Added"),
        one ? reasons.first() : tr("%n files were not added.", nullptr, int(reasons.size())), QMessageBox::Ok, this);
    message->setObjectName(QStringLiteral("imagesLeftOutMessage"));
    if (!one)
        message->setInformativeText(reasons.join(QLatin1Char('\n')));
    message->setAttribute(Qt::WA_DeleteOnClose);
    // open() does not block; the box deletes itself when closed.
    message->open();
}

void SnippetImagesView::setTargeted(bool targeted)
{
    // The grid fades while files that it would take hover over it.
    auto *fade = qobject_cast<QGraphicsOpacityEffect *>(m_stack->graphicsEffect());
    // The effect is made once and reused; the stack owns it.
    if (!fade) {
        fade = new QGraphicsOpacityEffect(m_stack);
        m_stack->setGraphicsEffect(fade);
    }
    // Two thirds opacity while a drag hovers, full opacity otherwise.
    fade->setOpacity(targeted ? 0.66 : 1.0);
}

void SnippetImagesView::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag that carries URLs is accepted, pictures or not; what cannot be read is dropped
    // later in the worker.
    if (event->mimeData()->hasUrls()) {
        setTargeted(true);
        event->acceptProposedAction();
    }
}

void SnippetImagesView::dragLeaveEvent(QDragLeaveEvent *event)
{
    // Restores full opacity when the drag leaves without dropping.
    setTargeted(false);
    QWidget::dragLeaveEvent(event);
}

void SnippetImagesView::dropEvent(QDropEvent *event)
{
    setTargeted(false);
    event->acceptProposedAction();
    // Each task copies this record pointer; the queued step checks it on the main thread, so a
    // picture whose snippet was removed meanwhile is dropped.
    const RecordPointer<Snippet> snippet(m_snippet);
    for (const QUrl &url : event->mimeData()->urls()) {
        if (!url.isLocalFile()) {
            // Non-local URLs are skipped with a warning in the log only.
            Log::warning("sr<FkF", QStringLiteral("nil"));
            continue;
        }
        const QString path = url.toLocalFile();
        // Files are read off the main thread; the store takes them on it.
        QThreadPool::globalInstance()->start([snippet, path] {
            QString reason;
            const std::optional<PictureFile> picture = PictureFiles::read(path, &reason);
            if (!picture) {
                // A file that cannot be read is only logged: a drop shows no message, unlike
                // addFiles.
                Log::warning("rg789d", reason);
                return;
            }
            // Queued on the application object, the addition runs on the main thread's event loop.
            QMetaObject::invokeMethod(
                qApp,
                [snippet, picture] {
                    if (Snippet *owner = snippet.data())
                        owner->addImage(picture->contents, picture->fileType);
                },
                Qt::QueuedConnection);
        });
    }
}

void SnippetImagesView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    // The result of paste is not used here; a refusal is already shown by paste itself.
    menu.addAction(tr("Add"), this, &SnippetImagesView::chooseFiles);
    menu.addAction(ReadableIcon::fromTheme(QStringLiteral("edit-paste")), tr("Paste"), this, &SnippetImagesView::paste);
    menu.exec(event->globalPos());
}

void SnippetImagesView::copySnippet()
{
    Snippet *snippet = m_snippet.data();
    // Without a snippet the clipboard is left untouched.
    if (!snippet)
        return;
    const QTextDocument *text = snippet->attributedStringText();
    QClipboard *clipboard = QGuiApplication::clipboard();
    // The clipboard is emptied, the use count raised and the confirmation shown before the new
    // data is built and set.
    clipboard->clear();
    snippet->incrementUseCount();
    SnippetCopiedView::showOver(this);
    auto *mime = new QMimeData();
    // The same text is offered as HTML, RTF and a flat RTFD form, so each target takes the richest
    // form it reads.
    mime->setHtml(RichText::writeHtml(*text));
    mime->setData(QStringLiteral("text/rtf"), RichText::writeRtf(*text));
    mime->setData(QStringLiteral("com.apple.flat-rtfd"), RichText::writeRtfd(*text));
    const QList<std::shared_ptr<SnippetImage>> images = snippet->images();
    // Picture programs take the first picture.
    if (!images.isEmpty()) {
        // Decodes the first picture if needed; one that cannot be read is left out and only the
        // text is copied.
        const QImage picture = settledPicture(*images.first());
        if (!picture.isNull())
            mime->setImageData(picture);
    }
    // The clipboard takes ownership of the mime data.
    clipboard->setMimeData(mime);
}
