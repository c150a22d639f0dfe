/*
 * Builds the donation dialog and fills it from two documents that, once fetched, stay in static
 * members for later openings. The constructor lays out and connects the widgets, then starts a
 * loading coroutine that can outlast it and that announces its end with Loaded. Changing the
 * period ranks the kept donors again without a new fetch; choosing a coin updates the symbol,
 * address and QR code together. The loading and page-opening coroutines hold a QPointer to the
 * dialog, because it may be destroyed while they are suspended.
 */
#include "Dialogs/DonateDialog.h"

#include "Config/AppConfig.h"
#include "Data/APIs.h"

#include "ImageEx.h"
#include "Launcher.h"
#include "SignalWaiter.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

// Stands outside the namespaces because Q_INIT_RESOURCE declares a function that has to resolve at
// global scope.
static void InitQuilletResources()
{
    Q_INIT_RESOURCE(Quillet);
}

namespace Quillet::Dialogs {

namespace {

constexpr int QrSize = 100;
constexpr int BadgeSize = 24;
constexpr int CoinIconSize = 20;

// A page address of the configuration; a value that is not an http or https address counts as
// none, so a wrong setting hides its button instead of failing the dialog.
std::optional<QUrl> configuredPage(const char* key)
{
    try {
        return Corvane::Shared::AppConfig::OptionalWebUrl(key);
    } catch (...) {
        return std::nullopt;
    }
}

QLabel* plainLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    // Names, notes and addresses come from the documents: text, never markup.
    label->setTextFormat(Qt::PlainText);
    return label;
}

QWidget* donorRow(const Data::Donation& row, QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* rect = new QFrame(widget);
    rect->setFixedWidth(static_cast<int>(row.RectWidth()));
    rect->setStyleSheet(QStringLiteral("background: %1;").arg(row.Color()));
    layout->addWidget(rect);
    auto* badge = new QLabel(widget);
    // The size is fixed even when no picture follows, so the names line up down the list.
    badge->setFixedSize(BadgeSize, BadgeSize);
    // BadgeSource() gives bronze for an unplaced row, hence the check. The colon turns
    // "/Quillet/Assets/gold.png" into the resource path ":/Quillet/Assets/gold.png".
    if (row.HasBadge())
        badge->setPixmap(QPixmap(QLatin1Char(':') + row.BadgeSource())
                             .scaled(BadgeSize, BadgeSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(badge);

    auto* text = new QVBoxLayout();
    auto* name = plainLabel(row.Name, widget);
    name->setObjectName(QStringLiteral("DonorName"));
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    text->addWidget(name);
    const QLocale locale;
    const QString times = row.DonatedTimes == 1 ? DonateDialog::tr("1 donation")
                                                : DonateDialog::tr("%1 donations").arg(row.DonatedTimes);
    // All four values go in through one arg() call. With chained calls, a "%4" inside a value from
    // the document could be taken for a placeholder and replaced by the next value.
    auto* details = plainLabel(DonateDialog::tr("%1, last on %2: %3 %4")
                                   .arg(times, row.FormatedDate(), locale.toString(row.Recent, 'f', 2), row.Currency),
                               widget);
    details->setObjectName(QStringLiteral("DonorDetails"));
    text->addWidget(details);
    if (row.HasNote()) {
        auto* note = plainLabel(row.RecentNote, widget);
        note->setObjectName(QStringLiteral("DonorNote"));
        note->setWordWrap(true);
        text->addWidget(note);
    }
    layout->addLayout(text, 1);
    auto* total = plainLabel(locale.toString(row.TotalConverted, 'f', 2), widget);
    total->setObjectName(QStringLiteral("DonorTotal"));
    total->setFont(bold);
    layout->addWidget(total);
    return widget;
}

} // namespace

DonateDialog::DonateDialog(QWidget* parent) : Platform::ContentDialog(parent)
{
    InitQuilletResources();
    BuildContent();
    // The task is not awaited: it runs up to its first suspension and continues from the event
    // loop. If both documents are already kept, nothing suspends and Loaded is emitted before the
    // constructor returns, so a caller cannot rely on catching the signal; LoadingDone() covers
    // that case.
    DonateDialog_Loaded();
}

void DonateDialog::BuildContent()
{
    setWindowTitle(tr("Support Corvane"));
    resize(560, 620);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Corvane is made in spare time. A donation keeps it going: thank you to everyone "
                                "who has given."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* period = new QHBoxLayout();
    period->addWidget(new QLabel(tr("Donors"), this), 1);
    DonorCBB = new QComboBox(this);
    DonorCBB->addItems({tr("This month"), tr("All time")});
    period->addWidget(DonorCBB);
    layout->addLayout(period);
    DonorsLV = new QListWidget(this);
    DonorsLV->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(DonorsLV, 1);
    NoDono = new QLabel(tr("No donations yet. Be the first!"), this);
    NoDono->hide();
    layout->addWidget(NoDono);

    CryptoDonatePanel = new QWidget(this);
    auto* crypto = new QVBoxLayout(CryptoDonatePanel);
    crypto->setContentsMargins(0, 0, 0, 0);
    crypto->addWidget(new QLabel(tr("Donate in a cryptocurrency"), CryptoDonatePanel));
    CoinCBB = new QComboBox(CryptoDonatePanel);
    crypto->addWidget(CoinCBB);
    auto* coin = new QHBoxLayout();
    QRCode = new QLabel(CryptoDonatePanel);
    QRCode->setFixedSize(QrSize, QrSize);
    coin->addWidget(QRCode);
    auto* address = new QVBoxLayout();
    SymbolTB = plainLabel(QString(), CryptoDonatePanel);
    address->addWidget(SymbolTB);
    AddressTB = plainLabel(QString(), CryptoDonatePanel);
    AddressTB->setWordWrap(true);
    AddressTB->setTextInteractionFlags(Qt::TextSelectableByMouse);
    address->addWidget(AddressTB);
    CopyBtn = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-copy")), tr("Copy address"), CryptoDonatePanel);
    address->addWidget(CopyBtn, 0, Qt::AlignLeft);
    address->addStretch(1);
    coin->addLayout(address, 1);
    crypto->addLayout(coin);
    layout->addWidget(CryptoDonatePanel);

    StatusTB = new QLabel(this);
    StatusTB->setWordWrap(true);
    StatusTB->hide();
    layout->addWidget(StatusTB);

    auto* buttons = new QDialogButtonBox(this);
    DonateBtn = buttons->addButton(tr("Donate online"), QDialogButtonBox::ActionRole);
    DonateBtn->setIcon(QIcon::fromTheme(QStringLiteral("emblem-favorite")));
    RateBtn = buttons->addButton(tr("Rate Corvane"), QDialogButtonBox::ActionRole);
    RateBtn->setIcon(QIcon::fromTheme(QStringLiteral("starred")));
    buttons->addButton(QDialogButtonBox::Close);
    layout->addWidget(buttons);
    // The setting is read here only to decide on visibility; the click handlers read it again for
    // the address.
    DonateBtn->setVisible(configuredPage("donations.page").has_value());
    RateBtn->setVisible(configuredPage("about.reviewPage").has_value());

    // Connected after DonorCBB got its entries, because adding the first one moves the index from
    // -1 to 0. A handler connected earlier would have run LoadDonors() while NoDono was not yet
    // created.
    connect(buttons, &QDialogButtonBox::rejected, this, &DonateDialog::Hide);
    connect(DonorCBB, &QComboBox::currentIndexChanged, this, [this] { LoadDonors(); });
    connect(CoinCBB, &QComboBox::currentIndexChanged, this, [this] { CoinCBB_SelectionChanged(); });
    connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtn_Click(); });
    connect(RateBtn, &QPushButton::clicked, this, [this] { RateBtn_Click(); });
    connect(DonateBtn, &QPushButton::clicked, this, [this] { DonateBtn_Click(); });
    // Binding to `this` ends the connection with the dialog, which the shared loader outlives.
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, [this] { RefreshCoinIcons(); });
}

