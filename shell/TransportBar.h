#pragma once

#include <QWidget>

class QToolButton;

// The transport bar of the media device MMControl1: five equal buttons across
// its area, left to right Prev, Play, Pause, Stop and Record, each with a
// drawn picture. The bar carries the tooltip "回倒、播放、暂停、停止、录音";
// each button carries its own accessible name (回倒, 播放, 暂停, 停止, 录音)
// so screen readers and desktop automation find it. The buttons are named
// "MMControl1Prev", "MMControl1Play", "MMControl1Pause", "MMControl1Stop" and
// "MMControl1Record".
class TransportBar : public QWidget
{
    Q_OBJECT
public:
    enum class Button { Prev, Play, Pause, Stop, Record };

    explicit TransportBar(QWidget *parent = nullptr);

    QToolButton *button(Button which) const;
    // The Pause button shows pressed while the device is paused.
    void setPaused(bool paused);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();
    QToolButton *m_buttons[5];
};
