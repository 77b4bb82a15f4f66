/*
 * Checks the document code from small helpers up to whole files: name and title rules, the RTF
 * reader and writer, the plain-text decoder, and loading and saving through a document box. Most
 * tests come in pairs, where a slot ending in _data fills a table and the slot of the same base
 * name runs once for each row, fetching columns by name. The format tests work on bytes in memory,
 * while the file tests go through one temporary folder that lives as long as the test object.
 * Files stay in that folder between rows and tests, so a new test needs a name of its own or must
 * overwrite what it finds.
 */
#include "documents/DocumentBox.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFile.h"
#include "documents/PlainText.h"
#include "documents/Rtf.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The document formats: RTF in and out, plain text in its encodings, Write
// documents, and the files on disk. Real files in a folder of the test's own.
class TestDocuments : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Returns the full path, or an empty string when the file can't be opened or takes fewer bytes
    // than given. An existing file of that name is emptied first. Folders aren't created, so a
    // name such as "replace/old.txt" needs its folder made beforehand.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            return {};
        return path;
    }

    // A file that can't be opened gives the same empty array as an empty file, so compare the
    // result only with content that isn't empty.
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Builds a 128-byte header, zero except for the fields set below, and puts the text right
    // behind it. A positive extraEnd makes the header promise more text than the bytes hold, which
    // is how a file cut short is imitated.
    static QByteArray writeDocumentBytes(const QByteArray &text, quint16 ident = 0xBE31, int extraEnd = 0)
    {
        QByteArray header(128, '\0');
        // Stores the low byte first whatever the machine's own order: 0xBE31 at 0 becomes 0x31 at
        // 0 and 0xBE at 1.
        auto put16 = [&](int at, quint16 v) {
            header[at] = char(v & 0xff);
            header[at + 1] = char(v >> 8);
        };
        put16(0, ident);
        put16(4, 0xAB00);
        // The end counts from the start of the file, header included, and is split into two 16-bit
        // halves. For "text" with extraEnd 100 it is 128 + 4 + 100 = 232, although the array is
        // only 132 bytes long.
        const quint32 end = quint32(128 + text.size() + extraEnd);
        put16(14, quint16(end & 0xffff));
        put16(16, quint16(end >> 16));
        return header + text;
    }

    // QStringEncoder writes no byte order mark unless asked to, so the decoder has to find the
    // byte order from the content alone.
    static QByteArray utf16(const char *text, QStringConverter::Encoding encoding)
    {
        return QStringEncoder(encoding).encode(QString::fromUtf8(text));
    }

    // An RTF header followed by binary data (a fixed pseudo-random stream)
    // and the closing brace.
    static QByteArray rtfHeaderAndBinary()
    {
        QByteArray b("{\\rtf1\\ansi\\deff0 ");
        // The fixed seed and the wrap-around of unsigned 32-bit arithmetic give the same bytes on
        // every run and platform, so a failure can be repeated.
        quint32 x = 12345;
        for (int i = 0; i < 4096; ++i) {
            x = x * 1103515245u + 12345u;
            const char c = char(x >> 23);
            // Braces and backslashes are left out so that the stream can't open or close a group
            // or start a control word. The document stays one well-formed group, and only its
            // content can be the ground for refusing it.
            if (c != '{' && c != '}' && c != '\\')
                b += c;
        }
        return b + '}';
    }

