#pragma once

#include <QLabel>

// A picture or caption that works as a button: the font label "字体" and the
// loudspeaker picture. It takes the keyboard focus by Tab and shows it with a
// focus frame; a left click on it, Space, Enter or Return while it has the
// focus, and the accessible "Press" action all emit clicked(), once.
class ClickableLabel : public QLabel
{
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget *parent = nullptr);
    // With its caption. Like any QLabel that takes the focus, it is drawn
    // through a text document, made when the label is first polished.
    ClickableLabel(const QString &caption, QWidget *parent);

    // What a click does (when enabled).
    void click();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_pressed = false;
};

// The accessible actions of the buttons and clickable labels in `window` do
// exactly what a click does (the toggle of a checkable button too, which
// otherwise only changes its look), and none of them acts while a modal
// dialog is open over the window: a screen reader or desktop automation can
// no longer start a command behind a dialog that a command is waiting on.
void guardAccessibleActions(QWidget *window);

// True while a modal dialog other than w's own window (or one of its
// parents) is open: w then takes no clicks, keys or accessible actions.
bool blockedByModalDialog(const QWidget *w);
