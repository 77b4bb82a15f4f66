/*
 * Connects a few controls of the main window to what they open: the animation window, the help
 * page, the volume control and the download page. Everything but the animation goes through one
 * launcher, either handed in or made here.
 */
#include "shell/SkinCommands.h"

#include "shell/AccessibleActions.h"
#include "ui/DesktopServicesLauncher.h"
#include "ui/frmSkin.h"

#include <QAbstractButton>
#include <QAction>
#include <QMouseEvent>
#include <QWidget>

// m_ownLauncher must stay declared before m_launcher, which takes its pointer from it when the
// caller passes none.
SkinCommands::SkinCommands(const Parts &parts, Lindora11 &module, QString helpPage, DesktopLauncher *launcher)
    : QObject(parts.window)
    , m_form(parts.window)
    , m_module(module)
    , m_helpPage(std::move(helpPage))
    , m_ownLauncher(launcher ? nullptr : std::make_unique<DesktopServicesLauncher>())
    , m_launcher(launcher ? launcher : m_ownLauncher.get())
    , m_download(parts.Image3)
{
    setObjectName(QStringLiteral("SkinCommands"));
    connect(parts.showAnimation, &QAction::triggered, this, &SkinCommands::showAnimation);

    QAbstractButton *help = parts.Command9;
    help->setAccessibleName(help->text());
    connect(help, &QAbstractButton::clicked, this, [this] { OpenHelpPage(*m_launcher, m_helpPage); });
    parts.Image1->setAccessibleName(parts.Image1->toolTip());
    connect(parts.Image1, &ClickableLabel::clicked, this, [this] { StartVolumeControl(*m_launcher); });
    const QString hint = QStringLiteral("双击浏览最新版本：") + DownloadPageAddress().toString();
    m_download->setToolTip(hint);
    m_download->setAccessibleName(hint);
    m_download->installEventFilter(this);
}

// Defined here because the header only forward-declares the types its unique_ptrs delete.
SkinCommands::~SkinCommands() = default;

void SkinCommands::showAnimation()
{
    if (!m_skin)
        m_skin = std::make_unique<frmSkin>(m_module, m_form);
    m_skin->Show();
}

void SkinCommands::closeAnimation()
{
    if (m_skin && m_skin->isLoaded())
        m_skin->close();
}

bool SkinCommands::eventFilter(QObject *watched, QEvent *event)
{
    const auto leftButton = [event] { return static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton; };
    // The event type is tested before leftButton runs, since its cast is valid only for a mouse
    // event. The event is still passed on afterwards.
    if (watched == m_download && event->type() == QEvent::MouseButtonDblClick && leftButton()) {
        OpenDownloadPage(*m_launcher);
    }
    return QObject::eventFilter(watched, event);
}
