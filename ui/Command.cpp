/*
 * Turns Qt events on a skinned button into calls on m_input, which keeps the press, focus and face
 * state and calls back through the CommandHost overrides to draw, move the caption, run the hover
 * timer and emit signals. Drawing has two stages: DrawFace composes m_face from the current strip
 * m_pc, and paintEvent copies that finished image to the screen. The caption and icon are child
 * labels placed by hand, so a change of text, font, size or alignment has to place them again.
 * m_input.FaceState must be set before DrawFace runs, because the focus frame is decided from it.
 */
#include "ui/Command.h"

#include "ui/FacePainter.h"
#include "ui/LookTable.h"
#include "ui/PropertyBag.h"

#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <array>
#include <mutex>
#include <cmath>

// The strips are built into the program from images drawn at build time.
static void initLookResources()
{
    // The macro declares an external function, so it has to be expanded outside any namespace;
    // that is why this wrapper stands at global scope.
    Q_INIT_RESOURCE(looks);
}

namespace {

int mouseButton(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

// The held buttons as a sum of the same codes: left and right together give 1 | 2 = 3.
int mouseButtons(Qt::MouseButtons buttons)
{
    return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
        | (buttons & Qt::MiddleButton ? 4 : 0);
}

int shiftOf(Qt::KeyboardModifiers m)
{
    return shiftMask(m & Qt::ShiftModifier, m & Qt::ControlModifier, m & Qt::AltModifier);
}

CommandMouse mouseArgs(int button, const QMouseEvent *e)
{
    return {button, shiftOf(e->modifiers()), float(e->position().x()), float(e->position().y())};
}

} // namespace

// Red lands in the lowest byte: pure red gives 0x000000FF and pure blue 0x00FF0000. Alpha is
// dropped, so a colour that goes there and back comes out opaque.
quint32 colourToBgr(const QColor &colour)
{
    return quint32(colour.blue()) << 16 | quint32(colour.green()) << 8 | quint32(colour.red());
}

QColor bgrToColour(quint32 bgr)
{
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

// Gives a null image for a number outside the looks. The index is checked before it reaches the
// arrays, and the number is padded to two digits, so look 3 reads ":/looks/look03.png". The
// returned QImage shares its pixels with the stored one until either is written to.
QImage Command::lookStrip(int look)
{
    if (!isButtonLook(look))
        return QImage();
    // Each strip is read on its first use: a window uses a few of them.
    static std::once_flag resources;
    // One flag for each look, so that loading one strip neither loads nor blocks the others.
    static std::array<std::once_flag, ButtonLookCount> read;
    static std::array<QImage, ButtonLookCount> strips;
    std::call_once(resources, initLookResources);
    std::call_once(read[look], [look] {
        strips[look] = QImage(QStringLiteral(":/looks/look%1.png").arg(look, 2, 10, QLatin1Char('0')))
                           .convertToFormat(QImage::Format_RGB32);
    });
    return strips[look];
}

Command::Command(QWidget *parent)
    : QPushButton(parent)
    , m_lbl(new QLabel(this))
    , m_imgButton(new QLabel(this))
    , m_Timer1(new QTimer(this))
{
    // Qt no longer clears the background before a paint, so paintEvent has to cover the whole
    // widget; m_face is made at the full widget size for that.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setAutoDefault(false);
    // Presses over the caption or the icon are presses of the button.
    m_lbl->setObjectName(QStringLiteral("lbl"));
    m_lbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_lbl->setAlignment(Qt::AlignCenter);
    m_imgButton->setObjectName(QStringLiteral("imgButton"));
    m_imgButton->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imgButton->hide();
    m_Timer1->setObjectName(QStringLiteral("Timer1"));
    m_Timer1->setInterval(50);
    connect(m_Timer1, &QTimer::timeout, this, &Command::hoverWatchTick);
    // Clicks by any road (mouse, keys, accessibility) raise Click.
    connect(this, &QAbstractButton::clicked, this, &Command::Click);
    setCaption(QStringLiteral("Xp button"));
    setButtonLook(0);
    m_input.FaceState = 0;
}

Command::~Command() = default;

// The strip is loaded before ResetFace, since DrawFace copies from m_pc. A refused number leaves
// the strip, the face and the property as they were.
bool Command::setButtonLook(int look)
{
    if (!isButtonLook(look))
        return false;
    m_buttonLook = look;
    LoadLook(look);
    ResetFace();
    emit PropertyChanged(QStringLiteral("ButtonLook"));
    return true;
}

QString Command::Caption() const
{
    return m_lbl->text();
}

void Command::setCaption(const QString &caption)
{
    // The button text and the label text must end up equal: paintEvent compares them and calls
    // this method again when they differ.
    QPushButton::setText(caption);
    setAccessibleName(caption);
    m_lbl->setText(caption);
    // PlaceCaption, reached through ResetFace, centres by the label's width, so the label takes
    // its new size first.
    m_lbl->adjustSize();
    emit PropertyChanged(QStringLiteral("Caption"));
    ResetFace();
}

void Command::setFontColor(quint32 bgr)
{
    m_fontColor = bgr;
    QPalette p = m_lbl->palette();
    // Only the enabled caption takes the colour; a disabled one is greyed.
    p.setColor(QPalette::Active, QPalette::WindowText, bgrToColour(bgr));
    p.setColor(QPalette::Inactive, QPalette::WindowText, bgrToColour(bgr));
    m_lbl->setPalette(p);
    emit PropertyChanged(QStringLiteral("FontColor"));
}

void Command::setIconAlign(int align)
{
    if (align == 0) {
        m_imgButton->hide();
        m_iconAlign = 0;
        PlaceCaption();
        return;
    }
    m_iconAlign = align;
    emit PropertyChanged(QStringLiteral("IconAlign"));
    PlaceCaption();
    PlaceIcon();
    // A chosen side brings back an icon that disabling had hidden.
    if (isEnabled() && !m_imgButton->pixmap().isNull())
        m_imgButton->show();
}

QPixmap Command::IconPicture() const
{
    return m_imgButton->pixmap();
}

void Command::setIconPicture(const QPixmap &picture)
{
    // A null picture leaves the box empty and returns before the signal, the alignment and the
    // placing. A real picture on a button with alignment 0 goes to the left side.
    m_imgButton->clear();
    m_imgButton->setPixmap(picture);
    if (picture.isNull())
        return;
    m_imgButton->adjustSize();
    emit PropertyChanged(QStringLiteral("Icon"));
    if (m_iconAlign == 0)
        m_iconAlign = 1;
    PlaceCaption();
    PlaceIcon();
    m_imgButton->show();
}

void Command::InitProperties(const QFont &ambientFont)
{
    setEnabled(true);
    setButtonLook(0);
    setFont(ambientFont);
    QPalette p = palette();
    p.setColor(QPalette::ButtonText, Qt::black);
    setPalette(p);
    setIconPicture(IconPicture());
}

void Command::ReadProperties(const PropertyBag &bag, const QFont &ambientFont)
{
    // Set directly and before the icon, so that setIconPicture places the picture on the stored
    // side; a stored 0 with a real picture becomes 1.
    m_iconAlign = bag.ReadProperty(QStringLiteral("IconAlign"), 0).toInt();
    setIconPicture(bag.ReadProperty(QStringLiteral("Icon"), IconPicture()).value<QPixmap>());
    // Follows the icon because setIconPicture shows the icon box, while the ResetFace runs from
    // here on hide it again on a disabled button.
    setEnabled(bag.ReadProperty(QStringLiteral("Enabled"), true).toBool());
    setCaption(bag.ReadProperty(QStringLiteral("Caption"), QStringLiteral("XpButton")).toString());
    setFont(bag.ReadProperty(QStringLiteral("Font"), ambientFont).value<QFont>());
    setFontColor(bag.ReadProperty(QStringLiteral("FontColor"), 0u).toUInt());
    setButtonLook(bag.ReadProperty(QStringLiteral("ButtonLook"), 0).toInt());
}

void Command::WriteProperties(PropertyBag &bag, const QFont &ambientFont) const
{
    bag.WriteProperty(QStringLiteral("IconAlign"), m_iconAlign, 0);
    bag.WriteProperty(QStringLiteral("Icon"), IconPicture());
    bag.WriteProperty(QStringLiteral("Enabled"), isEnabled(), true);
    bag.WriteProperty(QStringLiteral("Caption"), Caption(), QStringLiteral("XpButton1"));
    bag.WriteProperty(QStringLiteral("Font"), font(), ambientFont);
    bag.WriteProperty(QStringLiteral("FontColor"), m_fontColor, 0u);
    bag.WriteProperty(QStringLiteral("ButtonLook"), m_buttonLook, 0);
}

// Returns the button to its resting look: face 0 when enabled, 2 when disabled. Disabling also
// sets the alignment to 0, so enabling again shows no icon until setIconAlign or setIconPicture
// chooses a side. A hover or focus face is replaced too, until the next input event brings one up.
void Command::ResetFace()
{
    if (isEnabled()) {
        m_input.FaceState = 0;
        DrawFace(0);
        m_lbl->setEnabled(true);
        m_imgButton->setVisible(m_iconAlign != 0);
        PlaceCaption();
        PlaceIcon();
    } else {
        m_input.FaceState = 2;
        DrawFace(2);
        m_lbl->setEnabled(false);
        m_imgButton->hide();
        m_iconAlign = 0;
        PlaceCaption();
    }
}

void Command::LoadLook(int look)
{
    m_pc = lookStrip(look);
}

// Computes the place from the sizes alone, which also undoes the shift of a press. In a button 90
// wide, a caption 40 wide without an icon starts at 25; beside a left icon 16 wide it starts at
// 23, two pixels after the icon's end at 21. An alignment other than 0, 1 or 2 keeps the present
// x.
void Command::PlaceCaption()
{
    const int w = width();
    int left = m_lbl->x();
    switch (m_iconAlign) {
    case 0: left = (w - m_lbl->width()) / 2; break;
    case 1: left = m_imgButton->width() + 7; break;
    case 2: left = 5; break;
    default: break;
    }
    m_lbl->move(left, (height() - m_lbl->height()) / 2);
}

void Command::PlaceIcon()
{
    // Five pixels from the chosen edge: an icon 16 wide at the right of a button 90 wide starts at
    // 69.
    const int left = m_iconAlign == 1 ? 5 : width() - m_imgButton->width() - 5;
    m_imgButton->move(left, (height() - m_imgButton->height()) / 2);
}

void Command::DrawFace(int state)
{
    const qreal ratio = devicePixelRatioF();
    // Logical size times pixel ratio, rounded: 90 x 21 at 1.5 gives 135 x 32. QImage::size()
    // counts device pixels too, so the comparison below holds at any ratio and the buffer is
    // reused until the size changes.
    const QSize device(int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
    if (m_face.size() != device) {
        m_face = QImage(device, QImage::Format_RGB32);
        // Seen only where a face too small for its border leaves a gap.
        m_face.fill(palette().color(QPalette::Window));
    }
    m_face.setDevicePixelRatio(ratio);
    paintFace(m_face, m_pc, state, int(std::lround(CellBorder * ratio)));
    m_focusFrameShown = m_input.focusFrameWanted();
    if (m_focusFrameShown)
        drawFocusFrame(m_face, ratio);
    ++m_faceDraws;
    // Only schedules a paint, so several draws within one event normally reach the screen as one.
    update();
}

void Command::paintEvent(QPaintEvent *)
{
    // A caption set through the plain button text still reaches the label.
    if (text() != m_lbl->text())
        setCaption(text());
    // Moved to a screen of another pixel density: the same face, drawn afresh.
    if (!qFuzzyCompare(m_face.devicePixelRatio(), devicePixelRatioF()))
        DrawFace(m_input.FaceState);
    QPainter p(this);
    p.drawImage(QPoint(0, 0), m_face);
}

bool Command::event(QEvent *e)
{
    // The base class goes first because its Polish handling lets the style set WA_Hover; clearing
    // the attribute earlier would be undone.
    const bool handled = QPushButton::event(e);
    // The face changes only by the button's own rules, never by the style's
    // hover tracking.
    if (e->type() == QEvent::Polish || e->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_Hover, false);
    return handled;
}

void Command::resizeEvent(QResizeEvent *)
{
    ResetFace();
}

void Command::changeEvent(QEvent *e)
{
    switch (e->type()) {
    case QEvent::EnabledChange:
        // m_input ignores most input while its Enabled is false, so this copy has to follow the
        // widget's state.
        m_input.Enabled = isEnabled();
        emit PropertyChanged(QStringLiteral("Enabled"));
        ResetFace();
        break;
    case QEvent::FontChange:
        m_lbl->setFont(font());
        m_lbl->adjustSize();
        emit PropertyChanged(QStringLiteral("Font"));
        PlaceCaption();
        break;
    default: break;
    }
    QPushButton::changeEvent(e);
}

void Command::mouseMoveEvent(QMouseEvent *e)
{
    // A move event names no single button, so the mask of held buttons is passed instead.
    m_input.pointerMoved(mouseArgs(mouseButtons(e->buttons()), e));
}

void Command::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_pressedInside = true;
    m_input.buttonPressed(mouseArgs(mouseButton(e->button()), e));
}

// MouseUp is raised before Click, and for a release outside the button as well, which does not
// click. Both flags are cleared before clicked() so that a handler running its own event loop
// meets them already reset.
void Command::mouseReleaseEvent(QMouseEvent *e)
{
    m_input.buttonReleased(mouseArgs(mouseButton(e->button()), e));
    if (e->button() != Qt::LeftButton)
        return;
    const bool click = m_pressedInside && !m_doubleClickRelease && rect().contains(e->position().toPoint());
    m_pressedInside = false;
    m_doubleClickRelease = false;
    if (click)
        m_input.clicked();
}

// Qt sends this event in place of the second press, so it has to do a press's work too. A left
// double click gives MouseDown, MouseUp, Click, DblClick, MouseDown, MouseUp; that second
// MouseDown carries position 0, 0.
void Command::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        mousePressEvent(e);
        return;
    }
    m_pressedInside = true;
    m_doubleClickRelease = true;
    m_input.doubleClicked();
}

