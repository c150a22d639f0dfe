/*
 * Builds the sign-in dialog and runs its exchange with the login service as coroutines.
 * StartSignIn admits one attempt at a time; SignInAttempt sends what the boxes and the stored
 * captcha values hold, then either keeps the token and hides the dialog or passes the refusal to
 * OnRefused, which opens the matching panel. A captcha refusal makes SolveCaptchaAndRetry wait for
 * CaptchaEvent and call SignInAttempt again inside the same attempt. ShowAuth resumes once the
 * dialog closes. The dialog may be destroyed during a wait, so coroutines that use members after a
 * co_await check a QPointer first.
 */
#include "NativeAuthDialog.h"

#include "Config/AppConfig.h"
#include "SignalWaiter.h"
#include "WebView.h"
#include "napis/Authentications.h"
#include "napis/Exceptions/TwitchException.h"

#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// Resources of a static library must be registered by name, outside any namespace.
static void registerCaptchaPage()
{
    // The linker may leave out a static library's resource object that nothing refers to;
    // captchaPage() could not open its file then.
    Q_INIT_RESOURCE(Captcha);
}

namespace CorvaneApi {
namespace {

using napis::Authentications;
using napis::Models::TwitchError;

const QString InvalidCode = QStringLiteral("Invalid code. Please try again!");
const QString SomethingWrong = QStringLiteral("Something's wrong. Please try again!");
const QString TooManyRequests = QStringLiteral("Too much requests. Try again later.");
constexpr int FocusDelayMs = 300;
// With the margin below, a captcha may be at most 720 - 80 = 640 pixels high while this maximum
// stands.
constexpr int DefaultMaximumHeight = 720;
// The captcha may grow up to the dialog's maximum height less this margin.
constexpr int CaptchaHeightMargin = 80;

QProgressBar* busyIndicator(QWidget* parent)
{
    auto* bar = new QProgressBar(parent);
    // A range from 0 to 0 makes Qt show a moving bar without a percentage, as the length of a
    // request is unknown.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setMaximumHeight(6);
    bar->hide();
    return bar;
}

// The label starts hidden, so it takes no room in its panel until a refusal shows it.
QLabel* errorLine(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setWordWrap(true);
    label->setStyleSheet(QStringLiteral("color: #d13438;"));
    label->hide();
    return label;
}

QPushButton* linkButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The packaged page with the captcha service's script address filled in; nullopt when no
// captcha service is configured or the page is missing.
std::optional<QString> captchaPage()
{
    const auto script = Corvane::Shared::AppConfig::OptionalText("service.captchaScript");
    if (!script || script->isEmpty())
        return std::nullopt;
    // Strict mode rejects a malformed address where the default mode would try to repair it.
    const QUrl address(*script, QUrl::StrictMode);
    if (!address.isValid() || (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http")))
        return std::nullopt;
    QFile file(QStringLiteral(":/corvane-api/napis/funcaptcha.html"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QString page = QString::fromUtf8(file.readAll());
    // The address is percent-encoded and then HTML-escaped, so an "&" between two query parameters
    // goes in as its character entity and a quote cannot end the text around the placeholder.
    page.replace(QStringLiteral("%CAPTCHA_SCRIPT%"), address.toString(QUrl::FullyEncoded).toHtmlEscaped());
    return page;
}

} // namespace

// SolveCaptchaAndRetry loads the page under this address, and both the navigation check and the
// script notification filter compare with it, so the three must stay the same.
const QUrl NativeAuthDialog::CaptchaPageUrl(QStringLiteral("qrc:/corvane-api/napis/funcaptcha.html"));

NativeAuthDialog::NativeAuthDialog(QWidget* parent)
    : ContentDialog(parent)
{
    registerCaptchaPage();
    setWindowTitle(tr("Sign in"));
    setMaximumHeight(DefaultMaximumHeight);
    resize(420, 520);
    // The order matters: the panels are children of MGrid, which BuildForm makes, and
    // BuildCaptchaPanel lays out the widgets of the two calls before it.
    BuildForm();
    BuildCodePanels();
    BuildCaptchaPanel();

    // Closing emits CaptchaEvent too, so a coroutine that waits for a captcha wakes up instead of
    // staying suspended.
    connect(this, &ContentDialog::Closed, this, &NativeAuthDialog::CaptchaEvent);
    connect(CloseBtn, &QPushButton::clicked, this, &NativeAuthDialog::Hide);
    connect(SignInBtn, &QPushButton::clicked, this, &NativeAuthDialog::StartSignIn);
    for (QLineEdit* box : {UserTB, PassTB, GuardTB, SmsGuardTB})
        connect(box, &QLineEdit::returnPressed, this, &NativeAuthDialog::StartSignIn);
    // Enter in a text box is a sign-in attempt; a dialog's button that is the default one
    // would take the same key press for itself (the close button, which ended the sign-in).
    for (QPushButton* button : findChildren<QPushButton*>()) {
        // The search is recursive and runs after all panels are built, so the resend links in the
        // hidden panels are covered as well.
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(ResendBtn, &QPushButton::clicked, this, [this] { ResendBtn_Click(); });
    connect(SmsResendBtn, &QPushButton::clicked, this, [this] { SmsResendBtn_Click(); });
}

// Makes the header, the input boxes and the overlay. MGrid gets no layout yet, because the code
// and captcha panels that belong in it do not exist at this point.
void NativeAuthDialog::BuildForm()
{
    TitleTB = new QLabel(tr("Sign in"), this);
    CloseBtn = new QPushButton(tr("Close"), this);
    MGrid = new QWidget(this);
    UserTB = new QLineEdit(MGrid);
    UserTB->setPlaceholderText(tr("Username"));
    PassTB = new QLineEdit(MGrid);
    PassTB->setPlaceholderText(tr("Password"));
    PassTB->setEchoMode(QLineEdit::Password);
    ErrorTB = errorLine(MGrid);
    SignInBtn = new QPushButton(tr("Sign in"), MGrid);
    LoadingBorder = new QWidget(this);
    // Without a filled background the form would show through the overlay.
    LoadingBorder->setAutoFillBackground(true);
    PR = busyIndicator(LoadingBorder);
    auto* loadingLayout = new QVBoxLayout(LoadingBorder);
    loadingLayout->addStretch();
    loadingLayout->addWidget(PR);
    loadingLayout->addStretch();
    LoadingBorder->hide();

    auto* header = new QHBoxLayout;
    header->addWidget(TitleTB, 1);
    header->addWidget(CloseBtn);
    auto* layout = new QGridLayout(this);
    layout->addLayout(header, 0, 0);
    layout->addWidget(MGrid, 1, 0);
    // Added after the form into the same cell, the overlay lies over it.
    layout->addWidget(LoadingBorder, 1, 0);
    layout->setRowStretch(1, 1);
}

// Both panels start hidden, but their boxes must exist from construction on: SignInAttempt reads
// them at the first attempt too, when they still give empty texts.
void NativeAuthDialog::BuildCodePanels()
{
    SmsGuardGrid = new QWidget(MGrid);
    auto* smsText = new QLabel(tr("Enter the code sent to your phone."), SmsGuardGrid);
    smsText->setWordWrap(true);
    SmsGuardTB = new QLineEdit(SmsGuardGrid);
    SmsGuardErrorTB = errorLine(SmsGuardGrid);
    SmsCB = new QCheckBox(tr("Remember this device"), SmsGuardGrid);
    SmsResendBtn = linkButton(tr("Resend code"), SmsGuardGrid);
    SmsResendPR = busyIndicator(SmsGuardGrid);
    SmsResendSuccess = new QLabel(QStringLiteral("\u2713"), SmsGuardGrid);
    SmsResendSuccess->hide();
    auto* smsResend = new QHBoxLayout;
    smsResend->addWidget(SmsResendBtn);
    smsResend->addWidget(SmsResendPR, 1);
    smsResend->addWidget(SmsResendSuccess);
    auto* sms = new QVBoxLayout(SmsGuardGrid);
    sms->setContentsMargins(0, 0, 0, 0);
    sms->addWidget(smsText);
    sms->addWidget(SmsGuardTB);
    sms->addWidget(SmsGuardErrorTB);
    sms->addWidget(SmsCB);
    sms->addLayout(smsResend);
    SmsGuardGrid->hide();

    GuardGrid = new QWidget(MGrid);
    auto* sentTo = new QLabel(tr("A verification code was sent for"), GuardGrid);
    UserRun = new QLabel(GuardGrid);
    auto* to = new QLabel(tr("to"), GuardGrid);
    EmailRun = new QLabel(GuardGrid);
    GuardTB = new QLineEdit(GuardGrid);
    GuardErrorTB = errorLine(GuardGrid);
    ResendBtn = linkButton(tr("Resend code"), GuardGrid);
    ResendPR = busyIndicator(GuardGrid);
    ResendSuccess = new QLabel(QStringLiteral("\u2713"), GuardGrid);
    ResendSuccess->hide();
    auto* sentLine = new QHBoxLayout;
    for (QLabel* part : {sentTo, UserRun, to, EmailRun})
        sentLine->addWidget(part);
    sentLine->addStretch();
    auto* resend = new QHBoxLayout;
    resend->addWidget(ResendBtn);
    resend->addWidget(ResendPR, 1);
    resend->addWidget(ResendSuccess);
    auto* guard = new QVBoxLayout(GuardGrid);
    guard->setContentsMargins(0, 0, 0, 0);
    guard->addLayout(sentLine);
    guard->addWidget(GuardTB);
    guard->addWidget(GuardErrorTB);
    guard->addLayout(resend);
    GuardGrid->hide();

    // Moving down from a code box reaches its resend link.
    setTabOrder(SmsGuardTB, SmsResendBtn);
    setTabOrder(GuardTB, ResendBtn);
}

// Makes the captcha panel and, as the last of the three build steps, the column layout of MGrid.
// The code panels sit above the sign-in button and the captcha below it.
void NativeAuthDialog::BuildCaptchaPanel()
{
    BotGrid = new QWidget(MGrid);
    // Not made with busyIndicator(), which would hide it: this bar appears with its panel and goes
    // when the page reports "show".
    BotPR = new QProgressBar(BotGrid);
    BotPR->setRange(0, 0);
    BotPR->setTextVisible(false);
    BotPR->setMaximumHeight(6);
    auto* bot = new QVBoxLayout(BotGrid);
    bot->setContentsMargins(0, 0, 0, 0);
    bot->addWidget(BotPR);
    BotGrid->hide();

    auto* form = new QVBoxLayout(MGrid);
    form->addWidget(UserTB);
    form->addWidget(PassTB);
    form->addWidget(ErrorTB);
    form->addWidget(SmsGuardGrid);
    form->addWidget(GuardGrid);
    form->addWidget(SignInBtn);
    // The captcha panel alone has a stretch factor, so it takes the spare height while visible.
    // While it is hidden the spacer after it does, which keeps the boxes at the top.
    form->addWidget(BotGrid, 1);
    form->addStretch();
}

QCoro::Task<std::optional<QString>> NativeAuthDialog::ShowAuth(QString clientId)
{
    QPointer<NativeAuthDialog> self(this);
    // Stored before the dialog opens, because the attempts and the e-mail resend read it from
    // here.
    _clientId = clientId;
    co_await ShowAsync();
    if (!self)
        co_return std::nullopt;
    co_return _token;
}

void NativeAuthDialog::showEvent(QShowEvent* event)
{
    ContentDialog::showEvent(event);
    // With `this` as context object the timer's call is dropped if the dialog is destroyed within
    // the delay.
    QTimer::singleShot(FocusDelayMs, this, [this] { UserTB->setFocus(); });
}

// Reached from the sign-in button and from Enter in the four text boxes. While an attempt runs,
// the wait for a captcha included, further calls return without effect.
void NativeAuthDialog::StartSignIn()
{
    if (_busy)
        return;
    // Set before the call, because a QCoro task runs at once up to its first suspension. With an
    // empty user name the attempt ends inside RunSignIn(), which clears the flag; setting it
    // afterwards would block later attempts.
    _busy = true;
    RunSignIn();
}

// SignInAttempt returns only after OnRefused and any captcha retry have ended, so the flag covers
// the whole chain and is not cleared between nested attempts.
QCoro::Task<> NativeAuthDialog::RunSignIn()
{
    QPointer<NativeAuthDialog> self(this);
    co_await SignInAttempt();
    if (self)
        _busy = false;
}

QCoro::Task<> NativeAuthDialog::SignInAttempt()
{
    QPointer<NativeAuthDialog> self(this);
    // Only the captcha and the error lines are reset; a code panel that is open stays, as its box
    // is sent below.
    BotGrid->hide();
    if (CaptchaWV)
        CaptchaWV->hide();
    ErrorTB->hide();
    SmsGuardErrorTB->hide();
    GuardErrorTB->hide();
    SetLoading(true);

    // C++ forbids co_await inside a catch handler, so the refusal is copied out here and handled
    // after the try block.
    std::optional<TwitchError> refusal;
    try {
        // The password is not trimmed, since spaces may belong to it. An unchecked box sends
        // nullopt, not false, which leaves the choice unstated.
        const auto reply = co_await Authentications::AuthenticateWithCredentials(
            UserTB->text().trimmed(), PassTB->text(), _clientId, _captchaToken, GuardTB->text().trimmed(),
            _captchaProof, SmsGuardTB->text().trimmed(), SmsCB->isChecked() ? std::optional<bool>(true) : std::nullopt);
        if (!self)
            co_return;
        SetLoading(false);
        // Must come before Hide(): closing resumes ShowAuth, possibly before Hide() returns, and
        // ShowAuth reads _token.
        _token = reply.AccessToken;
        Hide();
        co_return;
    } catch (const napis::Exceptions::TwitchException& refused) {
        // A refusal without error details still counts as one and goes on with a default
        // TwitchError.
        refusal = refused.Error ? *refused.Error : TwitchError{};
    } catch (const std::exception&) {
        // Empty input, no network, an unreadable reply: the attempt just ends.
    }
    if (!self)
        co_return;
    // The overlay lies over the form, so it has to go before OnRefused shows a captcha or a code
    // box for the user to work with.
    SetLoading(false);
    if (refusal)
        co_await OnRefused(*refusal);
}

QCoro::Task<> NativeAuthDialog::OnRefused(TwitchError error)
{
    // A proof is replaced only by a new one: a later refusal that carries none must not erase what
    // the next attempt or the SMS resend sends.
    if (!error.CaptchaProof.isEmpty())
        _captchaProof = error.CaptchaProof;
    if (!error.SmsProof.isEmpty())
        _smsProof = error.SmsProof;
    switch (error.ErrorCode) {
    // This is the one code that leads to another attempt by itself; after the others the user has
    // to start it.
    case 1000:
        co_await SolveCaptchaAndRetry();
        break;
    case 3001:
        ErrorTB->setText(error.Error);
        ErrorTB->show();
        break;
    // 3011 opens the SMS panel with an empty box, while 3012 keeps the typed code and adds the
    // error line. 3022 and 3023 do the same for the e-mail panel.
    case 3011:
        SmsGuardGrid->show();
        SmsGuardTB->clear();
        SmsGuardTB->setFocus();
        break;
    case 3012:
        SmsGuardErrorTB->setText(InvalidCode);
        SmsGuardErrorTB->show();
        break;
    case 3022:
        GuardGrid->show();
        GuardTB->clear();
        // Completes the panel's sentence: for the user "sam" it reads "A verification code was
        // sent for sam to", followed by the obscured address.
        UserRun->setText(UserTB->text().trimmed());
        EmailRun->setText(error.ObscuredEmail);
        GuardTB->setFocus();
        break;
    case 3023:
        GuardErrorTB->setText(InvalidCode);
        GuardErrorTB->show();
        break;
    default:
        ErrorTB->setText(SomethingWrong);
        ErrorTB->show();
        break;
    }
}

// SignInAttempt, OnRefused and this method call one another, so a second captcha nests one round
// deeper, and all rounds unwind when an attempt ends in another way.
QCoro::Task<> NativeAuthDialog::SolveCaptchaAndRetry()
{
    QPointer<NativeAuthDialog> self(this);
    const std::optional<QString> page = captchaPage();
    if (!page) {
        // Without a captcha service the login cannot go on.
        ErrorTB->setText(SomethingWrong);
        ErrorTB->show();
        co_return;
    }
    // Panel and bar are shown again for each captcha, because SignInAttempt hides the one and the
    // page's "show" the other.
    BotGrid->show();
    BotPR->show();
    ShowCaptchaView();
    CaptchaWV->NavigateToString(*page, CaptchaPageUrl);

    // A solved captcha and a closed dialog both end this wait; the visibility test below tells
    // them apart, and a closed dialog makes no retry.
    co_await Platform::WaitForSignal(this, &NativeAuthDialog::CaptchaEvent);
    if (!self || !isVisible())
        co_return;
    // The retry sends the token that CaptchaWV_ScriptNotify stored. It is cleared afterwards, so
    // the next attempt the user starts does not send it again.
    co_await SignInAttempt();
    if (self)
        _captchaToken.clear();
}

// Makes the view at the first captcha and reuses it later, so its signals are connected once. It
// stays hidden until the page sends "show".
void NativeAuthDialog::ShowCaptchaView()
{
    if (CaptchaWV)
        return;
    CaptchaWV = new Platform::WebView(BotGrid);
    CaptchaWV->hide();
    CaptchaWV->AllowScriptNotifyFrom(CaptchaPageUrl);
    // The page is a local resource, but its script comes from the configured web address.
    CaptchaWV->AllowRemoteContentForLocalDocuments(true);
    BotGrid->layout()->addWidget(CaptchaWV);
    connect(CaptchaWV, &Platform::WebView::NavigationStarting, this, &NativeAuthDialog::CaptchaWV_NavigationStarting);
    connect(CaptchaWV, &Platform::WebView::ScriptNotify, this, &NativeAuthDialog::CaptchaWV_ScriptNotify);
}

// The captcha view shows the packaged page and nothing else.
void NativeAuthDialog::CaptchaWV_NavigationStarting(Platform::WebViewNavigationStartingEventArgs& args)
{
    // Cancel is written back through the reference, so this slot must run before the emitter goes
    // on, as it does with a direct connection.
    if (args.Uri != CaptchaPageUrl)
        args.Cancel = true;
}

// Whatever is neither "show" nor starts with "height_" is taken as the token, so a new kind of
// message needs its own branch ahead of the last two statements.
void NativeAuthDialog::CaptchaWV_ScriptNotify(const QString& value)
{
    if (value == QLatin1String("show")) {
        BotPR->hide();
        // Undoes the setFixedHeight() of an earlier captcha, which pins the minimum and the
        // maximum alike.
        CaptchaWV->setMinimumHeight(0);
        CaptchaWV->setMaximumHeight(QWIDGETSIZE_MAX);
        CaptchaWV->show();
        CaptchaWV->setFocus();
        return;
    }
    if (value.startsWith(QLatin1String("height_"))) {
        bool number = false;
        const double height = value.mid(value.indexOf(QLatin1Char('_')) + 1).toDouble(&number);
        // With a form 450 pixels high and a maximum of 720, heights from 450 to 640 are applied:
        // "height_500.4" gives 500, while 400, 700 or text that is no number change nothing.
        if (number && height >= MGrid->height() && height <= maximumHeight() - CaptchaHeightMargin)
            CaptchaWV->setFixedHeight(qRound(height));
        return;
    }
    // Stored before the signal, as the waiting coroutine may resume inside the emit and read it.
    _captchaToken = value;
    emit CaptchaEvent();
}

QCoro::Task<> NativeAuthDialog::ResendBtn_Click()
{
    const ResendRow row{ResendPR, GuardErrorTB, ResendSuccess, ResendBtn};
    // The request already starts while this argument is evaluated. `row` is copied into Resend's
    // frame, so the local may end here.
    return Resend(row, Authentications::ResendVerfifyCode(UserTB->text().trimmed(), _clientId), std::nullopt);
}

QCoro::Task<> NativeAuthDialog::SmsResendBtn_Click()
{
    // The proof comes with an earlier refusal; before one has arrived there is nothing to identify
    // the login by, and the click does nothing.
    if (_smsProof.isEmpty())
        co_return;
    const ResendRow row{SmsResendPR, SmsGuardErrorTB, SmsResendSuccess, SmsResendBtn};
    co_await Resend(row, Authentications::ResendSMSCode(_smsProof), TooManyRequests);
}

QCoro::Task<> NativeAuthDialog::Resend(ResendRow row, QCoro::Task<> send, std::optional<QString> refusedText)
{
    QPointer<NativeAuthDialog> self(this);
    row.Ring->show();
    row.Error->hide();
    row.Success->hide();
    row.Button->setEnabled(false);
    // The outcome is only noted in the handlers. The row's widgets belong to the dialog, so they
    // are touched after the check that it still exists.
    bool sent = false;
    bool refused = false;
    try {
        // The task is already running and can only be moved; awaiting it inside the try brings its
        // exception here.
        co_await std::move(send);
        sent = true;
    } catch (const napis::Exceptions::TwitchException&) {
        refused = true;
    } catch (const std::exception&) {
        // Not sent, nothing to say.
    }
    if (!self)
        co_return;
    if (sent)
        row.Success->show();
    if (refused) {
        if (refusedText)
            row.Error->setText(*refusedText);
        row.Error->show();
    }
    row.Ring->hide();
    row.Button->setEnabled(true);
}

void NativeAuthDialog::SetLoading(bool loading)
{
    LoadingBorder->setVisible(loading);
    // busyIndicator() hid the bar explicitly, so showing its parent alone would not reveal it.
    PR->setVisible(loading);
}

} // namespace CorvaneApi
