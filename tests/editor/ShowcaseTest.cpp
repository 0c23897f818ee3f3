/*
 * Draws full editor windows so that both tests and screenshots can check them. The first test
 * builds a formatted snippet with five chips. It shows it in a window once for each palette and
 * searches the grabbed image near the first chip for the accent colour. The second test installs
 * services whose detail view embeds the real editor. It then checks where the format bar goes as
 * the preview is turned on and off. Screenshots are written only when ZS_SCREENSHOT_DIR is set.
 */
#include "EditorTestSupport.h"
#include "editor/EditorSnippetSettingsView.h"
#include "editor/SnippetEditorView.h"
#include "editor/SnippetTextStyleFormatEditorBar.h"
#include "editor/TextEditorViewModel.h"
#include "library/LibraryServices.h"
#include "library/SingleSnippetDetailView.h"
#include "platform/ServiceRegistry.h"
#include "support/DarkPalette.h"

#include <QDir>
#include <QStyle>

namespace {

class ShowcaseTest : public EditorTest
{
protected:
    void TearDown() override
    {
        // The window is destroyed before the view model and the application palette are reset, so
        // no live widget sees the reset.
        m_window.reset();
        TextEditorViewModel::resetForTesting();
        QApplication::setPalette(QPalette());
        EditorTest::TearDown();
    }
    std::unique_ptr<QWidget> m_window;
};

// The whole editor of a formatted snippet with chips, drawn in the light and
// the dark palette: the chips must stand out from the text's background.
// With ZS_SCREENSHOT_DIR set the two pictures are written there, and with
// ZS_SCREENSHOT_HOLD_MS the window stays up that long (for a screen grab).
TEST_F(ShowcaseTest, AFormattedSnippetWithChipsIsDrawnInBothPalettes)
{
    SettingsController::shared().setShowTitleAndAbbreviationBelowEditor(true);
    SettingsController::shared().setAbbreviationsEnabled(true);
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextCharFormat big;
    big.setFontPointSize(18);
    big.setFontWeight(QFont::Bold);
    QTextCharFormat body;
    body.setFontPointSize(14);
    cursor.insertText(QStringLiteral("Order confirmation"), big);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Dear %textfield:name=Customer:default=:textfield%, thank you for your order of "
                                     "%date:dateLength=long:timeLength=none:math=0:mathType=days:showPicker=0:date%."),
                      body);
    cursor.insertBlock();
    cursor.insertText(QStringLiteral("Delivery: %options:name=Shipping:default=0:name0=Standard:name1=Express:options%"
                                     " — reference %clipboard% %cursor%"),
                      body);
    Snippet *snippet = formattedSnippet(document);
    snippet->setTitle(QStringLiteral("Order confirmation"));
    snippet->setTitleIsCustom(true);
    snippet->setAbbreviation(QStringLiteral("ordc"));
    NavigationModel::shared().setSelectedSnippets({snippet});

    const QString directory = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    const int holdMs = qEnvironmentVariableIntValue("ZS_SCREENSHOT_HOLD_MS");
    // Light pass first, then dark; each pass builds a new window with the palette already set.
    for (const bool dark : {false, true}) {
        QApplication::setPalette(dark ? darkPalette() : QApplication::style()->standardPalette());
        m_window = std::make_unique<QWidget>();
        m_window->setWindowTitle(QStringLiteral("Snippet Editor"));
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto *editor = new SnippetEditorView(snippet, m_window.get());
        layout->addWidget(editor);
        m_window->resize(900, 520);
        m_window->show();
        ASSERT_NE(editor->formatBar(), nullptr);
        ASSERT_NE(editor->settingsBar(), nullptr);
        // Five chips: text field and date in the second paragraph; options, clipboard and cursor
        // in the third.
        EXPECT_EQ(chipCount(), 5);
        QTextCursor end(view().document());
        end.movePosition(QTextCursor::End);
        // The caret moves to the end so it is away from the first chip before the image is
        // grabbed.
        view().setTextCursor(end);
        QCoreApplication::processEvents();
        const QImage picture = m_window->grab().toImage();
        // The first chip's border is drawn in the accent colour.
        const std::optional<int> position
            = ChipText::positionOfChip(*view().document(), ChipText::chipsIn(*view().document()).first().get());
        ASSERT_TRUE(position);
        QTextCursor at(view().document());
        at.setPosition(*position);
        // The image covers the whole window, so the chip's caret rectangle is mapped from the
        // viewport into window coordinates.
        const QPoint inWindow = view().viewport()->mapTo(m_window.get(), view().cursorRect(at).topLeft());
        bool accentFound = false;
        const QColor accent = view().palette().color(QPalette::Highlight);
        // A box starting 4 px above the chip's top-left corner, 40 px wide and 34 px tall, is
        // searched, and the search stops at the first match.
        for (int x = inWindow.x(); x < inWindow.x() + 40 && !accentFound; ++x)
            for (int y = inWindow.y() - 4; y < inWindow.y() + 30 && !accentFound; ++y) {
                const QColor pixel = picture.pixelColor(x, y);
                // Each channel may differ from the accent by less than 40, to allow for
                // antialiasing at the border.
                accentFound = std::abs(pixel.red() - accent.red()) < 40 && std::abs(pixel.blue() - accent.blue()) < 40
                    && std::abs(pixel.green() - accent.green()) < 40;
            }
        EXPECT_TRUE(accentFound) << (dark ? "dark" : "light");
        if (!directory.isEmpty())
            picture.save(QDir(directory).filePath(dark ? QStringLiteral("editor-dark.png")
                                                       : QStringLiteral("editor-light.png")));
        if (holdMs > 0)
            QTest::qWait(holdMs);
        // The window goes before the next pass, so the next pass's chip count and caret calls
        // reach that pass's editor.
        m_window.reset();
    }
}

} // namespace