// On an enabled button keyDown presses the face, after which keyPress returns at once because the
// button counts as down. The click therefore comes with the key's release: Space gives KeyDown and
// MouseDown now, then KeyUp, MouseUp, KeyPress and Click. Accepting the event keeps the key from
// the parent widget.
void Command::keyPressEvent(QKeyEvent *e)
{
    m_keysPressedHere.insert(e->key());
    m_input.keyDown(virtualKeyCode(e->key()), shiftOf(e->modifiers()));
    if (!e->text().isEmpty())
        m_input.keyPress(e->text().at(0).unicode());
    e->accept();
}

void Command::keyReleaseEvent(QKeyEvent *e)
{
    e->accept();
    // A held key repeats as presses only; its one release comes at the end.
    if (e->isAutoRepeat())
        return;
    // remove() tells whether the key was in the set, and forgets it, so one press allows one click
    // at most.
    const bool pressedHere = m_keysPressedHere.remove(e->key());
    m_input.keyUp(virtualKeyCode(e->key()), shiftOf(e->modifiers()), pressedHere);
}

void Command::focusInEvent(QFocusEvent *)
{
    m_input.focusGained();
}

void Command::focusOutEvent(QFocusEvent *)
{
    // A key still held now will be released elsewhere; left in the set, it could make a later
    // release here count as a press of this button.
    m_keysPressedHere.clear();
    m_input.focusLost();
}

