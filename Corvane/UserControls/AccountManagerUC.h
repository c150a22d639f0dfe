#pragma once

#include "SessionStatus.h"
#include "napis/Models/User.h"

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace Corvane {

// The account panel of the main page: sign-in for a signed-out viewer; for a signed-in one the
// picture and name, the online and activity-sharing toggles with the presence square and text,
// and sign-out. It follows the sign-in state through Authentications::AuthChanged.
class AccountManagerUC : public QWidget {
    Q_OBJECT
public:
    explicit AccountManagerUC(QWidget* parent = nullptr);
    ~AccountManagerUC() override;

    // Whether the viewer chose to be seen online, as the service last confirmed.
    bool IsOnline() const { return _online; }

    // Shows the presence the main page has just sent: Online or Idle (Away); others change nothing.
    void UpdateStatus(CorvaneApi::SessionStatus status);

    // Loads the signed-in viewer and the presence settings, or shows the signed-out panel.
    QCoro::Task<> UpdateAuthData();

    // The scopes the web sign-in asks for, space separated.
    static const QString Scopes;

    // The web sign-in. It runs the web engine, which cannot start inside every test program;
    // such a test puts its own flow here. Null: Authentications::Authenticate with the scopes.
    using WebSignInFlow = QCoro::Task<QString> (*)(QString clientId, QString clientSecret, QString scopes);
    static inline WebSignInFlow WebSignIn = nullptr;

    // The colours of the presence square.
    static const QColor OnlineColor;
    static const QColor AwayColor;
    static const QColor OfflineColor;

    QWidget* LogInPanel;
    QLabel* LogInIcon;
    QPushButton* LogInBtn;
    QWidget* LogedInPanel;
    QLabel* ProfileImage;
    QLabel* DisplayNameTB;
    QCheckBox* OnlineToggle;
    QCheckBox* ShareToggle;
    QFrame* StatusRect;
    QLabel* StatusTB;
    // Shown after a sign-out the service could not be told of.
    QLabel* SignOutNoteTB;
    QPushButton* ChannelBtn;
    QPushButton* FriendsBtn;
    QPushButton* SettingsBtn;
    QPushButton* DonateBtn;
    QPushButton* LogOutBtn;

signals:
    void OnlineStatusChanged(bool online);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildContent();
    QCoro::Task<> Loaded();
    QCoro::Task<> LogInBtn_Click();
    QCoro::Task<> LogOutBtn_Click();
    void FriendsBtn_Click();
    void ChannelBtn_Click();
    void SettingsBtn_Click();
    void DonateBtn_Click();
    QCoro::Task<> OnlineToggle_Toggled();
    QCoro::Task<> ShareToggle_Toggled();
    QCoro::Task<> SignIn();

    void ShowSignedIn();
    void ShowSignedOut();
    void ShowPresence(bool online);
    void SetStatus(const QColor& color, const QString& text);

    void ShowProfileImage();

    std::optional<CorvaneApi::napis::Models::User> _user;
    bool _online = true;
    bool _inited = false;
    // Counts sign-in changes and loads, so a load that a later change overtook drops its replies.
    quint64 _generation = 0;
};

} // namespace Corvane
