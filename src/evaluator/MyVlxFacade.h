#pragma once

#include <QObject>
#include <QString>

// What scripts see as `myvlx`: a few read-only facts about the calculator, never
// the window itself. The owner keeps the values current.
class MyVlxFacade : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString angleMode READ angleMode)
    Q_PROPERTY(QString displayMode READ displayMode)
    Q_PROPERTY(int digits READ digits)
    Q_PROPERTY(QString softwareTitle READ softwareTitle)

public:
    using QObject::QObject;

    QString angleMode() const { return angleMode_; }
    QString displayMode() const { return displayMode_; }
    int digits() const { return digits_; }
    QString softwareTitle() const { return softwareTitle_; }

    void setAngleMode(const QString &mode) { angleMode_ = mode; }
    void setDisplayMode(const QString &mode) { displayMode_ = mode; }
    void setDigits(int digits) { digits_ = digits; }
    void setSoftwareTitle(const QString &title) { softwareTitle_ = title; }

private:
    QString angleMode_;
    QString displayMode_;
    int digits_ = 0;
    QString softwareTitle_;
};
