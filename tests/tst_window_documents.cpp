/*
 * Clicks Open, Save and the font label on a real main window and checks the files on disk, the
 * text areas, the title line and the speech calls. init() builds a new window for each test and
 * gives it m_dialogs, which answers from fields the test has set and records what it was asked.
 * The temporary folder, the module and the speech object live through all the tests, so files and
 * recorded calls from one test are still there in the next unless it clears them. The last test
 * replaces the window with one that uses the real dialogs.
 */
#include "ModalWatch.h"
#include "FakeSpeech.h"
#include "documents/DocumentCommands.h"
#include "documents/Rtf.h"
#include "shell/DocumentDialogs.h"
#include "recorder/MediaDevice.h"
#include "shell/Lindora1.h"
#include "shell/RecorderBinder.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

// Open, Save and the font label of the real main window. The learner's
// answers to the dialogs come from a stand-in; one test goes through Qt's
// real file dialog.
class ScriptedDialogs : public DocumentDialogs
{
public:
    // What the learner does in the document dialog. With accept false it is cancelled and the
    // other fields are not used. filterIndex counts from 1, so 1 is *.txt and 3 is *.rtf in the
    // filter the commands pass.
    struct Answer
    {
        bool accept = true;
        QString fileName;
        int filterIndex = 1;
    };
    Answer answer;
    FontChoice fontAnswer;
    bool fontAccept = true;
    QList<CommonDialog> seen; // the document dialog as each command prepared it
    QList<FontDialogRequest> fontsSeen;

    bool ShowOpen(CommonDialog &dialog) override { return reply(dialog); }
    bool ShowSave(CommonDialog &dialog) override { return reply(dialog); }
    // Replacing is refused unless a test says otherwise, so an unexpected question cannot
    // overwrite a file.
    bool replaceAnswer = false;
    QStringList replaceAsked; // the files the learner was asked about replacing
    bool ConfirmReplace(QWidget *, const QString &path) override
    {
        replaceAsked << path;
        return replaceAnswer;
    }
    // The font is written only on acceptance; after a cancel the caller still holds what it passed
    // in.
    bool ShowFont(QWidget *, const FontDialogRequest &request, FontChoice &font) override
    {
        fontsSeen << request;
        if (fontAccept)
            font = fontAnswer;
        return fontAccept;
    }

private:
    bool reply(CommonDialog &dialog)
    {
        // The copy is taken before the answer is filled in, so seen keeps the name and filter the
        // command proposed and not the learner's.
        seen << dialog;
        // A cancelled dialog leaves FileName and FilterIndex as they were.
        if (!answer.accept)
            return false;
        dialog.FileName = answer.fileName;
        dialog.FilterIndex = answer.filterIndex;
        return true;
    }
};

class TestWindowDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    Lindora11 m_module;
    FakeSpeech m_speech;
    ScriptedDialogs m_dialogs;
    // Declared after the objects it works with, so it is destroyed before them.
    std::unique_ptr<Lindora1> m_window;

    // The folder both dialogs are expected to start in. No test creates it: write() relies on it
    // being there once init() has loaded the window.
    QString textfile() const { return m_root.filePath(QStringLiteral("Textfile")); }

    template <typename T>
    T *child(const char *name)
    {
        // The type has to match as well as the name, otherwise the result is null. A base class
        // will do, which is how click() finds a Command as a QPushButton.
        return m_window->findChild<T *>(QString::fromLatin1(name));
    }

    // The click is delivered at once, and a command that opens a dialog returns only after the
    // answer. Tests can therefore read the results on the next line, but must set the answer
    // before clicking.
    void click(const char *name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // Replaces a file of the same name and returns an empty path when it cannot be opened. The
    // file is closed as the function returns, so the bytes are on disk before the caller uses the
    // path.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(textfile()).filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return {};
        f.write(bytes);
        return path;
    }

    // Everything the commands stop is running or set before the click.
    void busyWindow()
    {
        for (int t : {4, 5, 6})
            m_window->timer(t)->start();
        m_window->fields().Text1 = QStringLiteral("7");
        child<QProgressBar>("ProgressBar1")->setValue(40);
        // Option2 is checked so that a later check of Option3 shows that the command moved the
        // choice.
        child<QRadioButton>("Option2")->setChecked(true);
        m_speech.speaking = 1;
        // Cleared last, so that calls made while the window was being set up are not counted as
        // the command's.
        m_speech.calls.clear();
    }

    // The speech calls the commands made. The player timer renews the speech
    // setting on each tick while nothing is spoken; a tick may fall inside a
    // command where it lets events run, so that call is left out here.
    QStringList commandCalls() const
    {
        QStringList calls = m_speech.calls;
        calls.removeAll(QStringLiteral("SetParameter56(220)"));
        return calls;
    }

    // A failed check here leaves only this helper. The calling test is marked as failed but runs
    // on.
    void verifyStopped()
    {
        for (int t : {4, 5, 6})
            QVERIFY2(!m_window->timer(t)->isActive(), qPrintable(QString::number(t)));
        QCOMPARE(m_window->fields().Text1, QStringLiteral("0"));
        QCOMPARE(child<QProgressBar>("ProgressBar1")->value(), 0);
    }

    // Presses OK on the next message box and returns its text.
    QString answerMessageBox(const std::function<void()> &action)
    {
        // The action stays inside the message box until it is closed, so a timer ticking in the
        // box's own event loop presses OK. The result is the title and the text joined by a bar,
        // as in "Lindora|...", and stays empty if no box came up.
        QString text;
        ExpectMessageBoxes expecting;
        QTimer watcher;
        connect(&watcher, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = box->windowTitle() + u'|' + box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        watcher.start(20);
        action();
        return text;
    }

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_root.isValid());
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
    }

    void init()
    {
        Lindora1Services s;
        s.folders.programDir = m_root.path();
        s.TextToSpeech1 = &m_speech;
        s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
        // The window works with this one object throughout, so tests can change the answers after
        // the window has been built.
        s.documentDialogs = &m_dialogs;
        m_window = std::make_unique<Lindora1>(m_module, s);
        m_window->load();
        m_window->resize(1000, 700);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
        // The value is replaced in place, which clears the last test's answers and records while
        // the pointer given to the window stays valid. It happens after loading, so anything
        // recorded during the start is dropped too.
        m_dialogs = ScriptedDialogs();
        // A known title line lets a test tell that a cancelled or failed command did not touch it.
        m_module.TitleLines[3] = QStringLiteral("before");
    }

    // The old window goes before init() builds the next one; assigning a new one over it would
    // have both alive for a moment.
    void cleanup() { m_window.reset(); }

    void openLoadsTheDocument()
    {
        // Holds what RTF has to escape or encode: braces, a backslash, a tab, an empty line and
        // Chinese characters.
        const QString text = QStringLiteral("Lesson 1\r\n\r\nI have an apple.\t我有一个苹果。\r\n{braces} \\ end");
        QByteArray rtf = Rtf::fromText(text);
        // The padding also shows that blanks after the closing brace do not end up in the text.
        rtf.append(QByteArray(1536 - rtf.size(), ' ')); // blanks after the document: 1536 bytes, 1.50 K
        const QString path = write(QStringLiteral("lesson.rtf"), rtf);
        m_window->editArea().setText(QStringLiteral("old"));
        busyWindow();
        m_dialogs.answer = {true, path, 3};
        click("Command5");

        verifyStopped();
        QVERIFY(child<QRadioButton>("Option3")->isChecked());
        QCOMPARE(m_dialogs.seen.size(), 1);
        const CommonDialog &asked = m_dialogs.seen[0];
        QCOMPARE(asked.DialogTitle, QStringLiteral("Open(打开)"));
        QCOMPARE(asked.InitDir, textfile());
        QCOMPARE(asked.Filter, QStringLiteral("文本(*.txt)|*.txt|书写(*.wri)|*.wri|文章(*.rtf)|*.rtf"));
        // The value is 8192 + 2; Save passes 8192 alone.
        QCOMPARE(asked.Flags, 8194);
        QVERIFY(asked.CancelError);
        QCOMPARE(m_window->editArea().text(), text);
        // Opening fills the second text box along with the edit area.
        QCOMPARE(m_window->RichTextBox2().text(), text);
        QCOMPARE(m_module.TitleLines[3], QStringLiteral("Lindora ") + path + QStringLiteral(" 1.50 K"));
        QCOMPARE(commandCalls(), (QStringList{"StopSpeaking", "Speak(OpenFile)"}));
    }

    void openStopsPlayback()
    {
        // Thirty seconds of silence, playing on the media device when Open is clicked.
        const int rate = 22050, samples = rate * 30;
        QByteArray wav("RIFF");
        // Writes the lowest byte first, as WAV files require: the rate 22050 is 0x5622 and becomes
        // 22 56 00 00.
        auto put32 = [&](quint32 v) {
            for (int i = 0; i < 4; ++i)
                wav.append(char((v >> (8 * i)) & 0xff));
        };
        auto put16 = [&](quint16 v) { wav.append(char(v & 0xff)).append(char(v >> 8)); };
        // The size counts everything after this field: 36 bytes of headers and 22050 * 30 * 2 =
        // 1323000 bytes of samples, 1323036 in all.
        put32(36 + samples * 2);
        wav += "WAVEfmt ";
        // A 16-byte format block follows: PCM, one channel, the rate, 44100 bytes a second, 2
        // bytes a sample and 16 bits.
        put32(16);
        put16(1);
        put16(1);
        put32(rate);
        put32(rate * 2);
        put16(2);
        put16(16);
        wav += "data";
        put32(samples * 2);
        wav.append(QByteArray(samples * 2, '\0'));
        const QString path = write(QStringLiteral("silence.wav"), wav);
        MediaDevice &device = m_window->recorder().device();
        device.setFileName(path);
        m_window->mediaCommand(QStringLiteral("Open"));
        m_window->mediaCommand(QStringLiteral("Play"));
        QTRY_COMPARE(device.mode(), MediaDevice::ModePlaying);
        // The dialog is cancelled, so it is the click on Open and not the loading of a document
        // that ends the playback.
        m_dialogs.answer.accept = false;
        click("Command5");
        // The device may report the change late, so the check retries. Thirty seconds of sound
        // outlast the default five-second limit, so the recording cannot pass by simply reaching
        // its end.
        QTRY_COMPARE(device.mode(), MediaDevice::ModeStopped);
        QVERIFY(child<QRadioButton>("Option3")->isChecked());
    }

    void cancelledOpenStopsButChangesNothing()
    {
        m_window->editArea().setText(QStringLiteral("kept"));
        busyWindow();
        m_dialogs.answer.accept = false;
        click("Command5");
        // Cancelling does not bring back what the command stopped.
        verifyStopped();
        QCOMPARE(m_window->editArea().text(), QStringLiteral("kept"));
        QCOMPARE(m_module.TitleLines[3], QStringLiteral("before"));
        // Nothing is announced, since no file was opened.
        QCOMPARE(commandCalls(), QStringList{"StopSpeaking"});
    }

    void unreadableDocument_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        // The inner group is never closed, so the RTF ends too early.
        QTest::newRow("broken RTF") << QStringLiteral("broken.rtf") << QByteArray("{\\rtf1 cut {off");
        // The length is given because the data contains zero bytes; without it the array would end
        // at the first one and hold 8 bytes instead of 11.
        QTest::newRow("binary") << QStringLiteral("picture.txt") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 11);
        // Empty bytes tell the test not to write the file at all.
        QTest::newRow("missing") << QStringLiteral("missing.txt") << QByteArray();
    }

    void unreadableDocument()
    {
        // The edit area keeps its text; the learner is told; nothing is announced.
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        const QString path = bytes.isEmpty() ? QDir(textfile()).filePath(name) : write(name, bytes);
        m_window->editArea().setText(QStringLiteral("kept"));
        m_speech.calls.clear();
        m_dialogs.answer = {true, path, 1};
        // The box is answered while the click is still running, so all the checks below see the
        // state after the failure.
        const QString shown = answerMessageBox([&] { click("Command5"); });
        QVERIFY2(shown.startsWith(QStringLiteral("Lindora|")), qPrintable(shown));
        QVERIFY2(shown.contains(name), qPrintable(shown));
        QCOMPARE(m_window->editArea().text(), QStringLiteral("kept"));
        QCOMPARE(m_module.TitleLines[3], QStringLiteral("before"));
        QVERIFY(!m_speech.calls.contains("Speak(OpenFile)"));
        QVERIFY(!QApplication::overrideCursor());
        // Nor does it come back later: no delayed busy cursor is left to go off.
        QTest::qWait(400);
        QVERIFY(!QApplication::overrideCursor());
    }

    void saveWritesRtfUnderTheFilterExtension()
    {
        const QString text = QStringLiteral("Good morning.\r\n早上好。\r\n\r\n\ttab {x} \\");
        m_window->editArea().setText(text);
        busyWindow();
        // The learner types an .rtf name while the first filter, *.txt, is chosen. The filter wins
        // and the file becomes notes.txt, though its content is RTF.
        m_dialogs.answer = {true, QDir(textfile()).filePath(QStringLiteral("notes.rtf")), 1};
        click("Command3");

        verifyStopped();
        // If no dialog was shown, value(0) gives an empty request, so the test fails in a
        // comparison and not by reading past the list.
        const CommonDialog &asked = m_dialogs.seen.value(0);
        QCOMPARE(asked.DialogTitle, QStringLiteral("Save(保存)"));
        QCOMPARE(asked.InitDir, textfile());
        QCOMPARE(asked.Flags, 8192);
        // The proposed name ends in a time of day with two digits each for hours, minutes and
        // seconds: NewText093005 fits, NewText240000 does not.
        QVERIFY2(QRegularExpression(QStringLiteral("^NewText([01]\\d|2[0-3])[0-5]\\d[0-5]\\d$"))
                     .match(asked.FileName)
                     .hasMatch(),
                 qPrintable(asked.FileName));
        const QString saved = QDir(textfile()).filePath(QStringLiteral("notes.txt"));
        // Only the rewritten name may exist; the typed one must not be left beside it.
        QVERIFY(!QFile::exists(QDir(textfile()).filePath(QStringLiteral("notes.rtf"))));
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(Rtf::toText(file.readAll()).value_or(QString()), text);
        // Unlike after Open, the title carries no size.
        QCOMPARE(m_module.TitleLines[3], QStringLiteral("Lindora ") + saved);
        QCOMPARE(commandCalls(), (QStringList{"StopSpeaking", "Speak(SaveFile)"}));

        // The open dialog then shows the name last used.
        m_dialogs.answer.accept = false;
        click("Command5");
        // The remembered name is the one the dialog returned, notes.rtf, not the notes.txt that
        // was written.
        QCOMPARE(m_dialogs.seen.value(1).FileName, QDir(textfile()).filePath(QStringLiteral("notes.rtf")));
    }

    // The extension rule may land on another file than the one the dialog
    // confirmed: that file is replaced only when the learner agrees.
    void rewrittenNameAsksBeforeReplacing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("agree");
        QTest::addColumn<bool>("asked");
        // With the *.txt filter, lesson.rtf turns into lesson.txt, which already exists and which
        // the dialog never asked about.
        QTest::newRow("another file, learner says no") << "lesson.rtf" << false << true;
        QTest::newRow("another file, learner says yes") << "lesson.rtf" << true << true;
        // Here the typed name is already the final one, so a second question would be one too
        // many.
        QTest::newRow("the confirmed file itself") << "lesson.txt" << false << false;
    }

    void rewrittenNameAsksBeforeReplacing()
    {
        QFETCH(QString, typed);
        QFETCH(bool, agree);
        QFETCH(bool, asked);
        // openLoadsTheDocument writes a file of this name into the same folder, and the last check
        // below needs it gone.
        QFile::remove(QDir(textfile()).filePath(QStringLiteral("lesson.rtf")));
        // Written again for each row, since a row that saves replaces the content.
        const QString other = write(QStringLiteral("lesson.txt"), "another lesson");
        QVERIFY(!other.isEmpty());
        m_window->editArea().setText(QStringLiteral("my edits"));
        m_speech.calls.clear();
        m_dialogs.replaceAsked.clear();
        m_dialogs.replaceAnswer = agree;
        m_dialogs.answer = {true, QDir(textfile()).filePath(typed), 1};
        click("Command3");
        QCOMPARE(m_dialogs.replaceAsked, asked ? QStringList{other} : QStringList{});
        QFile file(other);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray now = file.readAll();
        // Only the first row leaves the file alone: asked and refused. In the second the learner
        // agrees, and in the third there is no question to refuse.
        const bool written = !asked || agree;
        QCOMPARE(now == "another lesson", !written);
        QCOMPARE(m_speech.calls.contains("Speak(SaveFile)"), written);
        QVERIFY(!QFile::exists(QDir(textfile()).filePath(QStringLiteral("lesson.rtf"))));
    }

    void saveEndsATranslationRun()
    {
        // The translation walks the document box, which Save fills with the
        // edit area's text: the run ends first, as the stop button ends it.
        m_window->editArea().setText(QStringLiteral("boy ").repeated(2000));
        // The 8000 characters of text keep the run from finishing before Save is clicked, which
        // the check of timer 9 confirms.
        click("Command8");
        QVERIFY(m_window->timer(9)->isActive());
        // A name typed without an extension gets the one of the filter, so the file is midrun.txt.
        m_dialogs.answer = {true, QDir(textfile()).filePath(QStringLiteral("midrun")), 1};
        click("Command3");
        QVERIFY(!m_window->timer(9)->isActive());
        // The end of the run must also give the edit area back to the learner.
        QVERIFY(child<QPlainTextEdit>("RichTextBox1")->isEnabled());
        QFile file(QDir(textfile()).filePath(QStringLiteral("midrun.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(Rtf::toText(file.readAll()).value_or(QString()), m_window->editArea().text());
    }

    void failedSaveSaysSo()
    {
        // A folder already holds the name the save will end up with, so the file cannot be opened
        // for writing. This works whatever rights the user running the test has.
        const QString folder = QDir(textfile()).filePath(QStringLiteral("taken.txt"));
        QVERIFY(QDir().mkpath(folder));
        m_window->editArea().setText(QStringLiteral("my edits"));
        m_speech.calls.clear();
        m_dialogs.answer = {true, QDir(textfile()).filePath(QStringLiteral("taken")), 1};
        const QString shown = answerMessageBox([&] { click("Command3"); });
        QVERIFY2(shown.contains(QStringLiteral("没有保存")), qPrintable(shown));
        QVERIFY(!m_speech.calls.contains("Speak(SaveFile)"));
        QCOMPARE(m_module.TitleLines[3], QStringLiteral("before"));
        QCOMPARE(m_window->editArea().text(), QStringLiteral("my edits"));
    }

    void fontAppliesToBothAreas()
    {
        m_window->editArea().setText(QStringLiteral("Hello\r\nworld"));
        // The first installed family is used, whatever it is, so the test does not depend on a
        // particular font.
        const QString family = QFontDatabase::families().value(0);
        m_dialogs.fontAnswer = {family, 20, true};
        QTest::mouseClick(child<QLabel>("Label2"), Qt::LeftButton);

        QCOMPARE(m_dialogs.fontsSeen.size(), 1);
        const FontDialogRequest &asked = m_dialogs.fontsSeen[0];
        QCOMPARE(asked.DialogTitle, QStringLiteral("编辑窗口字体"));
        QCOMPARE(asked.Min, 9.0);
        QCOMPARE(asked.Max, 24.0);
        // The dialog has to open on the font in use, which at the start is Arial at 16 points, not
        // bold.
        QCOMPARE(asked.font.name, QStringLiteral("Arial"));
        QCOMPARE(asked.font.pointSize, 16.0);
        QVERIFY(!asked.font.bold);
        for (const char *name : {"RichTextBox1", "Text6"}) {
            const QFont f = child<QPlainTextEdit>(name)->font();
            QCOMPARE(f.family(), family);
            QCOMPARE(f.pointSizeF(), 20.0);
            QVERIFY(f.bold());
        }
        // The caret stands after the first character.
        QCOMPARE(m_window->editArea().selStart(), 1);
        QCOMPARE(m_window->editArea().selLength(), 0);
    }

    void fontLimits_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<double>("answered");
        QTest::addColumn<double>("applied");
        QTest::newRow("too large is held at 24") << true << 72.0 << 24.0;
        QTest::newRow("too small is held at 9") << true << 4.0 << 9.0;
        // A cancel keeps the starting 16 points even though the dialog held 12.
        QTest::newRow("cancelled changes nothing") << false << 12.0 << 16.0;
    }

    void fontLimits()
    {
        QFETCH(bool, accept);
        QFETCH(double, answered);
        QFETCH(double, applied);
        m_dialogs.fontAccept = accept;
        m_dialogs.fontAnswer = {QFontDatabase::families().value(0), answered, false};
        // Called directly, since fontAppliesToBothAreas already covers the way through the label.
        m_window->documents().ChooseFont();
        QCOMPARE(child<QPlainTextEdit>("RichTextBox1")->font().pointSizeF(), applied);
        // After a cancel the expected value is the edit area's 16 points, and Text6 must not have
        // it because it starts with a size of its own. The comparison therefore has to be false
        // then, and true when the font was accepted.
        QCOMPARE(child<QPlainTextEdit>("Text6")->font().pointSizeF() == applied, accept);
    }

    void fontDialogOffersOnlyWhatExists()
    {
        // The 30 points lie above the maximum on purpose: the dialog must come up showing 24.
        FontDialogRequest request{QStringLiteral("编辑窗口字体"), 9, 24, FontChoice{QStringLiteral("Arial"), 30, true}};
        EditFontDialog dialog(request);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("编辑窗口字体"));
        auto *sizes = dialog.findChild<QComboBox *>(QStringLiteral("FontSize"));
        QStringList offered;
        for (int i = 0; i < sizes->count(); ++i)
            offered << sizes->itemText(i);
        QCOMPARE(offered.constFirst(), QStringLiteral("9"));
        QCOMPARE(offered.constLast(), QStringLiteral("24"));
        // Every whole size from 9 to 24 makes 16 entries.
        QCOMPARE(offered.size(), 16);
        const QStringList installed = QFontDatabase::families();
        auto *families = dialog.findChild<QFontComboBox *>(QStringLiteral("FontName"));
        for (int i = 0; i < families->count(); ++i)
            QVERIFY2(installed.contains(families->itemText(i)), qPrintable(families->itemText(i)));
        // Arial is not installed here: the dialog shows the family that draws it.
        const FontChoice shown = dialog.choice();
        QVERIFY2(installed.contains(shown.name), qPrintable(shown.name));
        QCOMPARE(shown.pointSize, 24.0);
        QVERIFY(shown.bold);
        // The search goes through all levels, so a button or combo box nested inside another
        // widget needs an accessible name too.
        for (QWidget *w : dialog.findChildren<QWidget *>())
            if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    void largeDocumentOpens()
    {
        // Ten megabytes of lesson text; the busy cursor is gone afterwards.
        QByteArray bytes;
        // The line takes 56 bytes but only 50 characters, because each of the three Chinese
        // characters needs three bytes in UTF-8.
        const QByteArray line = "The quick brown fox jumps over the lazy dog. \xe5\xbf\xab\xe9\x80\x9f\xe7\x9a\x84\r\n";
        // Stops at the first whole line past the limit: 187246 lines, or 10485776 bytes, so no
        // character is cut in two.
        while (bytes.size() < 10 * 1024 * 1024)
            bytes += line;
        const QString path = write(QStringLiteral("big.txt"), bytes);
        m_dialogs.answer = {true, path, 1};
        click("Command5");
        // Compares characters, not bytes: 187246 * 50 = 9362300, with each line break counted as
        // two.
        QCOMPARE(m_window->editArea().length(), QString::fromUtf8(bytes).size());
        QVERIFY(!QApplication::overrideCursor());
    }

    void throughTheRealFileDialogs()
    {
        // The window with its own dialogs: the learner types a name and presses Enter.
        m_window.reset();
        Lindora1Services s;
        s.folders.programDir = m_root.path();
        s.TextToSpeech1 = &m_speech;
        s.logonUserName = [] { return std::optional<QString>(QStringLiteral("learner")); };
        m_window = std::make_unique<Lindora1>(m_module, s);
        m_window->load();
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));

        QString title, folder;
        // Has to be called before the click, because the click does not return until the dialog
        // closes. The timer then fires inside the dialog's event loop.
        auto typeName = [&](const QString &name) {
            // The name is captured by value because typeName() has already returned when the timer
            // fires; title and folder belong to the test and are still alive.
            QTimer::singleShot(0, [&, name] {
                QTRY_VERIFY(qobject_cast<QFileDialog *>(QApplication::activeModalWidget()));
                auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
                title = dialog->windowTitle();
                folder = dialog->directory().absolutePath();
                // This is the object name inside Qt's own file dialog, so the test needs that
                // dialog and not a native one of the platform.
                auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
                edit->setText(name);
                QTest::keyClick(edit, Qt::Key_Return);
            });
        };
        m_window->editArea().setText(QStringLiteral("Saved through the dialog.\r\n对话框"));
        typeName(QStringLiteral("dialog"));
        click("Command3");
        QCOMPARE(title, QStringLiteral("Save(保存)"));
        QCOMPARE(folder, textfile());
        QVERIFY(QFile::exists(QDir(textfile()).filePath(QStringLiteral("dialog.txt"))));

        // Emptied first, so the text found after Open can only have come from the file.
        m_window->editArea().setText(QString());
        typeName(QStringLiteral("dialog.txt"));
        click("Command5");
        QCOMPARE(title, QStringLiteral("Open(打开)"));
        // The line break and the Chinese text must survive the way through the saved file
        // unchanged.
        QCOMPARE(m_window->editArea().text(), QStringLiteral("Saved through the dialog.\r\n对话框"));
    }
};

QTEST_MAIN(TestWindowDocuments)
#include "tst_window_documents.moc"
