#pragma once

#include "fillin/SubstitutionHelper.h"
#include "macros/DateFormatting.h"
#include "macros/DocumentText.h"
#include "richtext/RichText.h"
#include "store/ManagedObjectContext.h"
#include "store/SettingsController.h"
#include "store/Snippet.h"
#include "support/TestEnvironment.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTextDocument>

#include <memory>

// Fill-in tests run at a fixed "now" (2025-01-08 05:02:09 UTC), formatted
// for en_US in Berlin, with fresh settings and an empty clipboard.
class FillInTest : public IsolatedTest
{
protected:
    static QDateTime now() { return QDateTime::fromSecsSinceEpoch(1736312529, Qt::UTC); }

    void SetUp() override
    {
        IsolatedTest::SetUp();
        SettingsController::resetForTesting();
        DateFormatting::setEnvironmentForTesting("en_US", "Europe/Berlin", &FillInTest::now);
        QGuiApplication::clipboard()->clear();
    }
    void TearDown() override
    {
        DateFormatting::setEnvironmentForTesting({}, {}, {});
        SettingsController::resetForTesting();
        IsolatedTest::TearDown();
    }

    // The snippet records that panels carry for "Edit" and the use count: in memory only.
    ManagedObjectContext records{nullptr, false};

    static std::unique_ptr<QTextDocument> document(const QString &text)
    {
        auto doc = std::make_unique<QTextDocument>();
        doc->setPlainText(text);
        return doc;
    }
    static std::unique_ptr<SubstitutionHelper> helper(const QString &text, bool expandFirst = false,
                                                      std::optional<FillInSnippet> snippet = std::nullopt)
    {
        return std::make_unique<SubstitutionHelper>(*document(text), expandFirst, std::move(snippet));
    }
    static QString plain(const QTextDocument &doc) { return RichText::plainString(doc); }
};

// A date macro with a fixed, locale-free format.
inline QString customDateMacro(const QString &extra = QString())
{
    return QStringLiteral("%date:dateFormat=%yyyy-%MM-%dd:dateLength=custom:timeLength=none") + extra
        + QStringLiteral(":date%");
}
