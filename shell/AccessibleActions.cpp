/*
 * Makes the accessible actions of buttons and clickable labels take the same path as a mouse
 * click. A window is marked with a property, and when Qt asks for a widget's accessible interface
 * the factory answers with one of two classes here, or with null. Both classes do nothing while
 * the control is disabled or another window is modal; otherwise a press ends in the control's own
 * click(). The label's mouse and key handlers lead to that same click(), which emits clicked().
 */
#include "shell/AccessibleActions.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

// The window property that asks for guarded actions.
constexpr char GuardProperty[] = "lindoraGuardedActions";

// The mark is read from the top-level window at the moment of asking, so buttons added after the
// marking are covered too. An unset property reads as false, as does an object that is not a
// widget.
bool guarded(const QObject *object)
{
    const auto *w = qobject_cast<const QWidget *>(object);
    return w && w->window()->property(GuardProperty).toBool();
}

// A button's accessible face: its name, role and state as Qt's own, and its
// actions made equal to a click.
class ButtonAccess : public QAccessibleWidget
{
public:
    explicit ButtonAccess(QAbstractButton *button)
        : QAccessibleWidget(button, roleOf(button))
    {
    }

    QString text(QAccessible::Text t) const override
    {
        QString s = QAccessibleWidget::text(t);
        // Without an accessible name the caption serves, less its mnemonic sign: "&Play" is read
        // as "Play".
        if (t == QAccessible::Name && s.isEmpty())
            s = button()->text().remove(QLatin1Char('&'));
        return s;
    }

    QAccessible::State state() const override
    {
        QAccessible::State st = QAccessibleWidget::state();
        const QAbstractButton *b = button();
        st.checkable = b->isCheckable();
        st.checked = b->isChecked();
        st.pressed = b->isDown();
        // The cast gives null for check boxes and radio buttons, which have no default state.
        if (const auto *push = qobject_cast<const QPushButton *>(b); push && push->isDefault())
            st.defaultButton = true;
        return st;
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled()) {
            names << pressAction();
            if (button()->isCheckable())
                names << toggleAction();
        }
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        // Tested before the action is looked at, so the inherited actions, such as taking the
        // focus, are held back as well.
        if (!widget()->isEnabled() || blockedByModalDialog(widget()))
            return;
        // click() flips a checkable button and emits clicked(), so a toggle also runs the command
        // bound to it.
        if (action == pressAction() || action == toggleAction())
            button()->click();
        else
            QAccessibleWidget::doAction(action);
    }

    QStringList keyBindingsForAction(const QString &action) const override
    {
        if (action == pressAction() && !button()->shortcut().isEmpty())
            return {button()->shortcut().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

private:
    // Static because the constructor needs the role before the base class exists. A checkable push
    // button stays a plain Button here; state() tells that it can be checked.
    static QAccessible::Role roleOf(const QAbstractButton *b)
    {
        if (qobject_cast<const QRadioButton *>(b))
            return QAccessible::RadioButton;
        if (qobject_cast<const QCheckBox *>(b))
            return QAccessible::CheckBox;
        return QAccessible::Button;
    }

    // The cast holds because the constructor takes nothing but a QAbstractButton.
    QAbstractButton *button() const { return static_cast<QAbstractButton *>(widget()); }
};

// Presents the label as a button, with a press action that goes through ClickableLabel::click().
class ClickableLabelAccess : public QAccessibleWidget
{
public:
    explicit ClickableLabelAccess(ClickableLabel *label)
        : QAccessibleWidget(label, QAccessible::Button)
    {
    }

    QStringList actionNames() const override
    {
        QStringList names;
        if (widget()->isEnabled())
            names << pressAction();
        return names + QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (!widget()->isEnabled() || blockedByModalDialog(widget()))
            return;
        if (action == pressAction())
            static_cast<ClickableLabel *>(widget())->click();
        else
            QAccessibleWidget::doAction(action);
    }
};

// Installed after the toolkit's own factory, so it is asked first; it
// answers only for the controls of guarded windows.
QAccessibleInterface *guardedFactory(const QString &, QObject *object)
{
    // A clickable label gets its interface whether or not its window is marked.
    if (auto *label = qobject_cast<ClickableLabel *>(object))
        return new ClickableLabelAccess(label);
    if (auto *button = qobject_cast<QAbstractButton *>(object); button && guarded(button))
        return new ButtonAccess(button);
    // Null sends Qt on to the factories installed earlier.
    return nullptr;
}

} // namespace

ClickableLabel::ClickableLabel(QWidget *parent)
    : ClickableLabel(QString(), parent)
{
}

ClickableLabel::ClickableLabel(const QString &caption, QWidget *parent)
    : QLabel(caption, parent)
{
    // Reached by Tab; a mouse click leaves the focus where it was, as the
    // transport buttons do.
    setFocusPolicy(Qt::TabFocus);
    // Qt ignores a factory it already has, so repeating this for each label does no harm.
    QAccessible::installFactory(guardedFactory);
}

void ClickableLabel::click()
{
    // Qt keeps mouse and key input from a disabled label, but a direct call still arrives here.
    if (isEnabled())
        emit clicked();
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    event->accept();
}

void ClickableLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    // Reset before click(), because a slot may run an event loop; nothing of the label is touched
    // after it.
    m_pressed = false;
    event->accept();
    // A click: pressed and released over the label.
    if (rect().contains(event->position().toPoint()))
        click();
}

void ClickableLabel::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // A held key clicks once. Its repeats are still accepted below, so they do not travel on
        // to the parent.
        if (!event->isAutoRepeat())
            click();
        event->accept();
        return;
    default: QLabel::keyPressEvent(event);
    }
}

void ClickableLabel::paintEvent(QPaintEvent *event)
{
    // The label's own painting must be over before a second painter opens on the same widget.
    QLabel::paintEvent(event);
    if (!hasFocus())
        return;
    QStylePainter p(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(1, 1, -1, -1);
    option.backgroundColor = palette().color(backgroundRole());
    p.drawPrimitive(QStyle::PE_FrameFocusRect, option);
}

// Qt keeps the interface it first makes for an object, so mark the window before its buttons are
// asked for theirs.
void guardAccessibleActions(QWidget *window)
{
    window->setProperty(GuardProperty, true);
    QAccessible::installFactory(guardedFactory);
}

// With a message box open over the main window, a button in the main window is blocked and one in
// the box is not.
bool blockedByModalDialog(const QWidget *w)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && w->window() != modal;
}
