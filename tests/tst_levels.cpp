#include "FakeSpeech.h"
#include "WindowServices.h"
#include "shell/LevelBinder.h"
#include "words/DictionaryBuilder.h"
#include "words/LevelHighlighter.h"
#include "words/LevelTable.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

// Words above the learner's exam level tinted in the text areas: the tint
// of each word, and that the tint never passes for a change of the text.
class TestLevels : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    Lindora11 m_module;
    LevelTable m_table;

    // The colour a word of the block's text is drawn in; invalid when it
    // keeps the area's own colour.
    static QColor tintOf(const QTextDocument &document, const QString &word, int occurrence = 0)
    {
        const QString text = document.toPlainText();
        qsizetype at = -1;
        for (int i = 0; i <= occurrence; ++i)
            at = text.indexOf(word, at + 1);
        if (at < 0)
            return QColor(Qt::transparent);
        const QTextBlock block = document.findBlock(int(at));
        const int inBlock = int(at) - block.position();
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            if (range.start == inBlock && range.length == word.size())
                return range.format.foreground().color();
            if (range.start <= inBlock && range.start + range.length > inBlock)
                return QColor(Qt::transparent); // a tint that covers more or less than the word
        }
        return QColor();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_root.isValid());
        qputenv("TMPDIR", m_root.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_root.filePath("data").toLocal8Bit());
        QDir().mkpath(m_root.filePath("program"));
        QVERIFY(buildDictionary(LINDORA_TEST_DATA "/ecdict-phonetics.csv", m_root.filePath("program/ecb.dat")) > 0);
        QVERIFY(m_table.load(m_root.filePath("program/ecb.dat")));
    }

    // Levels in the fixture: record 1 (中考), permanently 3 (四级), conduct 2
    // (高考), mortgage 6 (托福), records 1 through record, website common,
    // xenon rare.
    void tint_of_each_word_data()
    {
        QTest::addColumn<int>("above");
        QTest::addColumn<bool>("rare");
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<int>("level"); // the colour's level; 0: not tinted
        const int rare = LevelTable::Rare;
        struct Row
        {
            const char *word;
            int occurrence;
            int above2;
            int above4Rare;
        };
        const Row rows[] = {
            {"record", 0, 0, 0},   {"permanently", 0, 3, 0}, {"conduct", 0, 0, 0},  {"Mortgage", 0, 6, 6},
            {"RECORDS", 0, 0, 0},  {"website", 0, 0, 0},     {"xenon", 0, 0, rare}, {"xyzzy's", 0, 0, rare},
            {"MORTGAGE", 0, 6, 6}, {"permanently", 1, 3, 0}, {"mortgage", 0, 6, 6}, {"conduct", 1, 0, 0},
        };
        for (const Row &r : rows) {
            QTest::addRow("高考, %s %d", r.word, r.occurrence) << 2 << false << r.word << r.occurrence << r.above2;
            QTest::addRow("六级 and rare, %s %d", r.word, r.occurrence)
                << 4 << true << r.word << r.occurrence << r.above4Rare;
        }
    }
    void tint_of_each_word()
    {
        QFETCH(int, above);
        QFETCH(bool, rare);
        QFETCH(QString, word);
        QFETCH(int, occurrence);
        QFETCH(int, level);
        QTextDocument document(QStringLiteral("The record, permanently: conduct Mortgage RECORDS website xenon.\n"
                                              "xyzzy's well-mortgage MORTGAGE\n"
                                              "\n"
                                              "permanently—mortgage 中文conduct"));
        LevelHighlighter tint(m_table, nullptr);
        tint.setChoice(above, rare);
        tint.setDocument(&document);
        tint.rehighlight();
        const QColor expected = level ? LevelHighlighter::colourOf(std::uint8_t(level)) : QColor();
        QCOMPARE(tintOf(document, word, occurrence), expected);
    }

    // Each level has a colour of its own, and no word keeps a tint once the
    // choice is off.
    void colours_and_off()
    {
        QSet<QRgb> seen;
        for (int level = 2; level <= LevelTable::Rare; ++level)
            seen.insert(LevelHighlighter::colourOf(std::uint8_t(level)).rgb());
        QCOMPARE(seen.size(), 7);
        QTextDocument document(QStringLiteral("permanently mortgage xenon"));
        LevelHighlighter tint(m_table, &document);
        tint.setChoice(1, true);
        QVERIFY(tintOf(document, "mortgage").isValid());
        tint.setChoice(0, false);
        QVERIFY(document.firstBlock().layout()->formats().isEmpty());
    }

    // Tinting changes no text: the document stays unmodified and no undo
    // step is added, even though Qt reports a change of contents.
    void tint_is_not_an_edit()
    {
        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("permanently mortgage xenon\nrecord conduct"));
        QTextDocument *document = edit.document();
        QTextCursor typing(document);
        typing.movePosition(QTextCursor::End);
        typing.insertText(QStringLiteral(" mortgage"));
        document->setModified(false);
        const int undoSteps = document->availableUndoSteps();
        QSignalSpy modification(document, &QTextDocument::modificationChanged);
        QSignalSpy undoAvailable(document, &QTextDocument::undoAvailable);
        LevelHighlighter tint(m_table, nullptr);
        tint.setChoice(3, true);
        tint.setDocument(document);
        tint.rehighlight();
        for (int above : {1, 4, 0, 5})
            tint.setChoice(above, above != 4);
        QVERIFY(tintOf(*document, "mortgage").isValid());
        QVERIFY(!document->isModified());
        QCOMPARE(document->availableUndoSteps(), undoSteps);
        QCOMPARE(modification.count(), 0);
        QCOMPARE(undoAvailable.count(), 0);
        // Undo still takes back the typing, not a tint.
        document->undo();
        QCOMPARE(document->toPlainText(), QStringLiteral("permanently mortgage xenon\nrecord conduct"));
    }

    // Typing in a tinted area tints the new word as it is written.
    void typing_is_tinted()
    {
        QPlainTextEdit edit;
        edit.setPlainText(QStringLiteral("record\nconduct"));
        LevelHighlighter tint(m_table, edit.document());
        tint.setChoice(2, false);
        QTextCursor c(edit.document());
        c.movePosition(QTextCursor::End);
        edit.setTextCursor(c);
        QTest::keyClicks(&edit, QStringLiteral(" mortgag"));
        QCOMPARE(tintOf(*edit.document(), "mortgag"), QColor());
        QTest::keyClicks(&edit, QStringLiteral("e"));
        QCOMPARE(tintOf(*edit.document(), "mortgage"), LevelHighlighter::colourOf(6));
    }

    // The main window: off at start; choosing a level tints the edit and
    // read areas, leaves the edit area unmodified, and "关" takes it back.
    void chooser_in_the_window()
    {
        FakeSpeech speech;
        Lindora1 window(m_module, testServices(&speech, m_root.filePath("program")));
        window.load();
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QStringLiteral("frmSkin"))
                top->close();
        }
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto *chooser = window.findChild<QComboBox *>("LevelChooser");
        auto *rare = window.findChild<QCheckBox *>("RareWords");
        auto *binder = window.findChild<LevelBinder *>();
        QVERIFY(chooser && rare && binder);
        QCOMPARE(chooser->currentIndex(), 0);
        QCOMPARE(chooser->currentText(), QStringLiteral("超纲标色：关"));
        QVERIFY(!rare->isChecked());
        QVERIFY(!binder->editHighlighter());
        QCOMPARE(chooser->itemText(3), QStringLiteral("超纲标色：四级以上"));
        QVERIFY(chooser->toolTip().contains(LevelHighlighter::colourOf(4).name()));
        QVERIFY(!chooser->accessibleName().isEmpty());
        QVERIFY(window.geometry().contains(chooser->geometry()));
        QVERIFY(window.geometry().contains(rare->geometry()));

        auto *edit = window.findChild<QPlainTextEdit *>("RichTextBox1");
        auto *read = window.findChild<QPlainTextEdit *>("Text6");
        window.editArea().setText(QStringLiteral("The mortgage is recorded permanently."));
        read->setPlainText(QStringLiteral("mortgage"));
        edit->document()->setModified(false);
        // Through the keyboard, as a learner without a mouse would.
        chooser->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(chooser, Qt::Key_Down);
        QCOMPARE(chooser->currentIndex(), 3);
        QVERIFY(binder->editHighlighter());
        QCOMPARE(tintOf(*edit->document(), "mortgage"), LevelHighlighter::colourOf(6));
        QCOMPARE(tintOf(*edit->document(), "permanently"), QColor());
        QCOMPARE(tintOf(*read->document(), "mortgage"), LevelHighlighter::colourOf(6));
        QVERIFY(!edit->document()->isModified());
        QTest::mouseClick(rare, Qt::LeftButton);
        QVERIFY(binder->editHighlighter()->rare());
        chooser->setCurrentIndex(0);
        QCOMPARE(tintOf(*edit->document(), "mortgage"), QColor());
        QVERIFY(!edit->document()->isModified());
    }

    // Without a dictionary the controls say so and stay off.
    void chooser_without_dictionary()
    {
        QTemporaryDir empty;
        FakeSpeech speech;
        Lindora1 window(m_module, testServices(&speech, empty.path()));
        window.load();
        auto *chooser = window.findChild<QComboBox *>("LevelChooser");
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("level table: no dictionary"));
        chooser->setCurrentIndex(3);
        QCOMPARE(chooser->currentIndex(), 0);
        QVERIFY(!chooser->isEnabled());
        QVERIFY(chooser->toolTip().contains(QStringLiteral("词典")));
    }
};

QTEST_MAIN(TestLevels)
#include "tst_levels.moc"
