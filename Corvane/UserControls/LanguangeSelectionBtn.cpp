/*
 * Lets the user pick several stream languages in a popup and remembers them in the order they were
 * picked. The list is filled from a compiled-in table, and the stored codes are then selected in
 * it, which builds up _order through the same handler as a user's click. While the popup is open
 * only _order changes; closing it compares the result with the snapshot taken on opening and, if
 * they differ, updates the badge, stores the codes and emits LangsUpdated.
 */
#include "UserControls/LanguangeSelectionBtn.h"

#include "Settings.h"

#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

// The language table is compiled into the application library, whose resources are not
// registered by themselves.
static void InitLangsResource()
{
    Q_INIT_RESOURCE(Langs);
}

namespace Corvane {

namespace {

constexpr int CodeRole = Qt::UserRole;

// The codes stored under "urls"; none when the value is missing or not a list of texts.
QStringList StoredLangs()
{
    const auto text = Shared::Settings::GetValueAs<QString>(Shared::Settings::Langs);
    QStringList codes;
    if (!text)
        return codes;
    try {
        // The conversion of each code throws if it is not a text, and the handler then drops the
        // codes already read: ["en", 5] gives no languages, not one.
        const auto json = nlohmann::json::parse(text->toStdString());
        for (const auto& code : json)
            codes << QString::fromStdString(code.get<std::string>());
    } catch (const std::exception&) {
        return {};
    }
    return codes;
}

void StoreLangs(const QStringList& codes)
{
    nlohmann::json list = nlohmann::json::array();
    for (const QString& code : codes)
        list.push_back(code.toStdString());
    Shared::Settings::SetValue(Shared::Settings::Langs, QString::fromStdString(list.dump()));
}

} // namespace

QList<Lang> LanguangeSelectionBtn::GetLangs()
{
    InitLangsResource();
    QFile file(QStringLiteral(":/Data/langs.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Lang> langs;
    try {
        const QByteArray text = file.readAll();
        // The ordered variant keeps the keys as they stand in the file, whereas plain
        // nlohmann::json would sort them by code. This order becomes the row order of the list.
        const auto table = nlohmann::ordered_json::parse(text.constData(), text.constData() + text.size());
        for (const auto& [code, entry] : table.items())
            langs.append({ QString::fromStdString(code), QString::fromStdString(entry.at("nativeName").get<std::string>()) });
    } catch (const std::exception&) {
        return {};
    }
    return langs;
}

LanguangeSelectionBtn::LanguangeSelectionBtn(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _button = new QToolButton(this);
    _button->setText(tr("Languages"));
    layout->addWidget(_button);
    _countBorder = new QFrame(this);
    _countBorder->setObjectName(QStringLiteral("CountBorder"));
    auto* badge = new QHBoxLayout(_countBorder);
    badge->setContentsMargins(4, 0, 4, 0);
    _countTB = new QLabel(_countBorder);
    _countTB->setObjectName(QStringLiteral("CountTB"));
    _countTB->setTextFormat(Qt::PlainText);
    badge->addWidget(_countTB);
    layout->addWidget(_countBorder);

    // A popup window closes by itself on a click outside it, so the end of a choice is noticed
    // through its hide event and not through a button.
    _flyout = new QFrame(this, Qt::Popup);
    _flyout->setFrameShape(QFrame::StyledPanel);
    auto* column = new QVBoxLayout(_flyout);
    _lv = new QListWidget(_flyout);
    _lv->setObjectName(QStringLiteral("LV"));
    _lv->setSelectionMode(QAbstractItemView::MultiSelection);
    column->addWidget(_lv);
    _clearBtn = new QPushButton(tr("Clear"), _flyout);
    _clearBtn->setObjectName(QStringLiteral("ClearBtn"));
    column->addWidget(_clearBtn);
    _flyout->installEventFilter(this);

    connect(_button, &QToolButton::clicked, this, &LanguangeSelectionBtn::OpenFlyout);
    connect(_clearBtn, &QPushButton::clicked, this, &LanguangeSelectionBtn::ClearBtn_Click);
    connect(_lv, &QListWidget::itemSelectionChanged, this, &LanguangeSelectionBtn::LV_SelectionChanged);

    // Must follow the connections: selecting the stored languages fills _order only through
    // LV_SelectionChanged.
    LanguangeSelectionBtn_Loaded();
}

void LanguangeSelectionBtn::LanguangeSelectionBtn_Loaded()
{
    _langs = GetLangs();
    for (const Lang& lang : _langs) {
        auto* item = new QListWidgetItem(lang.Name, _lv);
        item->setData(CodeRole, lang.Code);
    }
    // Chosen one by one, so the stored order is the choice order.
    for (const QString& code : StoredLangs()) {
        for (int row = 0; row < _lv->count(); ++row) {
            if (_lv->item(row)->data(CodeRole).toString() == code) {
                _lv->item(row)->setSelected(true);
                break;
            }
        }
    }
    UpdateBadge();
}

// Merges the selection into the choice order, because the list reports its rows only from top to
// bottom. With _order at [fr, en], deselecting fr leaves [en], and selecting de then gives [en,
// de], wherever de stands in the list.
void LanguangeSelectionBtn::LV_SelectionChanged()
{
    QStringList selected;
    for (int row = 0; row < _lv->count(); ++row) {
        if (_lv->item(row)->isSelected())
            selected << _lv->item(row)->data(CodeRole).toString();
    }
    _order.removeIf([&](const QString& code) { return !selected.contains(code); });
    for (const QString& code : selected) {
        if (!_order.contains(code))
            _order << code;
    }
}

void LanguangeSelectionBtn::UpdateBadge()
{
    _countBorder->setVisible(!_order.isEmpty());
    _countTB->setText(QString::number(_order.size()));
}

void LanguangeSelectionBtn::ClearBtn_Click()
{
    // Empties _order through the selection handler; the badge and the stored value follow when the
    // popup closes.
    _lv->clearSelection();
}

void LanguangeSelectionBtn::OpenFlyout()
{
    // A popup is placed in screen coordinates, so the lower left corner of this widget is mapped
    // to them first.
    _flyout->move(mapToGlobal(QPoint(0, height())));
    _flyout->show();
}

void LanguangeSelectionBtn::CloseFlyout()
{
    _flyout->hide();
}

bool LanguangeSelectionBtn::IsFlyoutOpen() const
{
    return _flyout->isVisible();
}

bool LanguangeSelectionBtn::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _flyout) {
        if (event->type() == QEvent::Show)
            Flyout_Opened();
        else if (event->type() == QEvent::Hide)
            Flyout_Closed();
    }
    return QWidget::eventFilter(watched, event);
}

void LanguangeSelectionBtn::Flyout_Opened()
{
    // The snapshot that Flyout_Closed compares with to tell whether anything changed.
    _last = _order;
}

void LanguangeSelectionBtn::Flyout_Closed()
{
    // Compared as lists: the same languages in another order are another choice.
    if (_order == _last)
        return;
    _last = _order;
    UpdateBadge();
    StoreLangs(_order);
    emit LangsUpdated(_order);
}

} // namespace Corvane
