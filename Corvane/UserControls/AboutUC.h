#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QPushButton;

namespace Platform {
class ContentDialog;
}

namespace Corvane {

// The about panel of the settings dialog: the program's version and buttons for the change
// log, the review page, the feedback page, a feedback e-mail (today's log attached), an e-mail
// offering a translation, the maker's other programs, the donation dialog and the maker's
// social profile. A button whose address is not configured is hidden; a page or an e-mail that
// cannot be opened is told in the panel.
class AboutUC : public QWidget {
    Q_OBJECT
public:
    explicit AboutUC(QWidget* parent = nullptr);

    // The dialog that hosts the panel, hidden before another dialog is shown; may be null.
    QPointer<Platform::ContentDialog> CD;

    QLabel* VersionRun;
    QPushButton* WhatsNewBtn;
    QPushButton* RateBtn;
    QPushButton* Feedbackbtn;
    QPushButton* EmailBtn;
    QPushButton* TranslateBtn;
    QPushButton* MoreAppBtn;
    QPushButton* DonateBtn;
    QPushButton* TwitterBtn;
    QLabel* StatusTB;

    // Shows a dialog made for one showing: it is deleted once it closes.
    static void ShowNewDialog(Platform::ContentDialog* dialog);

signals:
    // StatusTB has just been given a text to tell (its host may have to scroll to it).
    void StatusShown();

private:
    void BuildContent();
    void AboutUC_Loaded();
    void WhatsNewBtn_Click();
    void DonateBtn_Click();
    QCoro::Task<> RateBtn_Click();
    QCoro::Task<> Feedbackbtn_Click();
    QCoro::Task<> MoreAppBtn_Click();
    QCoro::Task<> TwitterBtn_Click();
    QCoro::Task<> EmailBtn_Click();
    QCoro::Task<> TranslateBtn_Click();
    QCoro::Task<> OpenPage(const char* key);
    QCoro::Task<> Compose(bool feedback);
    // The window a dialog opened from the panel belongs to: the host dialog's own window.
    QWidget* DialogOwner() const;
    void ShowStatus(const QString& text);
};

} // namespace Corvane
