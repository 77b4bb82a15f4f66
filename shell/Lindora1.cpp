#include "shell/Lindora1.h"

#include "shell/Fonts.h"
#include "shell/Lindora1Controls.h"
#include "speech/SpeechControl.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

namespace {
QPlainTextEdit *textBox(QWidget *form, const char *name)
{
    return form->findChild<QPlainTextEdit *>(QString::fromLatin1(name));
}
} // namespace

Lindora1::Lindora1(Lindora11 &module, Lindora1Services services, QWidget *parent)
    : QWidget(parent)
    , m_module(module)
    , m_services(std::move(services))
    , m_edit((buildLindora1Controls(this), textBox(this, "RichTextBox1")))
    , m_read(textBox(this, "Text6"))
    , m_editArea(m_edit)
    , m_readArea(m_read)
{
    setObjectName(QStringLiteral("Lindora1"));
    setFont(designFont(SongTi, 15.75, true));
    // Children built above keep the fonts they were given.
    resize(twipsToPixels(13215), twipsToPixels(8925));
    buildMenus();
    buildTimers();
    bindHandlers();
}

Lindora1::~Lindora1()
{
    shutdown();
}

QTimer *Lindora1::timer(int number) const
{
    return findChild<QTimer *>(QStringLiteral("Timer%1").arg(number));
}

void Lindora1::buildMenus()
{
    auto *delfile = new QMenu(QStringLiteral("delfile"), this);
    delfile->setObjectName(QStringLiteral("delfile"));
    delfile->addAction(QStringLiteral("删除此音乐文件"))->setObjectName(QStringLiteral("dellist"));
    delfile->addAction(QStringLiteral("退出"))->setObjectName(QStringLiteral("exit"));

    auto *cotrol = new QMenu(QStringLiteral("cotrol"), this);
    cotrol->setObjectName(QStringLiteral("cotrol"));
    cotrol->addAction(QStringLiteral("设置面板颜色"))->setObjectName(QStringLiteral("FormColor"));
    cotrol->addAction(QStringLiteral("显示动画"))->setObjectName(QStringLiteral("显示动画"));
    QMenu *looks = cotrol->addMenu(QStringLiteral("设置按钮样式"));
    looks->setObjectName(QStringLiteral("ButtonColo"));
    const QStringList captions{QStringLiteral("标准按钮"), QStringLiteral("按钮 2"), QStringLiteral("按钮 3"),
                               QStringLiteral("按钮 4"), QStringLiteral("按钮 5")};
    for (int i = 0; i < captions.size(); ++i)
        looks->addAction(captions[i])->setObjectName(QStringLiteral("type%1").arg(i + 1));
}

void Lindora1::buildTimers()
{
    struct Design { int number; int intervalMs; bool running; };
    for (const Design d : {Design{3, 500, true}, Design{4, 100, false}, Design{5, 200, false}, Design{6, 500, false},
                           Design{7, 70, true}, Design{8, 400, false}, Design{9, 3, false}}) {
        auto *t = new QTimer(this);
        t->setObjectName(QStringLiteral("Timer%1").arg(d.number));
        t->setInterval(d.intervalMs);
        if (d.running)
            t->start();
    }
}

void Lindora1::bindHandlers()
{
}

void Lindora1::load()
{
    SpeechControl *speech = m_services.TextToSpeech1;
    // 1. The dictionary's data file is handed over when the dictionary is built.
    // 2.
    setWindowTitle(Lindora11::startupCaption());
    // 3.
    m_fields.Text11 = QDir::cleanPath(QDir::tempPath());
    // 4.
    m_fields.Text4 = SystemDirectory().value_or(QString());
    // 5.
    QCoreApplication::processEvents();
    // 6.
    m_edit->setFont(designFont(Arial, 16, false));
    // 7.
    m_services.folders.createWorkFolders();
    // 8.
    WriteDemoWave(m_fields.Text11 + QStringLiteral("/domo.wav"));
    // 9.
    QCoreApplication::processEvents();
    // 10. The media device's settings join with the recorder.
    // 11.
    if (auto *download = findChild<QLabel *>(QStringLiteral("Image3")))
        download->show();
    // 12. The animated character window joins with its own work.
    // 13. The glossary's letter files join with the dictionaries.
    // 14.
    ReadUserName();
    auto *speed = findChild<QScrollBar *>(QStringLiteral("HScroll1"));
    if (speech && speed) {
        // 15., 16.
        speech->SetSpeed(speed->value());
        speech->SetParameter56(220);
    }
    // 17.
    if (speed && speed->value() != 0)
        timer(3)->setInterval(int(RoundHalfEven(60000.0 / speed->value())));
    // 18.
    if (speech)
        speech->Speak(QStringLiteral("Thanks for your Choosing Lindora"));
}

void Lindora1::ReadUserName()
{
    if (const std::optional<QString> name = m_services.logonUserName ? m_services.logonUserName() : std::nullopt) {
        m_module.UserName = name->section(QChar(0), 0, 0);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, programTitle(), QStringLiteral("Not logged on"), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("NotLoggedOn"));
    box.exec();
}

void Lindora1::closeEvent(QCloseEvent *event)
{
    event->accept();
    shutdown();
    emit closed();
}

void Lindora1::shutdown()
{
    if (m_shutDown)
        return;
    m_shutDown = true;
    // The program holds no files open between handlers; the media device is
    // closed by the recorder when it exists.
    m_tempFiles.removeAll();
}

void Lindora1::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeRightArea();
}

void Lindora1::placeRightArea()
{
    const int W = width() * 15;
    const int H = height() * 15;
    auto placeIfValid = [](QWidget *w, int left, int top, int width, int height) {
        // A placement that would give a negative size is skipped; the
        // control keeps its previous place.
        if (w && width >= 0 && height >= 0)
            w->setGeometry(twipsRect(left, top, width, height));
    };
    placeIfValid(m_read, 3200, 0, W - 3300, 2000);
    placeIfValid(m_edit, 3200, 2100, W - 3300, H - 2300);
    placeIfValid(findChild<QWidget *>(QStringLiteral("Image7")), 3200, 2000, W - 3300, 150);
    placeIfValid(findChild<QWidget *>(QStringLiteral("Image6")), 3200, 2100, W - 3300, H - 2300);
    if (auto *lamp = findChild<QWidget *>(QStringLiteral("Shape3"))) {
        lamp->setProperty("FillStyle", 1);
        lamp->update();
    }
}

void Lindora1::paintEvent(QPaintEvent *)
{
    // The double frame around the reading and text commands, and the lines
    // that group its buttons.
    QPainter p(this);
    const QRect outer = twipsRect(120, 120, 3015, 3855);
    p.setPen(QPen(QColor(0, 0, 128), 1));
    p.drawRect(outer.adjusted(0, 0, -1, -1));
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawRect(outer.adjusted(3, 3, -4, -4));
    p.setPen(QPen(QColor(160, 160, 160), 1));
    for (const int yTwips : {630, 1700, 2340, 2940}) {
        const int y = twipsToPixels(yTwips);
        p.drawLine(outer.left() + 8, y, outer.right() - 8, y);
        p.setPen(QPen(Qt::white, 1));
        p.drawLine(outer.left() + 8, y + 1, outer.right() - 8, y + 1);
        p.setPen(QPen(QColor(160, 160, 160), 1));
    }
}
