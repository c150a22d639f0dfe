#pragma once

#include "UserControls/Lang.h"

#include <QList>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;

namespace Corvane {

// The stream-language filter of the category page: a button whose flyout lists the packaged
// languages (":/Data/langs.json", code -> {"nativeName"}), several of which can be chosen. The
// badge beside the button shows how many are chosen. When the flyout closes with another
// choice than it opened with, LangsUpdated carries the new choice, which is also kept in the
// local setting "urls" (a JSON list of codes) and chosen again the next time a button is made.
class LanguangeSelectionBtn : public QWidget {
    Q_OBJECT
public:
    explicit LanguangeSelectionBtn(QWidget* parent = nullptr);

    // The languages of the packaged table, in file order; empty when it cannot be read.
    static QList<Lang> GetLangs();

    // The codes of the chosen languages, in the order they were chosen.
    QStringList Langs() const { return _order; }

    void OpenFlyout();
    void CloseFlyout();
    bool IsFlyoutOpen() const;

    QListWidget* LV() const { return _lv; }
    QFrame* CountBorder() const { return _countBorder; }
    QLabel* CountTB() const { return _countTB; }
    QPushButton* ClearBtn() const { return _clearBtn; }

signals:
    void LangsUpdated(const QStringList& langs);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LanguangeSelectionBtn_Loaded();
    void ClearBtn_Click();
    void Flyout_Opened();
    void Flyout_Closed();
    void LV_SelectionChanged();
    void UpdateBadge();

    QToolButton* _button = nullptr;
    QFrame* _countBorder = nullptr;
    QLabel* _countTB = nullptr;
    QFrame* _flyout = nullptr;
    QListWidget* _lv = nullptr;
    QPushButton* _clearBtn = nullptr;
    QList<Lang> _langs;
    QStringList _order;
    // The choice when the flyout opened.
    QStringList _last;
};

} // namespace Corvane
