/*
 * Fills a picker with a channel's cheer actions, their tiers and the viewer's balance, and turns a
 * click on a tier into the text to send. A change of channel or of sign-in starts
 * CheerBtn_ChannelIdChanged, which fetches the actions, shows them, then fetches the balance. Grid
 * rows stand for places in _actions, so ShowActions has to follow a change of that list. Pictures
 * arrive later: each Loaded signal runs ShowImages over both grids again. A generation number,
 * raised at the start of each load, keeps an overtaken reply from being shown.
 */
#include "UserControls/Chat/CheersUC.h"

#include "ApiHelpers.h"
#include "Data/Global.h"
#include "Helpers/Converters/NumberConverter.h"
#include "ImageEx.h"
#include "MainPage.h"
#include "napis/Authentications.h"
#include "napis/Bits.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QVBoxLayout>

namespace Corvane {

namespace {

constexpr int ActionPicture = 40;
constexpr int TierPicture = 28;
constexpr int UrlRole = Qt::UserRole + 1;
constexpr int TierRole = Qt::UserRole + 2; // the tier's place in its action

// The cell is larger than the picture to leave room for the caption: a 40 pixel picture gets a 76
// by 68 cell, a 28 pixel one 64 by 56.
QListWidget* Grid(QWidget* parent, const QString& name, int picture)
{
    auto* grid = new QListWidget(parent);
    grid->setObjectName(name);
    grid->setViewMode(QListView::IconMode);
    grid->setMovement(QListView::Static);
    grid->setResizeMode(QListView::Adjust);
    grid->setIconSize(QSize(picture, picture));
    grid->setGridSize(QSize(picture + 36, picture + 28));
    grid->setWordWrap(true);
    return grid;
}

} // namespace

CheersUC::CheersUC(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CheersUC"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    _balanceTB = new QLabel(this);
    _balanceTB->setObjectName(QStringLiteral("BalanceTB"));
    _balanceTB->setTextFormat(Qt::PlainText);
    column->addWidget(_balanceTB);
    _cheersGV = Grid(this, QStringLiteral("CheersGV"), ActionPicture);
    _cheersGV->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(_cheersGV, &QListWidget::itemSelectionChanged, this, &CheersUC::CheersGV_SelectionChanged);
    column->addWidget(_cheersGV, 2);
    _tierGV = Grid(this, QStringLiteral("TierGV"), TierPicture);
    _tierGV->setToolTip(tr("Pick an amount to cheer"));
    connect(_tierGV, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { TierGV_ItemClick(_tierGV->row(item)); });
    _tierGV->hide();
    column->addWidget(_tierGV, 1);
    _statusTB = new QLabel(this);
    _statusTB->setTextFormat(Qt::PlainText);
    _statusTB->setWordWrap(true);
    _statusTB->hide();
    column->addWidget(_statusTB);

    // A lambda drops the returned task. QCoro tasks start at once and run on without their Task
    // object, so the load still finishes.
    connect(this, &CheersUC::ChannelIdChanged, this, [this] { CheerBtn_ChannelIdChanged(); });
    connect(&CorvaneApi::napis::Authentications::Events(), &CorvaneApi::napis::AuthenticationsEvents::AuthChanged,
            this, [this](bool) { CheerBtn_ChannelIdChanged(); });
    connect(&Platform::ImageEx::Shared(), &Platform::ImageEx::Loaded, this, &CheersUC::ShowImages);
    ShowBalance();
    setMinimumSize(300, 300);
}

// Both values go into one arg call, so a "%2" inside the prefix is not replaced in turn. The
// number has no group separators, unlike the caption of the tier.
QString CheersUC::CheerText(const QString& prefix, qint64 minBits)
{
    return QStringLiteral("%1%2").arg(prefix, QString::number(minBits));
}

void CheersUC::SetChannelId(const QString& channelId)
{
    // Qt counts a null and an empty string as equal, so the null test is needed to tell a change
    // between the two.
    if (channelId == _channelId && channelId.isNull() == _channelId.isNull())
        return;
    // Stored before the signal, because the load that the signal starts reads _channelId.
    _channelId = channelId;
    emit ChannelIdChanged();
}

QCoro::Task<> CheersUC::CheerBtn_ChannelIdChanged()
{
    QPointer<CheersUC> self(this);
    // Raised before the sign-in test too, so signing out or clearing the channel also discards a
    // load that is still waiting.
    const quint64 generation = ++_generation;
    if (!Global::IsAuthed() || _channelId.isEmpty()) {
        Clear();
        SetStatus(Global::IsAuthed() ? QString() : tr("Sign in to cheer."));
        co_return;
    }
    const QString clientId = Shared::ApiHelpers::ClientID().value_or(QString());
    std::optional<CorvaneApi::napis::Models::BitActions> actions;
    try {
        actions = co_await CorvaneApi::napis::Bits::GetActions(_channelId, clientId);
    } catch (...) {
    }
    // The control may be gone after the wait, so self is tested before the member _generation is
    // read.
    if (!self || generation != _generation)
        co_return;
    if (!actions) {
        // No actions of an earlier channel beside this one.
        Clear();
        SetStatus(tr("The cheers could not be loaded."));
        co_return;
    }
    SetStatus(QString());
    // Null entries are skipped here because ShowActions and the tier methods use an action's Data
    // without a test.
    _actions.clear();
    for (const auto& action : actions->Actions) {
        if (action)
            _actions << BitActionVM(action);
    }
    // Shown before the balance is asked for, so a slow or failed balance does not hold up the
    // actions.
    ShowActions();

    std::optional<CorvaneApi::napis::Models::BitsBalance> balance;
    const QString userId = MainPage::User ? MainPage::User->Id : QString();
    try {
        balance = co_await CorvaneApi::napis::Bits::GetBalace(userId, clientId);
    } catch (...) {
    }
    if (!self || generation != _generation)
        co_return;
    // A failed balance shows none rather than an older one.
    balace = balance;
    ShowBalance();
}

// Leaves the status line alone; callers set their own message afterwards.
void CheersUC::Clear()
{
    _actions.clear();
    balace.reset();
    ShowActions();
    ShowBalance();
}

// Adds one row per action in list order, which lets a row of this grid serve as an index into
// _actions. The tiers belong to the earlier selection, so they are emptied and hidden.
void CheersUC::ShowActions()
{
    _cheersGV->clear();
    for (const BitActionVM& action : _actions) {
        auto* item = new QListWidgetItem(action.Data->Prefix, _cheersGV);
        item->setData(UrlRole, action.Thumb());
        item->setToolTip(action.Data->Prefix);
    }
    _tierGV->clear();
    _tierGV->hide();
    ShowImages();
}

// A null picture means there is nothing to draw yet; the item keeps its caption and gets another
// try when Loaded is next raised.
void CheersUC::ShowImages()
{
    for (int i = 0; i < _cheersGV->count(); ++i) {
        QListWidgetItem* item = _cheersGV->item(i);
        const QPixmap picture = Platform::ImageEx::Shared().Load(QUrl(item->data(UrlRole).toString()),
                                                                 QSize(ActionPicture, ActionPicture));
        if (!picture.isNull())
            item->setIcon(QIcon(picture));
    }
    for (int i = 0; i < _tierGV->count(); ++i) {
        QListWidgetItem* item = _tierGV->item(i);
        const QPixmap picture
            = Platform::ImageEx::Shared().Load(QUrl(item->data(UrlRole).toString()), QSize(TierPicture, TierPicture));
        if (!picture.isNull())
            item->setIcon(QIcon(picture));
    }
}

void CheersUC::ShowBalance()
{
    _balanceTB->setText(balace ? tr("Bits: %1").arg(NumberConverter().Convert(QVariant::fromValue(balace->Balance)))
                               : QString());
    _balanceTB->setVisible(balace.has_value());
}

QString CheersUC::BalanceShown() const
{
    // isHidden looks at the label's own flag, so the text is also reported while the whole panel
    // is not on screen.
    return _balanceTB->isHidden() ? QString() : _balanceTB->text();
}

void CheersUC::CheersGV_SelectionChanged()
{
    const int selected = _cheersGV->currentRow();
    const bool any = !_cheersGV->selectedItems().isEmpty() && selected >= 0 && selected < _actions.size();
    _tierGV->setVisible(any);
    if (!any)
        return;
    _tierGV->clear();
    const auto& tiers = _actions[selected].Data->Tiers;
    // Null tiers get no row, so grid rows and tier places can differ: with the second of three
    // tiers null, rows 0 and 1 carry the places 0 and 2 in TierRole.
    for (qsizetype i = 0; i < tiers.size(); ++i) {
        const auto& tier = tiers[i];
        if (!tier)
            continue;
        auto* item = new QListWidgetItem(NumberConverter().Convert(QVariant::fromValue(tier->MinBits)), _tierGV);
        item->setData(UrlRole, TierImage(*tier, QStringLiteral("1")));
        item->setData(TierRole, static_cast<int>(i));
        // A colour text that Qt cannot read leaves the caption in the default colour.
        if (QColor color(tier->Color); color.isValid())
            item->setForeground(color);
    }
    ShowImages();
}

void CheersUC::TierGV_ItemClick(int row)
{
    const int selected = _cheersGV->currentRow();
    if (selected < 0 || selected >= _actions.size() || !_tierGV->item(row))
        return;
    // The row is translated back through TierRole, then checked against the tiers of the action
    // selected now.
    const int tier = _tierGV->item(row)->data(TierRole).toInt();
    const auto& tiers = _actions[selected].Data->Tiers;
    if (tier < 0 || tier >= tiers.size() || !tiers[tier])
        return;
    emit CheerSelected(CheerText(_actions[selected].Data->Prefix, tiers[tier]->MinBits));
}

QString CheersUC::StatusText() const
{
    return _statusTB->isHidden() ? QString() : _statusTB->text();
}

void CheersUC::SetStatus(const QString& text)
{
    _statusTB->setText(text);
    _statusTB->setVisible(!text.isEmpty());
}

} // namespace Corvane
