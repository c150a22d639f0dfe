/*
 * Renders a chat message into a rich text document, then measures it, paints it and finds the
 * links under the mouse. Setting a message starts a render that parses a copy asynchronously and
 * hands back a paragraph, from which Rebuild makes the document. A deletion or a time stamp switch
 * edits the paragraph and rebuilds, so _paragraph is the source and _document is derived from it.
 * _generation ties a running render to the message it was started for. Measuring, painting and hit
 * testing share VisibleHeight, so they agree on where the text is cut off.
 */
#include "UserControls/Chat/MessageTB.h"

#include "ImageEx.h"
#include "Launcher.h"
#include "MarkupLoader.h"
#include "MovieCache.h"
#include "Settings.h"

#include <QAbstractTextDocumentLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextLayout>
#include <QToolTip>

#include <cmath>

namespace Corvane {

namespace {

using Platform::ParagraphModel;
using Platform::TextRun;

const QString DeletedNotice = QStringLiteral("message deleted by a moderator.");

// Only web and mail addresses are links; anything else in a paragraph is never opened.
bool IsOpenableLink(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        return !url.host().isEmpty();
    return scheme == QLatin1String("mailto");
}

} // namespace

MessageTB::MessageTB(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // over a link.
    setMouseTracking(true);
    connect(this, &MessageTB::MessageChanged, this, &MessageTB::StartRender);
    connect(this, &MessageTB::DeletedStatusChanged, this, &MessageTB::DeleteMessage);
    connect(&Events(), &MessageTBEvents::ChatTimestampVisibilityChanged, this,
            &MessageTB::OnTimestampVisibilityChanged);
}

MessageTB::~MessageTB() = default;

MessageTBEvents& MessageTB::Events()
{
    static MessageTBEvents events;
    return events;
}

void MessageTB::UpdateTimeVisibility(bool s)
{
    emit Events().ChatTimestampVisibilityChanged(s);
}

void MessageTB::SetMessage(std::shared_ptr<CorvaneApi::Data::ChatMessage> message)
{
    _message = std::move(message);
    emit MessageChanged();
}

// The flag is kept for a render still running: Show applies it when the paragraph arrives.
// Lowering it does not bring back text already cut from the paragraph; that takes a new
// SetMessage.
void MessageTB::SetIsDeleted(bool deleted)
{
    _isDeleted = deleted;
    if (deleted)
        emit DeletedStatusChanged();
}

void MessageTB::SetFontWeight(QFont::Weight weight)
{
    _fontWeight = weight;
    Rebuild();
}

QColor MessageTB::Foreground() const
{
    return _foreground.isValid() ? _foreground : palette().color(QPalette::WindowText);
}

void MessageTB::SetForeground(const QColor& color)
{
    _foreground = color;
    update();
}

void MessageTB::SetMaxLines(int lines)
{
    _maxLines = std::max(lines, 0);
    updateGeometry();
    update();
}

void MessageTB::StartRender()
{
    // Counted up before the null check, so clearing the message also outdates a render in
    // progress. If message 1 is still rendering when message 2 is set, the counter is 2 and the
    // result for 1 is dropped. The emptied control is reported through ContentChanged before the
    // new render starts, an order UserNoticeTemplate relies on.
    const quint64 generation = ++_generation;
    _paragraph.reset();
    Rebuild();
    if (!_message)
        return;
    // A size without a profile keeps the previous one. DocumentFont reads _profile when the result
    // is shown, so it is set before the render starts.
    _profile = MessageParser::ProfileOf(_size).value_or(_profile);
    MessageParser::MessageRenderOptions options =
        MessageParser::CurrentOptions(_profile, _showUserName, _randomColor, Foreground());
    // The pool works on a copy; the consumer's own slot stays here, where it belongs.
    CorvaneApi::Data::ChatMessage copy = *_message;
    copy.Object.reset();
    Render(generation, std::move(copy), std::move(options));
}

QCoro::Task<> MessageTB::Render(quint64 generation, CorvaneApi::Data::ChatMessage message,
                                MessageParser::MessageRenderOptions options)
{
    // The control can be deleted while the parser runs, so this guard is tested before any member
    // is read.
    QPointer<MessageTB> self(this);
    std::optional<ParagraphModel> paragraph;
    try {
        paragraph = co_await MessageParser::ParseMsg(std::move(message), std::move(options));
    } catch (...) {
        // A message that cannot be rendered shows nothing.
        paragraph.reset();
    }
    // A later message replaced this one while it was being written.
    if (!self || generation != self->_generation)
        co_return;
    self->Show(std::move(paragraph));
}

void MessageTB::Show(std::optional<ParagraphModel> paragraph)
{
    _paragraph = std::move(paragraph);
    if (_isDeleted)
        ApplyDeletion();
    Rebuild();
}

void MessageTB::DeleteMessage()
{
    if (ApplyDeletion())
        Rebuild();
}

// Returns whether the paragraph changed, so DeleteMessage can skip a needless rebuild. The
// separator is the first run whose text is exactly ": "; the pieces "alice", ": ", "hello" and a
// picture become "alice", ": " and the notice. A second call removes the notice and adds it again,
// with the same result.
bool MessageTB::ApplyDeletion()
{
    if (!_paragraph)
        return false;
    auto& inlines = _paragraph->Inlines;
    const auto separator = std::find_if(inlines.begin(), inlines.end(), [](const Platform::Inline& piece) {
        const auto* run = std::get_if<TextRun>(&piece);
        return run && run->Text == QLatin1String(": ");
    });
    if (separator == inlines.end())
        return false;
    inlines.erase(separator + 1, inlines.end());
    TextRun notice;
    notice.Text = DeletedNotice;
    notice.Style = QFont::StyleItalic;
    notice.Strikethrough = true;
    inlines.append(notice);
    return true;
}

void MessageTB::OnTimestampVisibilityChanged()
{
    if (!_paragraph || !_message)
        return;
    const bool show =
        Shared::Settings::GetValueAs<bool>(Shared::Settings::ChatTimeKey).value_or(false);
    auto& inlines = _paragraph->Inlines;
    const auto* first = inlines.isEmpty() ? nullptr : std::get_if<TextRun>(&inlines.front());
    // The time stamp is the first run, drawn at less than full opacity.
    if (!show) {
        if (!first || first->Opacity >= 1.0)
            return;
        inlines.removeFirst();
    } else {
        if (first && first->Opacity != 1.0)
            return;
        TextRun stamp;
        stamp.Text = MessageParser::TimeStampText(_message->Time);
        stamp.Foreground = Foreground();
        // Opacity is what marks a run as the time stamp, so this must stay below 1.0: at full
        // opacity the stamp would be added again at the next switch on and not be found at a
        // switch off.
        stamp.Opacity = 0.7;
        inlines.prepend(stamp);
    }
    Rebuild();
}

QFont MessageTB::DocumentFont() const
{
    QFont documentFont = font();
    documentFont.setPixelSize(_profile.FontSize);
    documentFont.setWeight(_fontWeight);
    return documentFont;
}

void MessageTB::Rebuild()
{
    if (_paragraph) {
        _document = Platform::MarkupLoader::BuildDocument(*_paragraph, Platform::ImageEx::Shared(),
                                                          Platform::MovieCache::Shared(), DocumentFont(),
                                                          palette().color(QPalette::Link));
        // The width is set before the connections are made, so this first layout is not reported
        // through documentSizeChanged; the calls at the end announce it instead. Later size
        // changes go through the lambda.
        _document->setTextWidth(width());
        connect(_document.get(), &Platform::MarkupDocument::ImagesChanged, this, qOverload<>(&QWidget::update));
        connect(_document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
            updateGeometry();
            emit ContentChanged();
        });
    } else {
        _document.reset();
    }
    updateGeometry();
    update();
    emit ContentChanged();
}

