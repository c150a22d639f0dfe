#pragma once

#include "Data/Crypto.h"
#include "Data/Donor.h"

#include "ContentDialog.h"

#include <QImage>
#include <QList>

#include <qcoro/qcorotask.h>

#include <optional>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace Quillet::Dialogs {

// Thanks the people who donated and invites new donations: the donors of this month or of all
// time, ranked, with gold, silver and bronze badges for the first three; the coins that take
// donations with their address as text and as a QR code, and a copy button; the donation page
// and the review page, each shown only when its address is configured.
class DonateDialog : public Platform::ContentDialog {
    Q_OBJECT
public:
    explicit DonateDialog(QWidget* parent = nullptr);

    // The QR code of the text: 100 by 100 pixels, no margin, the text's UTF-8 bytes with no
    // ECI designation. A null image when the text cannot be encoded.
    static QImage GenQRCode(const QString& text);

    // The documents as fetched in this process; each is fetched on the first opening that
    // finds it missing, and fetched again after a failure.
    static inline std::optional<QList<Data::Crypto>> _cr;
    static inline std::optional<QList<Data::Donor>> donors;

    // Completes when the opening's loading has ended, for the tests.
    QCoro::Task<> LoadingDone();

    QComboBox* DonorCBB;
    QListWidget* DonorsLV;
    QLabel* NoDono;
    QWidget* CryptoDonatePanel;
    QComboBox* CoinCBB;
    QLabel* SymbolTB;
    QLabel* AddressTB;
    QLabel* QRCode;
    QPushButton* CopyBtn;
    QPushButton* RateBtn;
    QPushButton* DonateBtn;
    // Says what went wrong: a document that could not be fetched, a page that could not open.
    QLabel* StatusTB;

signals:
    void Loaded();

private:
    void BuildContent();
    QCoro::Task<> DonateDialog_Loaded();
    void LoadDonors();
    void CoinCBB_SelectionChanged();
    void CopyBtn_Click();
    QCoro::Task<> RateBtn_Click();
    QCoro::Task<> DonateBtn_Click();
    QCoro::Task<> Open(QUrl page);
    void ShowCoins();
    void RefreshCoinIcons();
    void ShowStatus(const QString& text);

    std::optional<Data::Crypto> _selectedCrypto;
    bool _loaded = false;
};

} // namespace Quillet::Dialogs
