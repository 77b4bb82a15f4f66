#pragma once

#include <QtGlobal>

// The nine events of the skinned button, numbered as the button declares them.
enum class CommandEvent : int {
    Click = 1,
    DblClick,
    KeyDown,
    KeyPress,
    KeyUp,
    MouseOut,
    MouseDown,
    MouseMove,
    MouseUp,
};

// The arguments of a mouse event of the button: Button 1 left, 2 right,
// 4 middle; Shift 1 shift, 2 control, 4 alt; X and Y in pixels of the button.
struct CommandMouse
{
    int button = 0;
    int shift = 0;
    float x = 0;
    float y = 0;
};

// What the input rules ask of the button that owns them. The button widget
// implements it; every call comes from the thread of that widget.
class CommandHost
{
public:
    virtual ~CommandHost() = default;
    // Paints the face for FaceState (already set), with the focus frame when
    // CommandInput::focusFrameWanted() says so.
    virtual void DrawFace(int state) = 0;
    virtual void startHoverWatch() = 0;
    virtual void stopHoverWatch() = 0;
    // Moves the caption and the icon one pixel right and down.
    virtual void shiftCaption() = 0;
    // PlaceCaption then PlaceIcon: the caption and icon back at their places.
    virtual void placeCaptionAndIcon() = 0;
    virtual void raiseMouse(CommandEvent event, const CommandMouse &args) = 0;
    virtual void raiseKey(CommandEvent event, int keyCode, int shift) = 0;
    virtual void raiseKeyPress(int keyAscii) = 0;
    virtual void raise(CommandEvent event) = 0; // Click, DblClick, MouseOut
};

// The input rules of the skinned button: which face each input shows and
// which events it raises, in order. Window-free; owned by its button and
// called on that button's thread. The host outlives it.
class CommandInput
{
public:
    explicit CommandInput(CommandHost &host)
        : m_host(host)
    {
    }

    bool Enabled = true;
    int FaceState = 0; // face last painted: 0 normal, 1 pressed, 2 disabled, 3 hover, 4 focused
    int MouseIsDown = 0; // a press by mouse or keyboard is in progress
    int HasFocus = 0; // the button holds the input focus

    // DrawFace adds the focus frame to the pressed face while a press is in
    // progress, and to the hover and focused faces while the button has the focus.
    bool focusFrameWanted() const;

    void pointerMoved(const CommandMouse &args);
    void buttonPressed(const CommandMouse &args);
    void buttonReleased(const CommandMouse &args);
    void clicked();
    void doubleClicked();
    void keyDown(int keyCode, int shift);
    // A character key press; keyAscii is the character code.
    void keyPress(int keyAscii);
    // `pressedHere` says whether this button received the key's press.
    void keyUp(int keyCode, int shift, bool pressedHere);
    void accessKey(int keyAscii);
    void focusGained();
    void focusLost();
    // One tick of the hover watch; `pointerInside` by the rule of the watch.
    void hoverWatchTick(bool pointerInside);

    // The hover watch rule: a point on the right or bottom edge counts as
    // inside, one past it outside.
    static bool pointerInside(double x, double y, double width, double height)
    {
        return !(x < 0 || y < 0 || width < x || height < y);
    }

private:
    void show(int state);

    CommandHost &m_host;
};

// Windows virtual-key codes (the KeyCode of key events) and shift masks from
// Qt's key and modifier values.
int virtualKeyCode(int qtKey);
int shiftMask(bool shift, bool control, bool alt);
