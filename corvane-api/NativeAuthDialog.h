#pragma once

#include "ContentDialog.h"
#include "napis/Models/TwitchError.h"

#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace Platform {
class WebView;
struct WebViewNavigationStartingEventArgs;
} // namespace Platform

namespace CorvaneApi {

// The user-name and password sign-in. A refused attempt moves the dialog to the step the
// service asks for: a captcha (solved in the packaged captcha page, then the attempt is made
// again), an SMS code or an e-mail code; the panels stay once shown, and every later attempt
// sends what their boxes hold.
class NativeAuthDialog : public Platform::ContentDialog {
    Q_OBJECT
public:
    // The address the packaged captcha page has while it is shown.
    static const QUrl CaptchaPageUrl;

    explicit NativeAuthDialog(QWidget* parent = nullptr);

    // Shows the dialog; gives the access token once an attempt succeeds, nullopt when the dialog
    // closes without one.
    QCoro::Task<std::optional<QString>> ShowAuth(QString clientId);

    // A notification of the captcha page: "show", "height_<pixels>", or the solved token.
    void CaptchaWV_ScriptNotify(const QString& value);

    // The sign-in form.
    QWidget* MGrid;
    QLabel* TitleTB;
    QPushButton* CloseBtn;
    QLineEdit* UserTB;
    QLineEdit* PassTB;
    QLabel* ErrorTB;
    QPushButton* SignInBtn;
    // The progress overlay.
    QWidget* LoadingBorder;
    QProgressBar* PR;
    // The SMS code panel.
    QWidget* SmsGuardGrid;
    QLineEdit* SmsGuardTB;
    QLabel* SmsGuardErrorTB;
    QCheckBox* SmsCB;
    QPushButton* SmsResendBtn;
    QProgressBar* SmsResendPR;
    QLabel* SmsResendSuccess;
    // The e-mail code panel.
    QWidget* GuardGrid;
    QLineEdit* GuardTB;
    QLabel* GuardErrorTB;
    QPushButton* ResendBtn;
    QProgressBar* ResendPR;
    QLabel* ResendSuccess;
    QLabel* UserRun;
    QLabel* EmailRun;
    // The captcha panel; its web view is made when the first captcha is asked for.
    QWidget* BotGrid;
    Platform::WebView* CaptchaWV = nullptr;
    QProgressBar* BotPR;

signals:
    // A solved captcha arrived, or the dialog closed while one was awaited.
    void CaptchaEvent();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildForm();
    void BuildCodePanels();
    void BuildCaptchaPanel();

    void StartSignIn();
    QCoro::Task<> RunSignIn();
    QCoro::Task<> SignInAttempt();
    QCoro::Task<> OnRefused(napis::Models::TwitchError error);
    QCoro::Task<> SolveCaptchaAndRetry();
    QCoro::Task<> ResendBtn_Click();
    QCoro::Task<> SmsResendBtn_Click();

    // The widgets of one resend link: its progress ring, its panel's error line, its success
    // icon and the link itself.
    struct ResendRow {
        QProgressBar* Ring;
        QLabel* Error;
        QLabel* Success;
        QPushButton* Button;
    };
    // Awaits `send` with the row showing progress and the link disabled; success shows the icon,
    // a refusal of the service the error line (with `refusedText` when given, else with the text
    // it has); any other failure says nothing. The link is enabled again in every case.
    QCoro::Task<> Resend(ResendRow row, QCoro::Task<> send, std::optional<QString> refusedText);
    void SetLoading(bool loading);
    void ShowCaptchaView();
    void CaptchaWV_NavigationStarting(Platform::WebViewNavigationStartingEventArgs& args);

    QString _clientId;
    QString _captchaToken;
    QString _captchaProof;
    QString _smsProof;
    std::optional<QString> _token;
    bool _busy = false;
};

} // namespace CorvaneApi
