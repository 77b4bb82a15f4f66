#include "ui/CommandInput.h"

#include <Qt>

bool CommandInput::focusFrameWanted() const
{
    return (MouseIsDown == 1 && FaceState == 1) || (HasFocus == 1 && (FaceState == 3 || FaceState == 4));
}

void CommandInput::show(int state)
{
    FaceState = state;
    m_host.DrawFace(state);
}

void CommandInput::pointerMoved(const CommandMouse &args)
{
    // Only entering the hover face does anything: moves over a button that
    // already shows it repaint nothing.
    if (!Enabled || FaceState == 3 || MouseIsDown == 1)
        return;
    show(3);
    m_host.startHoverWatch();
    m_host.raiseMouse(CommandEvent::MouseMove, args);
}

void CommandInput::buttonPressed(const CommandMouse &args)
{
    if (args.button != 1 || !Enabled || MouseIsDown == 1)
        return;
    m_host.shiftCaption();
    MouseIsDown = 1;
    show(1);
    m_host.raiseMouse(CommandEvent::MouseDown, args);
}

void CommandInput::buttonReleased(const CommandMouse &args)
{
    if (!Enabled)
        return;
    m_host.placeCaptionAndIcon();
    FaceState = 3;
    MouseIsDown = 0;
    m_host.DrawFace(3);
    // The release leaves the hover face up; the watch takes it down again
    // when the pointer is elsewhere (a key release, or a press dragged off).
    m_host.startHoverWatch();
    m_host.raiseMouse(CommandEvent::MouseUp, args);
}

void CommandInput::clicked()
{
    m_host.raise(CommandEvent::Click);
}

void CommandInput::doubleClicked()
{
    m_host.raise(CommandEvent::DblClick);
    buttonPressed({1, 0, 0, 0});
}

void CommandInput::keyDown(int keyCode, int shift)
{
    m_host.raiseKey(CommandEvent::KeyDown, keyCode, shift);
    buttonPressed({1, 0, 0, 0});
}

void CommandInput::keyPress(int keyAscii)
{
    if (MouseIsDown == 1)
        return;
    m_host.raiseKeyPress(keyAscii);
    m_host.raise(CommandEvent::Click);
}

void CommandInput::keyUp(int keyCode, int shift, bool pressedHere)
{
    m_host.raiseKey(CommandEvent::KeyUp, keyCode, shift);
    // A key pressed elsewhere and released here (the Tab that brought the
    // focus) is not a press of this button and clicks nothing.
    if (!pressedHere)
        return;
    buttonReleased({0, 0, 0, 0});
    keyPress(keyCode);
}

void CommandInput::accessKey(int keyAscii)
{
    if (keyAscii == 13)
        m_host.raise(CommandEvent::Click);
}

void CommandInput::focusGained()
{
    HasFocus = 1;
    if (!Enabled)
        return;
    FaceState = 4;
    if (MouseIsDown != 1)
        m_host.DrawFace(4);
}

void CommandInput::focusLost()
{
    // The flag follows the focus even while disabled, so that a later hover
    // never paints a focused face on a button without the focus.
    HasFocus = 0;
    if (!Enabled)
        return;
    show(0);
}

void CommandInput::hoverWatchTick(bool pointerInside)
{
    if (pointerInside)
        return;
    m_host.stopHoverWatch();
    if (HasFocus == 1)
        show(4);
    else
        focusLost();
    m_host.raise(CommandEvent::MouseOut);
}

int virtualKeyCode(int qtKey)
{
    // Letters and digits are their upper-case character codes already.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return qtKey;
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return 0x70 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
    // clang-format off
    case Qt::Key_Backspace: return 0x08;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 0x09;
    case Qt::Key_Return: case Qt::Key_Enter: return 0x0D;
    case Qt::Key_Shift: return 0x10;
    case Qt::Key_Control: return 0x11;
    case Qt::Key_Alt: return 0x12;
    case Qt::Key_Pause: return 0x13;
    case Qt::Key_CapsLock: return 0x14;
    case Qt::Key_Escape: return 0x1B;
    case Qt::Key_Space: return 0x20;
    case Qt::Key_PageUp: return 0x21;
    case Qt::Key_PageDown: return 0x22;
    case Qt::Key_End: return 0x23;
    case Qt::Key_Home: return 0x24;
    case Qt::Key_Left: return 0x25;
    case Qt::Key_Up: return 0x26;
    case Qt::Key_Right: return 0x27;
    case Qt::Key_Down: return 0x28;
    case Qt::Key_Insert: return 0x2D;
    case Qt::Key_Delete: return 0x2E;
    case Qt::Key_Meta: return 0x5B;
    case Qt::Key_Menu: return 0x5D;
    case Qt::Key_NumLock: return 0x90;
    case Qt::Key_ScrollLock: return 0x91;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 0xBA;
    case Qt::Key_Equal: case Qt::Key_Plus: return 0xBB;
    case Qt::Key_Comma: case Qt::Key_Less: return 0xBC;
    case Qt::Key_Minus: case Qt::Key_Underscore: return 0xBD;
    case Qt::Key_Period: case Qt::Key_Greater: return 0xBE;
    case Qt::Key_Slash: case Qt::Key_Question: return 0xBF;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 0xC0;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 0xDB;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 0xDC;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 0xDD;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 0xDE;
    default: return qtKey & 0xFF;
        // clang-format on
    }
}

int shiftMask(bool shift, bool control, bool alt)
{
    return (shift ? 1 : 0) | (control ? 2 : 0) | (alt ? 4 : 0);
}
