/*
 * Measures and paints the cards of the item grid. A card's HeightForWidth reserves room for a
 * fixed number of text lines, and its Paint later fills the rectangle it is given, so line count,
 * avatar flag and thumbnail proportion have to agree between the two. Most of the geometry sits in
 * CardHeight and Layout, which mirror each other, while FriendCard works out its own. Paint first
 * casts the item to its view model and draws nothing, not even the background, when the type is
 * different or the record is absent. The cards hold no state of their own, so whatever they show
 * is read from the item during the call.
 */
#include "UserControls/ListControls/GridCards.h"

#include "UserControls/ListControls/CardPainter.h"
#include "ViewModels/ClipVM.h"
#include "ViewModels/FriendRequestVM.h"
#include "ViewModels/FriendVM.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/HostingVM.h"
#include "ViewModels/StreamVM.h"
#include "ViewModels/ThumbGrid.h"
#include "ViewModels/UserVM.h"
#include "ViewModels/VideoVM.h"

#include <cmath>

namespace Corvane {

namespace {

constexpr int M = CardPainter::Margin;
constexpr int AvatarSize = 32;
constexpr int FriendPictureSize = 64;
const QColor LiveRed(0xe9, 0x19, 0x16);
const QColor RerunGrey(0x6b, 0x6b, 0x6b);
const QColor DropPurple(0x77, 0x2c, 0xe8);

// A card with a thumbnail across its width and text lines below it, optionally beside a
// round picture.
struct CardLayout {
    QRect Thumb;
    QRect Avatar;
    QRect Lines;
    int LineHeight = 0;

    // The index is not checked against the height of Lines; a card must not use more lines than
    // its HeightForWidth reserved. The lines share one pitch, so an unused one stays blank.
    QRect Line(int index) const { return { Lines.x(), Lines.y() + index * LineHeight, Lines.width(), LineHeight }; }
};

int ThumbHeight(int thumbWidth, double (*height)(double))
{
    // A cell narrower than its two margins would give a negative width, which is treated as zero
    // before the proportion function sees it.
    return static_cast<int>(std::lround(height(std::max(thumbWidth, 0))));
}

int CardHeight(int width, const QFont& font, int lines, bool avatar, double (*height)(double) = ThumbGrid::WideHeight)
{
    // The text block is at least as tall as the round picture, so a card with a single line does
    // not cut the picture off.
    const int text = std::max(lines * CardPainter::LineHeight(font), avatar ? AvatarSize : 0);
    // Three margins: above the thumbnail, between thumbnail and text, and below the text. At width
    // 332 the thumbnail is 320 wide; if that gives a height of 180, four lines of 16 make 6 + 180
    // + 6 + 64 + 6 = 262.
    return M + ThumbHeight(width - 2 * M, height) + M + text + M;
}

CardLayout Layout(const QRect& rect, const QFont& font, bool avatar, double (*height)(double) = ThumbGrid::WideHeight)
{
    // This has to follow the same sums as CardHeight. For the 262 high card of that example,
    // placed at y 0, the thumbnail covers 6 to 185, the text starts at 192 and Lines is 64 high,
    // exactly four lines.
    CardLayout layout;
    layout.LineHeight = CardPainter::LineHeight(font);
    const int thumbWidth = rect.width() - 2 * M;
    layout.Thumb = QRect(rect.x() + M, rect.y() + M, thumbWidth, ThumbHeight(thumbWidth, height));
    // QRect::bottom() is the last row inside the rectangle, so 1 is added to reach the first row
    // below it before the margin.
    const int top = layout.Thumb.bottom() + 1 + M;
    int left = rect.x() + M;
    if (avatar) {
        layout.Avatar = QRect(left, top, AvatarSize, AvatarSize);
        // With the card at x 0 the picture covers 6 to 37 and the texts start at 44.
        left = layout.Avatar.right() + 1 + M;
    }
    // The right and bottom edges are inclusive, so 1 is added to turn the distance into a size. At
    // width 332 with a picture, the lines run from 44 to 325, which keeps the margin of 6 on the
    // right.
    layout.Lines = QRect(left, top, rect.right() - M - left + 1, rect.bottom() - M - top + 1);
    return layout;
}

// The item as a VM that holds its record; null for any other item, which the card leaves blank.
template <class VM>
const VM* WithData(const ItemVM& item)
{
    // A non-null result guarantees both the type and the record, which is why callers dereference
    // Data without a further test.
    const auto* vm = dynamic_cast<const VM*>(&item);
    return vm && vm->Data ? vm : nullptr;
}

// The tags of a VM's record as the tooltip; none for any other item.
template <class VM>
QString TagsToolTip(const ItemVM& item)
{
    const auto* vm = WithData<VM>(item);
    return vm ? vm->Tags() : QString();
}

// The card's background and the places of its parts.
CardLayout Begin(CardPainter& p, const QRect& rect, bool avatar, double (*height)(double) = ThumbGrid::WideHeight)
{
    // The highlight has to come first, as the images and texts are painted over it. The height
    // function passed here must be the one used in the card's HeightForWidth.
    p.Background(rect);
    return Layout(rect, p.Font(), avatar, height);
}

// The badges and texts a stream and a hosted stream share.
void PaintLiveCard(CardPainter& p, const QRect& rect, const QString& preview, const QString& avatar, bool live,
                   bool rerun, const QString& viewers, const QString& title, const QString& name, const QString& game,
                   const QString& tags)
{
    const CardLayout l = Begin(p, rect, true);
    p.Image(l.Thumb, preview);
    const QPoint badge = l.Thumb.topLeft() + QPoint(4, 4);
    if (live)
        p.Badge(badge, QStringLiteral("LIVE"), LiveRed);
    // Both badges use the same corner, so with both flags set the rerun badge is painted over the
    // live one.
    if (rerun)
        p.Badge(badge, QStringLiteral("RERUN"), RerunGrey);
    p.Caption(l.Thumb, viewers, Qt::BottomLeftCorner);
    p.Avatar(l.Avatar, avatar);
    p.Text(l.Line(0), title, CardPainter::TextStyle::Title);
    p.Text(l.Line(1), name);
    p.Text(l.Line(2), game, CardPainter::TextStyle::Dim);
    p.Text(l.Line(3), tags, CardPainter::TextStyle::Dim);
}

// What a video and a clip show alike: the preview with its length and views, and the
// broadcaster's picture.
template <class Record>
CardLayout PaintRecording(CardPainter& p, const QRect& rect, const Record& d)
{
    // Record is a template parameter because the two record types are only required to share the
    // field names read here. The layout is returned so that the caller can write its own text
    // lines beside the picture.
    const CardLayout l = Begin(p, rect, true);
    p.Image(l.Thumb, d.PreviewImage);
    p.Caption(l.Thumb, DurationText(d.Duration), Qt::BottomRightCorner);
    // A record without a view count shows zero.
    p.Caption(l.Thumb, NumberText(d.ViewCount.value_or(0)), Qt::BottomLeftCorner);
    p.Avatar(l.Avatar, d.BroadcasterImage);
    return l;
}

} // namespace

// ---- Streams and hosted streams ------------------------------------------------------------

int StreamCard::HeightForWidth(int width, const QFont& font) const
{
    // Four lines and a picture, matching what PaintLiveCard draws.
    return CardHeight(width, font, 4, true);
}

void StreamCard::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = WithData<StreamVM>(item);
    if (!vm)
        return;
    const auto& d = *vm->Data;
    PaintLiveCard(p, rect, d.PreviewImage, d.BroadcasterImage, d.IsLive(), d.IsRerun, NumberText(d.ViewersCount),
                  d.Title, d.BroadcasterName, d.Game, vm->Tags());
}

