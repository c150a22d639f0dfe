/*
 * Builds the about panel: the version, a grid of buttons and a status line for failures. Buttons
 * whose web page or mail address isn't configured are hidden when the panel is built. The page
 * buttons all go through OpenPage and the two mail buttons through Compose; both wait for an
 * outside program and report failure through ShowStatus. The change log and donation buttons open
 * dialogs instead, first hiding the dialog that hosts the panel, if there is one.
 */
#include "UserControls/AboutUC.h"

#include "Config/AppConfig.h"
#include "Dialogs/DonateDialog.h"
#include "Helpers/CommonHelper.h"
#include "UserControls/Dialogs/ChangeLogDialog.h"

#include "ContentDialog.h"
#include "EmailManager.h"
#include "Launcher.h"
#include "Package.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Corvane {

namespace {

// A setting that can't be read counts as one that isn't there, so a bad entry hides its button
// instead of stopping the panel from being built.
std::optional<QUrl> configuredPage(const char* key)
{
    try {
        return Shared::AppConfig::OptionalWebUrl(key);
    } catch (...) {
        return std::nullopt;
    }
}

QPushButton* button(const char* icon, const QString& text, QWidget* parent)
{
    auto* made = new QPushButton(QIcon::fromTheme(QString::fromLatin1(icon)), text, parent);
    made->setToolTip(text);
    made->setAccessibleName(text);
    return made;
}

} // namespace

// The content comes first, because AboutUC_Loaded writes into the version label made there.
AboutUC::AboutUC(QWidget* parent) : QWidget(parent)
{
    BuildContent();
    AboutUC_Loaded();
}

void AboutUC::BuildContent()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(QStringLiteral("Corvane"), this);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    layout->addWidget(name);
    VersionRun = new QLabel(this);
    VersionRun->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(VersionRun);

    auto* grid = new QGridLayout();
    WhatsNewBtn = button("dialog-information", tr("What's new"), this);
    RateBtn = button("starred", tr("Rate Corvane"), this);
    Feedbackbtn = button("help-browser", tr("Feedback"), this);
    EmailBtn = button("mail-message-new", tr("Send feedback by e-mail"), this);
    TranslateBtn = button("preferences-desktop-locale", tr("Help translate"), this);
    MoreAppBtn = button("system-software-install", tr("More apps"), this);
    DonateBtn = button("emblem-favorite", tr("Donate"), this);
    TwitterBtn = button("internet-web-browser", tr("Follow us"), this);
    const QList<QPushButton*> buttons{WhatsNewBtn, RateBtn,    Feedbackbtn, EmailBtn,
                                      TranslateBtn, MoreAppBtn, DonateBtn,   TwitterBtn};
    // Two buttons to a row: index 5, More apps, lands in row 2, column 1. The position follows
    // from the order in the list, whether or not a button is hidden later.
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], i / 2, i % 2);
    layout->addLayout(grid);
    StatusTB = new QLabel(this);
    StatusTB->setWordWrap(true);
    StatusTB->hide();
    layout->addWidget(StatusTB);

    // Visibility is settled once, here; a setting changed later doesn't show or hide a button of
    // an existing panel.
    RateBtn->setVisible(configuredPage("about.reviewPage").has_value());
    Feedbackbtn->setVisible(configuredPage("about.feedbackPage").has_value());
    MoreAppBtn->setVisible(configuredPage("about.moreAppsPage").has_value());
    TwitterBtn->setVisible(configuredPage("about.socialPage").has_value());
    // Both mail buttons depend on the same feedback address.
    const bool mail = CommonHelper::FeedbackAddress().has_value();
    EmailBtn->setVisible(mail);
    TranslateBtn->setVisible(mail);

    connect(WhatsNewBtn, &QPushButton::clicked, this, &AboutUC::WhatsNewBtn_Click);
    connect(DonateBtn, &QPushButton::clicked, this, &AboutUC::DonateBtn_Click);
    // The lambdas drop the task that the coroutine returns. The coroutine carries on by itself,
    // possibly beyond the life of the panel, which is why OpenPage and Compose hold a QPointer.
    connect(RateBtn, &QPushButton::clicked, this, [this] { RateBtn_Click(); });
    connect(Feedbackbtn, &QPushButton::clicked, this, [this] { Feedbackbtn_Click(); });
    connect(MoreAppBtn, &QPushButton::clicked, this, [this] { MoreAppBtn_Click(); });
    connect(TwitterBtn, &QPushButton::clicked, this, [this] { TwitterBtn_Click(); });
    connect(EmailBtn, &QPushButton::clicked, this, [this] { EmailBtn_Click(); });
    connect(TranslateBtn, &QPushButton::clicked, this, [this] { TranslateBtn_Click(); });
}