int MessageTB::VisibleHeight() const
{
    if (!_document)
        return 0;
    // The paragraph is the document's one block.
    const QTextBlock block = _document->firstBlock();
    const QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return static_cast<int>(std::ceil(_document->size().height()));
    // With two of five lines shown, the block at 0, the second line at y 20 with ascent 15 and
    // height 19, and an overhang of 6, the result is 0 + 20 + 15 + max(4, 6) = 41.
    const int shown = _maxLines > 0 ? std::min(_maxLines, layout->lineCount()) : layout->lineCount();
    const QTextLine last = layout->lineAt(shown - 1);
    const QRectF blockRect = _document->documentLayout()->blockBoundingRect(block);
    // Room for pictures that reach below the last line when it has no text to make it.
    const qreal below = std::max(last.height() - last.ascent(), _document->Overhang());
    return static_cast<int>(std::ceil(blockRect.top() + last.y() + last.ascent() + below));
}

int MessageTB::heightForWidth(int width) const
{
    if (!_document)
        return 0;
    // Laying the text out again is the costly part; at the width shown it is laid out already.
    if (_document->textWidth() == width)
        return VisibleHeight();
    // Measuring at another width is no change of what is shown.
    const QSignalBlocker quiet(_document->documentLayout());
    const qreal had = _document->textWidth();
    _document->setTextWidth(width);
    const int height = VisibleHeight();
    _document->setTextWidth(had);
    return height;
}

