/*
 * Turns a list of panels into a column of cards, replacing the earlier cards on every SetPanels.
 * MakeCard builds the same four children for each card and hides those the panel has no use for.
 * One RemoteImages serves all cards and outlives them, so a picture that arrives late is matched
 * to its label by address.
 */
#include "UserControls/ChannelPanelsUC.h"

#include "Helpers/MarkdownDocument.h"
#include "Helpers/RemoteImages.h"
#include "Launcher.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace Corvane {

ChannelPanelsUC::ChannelPanelsUC(QWidget* parent) : QWidget(parent), _images(new RemoteImages(this))
{
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->addStretch(1);
}

ChannelPanelsUC::~ChannelPanelsUC() = default;

// Deleting a card also takes it out of the layout, so only the stretch remains. Pointers obtained
// from Card() are invalid afterwards.
void ChannelPanelsUC::Clear()
{
    for (QWidget* card : std::as_const(_cards))
        delete card;
    _cards.clear();
}

void ChannelPanelsUC::SetPanels(const QList<CorvaneApi::GplData::Models::Panel>& panels)
{
    Clear();
    for (const auto& panel : panels) {
        // Extension panels carry nothing this program can show.
        if (!panel.HasTitle() && panel.Description.isEmpty() && panel.ImageUrl.isEmpty())
            continue;
        QWidget* card = MakeCard(panel);
        // Inserts before the closing stretch: the first card goes to 0 while the count is 1, the
        // second to 1 while it is 2. Skipped panels get no card, so Card(1) may belong to the
        // third panel of the list.
        _layout->insertWidget(_layout->count() - 1, card);
        _cards.append(card);
    }
}

QWidget* ChannelPanelsUC::Card(int index) const
{
    return index >= 0 && index < _cards.size() ? _cards.at(index) : nullptr;
}

QWidget* ChannelPanelsUC::MakeCard(const CorvaneApi::GplData::Models::Panel& panel)
{
    auto* card = new QWidget(this);
    auto* layout = new QVBoxLayout(card);

    auto* title = new QLabel(panel.Title, card);
    title->setObjectName(QStringLiteral("TitleTB"));
    title->setTextFormat(Qt::PlainText);
    title->setVisible(panel.HasTitle());
    layout->addWidget(title);

    const QUrl imageUrl(panel.ImageUrl);
    auto* image = new QLabel(card);
    image->setObjectName(QStringLiteral("PanelImage"));
    image->setVisible(Platform::Launcher::IsLaunchable(imageUrl));
    layout->addWidget(image);
    // The card is not on screen yet, so isVisible() would be false here. isVisibleTo asks whether
    // the label would show once the card does.
    if (image->isVisibleTo(card)) {
        QPointer<QLabel> target(image);
        auto show = [this, target, imageUrl] {
            const QPixmap picture = _images->Get(imageUrl);
            if (target && !picture.isNull())
                target->setPixmap(picture.scaledToWidth(320, Qt::SmoothTransformation));
        };
        // Connected before the first show(), so a picture that arrives from then on is not missed.
        // The label is the context object, which ends the connection when its card is deleted.
        connect(_images, &RemoteImages::Loaded, image, [show, imageUrl](const QUrl& address) {
            if (address == imageUrl)
                show();
        });
        show();
    }

    auto* description = new QTextBrowser(card);
    description->setObjectName(QStringLiteral("DescriptionTB"));
    // Stops the browser from loading a clicked link into itself; anchorClicked is still raised and
    // passes the link to the launcher.
    description->setOpenLinks(false);
    description->setFrameShape(QFrame::NoFrame);
    auto* document = new MarkdownDocument(panel.Description, description);
    description->setDocument(document);
    description->setVisible(!panel.Description.isEmpty());
    connect(description, &QTextBrowser::anchorClicked, description,
            [](const QUrl& link) { Platform::Launcher::LaunchUriAsync(link); });
    layout->addWidget(description);

    const QUrl link(panel.LinkUrl);
    auto* linkBtn = new QPushButton(tr("Open link"), card);
    linkBtn->setObjectName(QStringLiteral("LinkBtn"));
    // An empty or unlaunchable address leaves the button hidden, though the card keeps it as a
    // child.
    linkBtn->setVisible(Platform::Launcher::IsLaunchable(link));
    connect(linkBtn, &QPushButton::clicked, linkBtn, [link] { Platform::Launcher::LaunchUriAsync(link); });
    layout->addWidget(linkBtn);
    return card;
}

} // namespace Corvane