void AboutUC::AboutUC_Loaded()
{
    VersionRun->setText(tr("Version %1").arg(Platform::Package::VersionText(Platform::Package::Version())));
}

// The dialog deletes itself once closed, so callers keep no pointer to it. deleteLater waits for
// the event loop, letting the handler of Closed finish first.
void AboutUC::ShowNewDialog(Platform::ContentDialog* dialog)
{
    QObject::connect(dialog, &Platform::ContentDialog::Closed, dialog, &QObject::deleteLater);
    dialog->show();
}

// Inside a host dialog the owner is the window behind that host, as the host is about to be
// hidden; a host without a parent gives no owner. Outside a dialog it is the panel's own window.
QWidget* AboutUC::DialogOwner() const
{
    if (CD && CD->parentWidget())
        return CD->parentWidget()->window();
    return CD ? nullptr : window();
}

// Only one dialog is shown at a time, so the host goes before the next one opens.
void AboutUC::WhatsNewBtn_Click()
{
    // The owner is worked out before the host is hidden, since DialogOwner reads it from the host.
    QWidget* owner = DialogOwner();
    if (CD)
        CD->Hide();
    ShowNewDialog(new ChangeLogDialog(owner));
}

void AboutUC::DonateBtn_Click()
{
    QWidget* owner = DialogOwner();
    if (CD)
        CD->Hide();
    ShowNewDialog(new Quillet::Dialogs::DonateDialog(owner));
}

QCoro::Task<> AboutUC::RateBtn_Click()
{
    co_await OpenPage("about.reviewPage");
}

QCoro::Task<> AboutUC::Feedbackbtn_Click()
{
    co_await OpenPage("about.feedbackPage");
}

QCoro::Task<> AboutUC::MoreAppBtn_Click()
{
    co_await OpenPage("about.moreAppsPage");
}

QCoro::Task<> AboutUC::TwitterBtn_Click()
{
    co_await OpenPage("about.socialPage");
}

QCoro::Task<> AboutUC::EmailBtn_Click()
{
    co_await Compose(true);
}

QCoro::Task<> AboutUC::TranslateBtn_Click()
{
    co_await Compose(false);
}

QCoro::Task<> AboutUC::OpenPage(const char* key)
{
    QPointer<AboutUC> self(this);
    const auto page = configuredPage(key);
    bool opened = false;
    // A page that is no longer configured leaves opened false and ends in the same message as a
    // browser that didn't start.
    if (page)
        opened = co_await Platform::Launcher::LaunchUriAsync(*page);
    // self is tested first because the panel may have been closed during the wait.
    if (self && !opened)
        ShowStatus(tr("The page could not be opened in the browser."));
}

// Opens a feedback mail when feedback is true and a translation request otherwise. Failures are
// only collected in the catch blocks; the label is touched after them, once self has shown that
// the panel still exists.
QCoro::Task<> AboutUC::Compose(bool feedback)
{
    QPointer<AboutUC> self(this);
    QString failure;
    try {
        if (feedback)
            co_await CommonHelper::ComposeEmail();
        else
            co_await CommonHelper::RequestTranslate();
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = tr("The e-mail could not be opened.");
    }
    if (self && !failure.isEmpty())
        ShowStatus(failure);
}

void AboutUC::ShowStatus(const QString& text)
{
    StatusTB->setText(text);
    StatusTB->show();
    // The signal goes out last, so a receiver finds the label already visible with its new text.
    emit StatusShown();
}

} // namespace Corvane