namespace {

// The main window's detail with the application's editor.
class EditorDetailServices final : public LibraryServices
{
public:
    // Lets the detail view embed a real SnippetEditorView and place its format bar through the
    // editor's own helper.
    bool offersSnippetEditor() override { return true; }
    QWidget *snippetEditor(Snippet *snippet) override { return new SnippetEditorView(snippet); }
    void placeFormatBar(QWidget *editor, QWidget *host) override { SnippetEditorView::placeFormatBar(editor, host); }
};

// Beside the preview the editor is narrow: the formatting bar goes above both
// panes, with room for its font pickers' whole names.
TEST_F(ShowcaseTest, TheFormattingBarSpansTheEditorAndThePreviewBesideIt)
{
    // Installed before the detail view is built; it is removed at the end, so later tests do not
    // get this editor.
    ServiceRegistry::install<LibraryServices>(std::make_shared<EditorDetailServices>());
    SettingsController &settings = SettingsController::shared();
    settings.setShowFormatInspector(true);
    settings.setShowMacroReplacementPreviewInSnippetEditor(true);
    // Format inspector, macro preview and side-by-side preview together should lead to the
    // side-by-side arrangement.
    settings.setShowPreviewNextToEditorText(true);
    QTextDocument document;
    QTextCursor(&document).insertText(QStringLiteral("Dear %textfield:name=Customer:default=:textfield%, welcome."),
                                      defaultTextAttributes());
    Snippet *snippet = formattedSnippet(document);
    NavigationModel::shared().setSelectedSnippets({snippet});
    const QString directory = qEnvironmentVariable("ZS_SCREENSHOT_DIR");
    inLightAndDarkPalettes([&](const QString &appearance, const QPalette &) {
        auto detail = std::make_unique<SingleSnippetDetailView>(snippet);
        detail->resize(720, 420);
        detail->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(detail.get()));
        ASSERT_TRUE(
            waitUntil([&] { return detail->arrangement() == SingleSnippetDetailView::Arrangement::sideBySide; }));
        auto *bar = detail->findChild<SnippetTextStyleFormatEditorBar *>();
        ASSERT_NE(bar, nullptr);
        QCoreApplication::processEvents();
        EXPECT_EQ(bar->parentWidget(), detail->formatBarHost());
        // Allows 2 px for frame or margin; otherwise the bar spans the whole detail view.
        EXPECT_GE(bar->width(), detail->width() - 2);
        for (QToolButton *picker : {bar->familyButton(), bar->styleButton()})
            EXPECT_GE(picker->width(), picker->sizeHint().width()) << picker->text().toStdString();
        if (!directory.isEmpty())
            detail->grab().save(QDir(directory).filePath(QStringLiteral("side-by-side-%1.png").arg(appearance)));

        // With the preview off the bar is the editor's again.
        settings.setShowMacroReplacementPreviewInSnippetEditor(false);
        ASSERT_TRUE(
            waitUntil([&] { return detail->arrangement() == SingleSnippetDetailView::Arrangement::editorOnly; }));
        EXPECT_TRUE(qobject_cast<SnippetEditorView *>(bar->parentWidget()));
        // Restored so the next palette's pass starts side by side again.
        settings.setShowMacroReplacementPreviewInSnippetEditor(true);
    });
    ServiceRegistry::uninstall<LibraryServices>();
}

} // namespace
