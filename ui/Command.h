#pragma once

#include "ui/CommandInput.h"

#include <QImage>
#include <QPushButton>
#include <QSet>

class QLabel;
class PropertyBag;
class QTimer;

// The program's skinned push button. Its face comes from one of 26 look
// strips, painted by nine-slice copying at the screen's own pixel density;
// it changes with hover, press, focus and the enabled state, carries a
// caption and an optional icon, and raises nine events of its own. Its Click
// also emits clicked(), so hosts may bind either. Lives on the GUI thread.
class Command : public QPushButton, private CommandHost
{
    Q_OBJECT
    Q_PROPERTY(int ButtonLook READ ButtonLook WRITE setButtonLook)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(quint32 FontColor READ FontColor WRITE setFontColor)
    Q_PROPERTY(int IconAlign READ IconAlign WRITE setIconAlign)
public:
    explicit Command(QWidget *parent = nullptr);
    ~Command() override;

    int ButtonLook() const { return m_buttonLook; }
    // Looks 0 to 25; any other number is refused (false) and changes nothing.
    bool setButtonLook(int look);

    QString Caption() const;
    // Sets the caption (also the button's text and accessible name).
    void setCaption(const QString &caption);

    // The caption colour as 0x00BBGGRR.
    quint32 FontColor() const { return m_fontColor; }
    void setFontColor(quint32 bgr);

    // 0 no icon, 1 icon at the left, 2 at the right.
    int IconAlign() const { return m_iconAlign; }
    void setIconAlign(int align);

    QPixmap IconPicture() const;
    // An empty picture clears the icon box and changes nothing else.
    void setIconPicture(const QPixmap &picture);

    // An access-key press; character code 13 clicks.
    void AccessKeyPress(int keyAscii) { m_input.accessKey(keyAscii); }

    // The host's property bag: properties of a newly placed button, and
    // reading and writing stored ones. `ambientFont` is the host's font.
    void InitProperties(const QFont &ambientFont);
    void ReadProperties(const PropertyBag &bag, const QFont &ambientFont);
    void WriteProperties(PropertyBag &bag, const QFont &ambientFont) const;

    // The input state and what was painted, for tests and benchmarks.
    const CommandInput &input() const { return m_input; }
    CommandInput &input() { return m_input; }
    const QImage &face() const { return m_face; }
    bool focusFrameShown() const { return m_focusFrameShown; }
    quint64 faceDrawCount() const { return m_faceDraws; }
    QLabel *captionLabel() const { return m_lbl; }
    QLabel *iconBox() const { return m_imgButton; }
    QTimer *hoverWatch() const { return m_Timer1; }

    // The strip of a look (90 x 21), as built into the program.
    static QImage lookStrip(int look);

signals:
    void Click();
    void DblClick();
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void MouseOut();
    void MouseDown(int button, int shift, float x, float y);
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y);
    // A property's value changed (its stored form needs writing again).
    void PropertyChanged(const QString &name);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ResetFace();
    void LoadLook(int look);
    void PlaceCaption();
    void PlaceIcon();
    void hoverWatchTick();

    // CommandHost
    void DrawFace(int state) override;
    void startHoverWatch() override;
    void stopHoverWatch() override;
    void shiftCaption() override;
    void placeCaptionAndIcon() override;
    void raiseMouse(CommandEvent event, const CommandMouse &args) override;
    void raiseKey(CommandEvent event, int keyCode, int shift) override;
    void raiseKeyPress(int keyAscii) override;
    void raise(CommandEvent event) override;

    CommandInput m_input{*this};
    QLabel *m_lbl;
    QLabel *m_imgButton;
    QTimer *m_Timer1;
    QImage m_pc; // the strip of the current look
    QImage m_face; // the face as last painted, in device pixels
    int m_buttonLook = 0;
    int m_iconAlign = 0;
    quint32 m_fontColor = 0;
    bool m_focusFrameShown = false;
    bool m_doubleClickRelease = false; // the release that ends a double click clicks nothing
    bool m_pressedInside = false;
    QSet<int> m_keysPressedHere;
    quint64 m_faceDraws = 0;
};

// 0x00BBGGRR from a colour, and back.
quint32 colourToBgr(const QColor &colour);
QColor bgrToColour(quint32 bgr);
