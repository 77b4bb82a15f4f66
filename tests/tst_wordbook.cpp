// The word book: its file, the queue of writes, the exports and the sentence
// a word came from. Runs as an ordinary user (read-only folders), so every
// fixture is made here and the golden file is built into the binary.
#include "base/TextArea.h"
#include "words/WordBook.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sqlite3.h>

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {
// The child process of the kill and two-instance tests: records words
// "<prefix><n>" for n from 0 to count-1 and prints "ok <n>" once each is
// committed.
int writeWords(const QString &path, const QString &prefix, int count)
{
    // Exit codes for the parent: 2 if the book can't be opened, 1 if a write failed, 0 if all the
    // words were stored.
    WordBook book;
    if (!book.open(path))
        return 2;
    // Set before the first record, so that no word is written without being reported.
    book.setWrittenCallback([](const WordHit &hit, bool ok) {
        if (ok) {
            std::printf("ok %s\n", hit.headword.toUtf8().constData());
            // Output to a pipe is held in a buffer. Without the flush the parent would see the
            // words late, and a kill would lose reports of words already committed.
            std::fflush(stdout);
        }
    });
    // Each word has its own sentence, so no two of them join into one entry. Every third word,
    // from 0 on, is recorded as marked.
    for (int n = 0; n < count; ++n)
        book.record(WordHit{prefix + QString::number(n), {}, {}, QStringLiteral("释义"),
                            QStringLiteral("Sentence %1.").arg(n), {}, n % 3 == 0, 0});
    // record only queues the word, so the process must wait here before the book goes out of scope
    // and it exits.
    return book.waitForWrites() ? 0 : 1;
}

// A strict reader of RFC 4180: CRLF line ends, quotes only around whole
// fields, quotes inside doubled; anything else fails the parse.
bool parseCsv(const QString &text, QList<QStringList> &rows)
{
    // Rows are added to the caller's list as they end, so after a failed parse the list may hold
    // the rows before the fault.
    QStringList row;
    QString field;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        field.clear();
        // A quote opens a quoted field only as the field's first character. Inside it commas and
        // line breaks are plain text.
        if (text[i] == u'"') {
            ++i;
            for (;;) {
                if (i >= n)
                    return false;
                // Two quotes in a row stand for one and the field goes on; a single quote ends it.
                // The cell \"a\"\"b\" is thus read as a\"b.
                if (text[i] == u'"') {
                    if (i + 1 < n && text[i + 1] == u'"') {
                        field += u'"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        } else {
            // An unquoted field runs to the next comma or CR. A quote or a lone LF in it fails the
            // parse, since a writer must quote such a field.
            while (i < n && text[i] != u',' && text[i] != u'\r') {
                if (text[i] == u'"' || text[i] == u'\n')
                    return false;
                field += text[i++];
            }
        }
        row << field;
        if (i < n && text[i] == u',') {
            ++i;
            // A comma promises another field, so text that ends right after one is incomplete.
            if (i == n)
                return false;
            continue;
        }
        // The row counts only once its CRLF is seen, so the last row needs one as well.
        if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') {
            rows << row;
            row.clear();
            i += 2;
            continue;
        }
        // Reached by text after a closing quote, by a CR without LF, and by a last row without a
        // line end.
        return false;
    }
    // Empty text passes too, with no rows; the callers check the number of rows themselves.
    return row.isEmpty();
}

// Lowers the headword but keeps the form as seen. Fields not set here keep their defaults, and the
// tests fill in those they need.
WordEntry entry(const QString &word, const QString &sentence, const QString &meaning = QString())
{
    WordEntry e;
    e.headword = word.toLower();
    e.seenAs = word;
    e.sentence = sentence;
    e.meaning = meaning;
    return e;
}

// Returns the first column of the result. A statement that can't be prepared gives its error
// message as the one item, so the failing comparison shows the cause.
QStringList column(sqlite3 *db, const char *sql)
{
    QStringList out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("prepare failed: ") + QString::fromUtf8(sqlite3_errmsg(db))};
    // The text SQLite returns is good only until the next step, so it is copied into a QString row
    // by row.
    while (sqlite3_step(st) == SQLITE_ROW)
        out << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
    // Must come before the caller closes the database: sqlite3_close refuses while a statement is
    // still open.
    sqlite3_finalize(st);
    return out;
}
} // namespace

