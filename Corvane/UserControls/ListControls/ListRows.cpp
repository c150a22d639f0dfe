/*
 * Draws the rows of the list: a picture at the left and lines of text to its right. For each kind
 * of row, HeightForWidth reserves the picture or a fixed number of text lines, and Paint cuts the
 * given rectangle up with Layout and fills those lines through CardPainter. The two must agree on
 * the line count, as Line does no bounds check. Paint first casts the item to its view model and
 * draws nothing, not even the background, when the type or the data does not fit.
 */
#include "UserControls/ListControls/ListRows.h"

#include "UserControls/ListControls/CardPainter.h"
#include "ViewModels/GameVM.h"
#include "ViewModels/SearchChannelVM.h"
#include "ViewModels/ThumbGrid.h"
#include "ViewModels/VideoVM.h"

#include <cmath>

namespace Corvane {

namespace {

constexpr int M = CardPainter::Margin;
constexpr int PreviewWidth = 120;
constexpr int ProfileSize = 48;
constexpr int BoxArtWidth = 52;
const QColor LiveRed(0xe9, 0x19, 0x16);
const QColor RerunGrey(0x6b, 0x6b, 0x6b);
const QColor PartnerPurple(0x77, 0x2c, 0xe8);

int Rounded(double value)
{
    return static_cast<int>(std::lround(value));
}

int PreviewHeight()
{
    return Rounded(ThumbGrid::WideHeight(PreviewWidth));
}

int BoxArtHeight()
{
    return Rounded(ThumbGrid::BoxArtHeight(BoxArtWidth));
}

// The taller of picture and text decides, with a margin above and below. With a 48-pixel picture
// and 20-pixel lines, two lines need 40 and the picture wins; three need 60 and the text wins.
int RowHeight(int picture, int lines, const QFont& font)
{
    return M + std::max(picture, lines * CardPainter::LineHeight(font)) + M;
}

// A picture at the left of the row and text lines beside it.
struct RowLayout {
    QRect Picture;
    QRect Lines;
    int LineHeight = 0;

    QRect Line(int index) const { return { Lines.x(), Lines.y() + index * LineHeight, Lines.width(), LineHeight }; }
};

// QRect::right() is the last pixel inside, hence the + 1 in both directions. If the margin were 8,
// a 48-pixel picture in a row 300 wide at x 0 would cover 8 to 55; the text would start at 64 and
// be 228 wide, ending 8 pixels before the row does.
RowLayout Layout(const QRect& rect, const QSize& picture, const QFont& font)
{
    RowLayout layout;
    layout.LineHeight = CardPainter::LineHeight(font);
    layout.Picture = QRect(QPoint(rect.x() + M, rect.y() + M), picture);
    const int left = layout.Picture.right() + 1 + M;
    layout.Lines = QRect(left, rect.y() + M, rect.right() - M - left + 1, rect.height() - 2 * M);
    return layout;
}

// The display name with the partner mark after it.
void PaintName(CardPainter& p, const QRect& line, const CorvaneApi::GplData::Models::UserNode& user)
{
    // Roles may be absent, which counts as no partner.
    const bool partner = user.Roles && user.Roles->IsPartner;
    // The mark's room is taken off the line before the name is drawn, so a long name leaves space
    // for it. The badge then follows the width that Text reports as used, not the end of the line.
    const int markWidth = partner ? line.height() + M : 0;
    const int used = p.Text(line.adjusted(0, 0, -markWidth, 0), user.DisplayName, CardPainter::TextStyle::Title);
    if (partner)
        p.Badge(QPoint(line.x() + used + M, line.y()), QStringLiteral("✓"), PartnerPurple);
}

} // namespace

// Three lines: name, broadcast title and category. The width plays no part, since the texts keep
// to one line each.
int LiveChannelRow::HeightForWidth(int, const QFont& font) const
{
    return RowHeight(PreviewHeight(), 3, font);
}

void LiveChannelRow::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = dynamic_cast<const SearchChannelVM*>(&item);
    // A channel without a stream cannot be drawn here, because the preview and the viewer count
    // are read from the stream.
    if (!vm || !vm->Data || !vm->Data->Stream)
        return;
    const auto& user = *vm->Data;
    const auto& stream = *user.Stream;
    p.Background(rect);
    const RowLayout l = Layout(rect, QSize(PreviewWidth, PreviewHeight()), p.Font());
    p.Image(l.Picture, stream.PreviewImageUrl);
    // Both badges use this corner, three pixels inside the picture.
    const QPoint badge = l.Picture.topLeft() + QPoint(3, 3);
    if (vm->IsLive())
        p.Badge(badge, QStringLiteral("LIVE"), LiveRed);
    if (vm->IsRerun())
        p.Badge(badge, QStringLiteral("RERUN"), RerunGrey);
    p.Caption(l.Picture, NumberText(stream.ViewersCount), Qt::BottomLeftCorner);
    PaintName(p, l.Line(0), user);
    p.Text(l.Line(1), user.BroadcastSettings ? user.BroadcastSettings->Title : QString());
    // HasGame guards the access to stream.Game; without a category the third line stays empty and
    // the row keeps its height.
    if (vm->HasGame())
        p.Text(l.Line(2), stream.Game->DisplayName, CardPainter::TextStyle::Dim);
}