QCoro::Task<> DonateDialog::LoadingDone()
{
    // The flag is tested first because Loaded is emitted once per dialog; waiting after that would
    // be waiting for a signal that no longer comes.
    if (!_loaded)
        co_await Platform::WaitForSignal(this, &DonateDialog::Loaded);
}

// The two documents are fetched one after the other but stand alone: a coin list that cannot
// be had still leaves the donors to show, and the other way round.
QCoro::Task<> DonateDialog::DonateDialog_Loaded()
{
    // Becomes null when the dialog is destroyed during one of the awaits below. After each await
    // it has to be tested before a member of the dialog is used.
    QPointer<DonateDialog> self(this);
    QStringList failures;
    if (!_cr) {
        try {
            auto fetched = co_await Data::APIs::Cryptos::GetCryptos();
            // Stored before `self` is tested: the member is static, so a list that arrives after
            // the dialog has gone still serves the next opening.
            _cr = std::move(fetched);
        } catch (...) {
            // Works without the dialog as well, since `failures` lives in the coroutine frame and
            // tr() is static.
            failures << tr("The list of coins could not be loaded.");
        }
        if (!self)
            co_return;
    }
    ShowCoins();
    if (!donors) {
        try {
            auto fetched = co_await Data::APIs::Donations::GetDonors();
            donors = std::move(fetched);
        } catch (...) {
            failures << tr("The list of donors could not be loaded.");
        }
        if (!self)
            co_return;
    }
    LoadDonors();
    if (!failures.isEmpty())
        ShowStatus(failures.join(QLatin1Char(' ')));
    // Set before the signal, so that a slot calling LoadingDone() finds the loading finished.
    _loaded = true;
    emit Loaded();
}

