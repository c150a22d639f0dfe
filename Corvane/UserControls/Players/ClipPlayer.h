#pragma once

#include <QWidget>

namespace Corvane {

// The clip overlay of the main page: hidden until a clip is shown in it over the content frame.
class ClipPlayer : public QWidget {
    Q_OBJECT
public:
    explicit ClipPlayer(QWidget* parent = nullptr);
};

} // namespace Corvane
