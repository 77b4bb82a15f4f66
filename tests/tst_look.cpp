#include "ModalWatch.h"
#include "FakeSpeech.h"
#include "ui/Fonts.h"
#include "shell/Lindora1.h"
#include "shell/Lindora1Controls.h"
#include "words/DictionaryBuilder.h"
#include "WindowServices.h"

#include <sys/resource.h>

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

// How the main window looks to a learner: tooltips that stay readable, captions
// that are not cut, text that is in view, and a window that any size can hold.
class TestLook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    Lindora11 m_module;
    FakeSpeech m_speech;

    Lindora1Services services()
    {
        Lindora1Services s = testServices(&m_speech, m_root.filePath("program"));
        return s;
    }

    std::unique_ptr<Lindora1> openWindow(QSize size = QSize(1000, 600))
    {
        auto window = std::make_unique<Lindora1>(m_module, services());
        window->load();
        window->resize(size);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return nullptr;
        m_speech.finish();
        m_speech.calls.clear();
        return window;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        // As the program does, before the first font is looked up.
        QVERIFY(addCaptionFaces(QStringLiteral(LINDORA_CAPTION_FACES)));
        installFontSubstitutions();
        QToolTip::setFont(designFont(SongTi, 11));
        // A dictionary of the words these cases point at, with meanings as long
        // as the real ones.
        QDir().mkpath(m_root.filePath("program"));
        QFile csv(m_root.filePath("words.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("word,phonetic,definition,translation,pos,collins,oxford,tag,bnc,frq,exchange,detail,audio\n"
                  "take,teik,v. get,\"vt. 拿, 取, 抓, 带领, 获得, 就座, 接受, 吃, 吸引, 采取, 乘, 需要, 花费\\n"
                  "vi. 吃掉对方棋子, 抓住, 起作用, 依法获得财产\\nn. 拿, 取, 收成, 奏效\",,,,,,,,,\n"
                  "make,meik,v. build,\"vt. 制造, 安排, 创造, 构成, 使得, 产生, 造成, 整理, 布置, 引起, 到达, 进行\\n"
                  "vi. 开始, 前进, 增大, 被制造, 被处理\\nn. 制造, 构造, 性情\",,,,,,,,,\n"
                  "boat,bout,n. vessel,n. 船,,,,,,,,,\n"
                  "tag,taeg,n. label,n. <b>标签</b> & 附件,,,,,,,,,\n");
        csv.close();
        QCOMPARE(buildDictionary(csv.fileName(), m_root.filePath("program/ecb.dat")), qint64(4));
    }

    // The window reaches the screen without opening a full CJK serif face:
    // every caption it shows or measures by then is drawn from the caption
    // faces. A face is mapped into the program while it is open, so the
    // program's memory map shows any that was. First of the cases: the others
    // open the full faces.
    void window_shows_without_a_full_serif_face()
    {
        Lindora1 window(m_module, services());
        QStringList fullFaces;
        window.load([&] {
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            window.repaint();
            QFile maps(QStringLiteral("/proc/self/maps"));
            QVERIFY(maps.open(QIODevice::ReadOnly));
            for (const QByteArray &line : maps.readAll().split('\n'))
                if (const QString file = QString::fromUtf8(line.mid(line.indexOf('/')));
                    line.contains("NotoSerifCJK") && !fullFaces.contains(file))
                    fullFaces << file;
        });
        QCOMPARE(QFontInfo(window.findChild<QWidget *>("Command1")->font()).family(), CaptionSerif);
        if (fullFaces.isEmpty())
            return;
        // Which characters opened them: those of the window's texts that the
        // caption faces lack.
        const QRawFont regular(QStringLiteral(LINDORA_CAPTION_FACES "/LindoraCaptionSerif-Regular.otf"), 12);
        QString lacking;
        const auto check = [&](const QString &text) {
            for (const QChar c : text)
                if (!c.isSpace() && !regular.supportsCharacter(c) && !lacking.contains(c))
                    lacking += c;
        };
        for (const QLabel *label : window.findChildren<QLabel *>())
            check(label->text());
        for (const QAbstractButton *button : window.findChildren<QAbstractButton *>())
            check(button->text());
        for (const QComboBox *box : window.findChildren<QComboBox *>())
            for (int i = 0; i < box->count(); ++i)
                check(box->itemText(i));
        for (const QAbstractSpinBox *box : window.findChildren<QAbstractSpinBox *>())
            check(box->text());
        QFAIL(qPrintable(QStringLiteral("%1 opened; characters to add to ui/caption-characters.txt: %2")
                             .arg(fullFaces.join(QStringLiteral(", ")), lacking)));
    }

    // A meaning wraps at about 420 pixels, the word first; a short one stays
    // on one line; markup characters are shown as they are.
    void meaning_tooltip_wraps_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<bool>("wraps");
        // clang-format off
        QTest::newRow("a meaning with many senses") << "take" << "take " << true;
        QTest::newRow("another common word") << "make" << "make " << true;
        QTest::newRow("a short meaning") << "boat" << "boat " << false;
        QTest::newRow("markup in the meaning") << "tag" << "tag " << false;
        QTest::newRow("known to neither") << "xyzzy" << "未能找到：xyzzy " << false;
        // clang-format on
    }
    void meaning_tooltip_wraps()
    {
        QFETCH(QString, word);
        QFETCH(QString, opening);
        QFETCH(bool, wraps);
        auto window = openWindow();
        QVERIFY(window);
        window->editArea().setText(QStringLiteral("Please take the boat, make a tag and say xyzzy"));
        auto *edit = window->findChild<QPlainTextEdit *>("RichTextBox1");
        const int at = edit->toPlainText().indexOf(word) + 1;
        QTextCursor c(edit->document());
        c.setPosition(at);
        const QPoint point(edit->cursorRect(c).left() + 2, edit->cursorRect(c).center().y());
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(edit->viewport()->mapToGlobal(point)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit->viewport(), &move);
        const QString tip = edit->toolTip();
        QVERIFY2(tip.startsWith(opening), qPrintable(tip));

        QLabel *shown = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel") && w->isVisible())
                shown = qobject_cast<QLabel *>(w);
        QVERIFY(shown);
        // The learner reads the same text, however it is laid out: the word
        // and its meaning first, a word card (phonetic) under it when the
        // dictionary knows the word.
        QTextDocument laidOut;
        laidOut.setDefaultFont(shown->font());
        laidOut.setHtml(shown->text());
        const QStringList lines = laidOut.toPlainText().trimmed().split(u'\n');
        QCOMPARE(lines.first(), tip);
        QCOMPARE(lines.size(), tip.startsWith(QStringLiteral("未能找到")) ? 1 : 2);
        QVERIFY2(shown->width() <= 440, qPrintable(QString::number(shown->width())));
        // The word is on the first line, and the meaning takes more than one
        // line only when it is long.
        laidOut.setTextWidth(shown->contentsRect().width());
        laidOut.documentLayout(); // lays the text out
        QTextBlock first = laidOut.begin();
        while (first.isValid() && first.text().isEmpty())
            first = first.next();
        QVERIFY(first.isValid() && first.layout()->lineCount() > 0);
        const QTextLine line = first.layout()->lineAt(0);
        QVERIFY2(first.text().mid(line.textStart(), line.textLength()).startsWith(opening), qPrintable(first.text()));
        int meaningLines = 0;
        for (int i = 0; i < first.layout()->lineCount(); ++i)
            meaningLines += first.layout()->lineAt(i).textStart() < tip.size();
        QCOMPARE(meaningLines > 1, wraps);
    }

    // "VOL.ADJ." under the volume picture shows whole, inside the panel's
    // frame, with no line of the panel drawn through it.
    void volume_caption_is_whole()
    {
        auto window = openWindow();
        QVERIFY(window);
        auto *caption = window->findChild<QLabel *>("Label8");
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("VOL.ADJ."));
        const QRect place = caption->geometry();
        QVERIFY(place.width() >= caption->sizeHint().width());
        QVERIFY2(leftPanelInside().contains(place),
                 qPrintable(QStringLiteral("%1..%2 in %3..%4")
                                .arg(place.left())
                                .arg(place.right())
                                .arg(leftPanelInside().left())
                                .arg(leftPanelInside().right())));
        for (const QLine &line : leftPanelLines(window.get()))
            QVERIFY(!place.intersects(QRect(line.p1(), line.p2()).normalized().adjusted(0, 0, 1, 1)));
        // It sits under the picture it names.
        const QRect picture = window->findChild<QWidget *>("Image1")->geometry();
        QVERIFY(qAbs(place.center().x() - picture.center().x()) <= 2);
    }

    // The caption faces draw exactly as the full face, and what they lack
    // is drawn from the full face.
    void caption_faces_draw_as_the_full_face_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("bold");
        QTest::newRow("captions") << QStringLiteral("打开 朗 读 操 作 VOL.ADJ. 00:05") << false;
        QTest::newRow("bold captions") << QStringLiteral("英译中 重复读 Xp button") << true;
        QTest::newRow("characters they lack") << QStringLiteral("鼠标 romance 龍") << false;
    }
    void caption_faces_draw_as_the_full_face()
    {
        QFETCH(QString, text);
        QFETCH(bool, bold);
        const auto draw = [&](const QString &family) {
            QFont font = designFont(family, 12, bold);
            QImage image(QFontMetrics(font).boundingRect(text).size() + QSize(8, 8), QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter p(&image);
            p.setFont(font);
            p.drawText(image.rect(), Qt::AlignCenter, text);
            return image;
        };
        const QImage caption = draw(SongTi);
        QVERIFY(!caption.isNull());
        QCOMPARE(caption, draw(QStringLiteral("Noto Serif CJK SC")));
    }

    // Pasted text: the first line in view is a whole line, whatever the
    // window's size and however much was pasted.
    void pasted_text_shows_whole_top_line_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("lines");
        for (const QSize size : {QSize(1000, 600), QSize(1600, 1000), QSize(900, 700)}) {
            for (const int lines : {2, 16, 17, 40}) {
                const QString name = QStringLiteral("%1x%2, %3 lines").arg(size.width()).arg(size.height()).arg(lines);
                QTest::newRow(qPrintable(name)) << size << lines;
            }
        }
    }
    void pasted_text_shows_whole_top_line()
    {
        QFETCH(QSize, size);
        QFETCH(int, lines);
        auto window = openWindow(size);
        QVERIFY(window);
        auto *edit = window->findChild<QPlainTextEdit *>("RichTextBox1");
        QString text;
        for (int i = 1; i <= lines; ++i)
            text += QStringLiteral("This is line %1 of a lesson that a learner pasted, with words.\n").arg(i);
        QApplication::clipboard()->setText(text);
        edit->setFocus();
        edit->paste();
        QCoreApplication::processEvents();
        const QRect top = edit->cursorRect(edit->cursorForPosition(QPoint(2, 1)));
        QVERIFY2(top.top() >= 0, qPrintable(QString::number(top.top())));
        // The caret's line, at the end of what was pasted, is in view too.
        const QRect caret = edit->cursorRect();
        QVERIFY(caret.top() >= 0 && caret.bottom() <= edit->viewport()->height());
    }

    // A window far larger than any screen: painting what is in view needs no
    // picture of the window's whole size, so memory stays flat.
    void huge_window_paints_in_little_memory_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("12000 x 9000") << QSize(12000, 9000);
        QTest::newRow("32000 x 32000") << QSize(32000, 32000);
    }
    void huge_window_paints_in_little_memory()
    {
        QFETCH(QSize, size);
        auto window = std::make_unique<Lindora1>(m_module, services());
        window->load();
        m_speech.finish();
        const QSize screen(1600, 1000);
        QImage inView(screen, QImage::Format_ARGB32_Premultiplied);
        window->resize(screen);
        window->render(&inView);
        const double peakBeforeMB = peakResidentMB();

        window->resize(size);
        QCOMPARE(window->size(), size);
        window->render(&inView, QPoint(), QRegion(QRect(QPoint(), screen)));
        const double grownMB = peakResidentMB() - peakBeforeMB;
        QVERIFY2(grownMB < 100, qPrintable(QStringLiteral("grew by %1 MB").arg(grownMB)));

        // The splitter is painted: its colour runs from light at the top to
        // darker at the bottom (the edit area covers its lowest rows).
        const QRect bar = window->findChild<QWidget *>("Image7")->geometry();
        const int seenBottom = window->findChild<QWidget *>("RichTextBox1")->geometry().top() - 1;
        const QColor top = inView.pixelColor(bar.left() + 100, bar.top() + 1);
        const QColor bottom = inView.pixelColor(bar.left() + 100, seenBottom - 1);
        QVERIFY2(top.lightness() > bottom.lightness(), qPrintable(top.name() + u' ' + bottom.name()));
    }

    // A megabyte pasted with no line break: the caret stops blinking while it
    // stands in that line, since each blink lays the whole line out again and
    // keeps the idle program busy; in ordinary lines it blinks again.
    void caret_is_steady_in_a_very_long_line()
    {
        auto window = openWindow();
        QVERIFY(window);
        auto *edit = window->findChild<QPlainTextEdit *>("RichTextBox1");
        const int systemFlashMs = QApplication::cursorFlashTime();
        QVERIFY(systemFlashMs > 0);
        edit->setFocus();
        QString line;
        while (line.size() < 1024 * 1024)
            line += QStringLiteral("one long paragraph without a single line break ");
        QApplication::clipboard()->setText(line);
        edit->paste();
        QCOMPARE(QApplication::cursorFlashTime(), 0);

        // No blink repaints the caret while nothing happens.
        int paints = 0;
        struct PaintCounter : QObject
        {
            int *count;
            bool eventFilter(QObject *, QEvent *e) override
            {
                *count += e->type() == QEvent::Paint;
                return false;
            }
        } counter;
        counter.count = &paints;
        QApplication::processEvents();
        edit->viewport()->installEventFilter(&counter);
        QTest::qWait(3 * systemFlashMs / 2);
        QCOMPARE(paints, 0);
        edit->viewport()->removeEventFilter(&counter);

        // Ordinary lines: the caret blinks again.
        edit->setPlainText(QStringLiteral("A short line.\nAnother one."));
        QCOMPARE(QApplication::cursorFlashTime(), systemFlashMs);
    }

    // Speech heard with no reading walk: the progress bar keeps a range and
    // does not turn into a busy bar that animates while the program is idle.
    void progress_bar_is_never_busy()
    {
        auto window = openWindow();
        QVERIFY(window);
        auto *bar = window->findChild<QProgressBar *>("ProgressBar1");
        window->fields().Text1 = QStringLiteral("0");
        m_speech.Speak(QStringLiteral("take"));
        QTRY_VERIFY(window->fields().Text1 != QStringLiteral("0"));
        m_speech.finish();
        const QString ticks = window->fields().Text1;
        QTRY_VERIFY(window->fields().Text1 != ticks);
        QVERIFY2(bar->maximum() > bar->minimum(),
                 qPrintable(QStringLiteral("%1..%2").arg(bar->minimum()).arg(bar->maximum())));
        QCOMPARE(bar->value(), bar->minimum());
    }

private:
    static double peakResidentMB()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return double(usage.ru_maxrss) / 1024.0;
    }
};

QTEST_MAIN(TestLook)
#include "tst_look.moc"
