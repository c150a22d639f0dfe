/*
 * A slot appends each delivered signal to a list in arrival order, for a test to read after the
 * event loop has run.
 */
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Records the org.freedesktop.DBus.Properties.PropertiesChanged signals it is connected to.
class PropertiesChangedLog : public QObject {
    Q_OBJECT
public:
    struct Change {
        QString interface;
        QVariantMap changed;
    };
    QList<Change> changes;

public slots:
    // The unused third parameter keeps the signature equal to the signal's.
    void Record(const QString& interface, const QVariantMap& changed, const QStringList&)
    {
        changes.append({interface, changed});
    }
};
