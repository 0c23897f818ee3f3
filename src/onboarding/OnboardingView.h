#pragma once

#include "onboarding/OnboardingScreen.h"

#include <QList>
#include <QWidget>

class AppIconView;
class OnboardingButton;
class QLabel;
class WhatsNewView;

// The welcome window's content: the greeting title on the first page, the
// application icon with the page title, the page itself and the Back and
// Continue/Finish buttons (Escape and Return). "Finish" records that the
// welcome pages have been seen and closes the window; closing it any other
// way records nothing, so it opens again at the next start.
class OnboardingView : public QWidget
{
    Q_OBJECT

public:
    OnboardingView(OnboardingScreen onboardingSelection, bool scaledIcon, QWidget *parent = nullptr);

    OnboardingScreen onboardingSelection() const { return m_selection; }
    void back();
    // The right-hand button: `finish` exactly when it reads "Finish".
    void advance(bool finish);

    // Whether the icon's entrance has played in this process.
    static bool hasAnimatedIcon();
    // How long the icon's entrance waits and takes; tests set them to zero.
    static void setEntranceTimingForTesting(int delayMs, int durationMs);

    AppIconView *iconView() const { return m_icon; }
    QLabel *greetingTitle() const { return m_greeting; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showSelection();
    void startIconEntrance();
    void fitGreeting();
    int largeIconSide() const;

    OnboardingScreen m_selection;
    bool m_scaledIcon;
    QWidget *m_titleBlock;
    QLabel *m_greeting;
    AppIconView *m_icon;
    QLabel *m_pageTitle;
    QList<QWidget *> m_pages;
    WhatsNewView *m_whatsNew;
    OnboardingButton *m_back;
    OnboardingButton *m_next;
    QWidget *m_leadingSpace;
    QWidget *m_trailingSpace;
};
