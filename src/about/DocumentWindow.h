#pragma once

#include <QString>
#include <QTextDocument>
#include <QWidget>

#include <memory>

// One of the about window's documents ("License Agreement",
// "Acknowledgments"): read once from the program's resources and shown in a
// scrolling, read-only window that is made once and shown again on request.
namespace DocumentWindow {

// The RTF document `name`; none when it is missing or unreadable. The
// resources are registered by AboutViewModel.
std::unique_ptr<QTextDocument> loadRTFDocument(const QString &name);
// A window titled with the document's translated name, showing it (empty when
// it could not be read).
QWidget *makeDocumentWindowController(const QString &name, const QString &title);

} // namespace DocumentWindow
