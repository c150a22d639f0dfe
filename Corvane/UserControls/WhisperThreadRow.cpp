/*
 * Builds one row for a whisper thread and keeps it in step with that thread. The constructor lays
 * out the labels, connects the signals and fills everything once; after that, property changes
 * refresh either the message or the unread state, and a finished download refreshes the picture.
 * The participant is looked up again for each picture refresh, while the name is set once.
 */
#include "UserControls/WhisperThreadRow.h"

#include "Helpers/RemoteImages.h"
#include "Helpers/WhisperHelpers.h"
#include "UserControls/Chat/MessageTB.h"
#include "ViewModels/WhisperThreadVM.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Corvane {

namespace {

constexpr int PictureSize = 36;
constexpr int MarkerWidth = 4;
constexpr int PreviewLines = 2;

} // namespace

WhisperThreadRow::WhisperThreadRow(std::shared_ptr<WhisperThreadVM> thread, const QString* viewerLogin,
                                   RemoteImages* images, QWidget* parent)
    : QWidget(parent), _thread(std::move(thread)), _viewerLogin(viewerLogin), _images(images)
{
    // The view under this widget gets the mouse events, so its hover, clicks and context menu work
    // across the whole row.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 4, 8, 4);
    UnreadMarker = new QFrame(this);
    UnreadMarker->setFixedWidth(MarkerWidth);
    UnreadMarker->setAutoFillBackground(true);
    UnreadMarker->setBackgroundRole(QPalette::Highlight);
    // A read row keeps the marker's place, so the rows line up.
    QSizePolicy markerPolicy = UnreadMarker->sizePolicy();
    markerPolicy.setRetainSizeWhenHidden(true);
    UnreadMarker->setSizePolicy(markerPolicy);
    layout->addWidget(UnreadMarker);
    _picture = new QLabel(this);
    _picture->setFixedSize(PictureSize, PictureSize);
    layout->addWidget(_picture, 0, Qt::AlignTop);

    auto* text = new QVBoxLayout();
    text->setSpacing(2);
    auto* top = new QHBoxLayout();
    NameTB = new QLabel(this);
    NameTB->setTextFormat(Qt::PlainText);
    QFont nameFont = NameTB->font();
    nameFont.setWeight(QFont::DemiBold);
    NameTB->setFont(nameFont);
    CountTB = new QLabel(this);
    CountTB->setTextFormat(Qt::PlainText);
    top->addWidget(NameTB, 1);
    top->addWidget(CountTB);
    text->addLayout(top);
    LastMsgTB = new MessageTB(this);
    LastMsgTB->SetShowUserName(false);
    LastMsgTB->SetMaxLines(PreviewLines);
    text->addWidget(LastMsgTB);
    layout->addLayout(text, 1);

    // A new message may wrap to another number of lines, so the list has to ask for the row's
    // height again.
    connect(LastMsgTB, &MessageTB::ContentChanged, this, &WhisperThreadRow::HeightChanged);
    connect(_thread.get(), &ItemVM::PropertyChanged, this, &WhisperThreadRow::OnPropertyChanged);
    connect(_images, &RemoteImages::Loaded, this, &WhisperThreadRow::OnPictureLoaded);
    const auto participant = _thread->Participant(*_viewerLogin);
    NameTB->setText(participant ? participant->DisplayName : WhisperHelpers::PlaceholderName());
    ShowPicture();
    ShowState();
    LastMsgTB->SetMessage(_thread->LastMsg());
}

void WhisperThreadRow::OnPropertyChanged(const QString& name)
{
    // A change under any other name refreshes marker, count and font weight together, since all
    // three follow from the unread state.
    if (name == QLatin1String("LastMsg"))
        LastMsgTB->SetMessage(_thread->LastMsg());
    else
        ShowState();
}

void WhisperThreadRow::ShowState()
{
    const bool unread = _thread->HasUnreadMsg();
    UnreadMarker->setVisible(unread);
    CountTB->setText(QString::number(_thread->Data ? _thread->Data->UnreadMessagesCount : 0));
    LastMsgTB->SetFontWeight(_thread->FontWeight());
}

void WhisperThreadRow::ShowPicture()
{
    const auto participant = _thread->Participant(*_viewerLogin);
    if (!participant)
        return;
    // A picture that is not there yet comes back null and leaves the label as it is;
    // OnPictureLoaded then calls this again.
    const QPixmap picture = _images->Get(QUrl(participant->ProfileImageUrl));
    // The longer side becomes 36 and the shape is kept: a 300 by 150 picture is shown as 36 by 18.
    if (!picture.isNull())
        _picture->setPixmap(picture.scaled(PictureSize, PictureSize, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void WhisperThreadRow::OnPictureLoaded(const QUrl& address)
{
    // The image store is shared by the rows, so each one hears of every download and reacts only
    // to its own participant's address.
    const auto participant = _thread->Participant(*_viewerLogin);
    if (participant && QUrl(participant->ProfileImageUrl) == address)
        ShowPicture();
}

} // namespace Corvane
