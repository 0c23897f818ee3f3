/*
 * Shared fixture for the fill-in view tests. RecordingHandBack counts how each panel ends.
 * FillInViewTest installs that hand-back and a FakeFillInServices whose callbacks feed the hides,
 * revealed and counted fields. open() builds a SubstitutionHelper over a fresh document, wraps it
 * in a SnippetMacroReplacementAndPreviewView, replaces any earlier view and waits until the window
 * is exposed; the other helpers then find the view's children by object name. The view is
 * destroyed in TearDown before the base fixture restores settings and date formatting.
 */
#pragma once

#include "FakeFillInServices.h"
#include "FillInTestSupport.h"
#include "fillin/FillInHandBack.h"
#include "fillin/OptionViews.h"
#include "fillin/SnippetMacroReplacementAndPreviewView.h"
#include "platform/ServiceRegistry.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

// Records what the fill-in panel hands back.
class RecordingHandBack : public FillInHandBack
{
public:
    void pasteNow(std::shared_ptr<QTextDocument> text) override { pasted.append(RichText::plainString(*text)); }
    void copiedAndClosed() override { ++copies; }
    void cancelled() override { ++cancels; }
    // Sums every kind of ending, so a test can wait for the first one and then check that no
    // second one follows.
    int endings() const { return int(pasted.size()) + copies + cancels; }

    QStringList pasted;
    int copies = 0;
    int cancels = 0;
};

// Fill-in views over a recording hand-back and fake services.
class FillInViewTest : public FillInTest
{
public:
    void SetUp() override
    {
        FillInTest::SetUp();
        ServiceRegistry::install<FillInHandBack>(handBack);
        auto services = std::make_shared<FakeFillInServices>();
        // These callbacks capture this and record the snippet's record pointer, so tests can
        // compare it against the records they created.
        services->onHideApplication = [this] { ++hides; };
        services->onRevealSnippetInMainWindow
            = [this](const FillInSnippet &snippet) { revealed.append(snippet.record); };
        services->onIncrementUseCount = [this](const FillInSnippet &snippet) { counted.append(snippet.record); };
        ServiceRegistry::install<FillInServices>(services);
    }
    void TearDown() override
    {
        // Destroying a view can itself end it (see the "view replaced" case), so it goes while the
        // hand-back and settings are still installed.
        view.reset();
        FillInTest::TearDown();
    }

    // Opens the view as the panel (or the editor's preview) for a text and shows it.
    SnippetMacroReplacementAndPreviewView &open(const QString &text, bool inEditor = false,
                                                std::optional<FillInSnippet> snippet = std::nullopt)
    {
        // inEditor serves both as the helper's expandFirst flag and as the view's editor flag.
        auto model = std::make_shared<SubstitutionHelper>(*document(text), inEditor, std::move(snippet));
        view = std::make_unique<SnippetMacroReplacementAndPreviewView>(std::move(model), inEditor);
        view->show();
        view->activateWindow();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
        // returning void.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        return *view;
    }

    // Returns the record behind the index-th replacement macro of the open view's helper, so a
    // view must be open.
    FillInMacro &record(int index) const { return *view->substitutionHelper().allReplacementMacros().at(index); }
    QString preview() const
    {
        return view->previewSnippedText() ? RichText::plainString(*view->previewSnippedText())
                                          : QStringLiteral("<none>");
    }
    template <typename Widget = QWidget> Widget *child(const char *name) const
    {
        return view->findChild<Widget *>(QString::fromLatin1(name));
    }
    // Whether the widget would be seen (it and every parent up to the view shown).
    bool shown(const QWidget *widget) const { return widget && widget->isVisibleTo(view.get()); }
    // When the button is missing or hidden, the test fails without a click; ASSERT returns only
    // from click, so the calling test goes on.
    void click(const char *button) const
    {
        auto *target = child<QPushButton>(button);
        ASSERT_TRUE(target) << button;
        ASSERT_TRUE(shown(target)) << button;
        QTest::mouseClick(target, Qt::LeftButton);
    }

    std::shared_ptr<RecordingHandBack> handBack = std::make_shared<RecordingHandBack>();
    std::unique_ptr<SnippetMacroReplacementAndPreviewView> view;
    int hides = 0;
    QList<Snippet *> revealed;
    QList<Snippet *> counted;
};
