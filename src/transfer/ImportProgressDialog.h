#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;

// The content of the progress window of an import: the icon of the file
// being read, the group or snippet being imported and a progress bar
// (busy until the number of snippets is known).
class ImportProgressDialog : public QWidget
{
    Q_OBJECT

public:
    explicit ImportProgressDialog(QWidget *parent = nullptr);

    void setDocumentPath(const QString &path);
    void setDescription(const QString &text);
    QString description() const;
    // 0 makes the bar busy.
    void setTotal(int total);
    void setDone(int done);
    QProgressBar *progressIndicator() const { return m_progressIndicator; }

private:
    QLabel *m_documentImageView;
    QLabel *m_descriptionTextField;
    QProgressBar *m_progressIndicator;
};