QString StreamCard::ToolTip(const ItemVM& item) const
{
    return TagsToolTip<StreamVM>(item);
}

int HostingCard::HeightForWidth(int width, const QFont& font) const
{
    return CardHeight(width, font, 4, true);
}

void HostingCard::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = WithData<HostingVM>(item);
    if (!vm)
        return;
    const auto& d = *vm->Data;
    // The two false arguments suppress the live and rerun badges; the rest is laid out as for a
    // stream.
    PaintLiveCard(p, rect, d.PreviewImage, d.BroadcasterImage, false, false, NumberText(d.ViewersCount), d.Title,
                  d.BroadcasterName, d.Game, vm->Tags());
}

QString HostingCard::ToolTip(const ItemVM& item) const
{
    return TagsToolTip<HostingVM>(item);
}

// ---- Videos and clips ----------------------------------------------------------------------

int VideoCard::HeightForWidth(int width, const QFont& font) const
{
    return CardHeight(width, font, 5, true);
}

void VideoCard::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = WithData<VideoVM>(item);
    if (!vm)
        return;
    const auto& d = *vm->Data;
    const CardLayout l = PaintRecording(p, rect, d);
    p.Text(l.Line(0), d.Title, CardPainter::TextStyle::Title);
    p.Text(l.Line(1), d.BroadcasterName);
    p.Text(l.Line(2), d.Game, CardPainter::TextStyle::Dim);
    p.Text(l.Line(3), DateText(d.CreatedAt), CardPainter::TextStyle::Dim);
    p.Text(l.Line(4), vm->Tags(), CardPainter::TextStyle::Dim);
}

QString VideoCard::ToolTip(const ItemVM& item) const
{
    return TagsToolTip<VideoVM>(item);
}

int ClipCard::HeightForWidth(int width, const QFont& font) const
{
    // Reserves the most lines a clip can need, including the game. The height is computed without
    // seeing the item, so a clip without a game gets the same height.
    return CardHeight(width, font, 5, true);
}

