#pragma once

#include "support/TestEnvironment.h"

#include <QString>

#include <functional>

class Snippet;
class ManagedObjectContext;
class PersistenceController;

// A test with its own XDG folders and a fresh store in them.
class StoreTest : public IsolatedTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    PersistenceController &controller();
    QString storeFile() const;
    // Drops the controller (as a restart does) so that the next use reads the file again.
    void reopen();
    // Writes a store file that is no store at all; answers its bytes.
    QByteArray writeUnreadableStore() const;
    // A plain-text snippet with the given abbreviation and case rule code.
    Snippet *makeSnippet(const QString &abbreviation, int caseRule = 0, const QString &text = QString());
    // Changes the saved records on a connection of its own, as the share tool does.
    void changeAsAnotherWriter(const std::function<void(ManagedObjectContext &)> &change);
};

// An RTFD archive of a plain text.
QByteArray rtfdOfText(const QString &text);