private slots:
    // Qt Test runs this before the other slots and skips them all if it fails, so the file tests
    // may rely on m_dir. Test mode points QStandardPaths at separate locations, away from the
    // user's own settings and data.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    // The filter index picks the extension: 1 is .txt, 2 is .wri, 3 is .rtf. It replaces the end
    // of the name only if that is a dot with exactly three characters after it; otherwise it is
    // added behind the whole name.
    void extensionRule_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<QString>("written");
        QTest::newRow("proposed name, 文本")
            << QStringLiteral("/t/NewText143005") << 1 << QStringLiteral("/t/NewText143005.txt");
        QTest::newRow("notes.rtf, 文本") << QStringLiteral("/t/notes.rtf") << 1 << QStringLiteral("/t/notes.txt");
        QTest::newRow("notes.txt, 书写") << QStringLiteral("/t/notes.txt") << 2 << QStringLiteral("/t/notes.wri");
        QTest::newRow("notes.doc, 文章") << QStringLiteral("/t/notes.doc") << 3 << QStringLiteral("/t/notes.rtf");
        QTest::newRow("same extension") << QStringLiteral("/t/notes.rtf") << 3 << QStringLiteral("/t/notes.rtf");
        QTest::newRow("two characters after the dot")
            << QStringLiteral("/t/a.gz") << 1 << QStringLiteral("/t/a.gz.txt");
        QTest::newRow("four characters after the dot")
            << QStringLiteral("/t/a.text") << 1 << QStringLiteral("/t/a.text.txt");
        // Here ".abc" is a dot and three characters but not at the end, so a search that isn't
        // tied to the end of the name would cut it wrongly.
        QTest::newRow("dot and three in the middle")
            << QStringLiteral("/t/v1.abc-x") << 1 << QStringLiteral("/t/v1.abc-x.txt");
        QTest::newRow("ends in a dot") << QStringLiteral("/t/notes.") << 1 << QStringLiteral("/t/notes..txt");
        QTest::newRow("Chinese name") << QStringLiteral("/t/第一课.课文") << 2 << QStringLiteral("/t/第一课.课文.wri");
        // The three are counted in characters, not bytes: 课文本 is nine bytes in UTF-8 and still
        // counts as an extension, while the two characters 课文 in the row above don't.
        QTest::newRow("Chinese extension of three")
            << QStringLiteral("/t/第一课.课文本") << 1 << QStringLiteral("/t/第一课.txt");
        // Only the file name counts, never a folder's.
        QTest::newRow("folder v1.0, name without a dot")
            << QStringLiteral("/t/v1.0/a") << 1 << QStringLiteral("/t/v1.0/a.txt");
        QTest::newRow("folder with a dot and three")
            << QStringLiteral("/t/Unit.One/lesson") << 3 << QStringLiteral("/t/Unit.One/lesson.rtf");
    }

    void extensionRule()
    {
        QFETCH(QString, typed);
        QFETCH(int, filterIndex);
        QFETCH(QString, written);
        QCOMPARE(DocumentCommands::withFilterExtension(typed, filterIndex), written);
    }

    // The size is shown in units of 1024 bytes with two decimals and never moves to a larger unit:
    // 1536 / 1024 is 1.50. The title after a save has no size.
    void titleLinesAndProposedName()
    {
        QCOMPARE(DocumentCommands::openedTitle(QStringLiteral("D:\\a.txt"), 1536),
                 QStringLiteral("Lindora D:\\a.txt 1.50 K"));
        QCOMPARE(DocumentCommands::openedTitle(QStringLiteral("/t/b.rtf"), 0),
                 QStringLiteral("Lindora /t/b.rtf 0.00 K"));
        // 1023 / 1024 is 0.999, which must round up to 1.00 and not be cut to 0.99.
        QCOMPARE(DocumentCommands::openedTitle(QStringLiteral("/t/c.txt"), 1023),
                 QStringLiteral("Lindora /t/c.txt 1.00 K"));
        QCOMPARE(DocumentCommands::openedTitle(QStringLiteral("/t/d.txt"), 10 * 1024 * 1024),
                 QStringLiteral("Lindora /t/d.txt 10240.00 K"));
        QCOMPARE(DocumentCommands::savedTitle(QStringLiteral("/t/notes.txt")), QStringLiteral("Lindora /t/notes.txt"));
        QCOMPARE(DocumentCommands::proposedName(QTime(14, 30, 5)), QStringLiteral("NewText143005"));
        // Hours, minutes and seconds each keep two digits, so midnight gives 000000 and the name
        // has the same length at all times of day.
        QCOMPARE(DocumentCommands::proposedName(QTime(0, 0, 0)), QStringLiteral("NewText000000"));
        QCOMPARE(DocumentCommands::proposedName(QTime(23, 59, 59)), QStringLiteral("NewText235959"));
    }

    // Each row is a complete small document with the exact text it must give. Line ends in the
    // result are always \r\n, whichever control word made them.
    void rtfRead_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::addColumn<QString>("text");
        // Each \' escape carries one byte, and one Chinese character needs two of them, so the
        // bytes must be gathered before decoding: c4 e3 is 你 and ba c3 is 好.
        QTest::newRow("code page 936 bytes")
            << QByteArray("{\\rtf1\\ansi\\ansicpg936 \\'c4\\'e3\\'ba\\'c3 ok}") << QStringLiteral("你好 ok");
        // The font decides the code page and belongs to the group. Byte e9 is read as 1252 in the
        // default font, the bytes inside the \f1 group as 936.
        QTest::newRow("font with the GB2312 character set")
            << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset134 SimSun;}}"
                          "caf\\'e9 {\\f1\\'d6\\'d0\\'ce\\'c4}}")
            << QStringLiteral("café 中文");
        // No \f stands before the text, so \deff0 alone must bring in the character set of font 0,
        // which is declared later in the font table.
        QTest::newRow("default font with the GB2312 character set")
            << QByteArray("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\'d6\\'d0}")
            << QStringLiteral("中");
        QTest::newRow("\\u with one fallback character by default")
            << QByteArray("{\\rtf1 \\u20320?\\u22909?!}") << QStringLiteral("你好!");
        QTest::newRow("\\uc0: no fallback") << QByteArray("{\\rtf1\\uc0\\u20320\\u22909 !}") << QStringLiteral("你好!");
        QTest::newRow("\\uc2: two fallback bytes skipped")
            << QByteArray("{\\rtf1\\ansicpg936\\uc2\\u20320\\'c4\\'e3 x}") << QStringLiteral("你 x");
        QTest::newRow("\\uc applies to its group only")
            << QByteArray("{\\rtf1{\\uc0\\u20320}\\u22909?}") << QStringLiteral("你好");
        QTest::newRow("negative \\u: a character outside the basic plane")
            << QByteArray("{\\rtf1\\u-10179?\\u-8704?}") << QStringLiteral("\U0001F600");
        // Three fallback characters are still due when the brace comes. The brace cancels them; if
        // the count ran on, a, b and c would all be lost.
        QTest::newRow("fallback ends at a group's end")
            << QByteArray("{\\rtf1\\uc3\\u20320{ab}c}") << QStringLiteral("你abc");
        QTest::newRow("nested groups") << QByteArray("{\\rtf1 a{\\b b{\\i c}}d}") << QStringLiteral("abcd");
        QTest::newRow("skipped destinations") << QByteArray(
            "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red1\\green2\\blue3;}{\\stylesheet{\\s0 Normal;}}"
            "{\\info{\\title T}{\\author A}}{\\*\\generator G;}{\\*\\unknown{x}y}"
            "{\\pict\\pngblip 89504e47}text}") << QStringLiteral("text");
        QTest::newRow("a field keeps its result")
            << QByteArray("{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt here}}.}")
            << QStringLiteral("see here.");
        // The space ends \bin2 and the next two bytes are raw data. Read as RTF they would be an
        // empty group, so the skip must go by count without looking at the bytes.
        QTest::newRow("binary data skipped") << QByteArray("{\\rtf1 a\\bin2 {}b}") << QStringLiteral("ab");
        QTest::newRow("escaped braces and backslash")
            << QByteArray("{\\rtf1 a\\\\b\\{c\\}}") << QStringLiteral("a\\b{c}");
        // \pard begins with the letters of \par, so the whole control word has to be read before
        // it is looked up.
        QTest::newRow("\\par ends a line, \\pard does not")
            << QByteArray("{\\rtf1\\pard one\\par two\\pard\\par}") << QStringLiteral("one\r\ntwo\r\n");
        QTest::newRow("\\line ends a line too") << QByteArray("{\\rtf1 one\\line two}") << QStringLiteral("one\r\ntwo");
        QTest::newRow("tab and table cells")
            << QByteArray("{\\rtf1 a\\tab b\\cell c\\row}") << QStringLiteral("a\tb\tc\r\n");
        // The first space after \b only ends the control word; the second one is text.
        QTest::newRow("a control word takes one space")
            << QByteArray("{\\rtf1\\b  bold\\b0 x}") << QStringLiteral(" boldx");
        QTest::newRow("line breaks in the file are not text")
            << QByteArray("{\\rtf1 a\r\nb\rc\nd}") << QStringLiteral("abcd");
        // \~ becomes a no-break space and \_ a plain hyphen, while \- is only a place where a word
        // may break and leaves nothing.
        QTest::newRow("symbols") << QByteArray("{\\rtf1 a\\emdash b\\~c\\-d\\_e\\lquote\\rquote\\ldblquote\\rdblquote}")
                                 << QStringLiteral("a\u2014b\u00a0cd-e\u2018\u2019\u201c\u201d");
        // A converter for this code page may hold a letter back in case a combining mark follows.
        // The é must still come out before "cd", which calls for emptying the converter, not just
        // feeding it.
        QTest::newRow("code page 1258 hands over its last character")
            << QByteArray("{\\rtf1\\ansicpg1258 ab\\'e9cd}") << QStringLiteral("ab\u00e9cd");
        QTest::newRow("code page 1255 at the end of the text")
            << QByteArray("{\\rtf1\\ansicpg1255 ab\\'e9}") << QStringLiteral("ab\u05d9");
        QTest::newRow("code page 936 ending in a two-byte character")
            << QByteArray("{\\rtf1\\ansicpg936 ok\\'c4\\'e3}") << QStringLiteral("ok\u4f60");
        // The length is passed because the literal holds a zero byte, at which QByteArray would
        // otherwise stop. Reading ends with the outer closing brace, so neither that byte nor the
        // words behind it matter.
        QTest::newRow("anything after the document") << QByteArray("{\\rtf1 a}\r\n\0junk", 16) << QStringLiteral("a");
        // The number doesn't fit in 32 bits. The count is held to 16, so the sixteen characters 0
        // to f are skipped and XYZ stays.
        QTest::newRow("huge fallback count")
            << QByteArray("{\\rtf1\\uc99999999999\\u20320 0123456789abcdefXYZ}") << QStringLiteral("你XYZ");
        // A number outside the range gives no character, but its fallback is skipped all the same;
        // otherwise the question marks would show up in the text.
        QTest::newRow("character number out of range")
            << QByteArray("{\\rtf1 a\\u99999999999?\\u-99999?b}") << QStringLiteral("ab");
        QTest::newRow("headers and footers are not the text")
            << QByteArray("{\\rtf1 {\\header Page 1}{\\headerl left}{\\headerr right}{\\headerf first}a"
                          "{\\footer {\\b Footer} text\\par}{\\footerl l}{\\footerr r}{\\footerf f}b}")
            << QStringLiteral("ab");
        QTest::newRow("control characters are not text")
            << QByteArray("{\\rtf1 a\\u0?\\u10?\\u13?\\'00\\'0a\x01\\u9?b}") << QStringLiteral("a\tb");
    }

    // Each font character set reads its bytes in its own code page.
    void rtfFontCharacterSets_data()
    {
        // The document itself declares code page 1252, so a row whose byte means something else
        // there fails if the character set is ignored.
        QTest::addColumn<int>("charset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("Mac Roman 77") << 77 << QByteArray("\\'8e") << QStringLiteral("é");
        QTest::newRow("Shift-JIS 128") << 128 << QByteArray("\\'82\\'a0") << QStringLiteral("あ");
        QTest::newRow("Hangul 129") << 129 << QByteArray("\\'b0\\'a1") << QStringLiteral("가");
        QTest::newRow("GB2312 134") << 134 << QByteArray("\\'d6\\'d0") << QStringLiteral("中");
        QTest::newRow("Big5 136") << 136 << QByteArray("\\'a4\\'a4\\'a4\\'e5") << QStringLiteral("中文");
        QTest::newRow("Greek 161") << 161 << QByteArray("\\'e1") << QStringLiteral("α");
        QTest::newRow("Turkish 162") << 162 << QByteArray("\\'f0") << QStringLiteral("ğ");
        QTest::newRow("Vietnamese 163") << 163 << QByteArray("\\'fe") << QStringLiteral("₫");
        QTest::newRow("Hebrew 177") << 177 << QByteArray("\\'e0") << QStringLiteral("א");
        QTest::newRow("Arabic 178") << 178 << QByteArray("\\'c7") << QStringLiteral("ا");
        QTest::newRow("Baltic 186") << 186 << QByteArray("\\'e2") << QStringLiteral("ā");
        QTest::newRow("Cyrillic 204") << 204 << QByteArray("\\'c6") << QStringLiteral("Ж");
        QTest::newRow("Thai 222") << 222 << QByteArray("\\'a1") << QStringLiteral("ก");
        QTest::newRow("Central European 238") << 238 << QByteArray("\\'b3") << QStringLiteral("ł");
        // In code page 1252 byte 82 is a low quotation mark, so é shows that an OEM code page was
        // used.
        QTest::newRow("OEM 254") << 254 << QByteArray("\\'82") << QStringLiteral("é");
        QTest::newRow("OEM 255") << 255 << QByteArray("\\'82") << QStringLiteral("é");
        QTest::newRow("unknown: the document's code page") << 3 << QByteArray("\\'e9") << QStringLiteral("é");
    }

    // The bytes stand in a group of their own between a and b in the default font, so the test
    // also shows that the second font ends with its group.
    void rtfFontCharacterSets()
    {
        QFETCH(int, charset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset"
            + QByteArray::number(charset) + " Font;}}a{\\f1 " + bytes + "}b}";
        const std::optional<QString> got = Rtf::toText(rtf);
        QVERIFY(got);
        QCOMPARE(*got, QStringLiteral("a") + text + QStringLiteral("b"));
    }

    // A failed QVERIFY leaves the slot at once, so an empty result is reported and never
    // dereferenced in the line after it.
    void rtfRead()
    {
        QFETCH(QByteArray, rtf);
        QFETCH(QString, text);
        const std::optional<QString> got = Rtf::toText(rtf);
        QVERIFY(got);
        QCOMPARE(*got, text);
    }

    void rtfFromAnotherWordProcessor()
    {
        // LibreOffice's RTF of a lesson: style sheets, \loch and \dbch fonts,
        // Chinese as \uN with "?" fallbacks, a \par before each paragraph.
        const DocumentRead read = readDocument(QStringLiteral(LINDORA_TEST_DATA "/documents/libreoffice-market.rtf"));
        QCOMPARE(read.error, DocumentError::None);
        QCOMPARE(read.text,
                 QStringLiteral("Lesson 2: At the market\r\n\r\nHow much is this apple? 这个苹果多少钱？\r\n"
                                "\tTwo yuan. 两块钱。\r\nBraces {x} and a backslash \\ stay.\r\n"));
    }

    // All of these must give no result at all, not the part that was read before the fault.
    void rtfBroken_data()
    {
        QTest::addColumn<QByteArray>("rtf");
        QTest::newRow("cut off inside a group") << QByteArray("{\\rtf1 text {\\b bold");
        QTest::newRow("outer group never closed") << QByteArray("{\\rtf1 text");
        // The count is far larger than the file, so the skip has to be checked against the bytes
        // left before the position moves.
        QTest::newRow("binary data longer than the file") << QByteArray("{\\rtf1 a\\bin99999999999 }");
        QTest::newRow("ends in a backslash") << QByteArray("{\\rtf1 text\\");
        QTest::newRow("not RTF") << QByteArray("{\\rt");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("binary data behind an RTF header") << rtfHeaderAndBinary();
        // Control characters are dropped from text, and here nothing else is left. That is
        // refused, while a document written from an empty text is accepted, as the round trip
        // shows.
        QTest::newRow("control characters only") << QByteArray("{\\rtf1 \x01\x02\x03\x04\x05\x06\x07\x08}");
    }

    void rtfBroken()
    {
        QFETCH(QByteArray, rtf);
        QVERIFY(!Rtf::toText(rtf));
    }

    // Binary data behind an RTF header is a damaged document, told as such,
    // not garbage shown as text; a document with a few stray control
    // characters in its text still opens.
    void rtfWithBinaryDataIsDamaged()
    {
        const QString path = m_dir.filePath(QStringLiteral("binary.rtf"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(rtfHeaderAndBinary()) > 0);
        // QFile buffers its writes, so the file is closed before readDocument opens the same path
        // on its own.
        f.close();
        const DocumentRead read = readDocument(path);
        QCOMPARE(read.error, DocumentError::BrokenRtf);
        QVERIFY(read.text.isEmpty());
        QVERIFY(documentErrorMessage(read.error, path).startsWith(QStringLiteral("文件已损坏")));

        // Ten lines with one control character each are few against the readable text, so the
        // document is accepted. The character itself is dropped, which leaves the two spaces
        // around it side by side in the expected text.
        QByteArray stray("{\\rtf1 ");
        for (int i = 0; i < 10; ++i)
            stray += "A line of a lesson with one stray control character \x01 in it.\\par ";
        stray += '}';
        const std::optional<QString> text = Rtf::toText(stray);
        QVERIFY(text);
        QVERIFY(text->startsWith(QStringLiteral("A line of a lesson with one stray control character  in it.\r\n")));
    }

    void rtfWritten()
    {
        // The whole document for a small text: the header, the font table
        // with 宋体, Chinese as code page 936 bytes, and nothing else.
        QCOMPARE(Rtf::fromText(QStringLiteral("Hi 你\r\n\t{\\}\U0001F600")),
                 QByteArray("{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
                            "\r\n\\uc1\\pard\\f0 Hi \\'c4\\'e3\\par\r\n\\tab \\{\\\\\\}\\u-10179?\\u-8704?}\r\n"));
    }

    // These texts must survive writing and reading unchanged, down to leading and trailing blank
    // lines and spaces.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("English") << QStringLiteral("Good morning, Mr. Smith. How are you?");
        QTest::newRow("Chinese and full-width marks") << QStringLiteral("早上好，史密斯先生。你好吗？");
        QTest::newRow("blank lines") << QStringLiteral("\r\none\r\n\r\n\r\ntwo\r\n\r\n");
        QTest::newRow("tabs and spaces") << QStringLiteral("\ta\t\tb  \r\n  c \t");
        // The text looks like RTF itself, so each backslash and brace must be escaped on writing
        // or the reader would take it for control words and groups.
        QTest::newRow("backslashes and braces") << QStringLiteral("\\par {\\b} \\'c4 \\u20320? {{}} \\");
        QTest::newRow("characters code page 936 lacks") << QStringLiteral("한국어 \U0001F600 ﬁ €5 \u00a0");
        // A \' escape takes exactly two hex digits, so the 1 right behind 第 must be read as text
        // and not as part of the escape.
        QTest::newRow("a digit after a Chinese character") << QStringLiteral("第1课 2");
        QTest::newRow("a gloss after the text") << QStringLiteral("I have an apple.\r\napple 苹果\r\nhave 有\r\n");
    }

    void roundTrip()
    {
        QFETCH(QString, text);
        const std::optional<QString> back = Rtf::toText(Rtf::fromText(text));
        QVERIFY(back);
        QCOMPARE(*back, text);
    }

    // A byte order mark settles the encoding and isn't part of the text. Without one, the decoder
    // has to tell UTF-8, UTF-16 and the Chinese code page apart by the bytes themselves.
    void plainText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("ASCII") << QByteArray("Hello\r\nworld") << QStringLiteral("Hello\r\nworld");
        QTest::newRow("UTF-8 without a mark") << QByteArray("\xe4\xbd\xa0\xe5\xa5\xbd\n") << QStringLiteral("你好\n");
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xef\xbb\xbf\xe4\xbd\xa0!") << QStringLiteral("你!");
        QTest::newRow("UTF-16 little end first")
            << QByteArray("\xff\xfe\x60\x4f\x7d\x59\x0a\x00", 8) << QStringLiteral("你好\n");
        QTest::newRow("UTF-16 big end first") << QByteArray("\xfe\xff\x4f\x60\x00\x41", 6) << QStringLiteral("你A");
        // c4 opens a two-byte UTF-8 sequence, but e3 can't continue one, so the bytes aren't UTF-8
        // and are read as the Chinese code page.
        QTest::newRow("code page 936") << QByteArray("\xc4\xe3\xba\xc3 ok") << QStringLiteral("你好 ok");
        QTest::newRow("GB18030 four-byte character") << QByteArray("\xc4\xe3\x81\x30\x89\x38") << QStringLiteral("你ß");
        QTest::newRow("old end-of-file mark") << QByteArray("end\x1a") << QStringLiteral("end");
        // A UTF-8 lesson cut off inside its last character (a partial
        // download) is still UTF-8; the cut character reads as a mark.
        QTest::newRow("UTF-8 cut in a three-byte character")
            << QByteArray("\xe4\xbd\xa0\xe5\xa5") << QStringLiteral("你\uFFFD");
        QTest::newRow("UTF-8 cut after a lead byte")
            << QByteArray("ok \xe4\xbd\xa0\xe5") << QStringLiteral("ok 你\uFFFD");
        // The three bytes left of the last character become one replacement mark together, not one
        // each.
        QTest::newRow("UTF-8 cut in a four-byte character")
            << QByteArray("Hi \xe4\xbd\xa0\xf0\x9f\x98") << QStringLiteral("Hi 你\uFFFD");
        QTest::newRow("empty") << QByteArray() << QString();
        // Latin letters in UTF-16 have a zero as every second byte, and the side it falls on gives
        // the byte order. The same zeros in other data mean it isn't text.
        QTest::newRow("UTF-16 without a mark, little end first")
            << utf16("Lesson 1\r\nGood morning!", QStringConverter::Utf16LE)
            << QStringLiteral("Lesson 1\r\nGood morning!");
        QTest::newRow("UTF-16 without a mark, big end first")
            << utf16("Lesson 1\r\nGood morning!", QStringConverter::Utf16BE)
            << QStringLiteral("Lesson 1\r\nGood morning!");
        // The Chinese characters have no zero byte, 你 being 60 4f, so the guess must hold even
        // when not every pair has one.
        QTest::newRow("UTF-16 without a mark, some Chinese")
            << utf16("Lesson 2: 你好, how are you? 我很好. Fine, thanks.", QStringConverter::Utf16LE)
            << QStringLiteral("Lesson 2: 你好, how are you? 我很好. Fine, thanks.");
    }

    void plainText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const std::optional<QString> got = PlainText::decode(bytes);
        QVERIFY(got);
        QCOMPARE(*got, text);
    }

    // Lengths are given wherever a literal holds zero bytes, since the data would otherwise end at
    // the first of them.
    void notText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("zero bytes") << QByteArray("abc\0def", 7);
        QTest::newRow("PNG picture") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
        QTest::newRow("control characters") << QByteArray("\x01\x02\x03\x04\x05\x06 text");
        QTest::newRow("UTF-16 with zero characters") << QByteArray("\xff\xfe\0\0\0\0", 6);
        // The zeros lie just as in UTF-16, but five of the six characters would be the control
        // characters 1 to 5, so the pattern of zeros alone isn't enough.
        QTest::newRow("16-bit numbers, like UTF-16 without a mark")
            << QByteArray("\x01\0\x02\0\x03\0\x04\0\x05\0A\0", 12);
        // Twelve characters make 24 bytes and one is taken off. An odd length can't be whole
        // UTF-16, and the zeros rule out the other encodings.
        QTest::newRow("UTF-16 without a mark, cut in a character")
            << utf16("Good morning", QStringConverter::Utf16LE).chopped(1);
    }

    void notText()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!PlainText::decode(bytes));
    }

    // A readable document gives its text decoded with the Chinese code page; the others must give
    // an error and an empty text.
    void writeDocument_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << writeDocumentBytes("Lesson one\r\n\xc4\xe3\xba\xc3\r\n") << true
                              << QStringLiteral("Lesson one\r\n你好\r\n");
        QTest::newRow("with objects") << writeDocumentBytes("text", 0xBE32) << false << QString();
        QTest::newRow("cut short") << writeDocumentBytes("text", 0xBE31, 100) << false << QString();
        QTest::newRow("picture data in the text")
            << writeDocumentBytes(QByteArray("a\0\x01\x02z", 5)) << false << QString();
    }

    void writeDocument()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, readable);
        QFETCH(QString, text);
        // This holds for the unreadable rows too, so they are refused after being recognised as
        // Write documents, not because the header went unnoticed.
        QVERIFY(PlainText::looksLikeWrite(bytes));
        const QString path = write(QStringLiteral("lesson.wri"), bytes);
        const DocumentRead read = readDocument(path);
        QCOMPARE(read.error == DocumentError::None, readable);
        QCOMPARE(read.text, text);
    }

    // An empty bytes column means that readErrors prepares the path by its name, or, for
    // missing.txt, leaves it absent.
    void readErrors_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("error");
        QTest::newRow("missing") << QStringLiteral("missing.txt") << QByteArray() << int(DocumentError::CannotOpen);
        QTest::newRow("a folder") << QStringLiteral("folder.txt") << QByteArray() << int(DocumentError::CannotOpen);
        QTest::newRow("broken RTF") << QStringLiteral("broken.rtf") << QByteArray() << int(DocumentError::BrokenRtf);
        QTest::newRow("binary") << QStringLiteral("picture.txt") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10)
                                << int(DocumentError::NotText);
        QTest::newRow("too large") << QStringLiteral("huge.txt") << QByteArray() << int(DocumentError::TooLarge);
    }

    // A document of exactly the largest size is opened (here: read and found
    // not to be text); one byte more is too large.
    void sizeLimit()
    {
        const QString path = m_dir.filePath(QStringLiteral("limit.txt"));
        QFile f(path);
        // Growing an empty file fills it with zeros. Those aren't text, so NotText proves that the
        // size was accepted and the content looked at.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.resize(MaxDocumentBytes));
        f.close();
        QCOMPARE(readDocument(path).error, DocumentError::NotText);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.resize(MaxDocumentBytes + 1));
        f.close();
        QCOMPARE(readDocument(path).error, DocumentError::TooLarge);
        QFile::remove(path);
    }

    void readErrors()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(int, error);
        QString path = m_dir.filePath(name);
        if (name == u"folder.txt")
            QVERIFY(QDir().mkpath(path));
        else if (name == u"broken.rtf")
            QVERIFY(QFile::copy(QStringLiteral(LINDORA_TEST_DATA "/documents/broken.rtf"), path));
        else if (name == u"huge.txt") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(MaxDocumentBytes + 1)); // sparse: no disk used
        } else if (!bytes.isEmpty())
            path = write(name, bytes);
        // The box starts with text of its own to show that a failed load leaves it alone instead
        // of clearing it.
        DocumentBox box(QStringLiteral("kept"));
        QCOMPARE(int(box.LoadFile(path)), error);
        QCOMPARE(box.text(), QStringLiteral("kept"));
        QVERIFY(!documentErrorMessage(DocumentError(error), path).isEmpty());
    }

    void savedDocumentOpens_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("txt") << QStringLiteral("lesson.txt");
        QTest::newRow("wri") << QStringLiteral("lesson.wri");
        QTest::newRow("rtf") << QStringLiteral("lesson.rtf");
    }

    // The first bytes on disk are checked as well, so the .txt and .wri rows prove that loading
    // goes by the content and not by the extension. A second, empty box does the loading, so no
    // text can be left over from the saving.
    void savedDocumentOpens()
    {
        // Whatever the name, the document holds RTF and opens to the same text.
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        const QString text = QStringLiteral("Lesson 1\r\n\r\n你好，\tworld {\\}\r\n");
        DocumentBox box(text);
        QCOMPARE(box.SaveFile(path), DocumentError::None);
        QVERIFY(readAll(path).startsWith("{\\rtf1\\ansi\\ansicpg936"));
        DocumentBox opened;
        QCOMPARE(opened.LoadFile(path), DocumentError::None);
        QCOMPARE(opened.text(), text);
    }

    void saveReplacesThroughRename()
    {
        // The test has a folder to itself, because it lists everything in there at the end and
        // files of other tests would spoil the comparison.
        const QString path = m_dir.filePath(QStringLiteral("replace/old.txt"));
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("replace"))));
        // The old content is much longer than the new document, so any of it left behind would be
        // noticeable.
        QVERIFY(!write(QStringLiteral("replace/old.txt"), QByteArray(10000, 'x')).isEmpty());
        // A document the learner marked read-only is replaced all the same.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        // The word struct is needed because a function is also called stat.
        struct stat before
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);
        // On a POSIX system, renaming over a file needs write permission for the folder, not for
        // the file, so the read-only document doesn't stop the save. Old and new file exist side
        // by side until then, so their inode numbers must differ.
        QCOMPARE(DocumentBox(QStringLiteral("new")).SaveFile(path), DocumentError::None);
        struct stat after
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &after), 0);
        // A new file took the old one's place; the old one was never opened for writing.
        QVERIFY(before.st_ino != after.st_ino);
        DocumentBox back;
        QCOMPARE(back.LoadFile(path), DocumentError::None);
        QCOMPARE(back.text(), QStringLiteral("new"));
        // No temporary file is left behind.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("replace"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("old.txt")});
    }

    // Each row blocks the save at another point. In the last one 251 letters and ".txt" make 255
    // characters, the usual limit for a file name, so the document itself can exist while a longer
    // name beside it can't.
    void failedSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("a folder of that name") << QStringLiteral("taken.txt");
        QTest::newRow("no such folder") << QStringLiteral("nowhere/lesson.txt");
        // The temporary file beside it needs a longer name than the system allows.
        QTest::newRow("temporary file cannot be made") << QString(251, u'n') + QStringLiteral(".txt");
    }

    void failedSave()
    {
        // A save that fails says why and leaves what was there untouched.
        QFETCH(QString, name);
        const QString path = m_dir.filePath(name);
        // Only two rows need something on disk: a folder in place of the file, and an old lesson
        // under the long name, which is known by its length. For the missing folder nothing is
        // made.
        if (name == u"taken.txt")
            QVERIFY(QDir().mkpath(path));
        else if (name.size() > 200)
            QVERIFY(!write(name, "the old lesson").isEmpty());
        QString detail;
        QCOMPARE(DocumentBox(QStringLiteral("new text")).SaveFile(path, &detail), DocumentError::CannotWrite);
        QVERIFY(!detail.isEmpty());
        if (name.size() > 200)
            QCOMPARE(readAll(path), QByteArray("the old lesson"));
        // The detail from the failed save must reach the message shown to the user, not just the
        // caller.
        QVERIFY(documentErrorMessage(DocumentError::CannotWrite, path, detail).contains(detail));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc file is included below
// because a Q_OBJECT class defined in a .cpp file needs its generated code in the same unit.
QTEST_GUILESS_MAIN(TestDocuments)
#include "tst_documents.moc"