void ClipCard::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = WithData<ClipVM>(item);
    if (!vm)
        return;
    const auto& d = *vm->Data;
    const CardLayout l = PaintRecording(p, rect, d);
    int line = 0;
    p.Text(l.Line(line++), d.Title, CardPainter::TextStyle::Title);
    p.Text(l.Line(line++), d.BroadcasterName);
    if (vm->HasGame())
        p.Text(l.Line(line++), d.Game, CardPainter::TextStyle::Dim);
    p.Text(l.Line(line++), vm->CreatedBy(), CardPainter::TextStyle::Dim);
    p.Text(l.Line(line), DateText(d.CreatedAt), CardPainter::TextStyle::Dim);
}

// ---- Categories ----------------------------------------------------------------------------

int GameCard::HeightForWidth(int width, const QFont& font) const
{
    // The box art proportion replaces the default one here and in Paint. Changing it in one place
    // alone would make the text overflow the cell or leave a gap.
    return CardHeight(width, font, 3, false, ThumbGrid::BoxArtHeight);
}

void GameCard::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = WithData<GameVM>(item);
    if (!vm)
        return;
    const auto& d = *vm->Data;
    const CardLayout l = Begin(p, rect, false, ThumbGrid::BoxArtHeight);
    p.Image(l.Thumb, d.BoxArtUrl);
    if (vm->HasDrop())
        p.Badge(l.Thumb.topLeft() + QPoint(4, 4), QStringLiteral("DROPS"), DropPurple);
    p.Text(l.Line(0), d.DisplayName, CardPainter::TextStyle::Title);
    // A category without a viewer count shows zero.
    p.Text(l.Line(1), NumberText(d.ViewersCount.value_or(0)), CardPainter::TextStyle::Dim);
    p.Text(l.Line(2), vm->Tags(), CardPainter::TextStyle::Dim);
}

QString GameCard::ToolTip(const ItemVM& item) const
{
    return TagsToolTip<GameVM>(item);
}

// ---- Channels and friends ------------------------------------------------------------------

int UserCard::HeightForWidth(int width, const QFont& font) const
{
    return CardHeight(width, font, 1, true);
}

void UserCard::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = WithData<UserVM>(item);
    if (!vm)
        return;
    const auto& d = *vm->Data;
    const CardLayout l = Begin(p, rect, true);
    p.Image(l.Thumb, d.BannerImageURL);
    p.Avatar(l.Avatar, d.ProfileImageURL);
    // The name gets the full height of the picture instead of Line(0), so the default vertical
    // centring places it level with the picture's middle.
    p.Text(QRect(l.Lines.x(), l.Avatar.y(), l.Lines.width(), AvatarSize), d.DisplayName,
           CardPainter::TextStyle::Title);
}

int FriendCard::HeightForWidth(int, const QFont& font) const
{
    // The picture has a fixed size, so the width plays no part. With a line height of 16 this is 6
    // + 64 + 6 + 32 + 6 = 114.
    return M + FriendPictureSize + M + 2 * CardPainter::LineHeight(font) + M;
}

void FriendCard::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    // Both kinds of item are reduced to a picture, a name and a status, so the drawing below is
    // shared. Any other item returns before the background is painted.
    QString picture;
    QString name;
    QString status;
    if (const auto* vm = WithData<FriendVM>(item)) {
        picture = vm->Data->ProfileImageUrl;
        name = vm->Data->DisplayName;
        status = vm->IsFollowed() ? QStringLiteral("Following") : QString();
    } else if (const auto* request = WithData<FriendRequestVM>(item)) {
        picture = request->Data->ProfileImageURL;
        name = request->Data->DisplayName;
        // A request that was accepted reads "Friends"; following is independent of that and is
        // appended, as in "Friend request · Following".
        status = request->IsFriend ? QStringLiteral("Friends") : QStringLiteral("Friend request");
        if (request->IsFollowed())
            status += QStringLiteral(" · Following");
    } else {
        return;
    }
    p.Background(rect);
    const int line = CardPainter::LineHeight(p.Font());
    // Centres the picture: in a cell 100 wide, (100 - 64) / 2 puts it 18 from the left edge.
    const QRect avatar(rect.x() + (rect.width() - FriendPictureSize) / 2, rect.y() + M, FriendPictureSize,
                       FriendPictureSize);
    p.Avatar(avatar, picture);
    const QRect first(rect.x() + M, avatar.bottom() + 1 + M, rect.width() - 2 * M, line);
    p.Text(first, name, CardPainter::TextStyle::Title, Qt::AlignCenter);
    p.Text(first.translated(0, line), status, CardPainter::TextStyle::Dim, Qt::AlignCenter);
}

} // namespace Corvane
