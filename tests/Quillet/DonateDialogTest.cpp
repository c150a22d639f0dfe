/*
 * Runs the donation dialog against a fake server that supplies the coin and donor documents, and
 * checks what its widgets show. The fixture points the configuration at that server and empties
 * the dialog's static caches around each test, since those caches outlive a dialog. A test creates
 * a dialog, waits for it with load and then reads the widgets. Others check the QR code image, the
 * rule for document addresses and the buttons that depend on configuration.
 */
#include "Dialogs/DonateDialog.h"

#include "Config/AppConfig.h"
#include "Data/APIs.h"

#include "FakeHttpServer.h"
#include "FakeResponse.h"
#include "TestEnvironment.h"
#include "WaitUntil.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <qrencode.h>

#include <gtest/gtest.h>

namespace {

using CorvaneFakes::FakeHttpServer;
using CorvaneFakes::FakeResponse;
using CorvaneFakes::RecordedRequest;
using Quillet::Dialogs::DonateDialog;

const QByteArray Coins = R"([
  {"name": "Bitcoin", "symbol": "BTC", "address": "bc1qexampleaddress0000", "icon": ""},
  {"name": "Ether", "symbol": "ETH", "address": "0xEXAMPLE", "icon": ""}
])";

// Both entries are dated at the time of the request, so they fall in the current month whenever
// the test runs. One arg call fills both %1 markers. The markup in the first entry and the
// addresses in both are bait for the plain text test.
QByteArray donorsThisMonth()
{
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
    return QStringLiteral(R"([
      {"name": "<b>Bold</b>", "email": "secret-address@example.org", "value": 5, "currency": "EUR",
       "converted": 5.5, "date": "%1", "note": "<i>note</i>"},
      {"name": "Second", "email": "second@example.org", "value": 2, "currency": "USD", "converted": 2, "date": "%1"}
    ])").arg(now).toUtf8();
}

class DonateDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The caches are static, so documents left by an earlier test would suppress the requests
        // that these tests count.
        DonateDialog::_cr.reset();
        DonateDialog::donors.reset();
        // The flag is read at each request through the captured fixture, so a test can switch
        // between failure and success while the server runs.
        server.Route("GET", "/docs/cryptos.json", [this](const RecordedRequest&) {
            return coinsFail ? FakeResponse::Text("down", 500) : FakeResponse::Json(Coins);
        });
        server.Route("GET", "/docs/donations.json",
                     [](const RecordedRequest&) { return FakeResponse::Json(donorsThisMonth()); });
        const std::string root = server.BaseUrl().toString().toStdString() + "/docs/";
        Corvane::Shared::AppConfig::Override({{"donations", {{"documentsRoot", root}}}});
    }
    void TearDown() override
    {
        // The override is global as well and names this fixture's server, which goes away with the
        // test.
        Corvane::Shared::AppConfig::ClearOverride();
        DonateDialog::_cr.reset();
        DonateDialog::donors.reset();
    }
    int requestsFor(const QString& path) const
    {
        int count = 0;
        for (const RecordedRequest& request : server.Requests())
            count += request.path == path ? 1 : 0;
        return count;
    }
    // Tests read the widgets directly after this call, so it must not return before loading has
    // finished.
    static void load(DonateDialog& dialog) { CorvaneTest::Run(dialog.LoadingDone()); }

    FakeHttpServer server;
    bool coinsFail = false;
};

TEST_F(DonateDialogTest, DocumentsAreFetchedOncePerProcess)
{
    {
        DonateDialog first;
        load(first);
        EXPECT_EQ(first.CoinCBB->count(), 2);
        EXPECT_EQ(first.DonorsLV->count(), 2);
        EXPECT_TRUE(first.NoDono->isHidden());
        EXPECT_EQ(first.AddressTB->text(), "bc1qexampleaddress0000");
        EXPECT_EQ(first.SymbolTB->text(), "BTC");
        // The request carries nothing of the program's own.
        const RecordedRequest request = server.Requests().constFirst();
        EXPECT_TRUE(request.Header("Authorization").isEmpty());
    }
    DonateDialog second;
    load(second);
    EXPECT_EQ(second.DonorsLV->count(), 2);
    // Still one request each after two dialogs: the second was filled from the static caches.
    EXPECT_EQ(requestsFor("/docs/cryptos.json"), 1);
    EXPECT_EQ(requestsFor("/docs/donations.json"), 1);
}

TEST_F(DonateDialogTest, AFailedCoinFetchStillShowsDonorsAndIsFetchedAgain)
{
    coinsFail = true;
    {
        DonateDialog first;
        load(first);
        // The two documents are independent: a 500 for the coins hides the coin panel and shows
        // the status, but leaves the donor list filled.
        EXPECT_EQ(first.DonorsLV->count(), 2) << "the donors stand alone";
        EXPECT_TRUE(first.CryptoDonatePanel->isHidden());
        EXPECT_FALSE(first.StatusTB->isHidden());
    }
    coinsFail = false;
    DonateDialog second;
    load(second);
    EXPECT_EQ(second.CoinCBB->count(), 2);
    EXPECT_TRUE(second.StatusTB->isHidden());
    // A failure is not cached, so the coins are requested again, while the donors that did arrive
    // are not.
    EXPECT_EQ(requestsFor("/docs/cryptos.json"), 2);
    EXPECT_EQ(requestsFor("/docs/donations.json"), 1);
}

