#pragma once

#include <array>
#include <functional>

#include <QLine>
#include <QList>
#include <QRect>

class Command;
class QAction;
class QFrame;
class QIcon;
class ClickableLabel;
class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTimer;
class QToolButton;
class QWidget;
class TransportBar;

// Twips to pixels, at 15 twips to a pixel: the window's places and sizes are
// given in twips, a twentieth of a point.
constexpr int twipsToPixels(int twips)
{
    return (twips + (twips >= 0 ? 7 : -7)) / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// The controls, menus and timers of the main window, each under its own name.
// All are children of the window and live as long as it.
struct Lindora1Controls
{
    // The reading and text commands.
    QProgressBar *ProgressBar1 = nullptr;
    Command *Command1 = nullptr; // 朗读
    Command *Command2 = nullptr; // 重复读
    Command *Command3 = nullptr; // 保存
    Command *Command4 = nullptr; // 停止
    Command *Command5 = nullptr; // 打开
    Command *Command6 = nullptr; // 清屏
    Command *Command8 = nullptr; // 英译中
    QLabel *Label1 = nullptr;
    ClickableLabel *Label2 = nullptr; // 字体: a click (or Space, Enter) opens the font dialog
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label8 = nullptr;
    ClickableLabel *Image1 = nullptr; // the loudspeaker: volume control
    QRadioButton *Option4 = nullptr; // female speaker
    QRadioButton *Option5 = nullptr; // male speaker
    QScrollBar *HScroll1 = nullptr; // reading speed

    // The recorder frame.
    QFrame *Frame1 = nullptr;
    QToolButton *Image4 = nullptr; // adds files to the play list
    QPushButton *Command9 = nullptr; // help
    QListWidget *List1 = nullptr;
    QSlider *Slider1 = nullptr;
    QWidget *Shape3 = nullptr; // the status lamp
    TransportBar *MMControl1 = nullptr;
    QLabel *Label7 = nullptr; // "REC."
    QLabel *Label9 = nullptr;
    QRadioButton *Option1 = nullptr; // play in sequence
    QRadioButton *Option2 = nullptr; // repeat
    QRadioButton *Option3 = nullptr; // once

    // The right area.
    QWidget *Image6 = nullptr; // the picture under the edit area
    QPlainTextEdit *Text6 = nullptr; // the read area
    QWidget *Image7 = nullptr; // the splitter
    QPlainTextEdit *RichTextBox1 = nullptr; // the edit area
    QLabel *Image3 = nullptr; // the download picture

    // The play list's menu and the panel menu.
    QMenu *delfile = nullptr;
    QAction *dellist = nullptr;
    QAction *exit = nullptr;
    QMenu *cotrol = nullptr;
    QAction *FormColor = nullptr;
    QAction *showAnimation = nullptr; // "显示动画"
    QMenu *ButtonColo = nullptr;
    std::array<QAction *, 5> type{}; // the button styles type1 ... type5

    QTimer *Timer3 = nullptr; // the player watch
    QTimer *Timer4 = nullptr; // the window icon while speech is heard
    QTimer *Timer5 = nullptr; // reading once
    QTimer *Timer6 = nullptr; // reading repeatedly
    QTimer *Timer7 = nullptr; // the title rotation
    QTimer *Timer8 = nullptr; // the lamp
    QTimer *Timer9 = nullptr; // the translation run

    // Timer3 to Timer9 by number; null for any other number.
    QTimer *timer(int number) const;
};

// Builds the controls, menus and timers of the main window at their places,
// each with its own name as object name (screen readers and tests find them by
// it), caption, tooltip, font, colours and initial state.
Lindora1Controls buildLindora1Controls(QWidget *form);

// The double frame around the reading and text commands, outer edge, and the
// area inside its inner edge, in pixels of the main window.
QRect leftPanelFrame();
QRect leftPanelInside();
// The lines that group the buttons inside that frame. A line that would run
// through a caption stops short of it.
QList<QLine> leftPanelLines(const QWidget *form);

// The program's window icon: a speech bubble with the letter L.
// An icon the program draws at 16, 32, 48 and 64 pixels: draw paints a
// 64-unit square, each unit scaled by the factor it is handed.
QIcon drawnIcon(const std::function<void(QPainter &, qreal)> &draw);

QIcon programIcon();