void DonateDialog::ShowCoins()
{
    // Clearing the box and adding the first coin both move the current index, and each move would
    // run CoinCBB_SelectionChanged() on a half-filled box.
    const QSignalBlocker quiet(CoinCBB);
    CoinCBB->clear();
    // Positions in the box serve as indexes into _cr, so each coin needs exactly one entry, in the
    // same order.
    for (const Data::Crypto& coin : _cr.value_or(QList<Data::Crypto>())) {
        const QString label = coin.Symbol.isEmpty() ? coin.Name : QStringLiteral("%1 (%2)").arg(coin.Name, coin.Symbol);
        CoinCBB->addItem(label);
    }
    RefreshCoinIcons();
    CryptoDonatePanel->setVisible(CoinCBB->count() > 0);
    if (CoinCBB->count() > 0) {
        CoinCBB->setCurrentIndex(0);
        // Called directly because the blocker is still in force and setCurrentIndex() therefore
        // emits nothing.
        CoinCBB_SelectionChanged();
    }
}

// Runs once when the box is filled and again whenever the shared loader emits Loaded. It asks for
// every coin's icon each time; a null pixmap leaves the entry as it is until a later run.
void DonateDialog::RefreshCoinIcons()
{
    if (!_cr)
        return;
    // Both limits are needed: _cr is static, so another dialog can have filled it while this box
    // is still empty.
    for (int i = 0; i < CoinCBB->count() && i < _cr->size(); ++i) {
        const QPixmap icon =
            Platform::ImageEx::Shared().Load(QUrl((*_cr)[i].Icon), QSize(CoinIconSize, CoinIconSize));
        if (!icon.isNull())
            CoinCBB->setItemIcon(i, QIcon(icon));
    }
}

void DonateDialog::LoadDonors()
{
    const auto rows =
        Data::APIs::Donations::Rank(donors.value_or(QList<Data::Donor>()), DonorCBB->currentIndex(),
                                    QDateTime::currentDateTime());
    // A choice that Rank() does not know, such as index -1, leaves the present rows standing.
    if (!rows)
        return;
    DonorsLV->clear();
    for (const Data::Donation& row : *rows) {
        auto* item = new QListWidgetItem(DonorsLV);
        QWidget* widget = donorRow(row, DonorsLV);
        // A list item does not take its size from the widget placed on it; without the hint the
        // row would get the height of an empty text line and cut the widget off.
        item->setSizeHint(widget->sizeHint());
        DonorsLV->setItemWidget(item, widget);
    }
    NoDono->setVisible(rows->isEmpty());
}

void DonateDialog::CoinCBB_SelectionChanged()
{
    const int index = CoinCBB->currentIndex();
    // The index is -1 while the box is empty. Returning here keeps the previous selection and its
    // display.
    if (!_cr || index < 0 || index >= _cr->size())
        return;
    // A copy of the coin, so CopyBtn_Click() hands out the address that is on display without
    // going back to the list.
    _selectedCrypto = (*_cr)[index];
    SymbolTB->setText(_selectedCrypto->Symbol);
    AddressTB->setText(_selectedCrypto->Address);
    QRCode->setPixmap(QPixmap::fromImage(GenQRCode(_selectedCrypto->Address)));
}

QImage DonateDialog::GenQRCode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits, and the final 1 keeps letter
    // case, which matters in addresses. The library allocates the result, so it is released with
    // QRcode_free.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1), &QRcode_free);
    // The encoder returns null on failure, for instance when the text exceeds the capacity of a QR
    // code.
    if (!code || code->width <= 0)
        return {};
    const int modules = code->width;
    QImage image(QrSize, QrSize, QImage::Format_RGB32);
    for (int y = 0; y < QrSize; ++y) {
        // Maps each pixel back to a module, so the code fills the image whatever its width. With
        // 29 modules, pixel rows 0 to 3 give module 0 (3 * 29 / 100), row 4 gives 1 and row 99
        // gives 28. Modules come out 3 or 4 pixels wide, and the index stays below the width.
        const int row = y * modules / QrSize;
        // Format_RGB32 stores one 32-bit QRgb per pixel, which is what allows this cast.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < QrSize; ++x) {
            const int column = x * modules / QrSize;
            // The lowest bit of a module says whether it is dark.
            const bool dark = code->data[row * modules + column] & 1;
            line[x] = dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return image;
}

void DonateDialog::CopyBtn_Click()
{
    if (!_selectedCrypto)
        return;
    QGuiApplication::clipboard()->setText(_selectedCrypto->Address);
    ShowStatus(tr("The address is on the clipboard."));
}

QCoro::Task<> DonateDialog::RateBtn_Click()
{
    const auto page = configuredPage("about.reviewPage");
    // Nothing of the dialog is used after this await, so no QPointer is needed here.
    if (page)
        co_await Open(*page);
}

QCoro::Task<> DonateDialog::DonateBtn_Click()
{
    const auto page = configuredPage("donations.page");
    if (page)
        co_await Open(*page);
}

// Takes the address by value, so that the coroutine frame owns it across the suspension.
QCoro::Task<> DonateDialog::Open(QUrl page)
{
    QPointer<DonateDialog> self(this);
    const bool opened = co_await Platform::Launcher::LaunchUriAsync(page);
    // `self` comes first because the dialog may be gone by the time the launcher answers. A
    // successful launch shows no message.
    if (self && !opened)
        ShowStatus(tr("The page could not be opened in the browser."));
}

void DonateDialog::ShowStatus(const QString& text)
{
    StatusTB->setText(text);
    StatusTB->show();
}

} // namespace Quillet::Dialogs
