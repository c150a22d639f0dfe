#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// The desktop's screensaver on a test bus: hands out cookies and records what it was asked.
class FakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QList<QPair<QString, QString>> inhibits; // application, reason
    QList<uint> uninhibits;                  // cookies

public slots:
    uint Inhibit(const QString& application, const QString& reason)
    {
        inhibits.append({application, reason});
        return nextCookie_++;
    }
    void UnInhibit(uint cookie) { uninhibits.append(cookie); }

private:
    uint nextCookie_ = 7001;
};
