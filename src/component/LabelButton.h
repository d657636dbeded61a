#pragma once

#include <QKeySequence>
#include <QLabel>

// A label used as a button: bordered, centred, and clicked by a press and
// release on it. Its caption carries an access key ("&Zoom Fit": Alt+Z),
// shown underlined; the window gives it the key with addAccessKey.
class LabelButton final : public QLabel
{
    Q_OBJECT
public:
    LabelButton(const QString &caption, QWidget *parent);
    LabelButton()
        : LabelButton(QString(), nullptr)
    {
    }
    // Replaces the caption, "&" marking the access key's letter.
    void setCaption(const QString &caption);
    // Alt + the caption's marked letter clicks it while its window is active.
    void addAccessKey();

signals:
    void clicked();

protected:
    // Taken here, so that a press on a button never drags its window.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString caption_;
};
