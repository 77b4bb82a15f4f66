#include "shell/Lindora1Controls.h"

#include "shell/AccessibleActions.h"
#include "ui/Fonts.h"
#include "ui/ProgramIcon.h"
#include "ui/Command.h"
#include "shell/TransportBar.h"

#include <QFrame>
#include <QIcon>
#include <QPainterPath>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

namespace {

template <typename W>
W *place(QWidget *parent, const char *name, QRect rect, const QString &toolTip = {})
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(rect);
    if (!toolTip.isEmpty())
        w->setToolTip(toolTip);
    return w;
}

// An action button: a skinned button in its look, with its caption colour.
Command *button(QWidget *parent, const char *name, const QString &caption, const QString &toolTip, QRect rect, int look,
                QColor captionColour = Qt::black)
{
    auto *b = place<Command>(parent, name, rect, toolTip);
    // The font first: a caption measured in the default face would load a
    // stand-in face for its Chinese characters, only to be measured again.
    b->setFont(designFont(SongTi, 9, true));
    b->setCaption(caption);
    b->setFontColor(colourToBgr(captionColour));
    b->setButtonLook(look);
    return b;
}

// A label placed by its left and top; it takes the size of its caption.
template <typename L = QLabel>
L *label(QWidget *parent, const char *name, const QString &caption, const QString &toolTip, int left, int top)
{
    auto *l = new L(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(designFont(SongTi, 9));
    l->setToolTip(toolTip);
    l->move(twipsToPixels(left), twipsToPixels(top));
    l->adjustSize();
    return l;
}

QRadioButton *option(QWidget *parent, const char *name, const QString &caption, const QString &toolTip, QRect rect)
{
    auto *o = place<QRadioButton>(parent, name, rect, toolTip);
    o->setText(caption);
    o->setFont(designFont(SongTi, 9));
    // An option button is opaque and keeps a background colour of its own,
    // and the text colour that goes with it, which a panel colour reaches
    // only where the panel command gives it.
    o->setAutoFillBackground(true);
    QPalette p = o->palette();
    p.setColor(o->backgroundRole(), p.color(QPalette::Window));
    p.setColor(o->foregroundRole(), p.color(QPalette::WindowText));
    o->setPalette(p);
    return o;
}

// A stretched picture: a vertical shade from one colour to another that fills
// the control at any size. It is painted afresh for the part that is exposed,
// never scaled into a picture of the control's whole size, so a window larger
// than any screen costs no more memory than the part in view.
class StretchedPicture : public QFrame
{
public:
    StretchedPicture(QWidget *parent, QColor from, QColor to)
        : QFrame(parent)
        , m_from(from)
        , m_to(to)
    {
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        const QRect inside = contentsRect();
        QLinearGradient g(0, inside.top(), 0, inside.bottom());
        g.setColorAt(0, m_from);
        g.setColorAt(1, m_to);
        p.fillRect(event->rect().intersected(inside), g);
        drawFrame(&p);
    }

private:
    QColor m_from;
    QColor m_to;
};

StretchedPicture *stretchedPicture(QWidget *parent, const char *name, QRect rect, QColor from, QColor to,
                                   const QString &toolTip = {})
{
    auto *picture = new StretchedPicture(parent, from, to);
    picture->setObjectName(QString::fromLatin1(name));
    picture->setGeometry(rect);
    if (!toolTip.isEmpty())
        picture->setToolTip(toolTip);
    return picture;
}

// The link to the download page: "Lindora ▸ 下载" in white on a dark blue
// rounded plate. The words are in the bold face the buttons already use and
// the arrow is drawn, so the picture costs no font of its own at start.
QPixmap downloadPicture(QSize size)
{
    QPixmap pixmap(size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0, 0, 128));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(pixmap.rect().adjusted(1, 1, -1, -1), 8, 8);
    const QFont font = designFont(SongTi, 10, true);
    p.setFont(font);
    const QFontMetrics metrics(font);
    const QString name = QStringLiteral("Lindora");
    const QString download = QStringLiteral("下载");
    const int gap = metrics.height() / 3;
    const int arrow = metrics.height() / 3;
    const int width = metrics.horizontalAdvance(name) + gap + arrow + gap + metrics.horizontalAdvance(download);
    int x = (size.width() - width) / 2;
    const QRect line(0, 0, size.width(), size.height());
    p.setPen(Qt::white);
    p.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
    x += metrics.horizontalAdvance(name) + gap;
    const qreal middle = size.height() / 2.0;
    QPainterPath triangle;
    triangle.moveTo(x, middle - arrow / 2.0);
    triangle.lineTo(x + arrow, middle);
    triangle.lineTo(x, middle + arrow / 2.0);
    triangle.closeSubpath();
    p.fillPath(triangle, Qt::white);
    x += arrow + gap;
    p.drawText(line.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, download);
    return pixmap;
}

