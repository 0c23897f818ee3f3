/*
 * Tests the generation buttons that the fill-in preview view asks the installed FillInServices to
 * build. SetUp points smart generation at the loopback server and puts known text on the
 * clipboard. Its fake service creates a SmartGenerationButtons for each view and keeps a pointer
 * to it. Each test opens a view over a snippet's text and clicks the execute or smart button. It
 * then checks the preview text, which buttons are visible, the request sent to the server or the
 * failure alert.
 */
#include "SmartTestSupport.h"
#include "fillin/FakeFillInServices.h"
#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "smart/SmartGenerationButtons.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextDocument>

namespace {

// The generation buttons in the editor's preview.
class FillInGenerationTest : public SmartTest
{
protected:
    void SetUp() override
    {
        SmartTest::SetUp();
        useServer();
        QGuiApplication::clipboard()->setText(QStringLiteral("clipboard words"));
        auto services = std::make_shared<FakeFillInServices>();
        // buttons stays nullptr when the view never asks for generation buttons; the plain-text
        // test relies on that.
        services->onMakeGenerationButtons = [this](SnippetMacroReplacementAndPreviewView &host) -> QWidget * {
            buttons = new SmartGenerationButtons(host);
            return buttons;
        };
        ServiceRegistry::install<FillInServices>(services);
    }
    void TearDown() override
    {
        // The view is destroyed before the base fixture's tear-down runs, while the services it
        // was built with are still installed.
        view.reset();
        SmartTest::TearDown();
    }
    SnippetMacroReplacementAndPreviewView &open(const QString &text, SnippetType type, bool script = false)
    {
        QTextDocument document;
        document.setPlainText(text);
        // The local document only seeds the helper here; the view receives the helper, and the
        // test reads the result back through substitutionHelper().
        auto model = std::make_shared<SubstitutionHelper>(document, true, FillInSnippet{type, script, nullptr});
        view = std::make_unique<SnippetMacroReplacementAndPreviewView>(std::move(model), true);
        view->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }
    QPushButton *copyButton() const { return view->findChild<QPushButton *>(QStringLiteral("copySnippetButton")); }
    QString preview() const
    {
        // The preview is read as an empty string when the view has no preview document.
        return view->previewSnippedText() ? view->previewSnippedText()->toPlainText() : QString();
    }

    std::unique_ptr<SnippetMacroReplacementAndPreviewView> view;
    SmartGenerationButtons *buttons = nullptr;
};

TEST_F(FillInGenerationTest, AScriptsResultBecomesTheTextToCopy)
{
    // Only the execute button is visible before a script runs; copy stays hidden until a result
    // exists.
    open(QStringLiteral("6 * 7"), SnippetType::code, true);
    ASSERT_TRUE(buttons);
    EXPECT_FALSE(buttons->executeButton()->isHidden());
    EXPECT_TRUE(buttons->smartButton()->isHidden());
    EXPECT_TRUE(copyButton()->isHidden());

    QTest::mouseClick(buttons->executeButton(), Qt::LeftButton);
    // "6 * 7" evaluates to 42, which must show both in the preview and as the calculated
    // replacement string.
    ASSERT_TRUE(waitUntil([this] { return preview() == QStringLiteral("42"); }));
    EXPECT_EQ(view->substitutionHelper().calculatedSnippetMacroReplacementString()->toPlainText(),
              QStringLiteral("42"));
    // The result stays the result: it is copied, not run again.
    EXPECT_TRUE(buttons->executeButton()->isHidden());
    EXPECT_FALSE(copyButton()->isHidden());
}

TEST_F(FillInGenerationTest, AFailingScriptShowsItsErrorAndKeepsThePreview)
{
    // "nope(" does not parse, so the error label shows a SyntaxError. The preview keeps the source
    // text and no calculated string is set.
    open(QStringLiteral("nope("), SnippetType::code, true);
    QTest::mouseClick(buttons->executeButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !buttons->scriptError()->isHidden(); }));
    EXPECT_TRUE(buttons->scriptError()->text().contains(QStringLiteral("SyntaxError")));
    EXPECT_EQ(preview(), QStringLiteral("nope("));
    EXPECT_FALSE(view->substitutionHelper().calculatedSnippetMacroReplacementString());
}

