#pragma once

#include <QWidget>

// The confirmation that floats over a window after a snippet's text or an
// image was put on the clipboard.
class SnippetCopiedView : public QWidget
{
    Q_OBJECT

public:
    // How long a host shows the confirmation.
    static constexpr int kDisplayMilliseconds = 3100;

    explicit SnippetCopiedView(QWidget *parent = nullptr);

    // Shows a confirmation centred over `host` and removes it again after
    // kDisplayMilliseconds; answers the view.
    static SnippetCopiedView *showOver(QWidget *host);

protected:
    void paintEvent(QPaintEvent *event) override;
};