// An open folder, on a 64 x 64 grid scaled by s: the picture of the button
// that adds files to the play list.
void drawOpenFolder(QPainter &p, qreal s)
{
    p.scale(s, s);
    const QColor edge(120, 90, 20);
    p.setPen(QPen(edge, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath back;
    back.moveTo(6, 14);
    back.lineTo(24, 14);
    back.lineTo(29, 20);
    back.lineTo(54, 20);
    back.lineTo(54, 50);
    back.lineTo(6, 50);
    back.closeSubpath();
    p.setBrush(QColor(222, 178, 72));
    p.drawPath(back);
    QPainterPath front;
    front.moveTo(6, 50);
    front.lineTo(15, 28);
    front.lineTo(61, 28);
    front.lineTo(54, 50);
    front.closeSubpath();
    QLinearGradient shade(0, 28, 0, 50);
    shade.setColorAt(0, QColor(255, 226, 130));
    shade.setColorAt(1, QColor(238, 196, 86));
    p.setBrush(shade);
    p.drawPath(front);
}

// The volume picture: a loudspeaker with two sound waves, drawn at the
// control's size.
QPixmap volumePicture(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // A small speaker in the middle of the picture's square.
    const qreal s = size / 32.0 * 0.6;
    p.translate(size * 0.2, size * 0.2);
    p.scale(s, s);
    QPainterPath speaker;
    speaker.moveTo(4, 12);
    speaker.lineTo(9, 12);
    speaker.lineTo(16, 5);
    speaker.lineTo(16, 27);
    speaker.lineTo(9, 20);
    speaker.lineTo(4, 20);
    speaker.closeSubpath();
    p.setPen(QPen(QColor(40, 40, 40), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QLinearGradient shade(0, 5, 0, 27);
    shade.setColorAt(0, QColor(150, 150, 150));
    shade.setColorAt(1, QColor(70, 70, 70));
    p.setBrush(shade);
    p.drawPath(speaker);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(40, 40, 40), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(12, 10, 10, 12), -50 * 16, 100 * 16);
    p.drawArc(QRectF(11, 6, 17, 20), -50 * 16, 100 * 16);
    return pixmap;
}

// The status lamp: a small circle with no border, lit (filled with its colour)
// or dark.
class Lamp : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const bool lit = property("FillStyle").toInt() == 1;
        const QColor colour = property("BackColor").value<QColor>();
        p.setBrush(lit ? colour : colour.darker(300));
        p.drawEllipse(rect().adjusted(0, 0, -1, -1));
    }
};

void buildLeftPanel(QWidget *form, Lindora1Controls &c)
{
    const QColor darkGreen(0, 64, 0);
    auto *bar = c.ProgressBar1 = place<QProgressBar>(form, "ProgressBar1", twipsRect(240, 360, 2655, 195));
    bar->setTextVisible(false);
    bar->setRange(0, 100);
    bar->setValue(0);
    bar->setAccessibleName(QStringLiteral("进度(Progress)"));

    c.Command5 = button(form, "Command5", QStringLiteral("打开"), QStringLiteral("打开文件(Open File)"),
                        twipsRect(240, 720, 735, 360), 11, darkGreen);
    c.Command3 = button(form, "Command3", QStringLiteral("保存"),
                        QStringLiteral("保存编辑窗口的文件(Save Text in \"Edit Area\")"),
                        twipsRect(240, 1200, 735, 360), 11, darkGreen);
    c.Label5 = label(form, "Label5", QStringLiteral("文件"), QStringLiteral("Text Operation"), 1440, 960);
    QLabel *fontLabel = c.Label2 =
        label<ClickableLabel>(form, "Label2", QStringLiteral("字体"),
                              QStringLiteral("设置编辑窗口的字体(Set Font in \"Edit Area\")"), 2400, 720);
    fontLabel->setFrameShape(QFrame::Box);
    fontLabel->adjustSize();

    auto *volume = c.Image1 = place<ClickableLabel>(form, "Image1", twipsRect(2280, 1080, 480, 480),
                                                    QStringLiteral("点击调节音量(Adjust Volume)"));
    volume->setPixmap(volumePicture(twipsToPixels(480)));
    volume->setAlignment(Qt::AlignCenter);
    volume->setCursor(Qt::PointingHandCursor);
    // The caption is centred under the picture it names, so that it stays
    // inside the panel's frame.
    QLabel *volumeCaption = c.Label8 = label(form, "Label8", QStringLiteral("VOL.ADJ."), {}, 2250, 1560);
    volumeCaption->move(volume->geometry().center().x() - volumeCaption->width() / 2, volumeCaption->y());

    c.Command6 = button(form, "Command6", QStringLiteral("清屏"), QStringLiteral("清除显示窗口的内容(Clear Screen)"),
                        twipsRect(240, 1800, 735, 375), 4);
    c.Command8 = button(form, "Command8", QStringLiteral("英译中"),
                        QStringLiteral("翻译编辑窗口的英文(Training Text in \"Edit Area\")"),
                        twipsRect(2160, 1800, 735, 375), 4);
    c.Label4 = label(form, "Label4", QStringLiteral("朗 读 操 作 "), QStringLiteral("(Voice Operation)"), 1125, 2160);
    c.Command4 = button(form, "Command4", QStringLiteral("停止"), QStringLiteral("停止朗读/翻译(Stop Reading)"),
                        twipsRect(240, 2520, 735, 375), 22);
    c.Command2 =
        button(form, "Command2", QStringLiteral("重复读"),
               QStringLiteral("全文（或已选内容）重复读(Repeat All/Selected)"), twipsRect(1200, 2520, 735, 375), 14);
    c.Command1 = button(form, "Command1", QStringLiteral("朗读"),
                        QStringLiteral("全文（或已选内容）朗读一次(Read All/Selected)"),
                        twipsRect(2160, 2520, 735, 375), 25, darkGreen);

    c.Option5 = option(form, "Option5", QStringLiteral("男声朗读"), QStringLiteral("man voice"),
                       twipsRect(360, 3000, 1215, 315));
    c.Option4 = option(form, "Option4", QStringLiteral("女声朗读"), QStringLiteral("woman voice"),
                       twipsRect(1800, 3000, 1095, 315));
    c.Option4->setChecked(true);
    c.Label1 =
        label(form, "Label1", QStringLiteral("- 朗读 ▼ 速度 +"),
              QStringLiteral("调节语音速度（▼正常）Adjust Voice Velocity (middle point is default )"), 900, 3360);
    auto *speed = c.HScroll1 = place<QScrollBar>(form, "HScroll1", twipsRect(480, 3600, 2295, 200));
    speed->setOrientation(Qt::Horizontal);
    speed->setRange(60, 240);
    speed->setSingleStep(10);
    speed->setPageStep(30);
    speed->setValue(150);
    speed->setAccessibleName(QStringLiteral("朗读速度(Voice Velocity)"));
}

void buildRecorderFrame(QWidget *form, Lindora1Controls &c)
{
    auto *frame = c.Frame1 =
        place<QFrame>(form, "Frame1", twipsRect(120, 4080, 3015, 3015), QStringLiteral("Record & Music"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFont(designFont(SongTi, 9));
    auto *caption = new QLabel(QStringLiteral("录 音 与 音 乐  .wav.mid.mp3"), frame);
    caption->setObjectName(QStringLiteral("Frame1Caption"));
    caption->move(twipsToPixels(120), twipsToPixels(30));
    caption->adjustSize();

    auto *add = c.Image4 = place<QToolButton>(frame, "Image4", twipsRect(120, 300, 480, 420),
                                              QStringLiteral("搜索教材语音/音乐文件(Add Music/Record File)"));
    add->setIcon(drawnIcon(drawOpenFolder));
    add->setAutoRaise(true);
    auto *help = c.Command9 =
        place<QPushButton>(frame, "Command9", twipsRect(2160, 300, 735, 360), QStringLiteral("About & Help"));
    help->setText(QStringLiteral("帮助"));

    c.List1 = place<QListWidget>(frame, "List1", twipsRect(120, 780, 2775, 1020),
                                 QStringLiteral("双击文件放入数码录/放机(Play List)"));
    auto *slider = c.Slider1 = place<QSlider>(frame, "Slider1", twipsRect(120, 1830, 2775, 270));
    slider->setOrientation(Qt::Horizontal);

    auto *lamp = place<Lamp>(frame, "Shape3", twipsRect(195, 2160, 195, 195));
    lamp->setProperty("BackColor", QColor(0, 255, 0));
    lamp->setProperty("FillStyle", 1);
    // The transport buttons of the media device.
    c.Shape3 = lamp;
    auto *media = c.MMControl1 = new TransportBar(frame);
    media->setGeometry(twipsRect(480, 2100, 2415, 330));

    QLabel *rec = c.Label7 = label(frame, "Label7", QStringLiteral("REC."), {}, 120, 2460);
    QPalette p = rec->palette();
    p.setColor(QPalette::WindowText, Qt::red);
    rec->setPalette(p);
    rec->hide();

    c.Label9 = label(frame, "Label9", QStringLiteral("播放模式"), QStringLiteral("Play Mode"), 600, 2640);
    c.Option1 = option(frame, "Option1", QStringLiteral("↓"), QStringLiteral("连续播放(Sequence)"),
                       twipsRect(1500, 2580, 480, 315));
    c.Option2 = option(frame, "Option2", QStringLiteral("◎"), QStringLiteral("重复播放(Repeat)"),
                       twipsRect(1980, 2580, 480, 315));
    c.Option2->setChecked(true);
    c.Option3 = option(frame, "Option3", QStringLiteral("□"), QStringLiteral("播放一次停止(Once)"),
                       twipsRect(2460, 2580, 480, 315));
}

void buildRightArea(QWidget *form, Lindora1Controls &c)
{
    // Lies under the edit area and shows only while the edit area is hidden.
    c.Image6 = stretchedPicture(form, "Image6", twipsRect(4800, 1680, 4575, 3735), QColor(200, 230, 200),
                                QColor(120, 180, 120));

    auto *read = c.Text6 =
        place<QPlainTextEdit>(form, "Text6", twipsRect(3240, 0, 7575, 1395), QStringLiteral("朗读窗口(Read Area)"));
    read->setReadOnly(true);
    read->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette rp = read->palette();
    rp.setColor(QPalette::Base, QColor(255, 255, 192));
    rp.setColor(QPalette::Text, Qt::black);
    read->setPalette(rp);

    auto *splitter = stretchedPicture(form, "Image7", twipsRect(3240, 1440, 6735, 255), QColor(230, 230, 255),
                                      QColor(120, 120, 190), QStringLiteral("按左键上下拖动调节窗口高度"));
    splitter->setFrameShape(QFrame::Box);
    c.Image7 = splitter;

    auto *edit = c.RichTextBox1 = place<QPlainTextEdit>(form, "RichTextBox1", twipsRect(6240, 2400, 975, 1095),
                                                        QStringLiteral("编辑窗口（选择或输入字句）Edit Area"));
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette ep = edit->palette();
    ep.setColor(QPalette::Base, QColor(164, 219, 157));
    ep.setColor(QPalette::Text, Qt::black);
    edit->setPalette(ep);
    // The window opens with the focus in the edit area: a learner who starts
    // typing types text, and no key lands on a button (where any key clicks).
    edit->setFocus(Qt::OtherFocusReason);

    auto *download = c.Image3 = place<QLabel>(form, "Image3", twipsRect(600, 8040, 1755, 510));
    download->setPixmap(downloadPicture(download->size()));
    download->setCursor(Qt::PointingHandCursor);
    download->hide();
}

// A screen reader names a control by its accessible name: each control that
// has none yet takes its caption, or its tooltip when it has no caption. The
// scroll bars inside the text areas belong to their area and stay unnamed.
void nameControls(QWidget *form)
{
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->accessibleName().isEmpty() || w->objectName().isEmpty())
            continue;
        QString caption;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            caption = b->text();
        else if (auto *l = qobject_cast<QLabel *>(w))
            caption = l->text();
        caption = caption.simplified();
        const QString name = caption.isEmpty() ? w->toolTip() : caption;
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

void buildMenus(QWidget *form, Lindora1Controls &c)
{
    auto item = [](QMenu *menu, const QString &caption, const QString &name) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        return action;
    };
    c.delfile = new QMenu(QStringLiteral("delfile"), form);
    c.delfile->setObjectName(QStringLiteral("delfile"));
    c.dellist = item(c.delfile, QStringLiteral("删除此音乐文件"), QStringLiteral("dellist"));
    c.exit = item(c.delfile, QStringLiteral("退出"), QStringLiteral("exit"));

    c.cotrol = new QMenu(QStringLiteral("cotrol"), form);
    c.cotrol->setObjectName(QStringLiteral("cotrol"));
    c.FormColor = item(c.cotrol, QStringLiteral("设置面板颜色"), QStringLiteral("FormColor"));
    c.showAnimation = item(c.cotrol, QStringLiteral("显示动画"), QStringLiteral("显示动画"));
    c.ButtonColo = c.cotrol->addMenu(QStringLiteral("设置按钮样式"));
    c.ButtonColo->setObjectName(QStringLiteral("ButtonColo"));
    const QStringList captions{QStringLiteral("标准按钮"), QStringLiteral("按钮 2"), QStringLiteral("按钮 3"),
                               QStringLiteral("按钮 4"), QStringLiteral("按钮 5")};
    for (int i = 0; i < captions.size(); ++i)
        c.type[i] = item(c.ButtonColo, captions[i], QStringLiteral("type%1").arg(i + 1));
}

void buildTimers(QWidget *form, Lindora1Controls &c)
{
    struct Design
    {
        QTimer *Lindora1Controls::*member;
        int number;
        int intervalMs;
        bool running;
    };
    using C = Lindora1Controls;
    for (const Design d :
         {Design{&C::Timer3, 3, 500, true}, Design{&C::Timer4, 4, 100, false}, Design{&C::Timer5, 5, 200, false},
          Design{&C::Timer6, 6, 500, false}, Design{&C::Timer7, 7, 70, true}, Design{&C::Timer8, 8, 400, false},
          Design{&C::Timer9, 9, 3, false}}) {
        auto *t = new QTimer(form);
        t->setObjectName(QStringLiteral("Timer%1").arg(d.number));
        t->setInterval(d.intervalMs);
        if (d.running)
            t->start();
        c.*d.member = t;
    }
}

} // namespace

QTimer *Lindora1Controls::timer(int number) const
{
    switch (number) {
    case 3: return Timer3;
    case 4: return Timer4;
    case 5: return Timer5;
    case 6: return Timer6;
    case 7: return Timer7;
    case 8: return Timer8;
    case 9: return Timer9;
    default: return nullptr;
    }
}

Lindora1Controls buildLindora1Controls(QWidget *form)
{
    Lindora1Controls c;
    // The window's font first: controls that are given none take it from the
    // start, and a caption is never measured in a face the window does not use.
    form->setFont(designFont(SongTi, 15.75, true));
    guardAccessibleActions(form);
    buildLeftPanel(form, c);
    buildRecorderFrame(form, c);
    buildRightArea(form, c);
    nameControls(form);
    buildMenus(form, c);
    buildTimers(form, c);
    return c;
}

QRect leftPanelFrame()
{
    return twipsRect(120, 120, 3015, 3855);
}

QRect leftPanelInside()
{
    return leftPanelFrame().adjusted(4, 4, -4, -4);
}

QList<QLine> leftPanelLines(const QWidget *form)
{
    const QRect outer = leftPanelFrame();
    QList<QLine> lines;
    for (const int yTwips : {630, 1700, 2340, 2940}) {
        const int y = twipsToPixels(yTwips);
        int left = outer.left() + 8;
        int right = outer.right() - 8;
        // Captions that sit on a line's height cut it: the line ends before them.
        for (const QLabel *caption : form->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            const QRect box = caption->geometry();
            if (!caption->isVisibleTo(form) || !outer.contains(box) || y < box.top() - 1 || y + 1 > box.bottom())
                continue;
            if (box.center().x() > outer.center().x())
                right = std::min(right, box.left() - 4);
            else
                left = std::max(left, box.right() + 4);
        }
        lines.append(QLine(left, y, right, y));
        lines.append(QLine(left, y + 1, right, y + 1));
    }
    return lines;
}

QIcon drawnIcon(const std::function<void(QPainter &, qreal)> &draw)
{
    QIcon icon;
    for (const int size : {16, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        draw(p, size / 64.0);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon programIcon()
{
    return drawnIcon([](QPainter &p, qreal s) { drawProgramIcon(p, s); });
}
