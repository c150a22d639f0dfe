#pragma once

#include "Data/ChatMessage.h"
#include "Helpers/MessageParser.h"
#include "MarkupDocument.h"
#include "ParagraphModel.h"
#include "UserControls/Chat/ChatSizes.h"

#include <QColor>
#include <QFont>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace Corvane {

// The static event of every message control.
class MessageTBEvents : public QObject {
    Q_OBJECT
signals:
    // Time stamps were switched; each control reads the "chat-time" setting itself.
    void ChatTimestampVisibilityChanged(bool visible);

private:
    friend class MessageTB;
    MessageTBEvents() = default;
};

// One chat or whisper message as rich text, for the chat list, the whisper thread list and
// the whisper conversation.
//
// Setting a message clears what is shown and renders the new one: the markup is written and
// read on the thread pool, the document is made here. When messages are set faster than they
// render, only the latest one is shown. Deletion and time stamp changes edit the paragraph
// shown; a deletion set before the render finishes is applied when it does. Links open in the
// browser (http and https; mail links are shown but not opened).
class MessageTB : public QWidget {
    Q_OBJECT
public:
    explicit MessageTB(QWidget* parent = nullptr);
    ~MessageTB() override;

    const std::shared_ptr<CorvaneApi::Data::ChatMessage>& Message() const { return _message; }
    void SetMessage(std::shared_ptr<CorvaneApi::Data::ChatMessage> message);

    // Setting true shows the deletion notice (see DeleteMessage); setting false changes nothing.
    bool IsDeleted() const { return _isDeleted; }
    void SetIsDeleted(bool deleted);

    // Whether badges, name and separator are shown; default true. Read by the next render.
    bool ShowUserName() const { return _showUserName; }
    void SetShowUserName(bool show) { _showUserName = show; }

    // Whether a sender without a colour gets a random name colour; default true.
    bool RandomColor() const { return _randomColor; }
    void SetRandomColor(bool random) { _randomColor = random; }

    // The size profile of the next render; default Desktop.
    ChatSizes Size() const { return _size; }
    void SetSize(ChatSizes size) { _size = size; }

    QFont::Weight FontWeight() const { return _fontWeight; }
    void SetFontWeight(QFont::Weight weight);

    // The text colour; also the time stamp's. Defaults to the palette's window text.
    QColor Foreground() const;
    void SetForeground(const QColor& color);

    // Lines shown at most; 0 shows them all.
    int MaxLines() const { return _maxLines; }
    void SetMaxLines(int lines);

    // Replaces everything after the separator with the struck-out notice "message deleted by a
    // moderator."; a message shown without the separator (names hidden) stays as it is.
    void DeleteMessage();

    // Tells every message control that time stamps were switched.
    static void UpdateTimeVisibility(bool s);
    static MessageTBEvents& Events();

    // What is shown: nullopt before the first render, while a render runs and when the message
    // could not be rendered.
    const std::optional<Platform::ParagraphModel>& Paragraph() const { return _paragraph; }
    Platform::MarkupDocument* Document() const { return _document.get(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void MessageChanged();
    void DeletedStatusChanged();
    // What is shown changed its content or its height (a render finished, a deletion, a time
    // stamp, a picture arrived), so a host that sizes rows by hand should ask again.
    void ContentChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void StartRender();
    QCoro::Task<> Render(quint64 generation, CorvaneApi::Data::ChatMessage message,
                         MessageParser::MessageRenderOptions options);
    void Show(std::optional<Platform::ParagraphModel> paragraph);
    bool ApplyDeletion();
    void OnTimestampVisibilityChanged();
    void Rebuild();
    QFont DocumentFont() const;
    int VisibleHeight() const;
    QString AnchorAt(const QPoint& pos) const;
    void OpenLink(const QString& href);

    std::shared_ptr<CorvaneApi::Data::ChatMessage> _message;
    bool _isDeleted = false;
    bool _showUserName = true;
    bool _randomColor = true;
    ChatSizes _size = ChatSizes::Desktop;
    MessageParser::ChatSizeProfile _profile; // of the last render
    QFont::Weight _fontWeight = QFont::Normal;
    QColor _foreground;
    int _maxLines = 0;

    quint64 _generation = 0;
    std::optional<Platform::ParagraphModel> _paragraph;
    std::unique_ptr<Platform::MarkupDocument> _document;
    QString _pressedAnchor;
};

} // namespace Corvane
