#pragma once

#include <QWidget>

class AboutViewModel;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

// The about window's content, with two sides that a click on the image, the
// names or the left column flips between: the application (icon, name,
// version, copyright, credits, its documents) and the developer (portrait,
// name, description). The side shown is kept while the window lives.
class AboutView : public QWidget
{
    Q_OBJECT

public:
    explicit AboutView(AboutViewModel &model, QWidget *parent = nullptr);

    bool showAboutDeveloper() const { return m_showAboutDeveloper; }
    void toggleSide();

    // The two document windows, made with the content.
    QWidget *licenseWindow() const { return m_licenseWC; }
    QWidget *acknowledgmentsWindow() const { return m_acknowledgmentsWC; }
    QLabel *firstTitleLine() const { return m_firstLine; }
    QLabel *secondTitleLine() const { return m_secondLine; }
    // The link row's buttons of the side shown, by their text.
    QList<QPushButton *> linkButtons() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void showSide();
    QWidget *makeAppDescription();
    QWidget *makeDeveloperDescription();
    void fillLinkRow();
    void addLink(const QString &text, const std::function<void()> &action);

    AboutViewModel &m_model;
    bool m_showAboutDeveloper = false;
    bool m_isVisable = false;
    QWidget *m_leadingColumn;
    QLabel *m_image;
    QLabel *m_rateLink;
    QLabel *m_firstLine;
    QLabel *m_secondLine;
    QStackedWidget *m_descriptions;
    QWidget *m_linkRow;
    QWidget *m_licenseWC;
    QWidget *m_acknowledgmentsWC;
};
