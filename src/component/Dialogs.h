#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The message boxes the calculator shows, behind one seam so that tests can
// answer them without a person.
class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // An information box with Yes and No; true for Yes.
    virtual bool question(const QString &title, const QString &text) = 0;
    // An information box with OK.
    virtual void inform(const QString &title, const QString &text) = 0;
    // False when no program could be asked to open it.
    virtual bool openUrl(const QUrl &url) = 0;
};

// Qt's message boxes and the desktop's web browser.
class MessageBoxDialogs final : public Dialogs
{
public:
    bool question(const QString &title, const QString &text) override;
    void inform(const QString &title, const QString &text) override;
    bool openUrl(const QUrl &url) override;
};
