/*
 * Builds the statistics sheet and renders the same card off screen into a shareable image.
 * StatisticsContentView lays out the icon over a sentence taken from the usage record and keeps
 * that sentence current through record observers. StatisticsView shows one card with useYou set,
 * while sharedPicture builds a fresh card with useYou cleared, sizes it and paints it into a
 * three-times image. Both Share menu actions call sharedPicture each time they are used, and the
 * OK button closes whatever window holds the sheet.
 */
#include "settings/StatisticsView.h"

#include "shell/NamedAssets.h"
#include "store/PersistenceController.h"
#include "store/RecordObservers.h"
#include "store/UsageRecord.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kIconSide = 128;
constexpr int kPictureTextWidth = 256;

// The icon drawn from its scalable source at the pixel density it is painted
// at: sharp in the three-times picture as on the screen.
class IconView : public QWidget
{
public:
    IconView(QIcon icon, int side, QWidget *parent)
        : QWidget(parent)
        , m_icon(std::move(icon))
    {
        setFixedSize(side, side);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // A picture drawn at three times scales the painter, not the device.
        const qreal scale = std::max(painter.device()->devicePixelRatioF(), painter.deviceTransform().m11());
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(rect(), m_icon.pixmap(size(), scale));
    }

private:
    QIcon m_icon;
};

} // namespace

StatisticsView::StatisticsContentView::StatisticsContentView(UsageRecord *user, bool useYou, QWidget *parent)
    : QWidget(parent)
    , m_sentence(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignHCenter);
    layout->addWidget(new IconView(NamedImages::appIconProMac(), kIconSide, this), 0, Qt::AlignHCenter);
    // A null record leaves the sentence empty and sets up no observers.
    m_sentence->setText(user ? user->savedTypingSentence(useYou) : QString());
    // The sheet stays open while snippets expand: the sentence follows the record.
    if (user) {
        const auto follow = [this, user, useYou] { m_sentence->setText(user->savedTypingSentence(useYou)); };
        connectRecordValueChanged(user, m_sentence, follow);
        connectRecordObjectChanged(user, m_sentence, follow);
    }
    m_sentence->setAlignment(Qt::AlignCenter);
    m_sentence->setWordWrap(true);
    m_sentence->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont font = m_sentence->font();
    font.setPointSizeF(font.pointSizeF() * 1.45);
    m_sentence->setFont(font);
    // Only the picture card is narrowed to 256 points so its sentence wraps; the on-screen sheet
    // is bounded by its own 300-point maximum instead.
    if (!useYou)
        m_sentence->setMaximumWidth(kPictureTextWidth);
    layout->addWidget(m_sentence, 0, Qt::AlignHCenter);
}

StatisticsView::StatisticsView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsView"));
    auto *layout = new QVBoxLayout(this);
    m_content = new StatisticsContentView(PersistenceController::shared().currentUser(), true, this);
    layout->addWidget(m_content);

    auto *toolbar = new QWidget(this);
    auto *row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 0, 0, 0);
    m_share = new QToolButton(toolbar);
    m_share->setText(tr("Share"));
    m_share->setIcon(QIcon::fromTheme(QStringLiteral("document-send")));
    m_share->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_share->setPopupMode(QToolButton::InstantPopup);
    // The picture is drawn anew each time, with the record's values of that moment.
    auto *menu = new QMenu(m_share);
    menu->addAction(tr("Copy Picture"), this, [] {
        const QImage picture = sharedPicture();
        if (!picture.isNull())
            QApplication::clipboard()->setImage(picture);
    });
    menu->addAction(tr("Save Picture…"), this, [this] {
        const QImage picture = sharedPicture();
        if (picture.isNull())
            return;
        const QString path = QFileDialog::getSaveFileName(this, tr("Zorvan Scrivel"), tr("Zorvan Scrivel.png"),
                                                          tr("PNG image (*.png)"));
        if (!path.isEmpty())
            picture.save(path, "PNG");
    });
    m_share->setMenu(menu);
    row->addWidget(m_share);
    row->addStretch();
    m_ok = new QPushButton(tr("OK"), toolbar);
    m_ok->setDefault(true);
    m_ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    row->addWidget(m_ok);
    layout->addWidget(toolbar);
    // Accepts when the sheet runs as a dialog, so its caller sees an accepted result; otherwise
    // the top-level window is simply closed.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (auto *sheet = qobject_cast<QDialog *>(window()))
            sheet->accept();
        else
            window()->close();
    });
    setMaximumWidth(300);
}

QImage StatisticsView::sharedPicture()
{
    UsageRecord *user = PersistenceController::shared().currentUser();
    if (!user)
        return {};
    // A parentless card on the stack, kept off screen by WA_DontShowOnScreen; adjustSize gives it
    // its layout's preferred size before the image is sized from it.
    StatisticsContentView card(user, false);
    card.setAttribute(Qt::WA_DontShowOnScreen);
    card.adjustSize();
    // The image holds physical pixels at three times the card's size, so 256 by 300 points become
    // 768 by 900, and the device pixel ratio lets render paint in points; the fill is needed
    // because a new QImage's pixels are not initialised.
    QImage picture(card.size() * kPictureScale, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(kPictureScale);
    picture.fill(card.palette().color(QPalette::Window));
    card.render(&picture);
    return picture;
}
