#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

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
    // A save dialog opening in `folder` with name filters such as "PNG (*.png)",
    // asking before it replaces a file. The chosen path, ending in the selected
    // filter's suffix when the user typed none; empty when cancelled.
    virtual QString saveFileName(QWidget *parent, const QString &title, const QString &folder,
                                 const QStringList &filters) = 0;
    // An input box with a prompt and a text to start from, its top left at
    // `at` (pixels on the screen); the answer, or nothing when cancelled.
    virtual std::optional<QString> askText(QWidget *parent, const QString &title, const QString &prompt,
                                           const QString &text, QPoint at) = 0;
};

// Qt's message boxes and the desktop's web browser.
class MessageBoxDialogs final : public Dialogs
{
public:
    bool question(const QString &title, const QString &text) override;
    void inform(const QString &title, const QString &text) override;
    bool openUrl(const QUrl &url) override;
    QString saveFileName(QWidget *parent, const QString &title, const QString &folder,
                         const QStringList &filters) override;
    std::optional<QString> askText(QWidget *parent, const QString &title, const QString &prompt, const QString &text,
                                   QPoint at) override;
};