TEST_F(DonateDialogTest, RowsShowPlainTextAndNeverTheAddress)
{
    DonateDialog dialog;
    load(dialog);
    ASSERT_EQ(dialog.DonorsLV->count(), 2);
    QWidget* first = dialog.DonorsLV->itemWidget(dialog.DonorsLV->item(0));
    auto* name = first->findChild<QLabel*>(QStringLiteral("DonorName"));
    // ASSERT instead of EXPECT, because the next lines dereference the pointer.
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "<b>Bold</b>");
    // With Qt's automatic format a label would render the donor's tags as markup; plain text shows
    // them as typed.
    EXPECT_EQ(name->textFormat(), Qt::PlainText);
    auto* note = first->findChild<QLabel*>(QStringLiteral("DonorNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->textFormat(), Qt::PlainText);
    // The total comes from "converted", 5.5, not from "value", 5. It is formatted by the locale
    // with two decimals, such as 5.50.
    EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("DonorTotal"))->text(), QLocale().toString(5.5, 'f', 2));
    for (const QLabel* label : dialog.findChildren<QLabel*>())
        EXPECT_FALSE(label->text().contains("@example.org")) << label->text().toStdString();
    // The first place has the gold badge.
    bool badge = false;
    for (const QLabel* label : first->findChildren<QLabel*>())
        badge = badge || !label->pixmap().isNull();
    EXPECT_TRUE(badge);

    dialog.DonorCBB->setCurrentIndex(1);
    EXPECT_EQ(dialog.DonorsLV->count(), 2);
}

TEST_F(DonateDialogTest, TheQrCodeIsLibqrencodesMatrix)
{
    const QString address = QStringLiteral("bc1qexampleaddress0000");
    const QImage image = DonateDialog::GenQRCode(address);
    // The size must hold before the loop below samples pixels by position.
    ASSERT_EQ(image.size(), QSize(100, 100));
    const QByteArray bytes = address.toUtf8();
    // Version 0 lets the library choose the smallest symbol that fits, and the last argument keeps
    // the case of the letters. The options must match those of the dialog, or the matrices differ.
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    ASSERT_NE(code, nullptr);
    const int modules = code->width;
    for (int row = 0; row < modules; ++row) {
        for (int column = 0; column < modules; ++column) {
            // Samples the centre of each module, away from edges blurred or shifted by scaling.
            // With 25 modules a module is 4 pixels wide, so column 0 reads x = 2 and column 24
            // reads x = 98. This also requires the code to fill the image without a margin.
            const int x = static_cast<int>((column + 0.5) * 100 / modules);
            const int y = static_cast<int>((row + 0.5) * 100 / modules);
            // Only the lowest bit of a libqrencode byte holds the colour; the others describe the
            // module's role.
            const bool dark = code->data[row * modules + column] & 1;
            EXPECT_EQ(image.pixelColor(x, y), dark ? QColor(Qt::black) : QColor(Qt::white)) << row << "," << column;
        }
    }
    QRcode_free(code);

    DonateDialog dialog;
    load(dialog);
    // QImage treats images of different formats as unequal, so the pixmap's image is brought to
    // RGB32 before the comparison.
    EXPECT_EQ(dialog.QRCode->pixmap().toImage().convertToFormat(QImage::Format_RGB32), image);
    dialog.CoinCBB->setCurrentIndex(1);
    EXPECT_EQ(dialog.QRCode->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              DonateDialog::GenQRCode(QStringLiteral("0xEXAMPLE")));
}

TEST_F(DonateDialogTest, CopyPutsTheChosenAddressOnTheClipboard)
{
    DonateDialog dialog;
    load(dialog);
    dialog.CoinCBB->setCurrentIndex(1);
    // Emptied first so that text left from before cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    dialog.CopyBtn->click();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "0xEXAMPLE");
}

TEST_F(DonateDialogTest, DocumentsComeOnlyOverHttpsOrFromThisMachine)
{
    // The first root is plain HTTP to another host, the second a local address with the wrong
    // scheme; each must be refused. The fixture's own server shows the permitted case of HTTP on
    // this machine.
    for (const char* root : {"http://donations.example/", "ftp://127.0.0.1/"}) {
        Corvane::Shared::AppConfig::Override({{"donations", {{"documentsRoot", root}}}});
        EXPECT_THROW(CorvaneTest::Run(Quillet::Data::APIs::Donations::GetDonors()), Quillet::Data::DocumentError)
            << root;
    }
    Corvane::Shared::AppConfig::Override({{"donations", {{"documentsRoot", "https://donations.example/base"}}}});
    EXPECT_EQ(Quillet::Data::APIs::DocumentUrl(QStringLiteral("donations.json")),
              QUrl("https://donations.example/base/donations.json"));
}

TEST_F(DonateDialogTest, PageButtonsShowOnlyWhenConfigured)
{
    {
        DonateDialog dialog;
        // The fixture's configuration names neither page. The buttons are checked before load, so
        // the constructor alone must settle their state.
        EXPECT_TRUE(dialog.DonateBtn->isHidden());
        EXPECT_TRUE(dialog.RateBtn->isHidden());
        load(dialog);
    }
    const std::string root = server.BaseUrl().toString().toStdString() + "/docs/";
    Corvane::Shared::AppConfig::Override({{"donations", {{"documentsRoot", root}, {"page", "https://donate.example/"}}},
                                          {"about", {{"reviewPage", "https://review.example/"}}}});
    // A new dialog is needed, as the configuration is read during construction.
    DonateDialog dialog;
    EXPECT_FALSE(dialog.DonateBtn->isHidden());
    EXPECT_FALSE(dialog.RateBtn->isHidden());
    load(dialog);
}

} // namespace
