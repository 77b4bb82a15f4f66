/*
 * Holds two TextArea implementations to the same text, offsets and selections, although the Qt
 * document counts a line break as one position and the expected values count it as two. The
 * table-driven cases go through the base pointer: each sets the text afresh, then compares what
 * comes back in CR LF offsets. The last two cases drive the widget by key presses and by a pixel
 * position, so they use the adapter alone.
 */
#include "base/TextArea.h"
#include "shell/TextBoxAdapter.h"

#include <QPlainTextEdit>
#include <QtTest>

#include <memory>

// Every case runs on both kinds of text area: the one over a Qt text box and
// the one over a string. Both must count a line break as CR LF.
class TestTextArea : public QObject
{
    Q_OBJECT

    struct Areas
    {
        // Must stay declared before the adapter: members are initialised in declaration order and
        // destroyed in reverse, so the box exists before the adapter takes its address and
        // outlives it.
        QPlainTextEdit box;
        TextBoxAdapter adapter{&box};
        StringTextArea string;
        QList<TextArea *> all() { return {&adapter, &string}; }
    };

private slots:
    void text_and_length_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("crlf");
        // clang-format off
        QTest::newRow("empty") << "" << "";
        QTest::newRow("one line") << "Hello" << "Hello";
        QTest::newRow("LF") << "ab\ncd" << "ab\r\ncd";
        QTest::newRow("CR LF") << "ab\r\ncd\r\n" << "ab\r\ncd\r\n";
        QTest::newRow("lone CR") << "ab\rcd" << "ab\r\ncd";
        QTest::newRow("blank lines") << "\n\n" << "\r\n\r\n";
        QTest::newRow("Chinese") << "你好\nworld" << "你好\r\nworld";
        // Breaks of every kind after lines already ended by CR LF.
        QTest::newRow("CR LF, then LF") << "ab\r\ncd\nef" << "ab\r\ncd\r\nef";
        QTest::newRow("CR LF, then a CR at the end") << "ab\r\ncd\r" << "ab\r\ncd\r\n";
        // The first CR has no LF right after it and is a break by itself; the second pairs with
        // the LF. That makes two breaks, not three.
        QTest::newRow("CR, then CR LF") << "ab\r\r\ncd" << "ab\r\n\r\ncd";
        // Only CR followed by LF is a pair, so the reverse order gives two breaks.
        QTest::newRow("LF CR") << "ab\n\rcd" << "ab\r\n\r\ncd";
        QTest::newRow("paragraph separator") << QString("ab\r\ncd") + QChar::ParagraphSeparator + "e"
                                              << "ab\r\ncd\r\ne";
        // Long lines, looked at sixteen characters at a time: breaks on
        // either side of those blocks' edges, a CR LF across one.
        const QString a(15, u'a'), b(14, u'b'), c(16, u'c'), d(40, u'd');
        // Counting from 0, the first CR is at 15 and its LF at 16, so the pair straddles the first
        // edge. The LF after b is at 31, last in its block, and the CR after c is at 48, first in
        // its block.
        QTest::newRow("CR LF across a block edge, then LF, CR and paragraph separator")
            << a + "\r\n" + b + "\n" + c + "\r" + c + QChar::ParagraphSeparator + d
            << a + "\r\n" + b + "\r\n" + c + "\r\n" + c + "\r\n" + d;
        // One repeat is 75 characters, which is not a multiple of sixteen, so the breaks fall at
        // different places within the blocks each time. Text already in CR LF must come back
        // unchanged.
        QTest::newRow("long lines already in CR LF") << (a + "\r\n" + c + "\r\n" + d).repeated(3)
                                                     << (a + "\r\n" + c + "\r\n" + d).repeated(3);
        // clang-format on
    }
    void text_and_length()
    {
        QFETCH(QString, input);
        QFETCH(QString, crlf);
        Areas a;
        for (TextArea *area : a.all()) {
            area->setText(input);
            QCOMPARE(area->text(), crlf);
            // Length counts UTF-16 units with both halves of each break: the Chinese row gives 2 +
            // 2 + 5 = 9.
            QCOMPARE(area->length(), qint64(crlf.size()));
        }
    }

    void selection_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("length");
        QTest::addColumn<qint64>("wantStart");
        QTest::addColumn<qint64>("wantLength");
        QTest::addColumn<QString>("selected");
        // Text: "ab\r\ncd\r\nef" (10 characters)
        QTest::newRow("first line with its break") << qint64(0) << qint64(4) << qint64(0) << qint64(4) << "ab\r\n";
        // Offset 4 is position 3 in the Qt document, where the break before it takes one place.
        QTest::newRow("second line") << qint64(4) << qint64(2) << qint64(4) << qint64(2) << "cd";
        QTest::newRow("across a break") << qint64(1) << qint64(5) << qint64(1) << qint64(5) << "b\r\ncd";
        QTest::newRow("last line") << qint64(8) << qint64(2) << qint64(8) << qint64(2) << "ef";
        QTest::newRow("length past the end is cut") << qint64(8) << qint64(100) << qint64(8) << qint64(2) << "ef";
        // The start is cut to the text's length, 10, which leaves nothing for the length to cover.
        QTest::newRow("start past the end is cut") << qint64(50) << qint64(3) << qint64(10) << qint64(0) << "";
        QTest::newRow("whole text") << qint64(0) << qint64(10) << qint64(0) << qint64(10) << "ab\r\ncd\r\nef";
    }
    void selection()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, length);
        QFETCH(qint64, wantStart);
        QFETCH(qint64, wantLength);
        QFETCH(QString, selected);
        Areas a;
        for (TextArea *area : a.all()) {
            area->setText(QStringLiteral("ab\ncd\nef"));
            area->setSelection(start, length);
            QCOMPARE(area->selStart(), wantStart);
            QCOMPARE(area->selLength(), wantLength);
            QCOMPARE(area->selectedText(), selected);
        }
    }

    void line_from_data()
    {
        QTest::addColumn<qint64>("start");
        QTest::addColumn<qint64>("maxLength");
        QTest::addColumn<QString>("line");
        // Text: "one\r\ntwo two\r\nend"
        QTest::newRow("a whole line with its break") << qint64(0) << qint64(100) << "one\r\n";
        QTest::newRow("from inside a line") << qint64(6) << qint64(100) << "wo two\r\n";
        QTest::newRow("capped by the length") << qint64(5) << qint64(3) << "two";
        QTest::newRow("last line has no break") << qint64(14) << qint64(100) << "end";
        // The lines take 5 + 9 + 3 = 17 characters, so 17 is the position just after the last one.
        QTest::newRow("at the end") << qint64(17) << qint64(100) << "";
        // This offset has no position of its own in the Qt document, yet the LF half must still
        // come back alone.
        QTest::newRow("between CR and LF") << qint64(4) << qint64(100) << "\n";
        // The limit may split a break: four characters reach the CR, and the LF is left out.
        QTest::newRow("line feed just past the length") << qint64(0) << qint64(4) << "one\r";
        QTest::newRow("line feed last within the length") << qint64(0) << qint64(5) << "one\r\n";
    }
    void line_from()
    {
        QFETCH(qint64, start);
        QFETCH(qint64, maxLength);
        QFETCH(QString, line);
        Areas a;
        for (TextArea *area : a.all()) {
            area->setText(QStringLiteral("one\ntwo two\nend"));
            QCOMPARE(area->lineFrom(start, maxLength), line);
        }
    }

    void line_at_data()
    {
        QTest::addColumn<qint64>("position");
        QTest::addColumn<QString>("line");
        QTest::addColumn<qint64>("start");
        // Text: "one\r\ntwo two\r\nend"
        QTest::newRow("first line") << qint64(1) << "one" << qint64(0);
        // Both halves of a break belong to the line they end. Unlike lineFrom, lineAt searches
        // back to the line's start and returns the line without its break.
        QTest::newRow("on the CR") << qint64(3) << "one" << qint64(0);
        QTest::newRow("on the LF") << qint64(4) << "one" << qint64(0);
        QTest::newRow("start of a line") << qint64(5) << "two two" << qint64(5);
        QTest::newRow("last line") << qint64(16) << "end" << qint64(14);
        QTest::newRow("at the end") << qint64(17) << "end" << qint64(14);
    }
    void line_at()
    {
        QFETCH(qint64, position);
        QFETCH(QString, line);
        QFETCH(qint64, start);
        Areas a;
        for (TextArea *area : a.all()) {
            area->setText(QStringLiteral("one\ntwo two\nend"));
            // No line starts at -1, so a lineAt that didn't write the start would fail the
            // comparison.
            qint64 lineStart = -1;
            QCOMPARE(area->lineAt(position, &lineStart), line);
            QCOMPARE(lineStart, start);
        }
    }

    void append_places_caret_after_text()
    {
        Areas a;
        for (TextArea *area : a.all()) {
            area->setText(QStringLiteral("ab"));
            // With "a" selected, an append that replaced the selection or inserted at the caret
            // would give a different text.
            area->setSelection(0, 1);
            area->appendText(QStringLiteral("\r\ncd"));
            QCOMPARE(area->text(), QStringLiteral("ab\r\ncd"));
            QCOMPARE(area->selStart(), qint64(6));
            QCOMPARE(area->selLength(), qint64(0));
        }
    }

    void typed_line_breaks_count_two()
    {
        Areas a;
        a.box.show();
        a.box.setFocus();
        QTest::keyClicks(&a.box, QStringLiteral("ab"));
        QTest::keyClick(&a.box, Qt::Key_Return);
        QTest::keyClicks(&a.box, QStringLiteral("c"));
        QCOMPARE(a.adapter.text(), QStringLiteral("ab\r\nc"));
        // Two letters, two for the break and one letter make 5, where the document's own cursor
        // stands at 4.
        QCOMPARE(a.adapter.selStart(), qint64(5));
    }

    void char_from_point_counts_crlf()
    {
        Areas a;
        a.box.resize(400, 200);
        a.box.show();
        // The point tested below comes from the laid-out text, so the window is shown at its size
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(&a.box));
        a.adapter.setText(QStringLiteral("first\nsecond"));
        // The middle of the second line's first character.
        QTextCursor c(a.box.document());
        // A document position, with the break counted once: five letters and one break lead to the
        // "s".
        c.setPosition(6);
        const QRect r = a.box.cursorRect(c);
        // The cursor rectangle is a thin strip at the character's left edge; two pixels to the
        // right puts the point inside the character.
        const qint64 index = a.adapter.charFromPoint(r.center() + QPoint(2, 0));
        QCOMPARE(index, qint64(7)); // "first" + CR LF
    }
};

// The text box is a widget and needs a QApplication, which the GUI-less main doesn't create.
QTEST_MAIN(TestTextArea)
#include "tst_textarea.moc"
