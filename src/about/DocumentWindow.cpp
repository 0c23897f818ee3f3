/*
 * Reads an RTF document from the about resources by name and shows it in its own fixed-size,
 * minimisable window in a read-only QTextBrowser whose links open externally. A missing file or a
 * failed parse leaves the browser empty.
 */
#include "about/DocumentWindow.h"

#include "about/AboutStrings.h"
#include "richtext/RichText.h"
#include "shell/ClosingKeys.h"

#include <QFile>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

constexpr int kMinimumWidth = 600;
constexpr int kMinimumHeight = 300;

} // namespace

namespace DocumentWindow {

std::unique_ptr<QTextDocument> loadRTFDocument(const QString &name)
{
    // The name "Acknowledgments" reads ":/AboutView/Acknowledgments.rtf".
    QFile file(QStringLiteral(":/AboutView/%1.rtf").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    auto document = std::make_unique<QTextDocument>();
    // A document that failed to parse is discarded, not shown in part.
    if (!RichText::readRtf(file.readAll(), *document).ok)
        return nullptr;
    return document;
}

QWidget *makeDocumentWindowController(const QString &name, const QString &title)
{
    auto *window = new QWidget(nullptr,
                               Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                                   | Qt::WindowMinimizeButtonHint);
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setWindowTitle(title);
    QPalette background = window->palette();
    background.setColor(QPalette::Window, AboutStrings::aboutWindowBackgroundColor());
    window->setPalette(background);
    window->setAutoFillBackground(true);

    auto *view = new QTextBrowser(window);
    view->setOpenExternalLinks(true);
    view->setFrameShape(QFrame::NoFrame);
    if (std::unique_ptr<QTextDocument> document = loadRTFDocument(name)) {
        // The view becomes the document's parent, so Qt's object tree owns it and the unique_ptr
        // gives it up.
        document->setParent(view);
        view->setDocument(document.release());
    }
    view->setMinimumSize(kMinimumWidth, kMinimumHeight);
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(view);
    // Pins the window at the size its layout asks for: the view's 600 by 300 minimum plus the
    // layout's margins.
    window->setFixedSize(window->sizeHint());
    closeWithKeys(window);
    return window;
}

} // namespace DocumentWindow