QSize MessageTB::sizeHint() const
{
    if (!_document)
        return QSize(0, 0);
    const QSignalBlocker quiet(_document->documentLayout());
    const qreal had = _document->textWidth();
    // A width of -1 turns wrapping off, so idealWidth is that of the unbroken text. It is rounded
    // up so that the text still fits when the height is measured at that width.
    _document->setTextWidth(-1);
    const int ideal = static_cast<int>(std::ceil(_document->idealWidth()));
    _document->setTextWidth(had);
    return QSize(ideal, heightForWidth(ideal));
}

QSize MessageTB::minimumSizeHint() const
{
    return QSize(0, 0);
}

void MessageTB::paintEvent(QPaintEvent* event)
{
    if (!_document)
        return;
    if (_document->textWidth() != width())
        _document->setTextWidth(width());
    QPainter painter(this);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = palette();
    context.palette.setColor(QPalette::Text, Foreground());
    // Clipping at VisibleHeight hides the lines beyond _maxLines, which the document still
    // contains.
    context.clip = QRectF(event->rect()).intersected(QRectF(0, 0, width(), VisibleHeight()));
    painter.setClipRect(context.clip);
    _document->documentLayout()->draw(&painter, context);
}

void MessageTB::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (_document)
        _document->setTextWidth(width());
}

void MessageTB::changeEvent(QEvent* event)
{
    // The font and the link colour are fixed when the document is built, so a repaint alone would
    // keep the old ones.
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        Rebuild();
}

bool MessageTB::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && _document) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = _document->documentLayout()->formatAt(help->pos()).toCharFormat().toolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

QString MessageTB::AnchorAt(const QPoint& pos) const
{
    // Lines cut off by _maxLines still have positions in the document; without this test their
    // links could be hit below the visible text.
    if (!_document || pos.y() >= VisibleHeight())
        return {};
    return _document->documentLayout()->anchorAt(pos);
}

// A link opens when the left button goes down and comes up on the same address. Remembering it
// here keeps a drag that began elsewhere from opening one.
void MessageTB::mousePressEvent(QMouseEvent* event)
{
    _pressedAnchor = event->button() == Qt::LeftButton ? AnchorAt(event->position().toPoint()) : QString();
    QWidget::mousePressEvent(event);
}

void MessageTB::mouseReleaseEvent(QMouseEvent* event)
{
    const QString anchor = AnchorAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && !anchor.isEmpty() && anchor == _pressedAnchor)
        OpenLink(anchor);
    _pressedAnchor.clear();
    QWidget::mouseReleaseEvent(event);
}

void MessageTB::mouseMoveEvent(QMouseEvent* event)
{
    setCursor(AnchorAt(event->position().toPoint()).isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    QWidget::mouseMoveEvent(event);
}

void MessageTB::OpenLink(const QString& href)
{
    // Strict parsing makes a malformed address invalid instead of correcting it, so IsOpenableLink
    // refuses it.
    const QUrl url(href, QUrl::StrictMode);
    if (IsOpenableLink(url))
        Platform::Launcher::LaunchUriAsync(url);
}

} // namespace Corvane
