#pragma once

#include <QWidget>

class QSlider;

// The A and B marks of a shadowing piece drawn on the position slider: a
// coloured tick at each (A green, B red) and the piece between them shaded.
// The slider's accessible description names them, so a screen reader tells
// the marks with the position. A child of the slider that lets every mouse
// and key event through to it.
//
// User-interface thread only; the slider owns the overlay.
class SliderMarks : public QWidget
{
public:
    explicit SliderMarks(QSlider &slider);

    // Marks in the slider's units (ms); -1 leaves a mark out.
    void setMarks(qint64 aMs, qint64 bMs);
    qint64 aMs() const { return m_a; }
    qint64 bMs() const { return m_b; }

    // Where a value sits on the slider, in the slider's own pixels (the
    // middle of the handle at that value).
    int pixelAt(qint64 value) const;

    // "A 1.20 s, B 3.40 s" as the slider's description names the marks.
    static QString describe(qint64 aMs, qint64 bMs);

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QSlider &m_slider;
    qint64 m_a = -1;
    qint64 m_b = -1;
};
