#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

// What the about window shows, and the window itself, made on first use and
// kept: choosing About again shows the same window, centred again, in the
// state the user left it.
class AboutViewModel : public QObject
{
    Q_OBJECT

public:
    struct Configuration {
        QUrl productPageURL;
        std::optional<QString> appIconCreator;
        std::optional<QUrl> appIconCreatorURL;
        std::optional<QString> appStoreID;
        // The store's web address that the rate page's path is added to.
        QUrl appStoreBaseURL;
        std::optional<QString> extraInfo;
        bool showAppStoreRateButton = false;
        QString appIconName;
    };

    explicit AboutViewModel(Configuration configuration, QObject *parent = nullptr);
    ~AboutViewModel() override;

    bool showAppStoreRateButton() const { return m_showAppStoreRateButton; }
    void setShowAppStoreRateButton(bool show);
    const QUrl &productPageURL() const { return m_configuration.productPageURL; }
    const std::optional<QString> &appIconCreator() const { return m_configuration.appIconCreator; }
    const std::optional<QUrl> &appIconCreatorURL() const { return m_configuration.appIconCreatorURL; }
    const std::optional<QString> &appStoreID() const { return m_configuration.appStoreID; }
    const std::optional<QString> &extraInfo() const { return m_configuration.extraInfo; }
    const QString &appIconName() const { return m_configuration.appIconName; }
    const QString &developerName() const { return m_developerName; }
    const QString &developerDescription() const { return m_developerDescription; }
    const QUrl &developerWebsiteURL() const { return m_developerWebsiteURL; }
    // The rate page, when an identifier is set; the rate links need both.
    std::optional<QUrl> rateURL() const;
    bool showsRateLinks() const { return m_showAppStoreRateButton && rateURL().has_value(); }

    // The window, built on first use.
    QWidget *aboutBoxWindowController();
    void showAboutWindow();

Q_SIGNALS:
    void showAppStoreRateButtonChanged(bool show);

private:
    Configuration m_configuration;
    bool m_showAppStoreRateButton;
    QString m_developerName;
    QString m_developerDescription;
    QUrl m_developerWebsiteURL;
    QPointer<QWidget> m_window;
};
