#include "words/LevelHighlighter.h"
#include "words/LevelTable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

// The tint of words above the learner's level on a 100 KB lesson of real
// prose (the licence texts every Debian system carries), with the level table
// of the dictionary built beside the program.
namespace {

const QString DataFile = QStringLiteral(LINDORA_BUILD_DIR "/ecb.dat");

QString lesson(bool oneLine)
{
    QString text;
    const QDir licences(QStringLiteral("/usr/share/common-licenses"));
    for (const QString &name : licences.entryList(QDir::Files, QDir::Name)) {
        QFile f(licences.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
        if (text.size() >= 100000)
            break;
    }
    while (text.size() < 100000)
        text += QStringLiteral("The learner records a permanently remarkable lesson.\n");
    text.truncate(100000);
    if (oneLine)
        text.replace(u'\n', u' ');
    return text;
}

const LevelTable &table()
{
    static LevelTable t;
    if (!t.isLoaded())
        t.load(DataFile);
    return t;
}

} // namespace

static void BM_LevelTableLoad(benchmark::State &state)
{
    LevelTable t;
    for (auto _ : state) {
        if (!t.load(DataFile)) {
            state.SkipWithError("no ecb.dat with a level table: run setup.sh");
            return;
        }
    }
    state.counters["words"] = t.size();
}
BENCHMARK(BM_LevelTableLoad)->Unit(benchmark::kMillisecond);

// Choosing another level re-tints the whole lesson.
static void BM_RehighlightAfterLevelChange(benchmark::State &state)
{
    if (!table().isLoaded()) {
        state.SkipWithError("no level table");
        return;
    }
    QPlainTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    edit.setPlainText(lesson(false));
    LevelHighlighter tint(table(), edit.document());
    tint.setChoice(3, false);
    int above = 3;
    for (auto _ : state) {
        above = above == 3 ? 4 : 3;
        tint.setChoice(above, false);
    }
}
BENCHMARK(BM_RehighlightAfterLevelChange)->Unit(benchmark::kMillisecond);

// A letter typed in the middle of the lesson and taken back: two edits, with
// the tint on (1) or without a highlighter (0); a lesson with line breaks, or
// all on one line (second argument 1).
static void BM_Keystroke(benchmark::State &state)
{
    const bool tinted = state.range(0) == 1;
    if (tinted && !table().isLoaded()) {
        state.SkipWithError("no level table");
        return;
    }
    QPlainTextEdit edit;
    edit.resize(800, 600);
    edit.show();
    edit.setPlainText(lesson(state.range(1) == 1));
    std::unique_ptr<LevelHighlighter> tint;
    if (tinted) {
        tint = std::make_unique<LevelHighlighter>(table(), nullptr);
        tint->setChoice(3, true);
        tint->setDocument(edit.document());
        tint->rehighlight();
    }
    QTextCursor middle(edit.document());
    middle.setPosition(edit.document()->characterCount() / 2);
    edit.setTextCursor(middle);
    for (auto _ : state) {
        QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&edit, &letter);
        QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(&edit, &back);
    }
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{0, 1}, {0}})
    ->Args({0, 1})
    ->Args({1, 1})
    ->ArgNames({"tinted", "oneLine"})
    ->Unit(benchmark::kMillisecond);
