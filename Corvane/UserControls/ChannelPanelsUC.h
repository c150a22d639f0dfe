#pragma once

#include "GplData/Models/UserNode.h"

#include <QList>
#include <QWidget>

class QVBoxLayout;

namespace Corvane {

class RemoteImages;

// The information panels of a channel, one card each: the title and the text as plain text
// (the text is markdown, shown with its HTML left literal and its images not fetched), the
// panel's picture, and a button that opens the panel's link. Links, the panel's own and those
// in its text, open in the browser only when they are http or https addresses.
class ChannelPanelsUC : public QWidget {
    Q_OBJECT
public:
    explicit ChannelPanelsUC(QWidget* parent = nullptr);
    ~ChannelPanelsUC() override;

    void SetPanels(const QList<CorvaneApi::GplData::Models::Panel>& panels);
    void Clear();
    int Count() const { return static_cast<int>(_cards.size()); }
    // The card of panel `index` (its children: "TitleTB", "DescriptionTB", "PanelImage", "LinkBtn").
    QWidget* Card(int index) const;

private:
    QWidget* MakeCard(const CorvaneApi::GplData::Models::Panel& panel);

    QVBoxLayout* _layout;
    RemoteImages* _images;
    QList<QWidget*> _cards;
};

} // namespace Corvane