TEST_F(FillInGenerationTest, ASmartAnswerReplacesThePreview)
{
    // The reply is held until answerHeld, which lets the test observe the button while generation
    // is in progress.
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("A short poem.")), true});
    open(QStringLiteral("Write a poem"), SnippetType::smart);
    EXPECT_EQ(buttons->smartButton()->text(), QStringLiteral("Generate Smart Snippet"));

    // While generating, the button is relabelled and disabled, so a second click cannot start
    // another request.
    QTest::mouseClick(buttons->smartButton(), Qt::LeftButton);
    EXPECT_EQ(buttons->smartButton()->text(), QStringLiteral("Generating Smart Snippet"));
    EXPECT_FALSE(buttons->smartButton()->isEnabled());
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));
    // answerHeld runs only after a request has arrived, so the held reply goes to this click's
    // request.
    server.answerHeld();

    ASSERT_TRUE(waitUntil([this] { return preview() == QStringLiteral("A short poem."); }));
    ASSERT_TRUE(waitUntil([] { return !SmartSnippetsAIController::shared().isGeneratingSnippet(); }));
    EXPECT_TRUE(buttons->smartButton()->isHidden());
    EXPECT_FALSE(copyButton()->isHidden());
    EXPECT_TRUE(view->hasBeenExecuted());
}

TEST_F(FillInGenerationTest, ThePromptHasTheRealClipboardAndNoMacroLabelsWhateverThePreviewShows)
{
    // These settings change only what the preview shows. The prompt checked below must still carry
    // the real clipboard text and no macro labels.
    SettingsController::shared().setShowClipboardContentInReplacementView(false);
    SettingsController::shared().setShowAllMacrosInPreview(true);
    server.setReply("/v1/chat/completions", {200, chatAnswer(QStringLiteral("ok"))});
    open(QStringLiteral("Summarise %clipboard% now%cursor%"), SnippetType::smart);

    QTest::mouseClick(buttons->smartButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return !server.requests.isEmpty(); }));
    const QString sent = server.requests.first().userMessage();
    // %clipboard% becomes the text set in SetUp and %cursor% is dropped, giving "Summarise
    // clipboard words now".
    EXPECT_EQ(sent, QStringLiteral("Summarise clipboard words now"));
}

TEST_F(FillInGenerationTest, AFailedGenerationAlertsAndOffersNothingUntilTheTextChanges)
{
    server.setReply("/v1/chat/completions", {500, R"({"error":{"message":"The model is overloaded."}})"});
    open(QStringLiteral("Write %textfield:name=Topic:textfield%"), SnippetType::smart);
    QTest::mouseClick(buttons->smartButton(), Qt::LeftButton);

    // Waiting for either a modal dialog or the end of generation stops the test from hanging if no
    // alert appears.
    ASSERT_TRUE(waitUntil([] {
        return QApplication::activeModalWidget() || !SmartSnippetsAIController::shared().isGeneratingSnippet();
    }));
    ASSERT_TRUE(waitUntil([this] { return view->findChild<QMessageBox *>(QStringLiteral("generationFailedAlert")); }));
    auto *alert = view->findChild<QMessageBox *>(QStringLiteral("generationFailedAlert"));
    EXPECT_EQ(alert->text(), QStringLiteral("Smart Snippet Generation Failed"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("The model is overloaded."));
    // After the failure, neither the smart button nor copy is offered while the text is unchanged.
    alert->close();
    EXPECT_TRUE(buttons->smartButton()->isHidden());
    EXPECT_TRUE(copyButton()->isHidden());

    // Recomputing the preview counts as a change of text, which brings the smart button back.
    view->updateFinishedPreviewSnippedText();
    EXPECT_FALSE(buttons->smartButton()->isHidden());
}

TEST_F(FillInGenerationTest, ASnippetThatGeneratesNothingShowsCopyOnly)
{
    open(QStringLiteral("plain"), SnippetType::plainText);
    // A plain-text snippet needs no generation, so no buttons are built and only copy is visible.
    EXPECT_FALSE(buttons);
    EXPECT_FALSE(copyButton()->isHidden());
}

} // namespace