// The tests share one temporary folder but take a new book path from freshPath, so entries from
// one test don't show up in another. Tests of crashes and of shared access start this same program
// again as a writer.
class TestWordBook : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Raised on each call of freshPath, giving book1, book2 and so on. The folder isn't made here:
    // opening the book has to create it, and a test that puts a file there first makes the folder
    // itself.
    int m_n = 0;
    QString freshPath() { return m_dir.filePath(QStringLiteral("book%1/wordbook.sqlite").arg(++m_n)); }

    // Runs writers as child processes; returns each one's reported words.
    QProcess *startWriter(const QString &path, const QString &prefix, int count)
    {
        // Owned by the test object, so callers needn't delete it. The child is this very
        // executable; main sees the flag and writes words instead of running the tests.
        auto *p = new QProcess(this);
        p->setProgram(QCoreApplication::applicationFilePath());
        p->setArguments({QStringLiteral("--write-words"), path, prefix, QString::number(count)});
        p->start();
        return p;
    }

private slots:
    void initTestCase()
    {
        // Sends the standard paths to test locations, away from the user's own data.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
    }

    void anki_field_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // clang-format off
        QTest::newRow("plain") << "apple" << "apple";
        // A quote is turned into an entity wherever it stands, so a field can't begin with a bare
        // quote.
        QTest::newRow("quote at the start") << "\"Hi\" he said" << "&quot;Hi&quot; he said";
        QTest::newRow("tab") << "a\tb" << "a b";
        // Every kind of line break becomes one break tag, CR LF counting as a single break, which
        // keeps the field on one line of the file.
        QTest::newRow("CR LF, LF and CR") << "a\r\nb\nc\rd" << "a<br>b<br>c<br>d";
        QTest::newRow("markup") << "<b>x</b> > y" << "&lt;b&gt;x&lt;/b&gt; &gt; y";
        // An ampersand is escaped even where it already begins an entity, so a card shows the text
        // as it was typed.
        QTest::newRow("ampersand before an entity") << "&amp; & co" << "&amp;amp; &amp; co";
        QTest::newRow("Chinese") << "n. 记录，履历" << "n. 记录，履历";
        QTest::newRow("emoji") << "good 👍" << "good 👍";
        // clang-format on
    }
    void anki_field()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(WordBook::ankiField(text), field);
    }

    void csv_field_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        // clang-format off
        QTest::newRow("plain") << "apple" << "apple";
        // Quotes inside are doubled and the whole field is then wrapped in quotes; a comma, CR or
        // LF calls for the wrapping too.
        QTest::newRow("quote at the start") << "\"Hi\" he said" << "\"\"\"Hi\"\" he said\"";
        QTest::newRow("comma") << "n. 记录, 履历" << "\"n. 记录, 履历\"";
        QTest::newRow("tab stays as it is") << "a\tb" << "a\tb";
        QTest::newRow("line break") << "a\r\nb" << "\"a\r\nb\"";
        QTest::newRow("lone LF") << "a\nb" << "\"a\nb\"";
        QTest::newRow("markup and ampersand") << "<b>&</b>" << "<b>&</b>";
        QTest::newRow("Chinese comma is no separator") << "记录，履历" << "记录，履历";
        QTest::newRow("emoji") << "😀" << "😀";
        QTest::newRow("empty") << "" << "";
        // Cells a spreadsheet would run as formulas are made text.
        QTest::newRow("formula =") << "=HYPERLINK(\"x\")" << "\"'=HYPERLINK(\"\"x\"\")\"";
        // The guard is one apostrophe in front. It calls for no quotes by itself, so this cell
        // stays unquoted.
        QTest::newRow("formula +") << "+1+1" << "'+1+1";
        QTest::newRow("formula -") << "-2+3" << "'-2+3";
        QTest::newRow("formula @") << "@SUM(A1)" << "'@SUM(A1)";
        QTest::newRow("leading tab") << "\t=1" << "'\t=1";
        // Both rules meet here: the apostrophe is put first, then the CR has the cell quoted, so
        // the apostrophe stands inside the quotes.
        QTest::newRow("leading CR") << "\r=1" << "\"'\r=1\"";
        // Just the first character decides: a sign further in, or after a blank, leaves the cell
        // alone.
        QTest::newRow("formula sign inside") << "a=b+c" << "a=b+c";
        QTest::newRow("blank before =") << " =1" << " =1";
        // clang-format on
    }
    void csv_field()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(WordBook::csvField(text), field);
    }

    void csv_round_trip()
    {
        QList<WordEntry> entries{
            entry(QStringLiteral("\"quoted\""), QStringLiteral("He said \"no\", twice.\r\nThen left."),
                  QStringLiteral("a, b")),
            entry(QStringLiteral("tab"), QStringLiteral("a\tb <b>&</b>"), QStringLiteral("记录，履历 😀")),
            entry(QStringLiteral("plain"), QString(), QString()),
            entry(QStringLiteral("=cmd|' /C calc'!A0"), QStringLiteral("+1, -1"), QStringLiteral("@x")),
            entry(QStringLiteral("-ness"), QStringLiteral("\tindented"), QStringLiteral("\r\nfirst")),
        };
        // Phonetic, mark and source are set on different entries, so a value landing in a wrong
        // column or row shows up.
        entries[0].phonetic = QStringLiteral("kwəʊt");
        entries[1].marked = true;
        entries[2].source = QStringLiteral("/home/learner/Lesson, one.txt");
        const QByteArray bytes = WordBook::csvText(entries);
        // The file opens with the three bytes of the UTF-8 byte order mark; they belong to no cell
        // and are skipped before parsing.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QList<QStringList> rows;
        QVERIFY(parseCsv(QString::fromUtf8(bytes.mid(3)), rows));
        QCOMPARE(rows.size(), entries.size() + 1);
        QCOMPARE(rows[0], QStringList({"word", "phonetic", "meaning", "sentence", "source", "added", "marked"}));
        for (int i = 0; i < entries.size(); ++i) {
            QStringList r = rows[i + 1];
            // The guard against formulas comes off as a spreadsheet takes it off.
            for (QString &cell : r) {
                // An apostrophe comes off only in front of a character that triggers the guard:
                // '-ness gives back -ness, while a word with its own leading apostrophe before a
                // letter would keep it. The size is checked first because the second character is
                // read.
                if (cell.size() > 1 && cell.front() == u'\'' && QStringLiteral("=+-@\t\r").contains(cell[1]))
                    cell.remove(0, 1);
            }
            // Column 5, the added time, isn't compared here, as it depends on the time zone and
            // has its own test.
            QCOMPARE(r.size(), 7);
            QCOMPARE(r[0], entries[i].headword);
            QCOMPARE(r[1], entries[i].phonetic);
            QCOMPARE(r[2], entries[i].meaning);
            QCOMPARE(r[3], entries[i].sentence);
            QCOMPARE(r[4], entries[i].source);
            QCOMPARE(r[6], entries[i].marked ? QStringLiteral("1") : QStringLiteral("0"));
        }
    }

    // The added time is the learner's local time, across changes of summer
    // time and in a zone a quarter of an hour off.
    void csv_added_time_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::newRow("New York") << QByteArray("America/New_York");
        QTest::newRow("Kathmandu") << QByteArray("Asia/Kathmandu");
        QTest::newRow("Shanghai") << QByteArray("Asia/Shanghai");
    }
    void csv_added_time()
    {
        QFETCH(QByteArray, zone);
        // A null value means that the variable was not set, which differs from set but empty; the
        // restore below tells the two apart.
        const QByteArray before = qgetenv("TZ");
        qputenv("TZ", zone);
        // Seconds since the epoch, several at the edges of a clock change. In New York 1710053999
        // is 01:59:59 and the next second, 1710054000, is 03:00:00.
        const qint64 times[] = {0, 1000, 1710054000 - 1, 1710054000, 1710057600, 1730613600, 1730617199,
                                1730617200, 1735689599, 4102444800, 951782400};
        QList<WordEntry> entries;
        for (qint64 t : times) {
            entries << entry(QStringLiteral("w"), QString::number(t));
            entries.back().added = t;
        }
        QList<QStringList> rows;
        // The result is kept, not checked here: a failing QVERIFY returns at once and would leave
        // the changed zone to the tests that follow.
        const bool parsed = parseCsv(QString::fromUtf8(WordBook::csvText(entries).mid(3)), rows);
        QStringList expected, got;
        for (qsizetype i = 0; i < entries.size(); ++i) {
            // The expected text is made while the zone is still changed, so both sides use the
            // same one.
            expected << QDateTime::fromSecsSinceEpoch(times[i]).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            // Row 0 is the header, hence i + 1. value() gives an empty string for a missing row or
            // cell, so a short export fails the comparison instead of reading out of range.
            got << rows.value(i + 1).value(5);
        }
        if (before.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", before);
        QVERIFY(parsed);
        QCOMPARE(got, expected);
    }

    void anki_golden_file()
    {
        WordBook book;
        const QString path = freshPath();
        QVERIFY(book.open(path));
        // Oldest first: the export lists the newest first.
        book.record({QStringLiteral("你好"), QStringLiteral("你好"), {}, QStringLiteral("hello 😀"),
                     QStringLiteral("他说你好。"), {}, false, 1000});
        book.record({QStringLiteral("say"), QStringLiteral("said"), {}, QStringLiteral("v. 说\t说"),
                     QStringLiteral("\"Quotes\" said <b>bold</b> & more"), QStringLiteral("/lessons/My Lesson.txt"),
                     false, 2000});
        book.record({QStringLiteral("Record"), QStringLiteral("record"), QStringLiteral("rɪˈkɔːd"),
                     QStringLiteral("n. 记录, 履历\nvt. 录音"), QStringLiteral("The record was broken again."),
                     QStringLiteral("/lessons/lesson1.rtf"), true, 3000});
        // The export reads stored entries, so the queued words must be written first.
        QVERIFY(book.waitForWrites());
        const QString out = m_dir.filePath(QStringLiteral("words.txt"));
        QString error;
        QVERIFY2(book.exportAnki(out, WordBook::Filter::All, &error), qPrintable(error));
        QFile written(out), golden(QStringLiteral(":/wordbook/anki-golden.txt"));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QByteArray bytes = written.readAll();
        // Unlike the CSV export, this one has no byte order mark, and its lines end in LF alone.
        QVERIFY(!bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(!bytes.contains('\r'));
        const QList<QByteArray> lines = bytes.split('\n'), expected = golden.readAll().split('\n');
        // Compared first, so that the loop can't index past the shorter list; going line by line
        // then points to the line that differs.
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(QString::fromUtf8(lines[i]), QString::fromUtf8(expected[i]));
    }

    void hovers_count_and_marks_stay()
    {
        WordBook book;
        QVERIFY(book.open(freshPath()));
        const WordHit hover{QStringLiteral("record"), QStringLiteral("Record"), {}, QStringLiteral("n. 记录"),
                            QStringLiteral("Record it."), {}, false, 100};
        // Same word and sentence as the hover, so it joins that entry and marks it. The later
        // hover joins too, and the one with another sentence makes a second entry.
        WordHit mark = hover;
        mark.marked = true;
        mark.when = 200;
        WordHit later = hover;
        later.when = 300;
        WordHit other = hover;
        other.sentence = QStringLiteral("Another record.");
        other.when = 400;
        for (const WordHit &h : {hover, mark, later, other})
            book.record(h);
        QVERIFY(book.waitForWrites());
        const QList<WordEntry> all = book.entries();
        QCOMPARE(all.size(), 2);
        QCOMPARE(all[0].sentence, QStringLiteral("Another record."));
        // The hits at 100, 200 and 300 count as three lookups. The first gives the added time and
        // the last the time last seen, and the unmarked hit at 300 doesn't take the mark away.
        QCOMPARE(all[1].lookups, 3);
        QVERIFY(all[1].marked);
        QCOMPARE(all[1].added, 100);
        QCOMPARE(all[1].lastSeen, 300);
        QCOMPARE(book.entries(WordBook::Filter::Marked).size(), 1);
        // Hovered leaves out the marked entries, so just the second sentence is left.
        QCOMPARE(book.entries(WordBook::Filter::Hovered).first().sentence, QStringLiteral("Another record."));
        QVERIFY(book.remove({all[0].id}));
        QCOMPARE(book.count(), 1);
    }

    void awkward_words_and_long_sentences()
    {
        WordBook book;
        QVERIFY(book.open(freshPath()));
        // 1 << 20 is 1,048,576 characters, far more than is kept of a sentence; the entry must be
        // stored shortened, not refused.
        const QString huge = QString(1 << 20, u'x');
        book.record({QStringLiteral("it's"), QStringLiteral("It's\t\"<b>"), {}, {}, huge, {}, true, 0});
        // The word is to be stored as plain text. If it were pasted into the SQL, the statement
        // would break or the table would go.
        book.record({QStringLiteral("'); DROP TABLE entry; --"), {}, {}, {}, {}, {}, false, 0});
        book.record({QString(), {}, {}, {}, {}, {}, false, 0});
        QVERIFY(!book.waitForWrites()); // the empty word is refused
        const QList<WordEntry> all = book.entries();
        QCOMPARE(all.size(), 2);
        QCOMPARE(book.failedWrites(), 1);
        for (const WordEntry &e : all)
            QVERIFY(e.sentence.size() <= WordBook::SentenceLimit);
        // A tab in the form as seen is stored as a space; quote, apostrophe and angle bracket
        // stay.
        QVERIFY(book.entries().last().seenAs == QStringLiteral("It's \"<b>"));
    }

    void damaged_file_is_set_aside()
    {
        const QString path = freshPath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        // Starts like a database but goes on with filler, so the damage can't be told from the
        // opening text alone.
        const QByteArray junk = QByteArray("SQLite format 3") + QByteArray(4000, '\x5a');
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(junk);
        }
        WordBook book;
        // Opening succeeds all the same: the damaged file is renamed, a new book takes its place
        // and the notice tells the learner.
        QVERIFY(book.open(path));
        QCOMPARE(book.access(), WordBook::Access::ReadWrite);
        QVERIFY(book.notice().contains(QStringLiteral("损坏")));
        const QStringList aside = QDir(QFileInfo(path).absolutePath())
                                      .entryList({QStringLiteral("wordbook.sqlite.broken-*")}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(path).absolutePath() + u'/' + aside.first());
        QVERIFY(kept.open(QIODevice::ReadOnly));
        // The file set aside must hold the old bytes unchanged, so that something may still be
        // saved from it.
        QCOMPARE(kept.readAll(), junk);
        book.record({QStringLiteral("again"), {}, {}, {}, {}, {}, false, 0});
        QVERIFY(book.waitForWrites());
        QCOMPARE(book.count(), 1);
    }

    void newer_layout_is_read_only()
    {
        const QString path = freshPath();
        {
            // The inner scope closes the book before the raw connection below changes its version.
            WordBook book;
            QVERIFY(book.open(path));
            book.record({QStringLiteral("kept"), {}, {}, {}, {}, {}, false, 0});
            QVERIFY(book.waitForWrites());
        }
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        // Raises the stored layout number above the one the book works with, as a newer program
        // would leave it.
        QCOMPARE(sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        WordBook book;
        bool refused = false;
        // The flag is read after waitForWrites, by which time the callback has run for the queued
        // word.
        book.setWrittenCallback([&refused](const WordHit &, bool ok) { refused = !ok; });
        QVERIFY(book.open(path));
        // open still returns true: the entries can be read, while recording and removing fail.
        QCOMPARE(book.access(), WordBook::Access::ReadOnly);
        QVERIFY(book.notice().contains(QStringLiteral("较新版本")));
        QCOMPARE(book.entries().size(), 1);
        book.record({QStringLiteral("new"), {}, {}, {}, {}, {}, false, 0});
        QVERIFY(!book.waitForWrites());
        QVERIFY(refused);
        QVERIFY(!book.remove({book.entries().first().id}));
        QCOMPARE(book.count(), 1);
    }

    void read_only_folder()
    {
        const QString folder = m_dir.filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(folder));
        // Without write permission on the folder the database file can't be created. The mode
        // doesn't hold back root, so the test needs an ordinary user.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        WordBook book;
        QVERIFY(!book.open(folder + QStringLiteral("/wordbook.sqlite")));
        QCOMPARE(book.access(), WordBook::Access::Closed);
        QVERIFY(!book.notice().isEmpty());
        // Recording into a closed book must be harmless: the word counts as a failed write and the
        // list stays empty.
        book.record({QStringLiteral("lost"), {}, {}, {}, {}, {}, false, 0});
        QVERIFY(!book.waitForWrites());
        QVERIFY(book.entries().isEmpty());
    }

    void export_never_leaves_a_part()
    {
        WordBook book;
        QVERIFY(book.open(freshPath()));
        book.record({QStringLiteral("word"), {}, {}, {}, {}, {}, false, 0});
        QVERIFY(book.waitForWrites());
        const QString folder = m_dir.filePath(QStringLiteral("exports"));
        QVERIFY(QDir().mkpath(folder));
        const QString target = folder + QStringLiteral("/words.csv");
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier export");
        }
        // The target exists already, but no new file can be made beside it, so the export has to
        // fail without touching the old one.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QString error;
        QVERIFY(!book.exportCsv(target, WordBook::Filter::All, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!book.exportAnki(folder + QStringLiteral("/words.txt")));
        // Write permission comes back before the checks, as the last export needs it.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        // Hidden files are listed as well, so a leftover temporary file would be found, and so
        // would a part of words.txt.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("words.csv")});
        QFile old(target);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("earlier export"));
        QVERIFY(book.exportCsv(target));
    }

    void words_recorded_while_opening_are_kept()
    {
        const QString path = freshPath();
        WordBook book;
        // Atomic because the callback may run on another thread than the one that reads the flag
        // here.
        std::atomic<bool> opened{false};
        book.openInBackground(path, [&opened] { opened = true; });
        for (int i = 0; i < 50; ++i)
            book.record({QStringLiteral("early%1").arg(i), {}, {}, {}, {}, {}, false, 0});
        // Waits for the opening as well as the writes: the fifty words were queued while the file
        // might not have been open yet.
        QVERIFY(book.waitForWrites());
        QVERIFY(opened);
        QCOMPARE(book.count(), 50);
        // A folder that cannot hold the file: the waiting words are reported lost.
        const QString folder = m_dir.filePath(QStringLiteral("locked2"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        int lost = 0;
        WordBook refused;
        refused.setWrittenCallback([&lost](const WordHit &, bool ok) { lost += ok ? 0 : 1; });
        // The callback for the end of opening may be left empty.
        refused.openInBackground(folder + QStringLiteral("/wordbook.sqlite"), {});
        for (int i = 0; i < 5; ++i)
            refused.record({QStringLiteral("lost%1").arg(i), {}, {}, {}, {}, {}, false, 0});
        QVERIFY(!refused.waitForWrites());
        // Each waiting word is reported by its own callback with ok false, so none of the five
        // disappears silently.
        QCOMPARE(lost, 5);
        QCOMPARE(refused.failedWrites(), 5);
        QVERIFY(!refused.notice().isEmpty());
    }

    void a_killed_writer_loses_nothing_it_reported()
    {
        for (int round = 0; round < 3; ++round) {
            const QString path = freshPath();
            // Far more words than the loop below waits for, so that the writer is still busy when
            // it is killed.
            QProcess *writer = startWriter(path, QStringLiteral("w"), 200000);
            QVERIFY(writer->waitForStarted());
            QStringList reported;
            QElapsedTimer clock;
            clock.start();
            // Killed at a different moment each round, in the middle of the stream.
            while (reported.size() < 300 + 400 * round && clock.elapsed() < 20000) {
                // The rounds wait for 300, 700 and 1100 reports. The short wait lets the loop look
                // at its 20 second limit even if the child is silent.
                writer->waitForReadyRead(100);
                while (writer->canReadLine())
                    reported << QString::fromUtf8(writer->readLine()).trimmed().mid(3);
            }
            ::kill(pid_t(writer->processId()), SIGKILL);
            // The pipe may still hold lines printed before the kill, and they count as promises
            // too. canReadLine leaves out a last line that was cut off.
            QVERIFY(writer->waitForFinished());
            while (writer->canReadLine())
                reported << QString::fromUtf8(writer->readLine()).trimmed().mid(3);
            // With too few reports the comparison below would prove little.
            QVERIFY(reported.size() >= 300);
            sqlite3 *db = nullptr;
            QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
            // A killed writer may leave a transaction half done; SQLite settles that from its
            // journal on opening, and the check shows that the file is sound.
            QCOMPARE(column(db, "PRAGMA integrity_check"), QStringList{QStringLiteral("ok")});
            const QStringList stored = column(db, "SELECT headword FROM entry");
            sqlite3_close(db);
            const QSet<QString> have(stored.begin(), stored.end());
            // Checked one way only: a stored word may lack its report, as the kill can fall
            // between the commit and the print.
            for (const QString &word : reported)
                QVERIFY2(have.contains(word), qPrintable(word));
        }
    }

    void two_instances_write_at_once()
    {
        const QString path = freshPath();
        {
            WordBook book; // the file exists before both start, as after a first run
            QVERIFY(book.open(path));
        }
        // Different prefixes keep the words apart, so 2 × 1000 writes must give 2000 entries.
        QProcess *a = startWriter(path, QStringLiteral("a"), 1000);
        QProcess *b = startWriter(path, QStringLiteral("b"), 1000);
        QVERIFY(a->waitForFinished(30000));
        QVERIFY(b->waitForFinished(30000));
        // Exit code 0 means that the child had no failed write, so waiting for the other's lock
        // cost it no word.
        QCOMPARE(a->exitCode(), 0);
        QCOMPARE(b->exitCode(), 0);
        WordBook book;
        QVERIFY(book.open(path));
        QCOMPARE(book.count(), 2000);
    }

    void sentence_at_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("sentence");
        // clang-format off
        QTest::newRow("middle sentence") << "I came. The record was broken again! Then I left." << "record"
                                         << "The record was broken again!";
        // A semicolon ends a sentence here, and the mark stays with the part before it.
        QTest::newRow("first sentence of a line") << "Hello there; the record.\r\nNext line" << "Hello"
                                                  << "Hello there;";
        QTest::newRow("line break ends it") << "first line\r\nsecond word here\r\nthird" << "word"
                                            << "second word here";
        // The dots in 3.30, p.m. and 2.5 end nothing; the one after today does.
        QTest::newRow("dots inside words") << "We met at 3.30 p.m. in Room 2.5 today. Bye." << "Room"
                                           << "We met at 3.30 p.m. in Room 2.5 today.";
        // The Chinese full stop ends a sentence with no blank after it.
        QTest::newRow("Chinese sentence") << "我喜欢苹果。他说你好。" << "你好" << "他说你好。";
        QTest::newRow("tab made a space") << "a\tword here." << "word" << "a word here.";
        // clang-format on
    }
    void sentence_at()
    {
        QFETCH(QString, text);
        QFETCH(QString, word);
        QFETCH(QString, sentence);
        const StringTextArea area(text);
        // The position is that of the word's first character, taken from the area's own text.
        QCOMPARE(WordBook::sentenceAt(area, area.text().indexOf(word)), sentence);
    }

    void sentence_of_a_megabyte_line_is_cut_around_the_word()
    {
        // No stop and no line break in 988,890 characters, so the sentence has no natural end and
        // must be cut to the limit around the word.
        QString text;
        for (int i = 0; i < 100000; ++i)
            text += QStringLiteral("word%1 ").arg(i);
        const StringTextArea area(text);
        const qint64 at = area.text().indexOf(QStringLiteral("word50000 "));
        const QString s = WordBook::sentenceAt(area, at);
        QVERIFY(s.size() <= WordBook::SentenceLimit);
        QVERIFY(s.contains(QStringLiteral("word50000")));
        // The cut must not leave a blank at either end.
        QVERIFY(!s.startsWith(u' ') && !s.endsWith(u' '));
    }
};

// Written out instead of using QTEST_MAIN because the same program also serves as the writer
// child.
int main(int argc, char *argv[])
{
    // Five arguments: the program, the flag, the path, the prefix and the count. Without this
    // branch a child would run the tests again and start children of its own.
    if (argc == 5 && qstrcmp(argv[1], "--write-words") == 0) {
        QCoreApplication app(argc, argv);
        return writeWords(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), atoi(argv[4]));
    }
    // The application object must exist before the tests run, as startWriter asks it for the path
    // of this program.
    QCoreApplication app(argc, argv);
    TestWordBook test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_wordbook.moc"
