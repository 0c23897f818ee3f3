#pragma once

#include <QIcon>
#include <QList>
#include <QScrollArea>
#include <QWidget>

// One feature: its symbol, which bounces once `effectDelay` after the row
// appears, its name and its explanation, wrapped over as many lines as it needs.
class FeatureView : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int symbolLift READ symbolLift WRITE setSymbolLift)

public:
    FeatureView(const QString &title, const QString &description, const QIcon &symbol, int effectDelayMs,
                QWidget *parent = nullptr);

    int effectDelayMs() const { return m_effectDelayMs; }
    // How often the symbol has bounced (tests).
    int bounces() const { return m_bounces; }
    int symbolLift() const { return m_lift; }
    void setSymbolLift(int lift);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void bounce();

    class QLabel *m_symbol;
    int m_effectDelayMs;
    int m_bounces = 0;
    int m_lift = 0;
    bool m_scheduled = false;
};

// The features page: the main features in rows that come alive one after
// another, and a link to the complete list.
class WhatsNewView : public QScrollArea
{
    Q_OBJECT

public:
    static constexpr int kMaximumWidth = 500;

    explicit WhatsNewView(QWidget *parent = nullptr);

    // Makes the rows anew, so that they bounce again.
    void restartRows();
    QList<FeatureView *> rows() const { return m_rows; }
    // Delays of the rows' bounces are multiplied by this; tests make it small.
    static void setEffectDelayScaleForTesting(double scale);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateSpacing();

    QWidget *m_stack;
    class QLabel *m_guideLink;
    QList<FeatureView *> m_rows;
};