int ChannelRow::HeightForWidth(int, const QFont& font) const
{
    return RowHeight(ProfileSize, 2, font);
}

// Needs the user data but no stream. Missing follower data is shown as a count of zero, so the
// second line is filled either way.
void ChannelRow::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = dynamic_cast<const SearchChannelVM*>(&item);
    if (!vm || !vm->Data)
        return;
    const auto& user = *vm->Data;
    p.Background(rect);
    const RowLayout l = Layout(rect, QSize(ProfileSize, ProfileSize), p.Font());
    p.Avatar(l.Picture, user.ProfileImageURL);
    PaintName(p, l.Line(0), user);
    p.Text(l.Line(1), NumberText(user.Followers ? user.Followers->TotalCount : 0), CardPainter::TextStyle::Dim);
}

// Four lines, one more than the live row beside the same preview size, so a larger font makes this
// row outgrow its picture sooner.
int VideoRow::HeightForWidth(int, const QFont& font) const
{
    return RowHeight(PreviewHeight(), 4, font);
}

void VideoRow::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = dynamic_cast<const VideoVM*>(&item);
    if (!vm || !vm->Data)
        return;
    const auto& d = *vm->Data;
    p.Background(rect);
    const RowLayout l = Layout(rect, QSize(PreviewWidth, PreviewHeight()), p.Font());
    p.Image(l.Picture, d.PreviewImage);
    p.Caption(l.Picture, DurationText(d.Duration), Qt::BottomRightCorner);
    p.Text(l.Line(0), d.Title, CardPainter::TextStyle::Title);
    p.Text(l.Line(1), d.BroadcasterName);
    p.Text(l.Line(2), d.Game, CardPainter::TextStyle::Dim);
    // An unknown view count is drawn as zero.
    p.Text(l.Line(3), NumberText(d.ViewCount.value_or(0)), CardPainter::TextStyle::Dim);
}

int GameRow::HeightForWidth(int, const QFont& font) const
{
    return RowHeight(BoxArtHeight(), 3, font);
}

// The box art is narrower than a preview, so Layout starts the text further left here and leaves
// more width for it.
void GameRow::Paint(CardPainter& p, const QRect& rect, const ItemVM& item) const
{
    const auto* vm = dynamic_cast<const GameVM*>(&item);
    if (!vm || !vm->Data)
        return;
    const auto& d = *vm->Data;
    p.Background(rect);
    const RowLayout l = Layout(rect, QSize(BoxArtWidth, BoxArtHeight()), p.Font());
    p.Image(l.Picture, d.BoxArtUrl);
    p.Text(l.Line(0), d.DisplayName, CardPainter::TextStyle::Title);
    p.Text(l.Line(1), NumberText(d.ViewersCount.value_or(0)), CardPainter::TextStyle::Dim);
    p.Text(l.Line(2), vm->Tags(), CardPainter::TextStyle::Dim);
}

// Gives the same tags as the third line. An empty string makes TemplateDelegate::helpEvent hide
// the tip.
QString GameRow::ToolTip(const ItemVM& item) const
{
    const auto* vm = dynamic_cast<const GameVM*>(&item);
    return vm && vm->Data ? vm->Tags() : QString();
}

} // namespace Corvane