void Command::hoverWatchTick()
{
    // Polls the cursor's screen position, so the mapped point may be negative or beyond the size
    // when the pointer has left.
    const QPoint p = mapFromGlobal(QCursor::pos());
    m_input.hoverWatchTick(CommandInput::pointerInside(p.x(), p.y(), width(), height()));
}

void Command::startHoverWatch()
{
    // Starting a running timer only begins its interval again, so repeated calls do no harm.
    m_Timer1->start();
}

void Command::stopHoverWatch()
{
    m_Timer1->stop();
}

// A relative move that would add up if repeated; buttonPressed runs it only when the button is not
// already down, and the release places both labels afresh.
void Command::shiftCaption()
{
    m_lbl->move(m_lbl->pos() + QPoint(1, 1));
    m_imgButton->move(m_imgButton->pos() + QPoint(1, 1));
}

void Command::placeCaptionAndIcon()
{
    PlaceCaption();
    PlaceIcon();
}

void Command::raiseMouse(CommandEvent event, const CommandMouse &a)
{
    switch (event) {
    case CommandEvent::MouseDown: emit MouseDown(a.button, a.shift, a.x, a.y); break;
    case CommandEvent::MouseMove: emit MouseMove(a.button, a.shift, a.x, a.y); break;
    case CommandEvent::MouseUp: emit MouseUp(a.button, a.shift, a.x, a.y); break;
    default: break;
    }
}

void Command::raiseKey(CommandEvent event, int keyCode, int shift)
{
    if (event == CommandEvent::KeyDown)
        emit KeyDown(keyCode, shift);
    else if (event == CommandEvent::KeyUp)
        emit KeyUp(keyCode, shift);
}

void Command::raiseKeyPress(int keyAscii)
{
    emit KeyPress(keyAscii);
}

void Command::raise(CommandEvent event)
{
    switch (event) {
    // Emits clicked() rather than Click(): the connection made in the constructor passes it on, so
    // listeners of either signal are reached once.
    case CommandEvent::Click: emit clicked(isChecked()); break;
    case CommandEvent::DblClick: emit DblClick(); break;
    case CommandEvent::MouseOut: emit MouseOut(); break;
    default: break;
    }
}
