#pragma once

#include <QObject>
#include <QString>

#include <memory>

class DesktopLauncher;
class QAbstractButton;
class QAction;
class ClickableLabel;
class QWidget;
class frmSkin;
struct Lindora11;

// The main window's glue for the character window and the small commands:
// the menu item "显示动画", the loudspeaker Image1 (volume control), the help
// button Command9 and the download picture Image3. The main window creates it
// as its child; user-interface thread only.
class SkinCommands : public QObject
{
    Q_OBJECT
public:
    // The parts of the main window it binds; none is owned, all outlive it.
    struct Parts
    {
        QWidget *window = nullptr; // owns the commands and the character window
        QAction *showAnimation = nullptr; // "显示动画"
        QAbstractButton *Command9 = nullptr; // help
        ClickableLabel *Image1 = nullptr; // the loudspeaker
        QWidget *Image3 = nullptr; // the download picture
    };

    // launcher: not owned; null for the desktop's own.
    SkinCommands(const Parts &parts, Lindora11 &module, QString helpPage, DesktopLauncher *launcher);
    ~SkinCommands() override;

    // Shows the character window, loading it when it is not loaded; an open
    // one stays where it is.
    void showAnimation();
    // Closes it with the main window.
    void closeAnimation();
    // The character window; null before it is first shown.
    frmSkin *animation() const { return m_skin.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_form;
    Lindora11 &m_module;
    QString m_helpPage;
    std::unique_ptr<DesktopLauncher> m_ownLauncher;
    DesktopLauncher *m_launcher;
    QWidget *m_download = nullptr;
    std::unique_ptr<frmSkin> m_skin;
};
