/*
 * Takes the learner through dictation one piece at a time: the piece is played, the answer typed,
 * marked against the reference and scored. The source behind m_session supplies the text and the
 * place in it, while sound and the word book are reached through the callbacks in m_actions, which
 * may be empty. begin() and nextLine() both reset the window with showPiece() and then play().
 * check() fills m_result, from which the marks, the score and the words for the word book are
 * taken.
 */
#include "shell/DictationWindow.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
QString escaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// text with the letters at positions underlined and bold.
QString withLetters(const QString &text, const QList<qsizetype> &positions)
{
    // Escaped one character at a time, so that positions count characters of the plain text and
    // not of the HTML: in "a<b" position 2 is still the b. A marked blank is drawn as a visible
    // sign, and positions beyond the text are ignored.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString c = escaped(text.mid(i, 1));
        out += positions.contains(i) ? QStringLiteral("<u><b>") + (c == QStringLiteral(" ") ? QStringLiteral("␣") : c)
                + QStringLiteral("</b></u>")
                                     : c;
    }
    return out;
}

// html goes in as it is, so callers escape it first; title is escaped here. The three values are
// filled in by one arg() call, so a "%1" typed by the learner is not taken for a place marker.
QString span(const char *colour, const QString &html, const QString &title = QString())
{
    return QStringLiteral("<span style=\"color:%1\"%2>%3</span>")
        .arg(QLatin1String(colour),
             title.isEmpty() ? QString() : QStringLiteral(" title=\"%1\"").arg(escaped(title)), html);
}
} // namespace

// Works from the marks alone, in their order. Every kind except Right carries a sign besides its
// colour, so the kinds can be told apart without seeing colours.
QString DictationWindow::markedHtml(const QString &reference, const QString &typed, const DictationResult &result)
{
    Q_UNUSED(reference);
    Q_UNUSED(typed);
    QStringList words;
    using Kind = DictationMark::Kind;
    for (const DictationMark &m : result.marks) {
        switch (m.kind) {
        case Kind::Right: words << span("#137a13", escaped(m.refText)); break;
        case Kind::Equivalent:
            // The reference's form is shown; what the learner typed goes into the title.
            words << span("#137a13", escaped(m.refText) + QStringLiteral("<sup>=</sup>"), m.typedText);
            break;
        case Kind::Misspelt:
            words << span("#b35900", QStringLiteral("~") + withLetters(m.refText, m.refLetters)
                                         + QStringLiteral(" <small>(") + withLetters(m.typedText, m.typedLetters)
                                         + QStringLiteral(")</small>"));
            break;
        case Kind::Wrong:
            words << span("#c00000", QStringLiteral("✗") + escaped(m.refText) + QStringLiteral(" <small>(<s>")
                                         + escaped(m.typedText) + QStringLiteral("</s>)</small>"));
            break;
        case Kind::Missing:
            words << span("#5a5a5a", QStringLiteral("−<i>") + escaped(m.refText) + QStringLiteral("</i>"));
            break;
        case Kind::Extra:
            words << span("#7030a0", QStringLiteral("+<s>") + escaped(m.typedText) + QStringLiteral("</s>"));
            break;
        }
    }
    return QStringLiteral("<p style=\"font-size:14pt\">") + words.join(u' ') + QStringLiteral("</p>")
        + QStringLiteral("<p><small>✓ 对 (right) &nbsp; = 同义写法 (accepted) &nbsp; ~ 拼错 (misspelt) &nbsp; "
                         "✗ 错词 (wrong) &nbsp; − 漏写 (missing) &nbsp; + 多写 (extra)</small></p>");
}

DictationWindow::DictationWindow(DictationSource &source, DictationActions actions, QWidget *parent)
    : QDialog(parent), m_session(&source), m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("DictationWindow"));
    setWindowTitle(QStringLiteral("听写 (Dictation)"));
    resize(720, 380);

    m_where = new QLabel(this);
    m_where->setObjectName(QStringLiteral("DictationWhere"));
    auto makeButton = [this](const char *name, const QString &caption) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAccessibleName(caption);
        // Push buttons in a dialog are auto-default, and Enter in the answer field would then
        // press one of them besides running check().
        b->setAutoDefault(false);
        return b;
    };
    m_play = makeButton("DictationPlay", QStringLiteral("播放本句 (Play Line)"));
    m_again = makeButton("DictationAgain", QStringLiteral("再听 (Again)"));
    m_check = makeButton("DictationCheck", QStringLiteral("检查 (Check)"));
    m_next = makeButton("DictationNext", QStringLiteral("下一句 (Next Line)"));
    m_toBook = makeButton("DictationToWordBook", QStringLiteral("错词加入生词本 (Wrong Words to Word Book)"));
    m_toBook->setEnabled(false);

    m_speed = new QSlider(Qt::Horizontal, this);
    m_speed->setObjectName(QStringLiteral("DictationSpeed"));
    m_speed->setAccessibleName(QStringLiteral("听写速度 (Speed)"));
    m_speed->setRange(60, 240);
    m_speed->setSingleStep(10);
    m_speed->setPageStep(30);
    m_speedValue = new QLabel(this);
    auto *speedLabel = new QLabel(QStringLiteral("速度(&V):"), this);
    speedLabel->setBuddy(m_speed);
    // One slider serves two units, so the value is stored by the kind of the current source. Each
    // kind keeps its own speed when the source changes.
    connect(m_speed, &QSlider::valueChanged, this, [this](int v) {
        if (m_session->recorded()) {
            m_recordedPercent = v;
            m_speedValue->setText(QStringLiteral("%1%").arg(v));
        } else {
            m_wordsPerMinute = v;
            m_speedValue->setText(QStringLiteral("%1 词/分").arg(v));
        }
    });

    m_answer = new QLineEdit(this);
    m_answer->setObjectName(QStringLiteral("DictationAnswer"));
    m_answer->setAccessibleName(QStringLiteral("听写输入 (Your Answer)"));
    m_answer->setPlaceholderText(QStringLiteral("听到什么就写什么，按回车检查 (Type what you hear, Enter to check)"));
    m_answer->setFont(QFont(QStringLiteral("Liberation Sans"), 13));
    auto *answerLabel = new QLabel(QStringLiteral("我听到的(&A):"), this);
    answerLabel->setBuddy(m_answer);

    m_shown = new QTextBrowser(this);
    m_shown->setObjectName(QStringLiteral("DictationResult"));
    m_shown->setAccessibleName(QStringLiteral("对照 (Reference and marks)"));
    m_shown->setOpenLinks(false);
    m_score = new QLabel(this);
    m_score->setObjectName(QStringLiteral("DictationScore"));

    auto *playRow = new QHBoxLayout;
    playRow->addWidget(m_play);
    playRow->addWidget(m_again);
    playRow->addSpacing(16);
    playRow->addWidget(speedLabel);
    playRow->addWidget(m_speed, 1);
    playRow->addWidget(m_speedValue);
    auto *answerRow = new QHBoxLayout;
    answerRow->addWidget(answerLabel);
    answerRow->addWidget(m_answer, 1);
    answerRow->addWidget(m_check);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_score, 1);
    bottom->addWidget(m_toBook);
    bottom->addWidget(m_next);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_where);
    layout->addLayout(playRow);
    layout->addLayout(answerRow);
    layout->addWidget(m_shown, 1);
    layout->addLayout(bottom);

    connect(m_play, &QPushButton::clicked, this, &DictationWindow::play);
    connect(m_again, &QPushButton::clicked, this, &DictationWindow::play);
    connect(m_check, &QPushButton::clicked, this, &DictationWindow::check);
    connect(m_answer, &QLineEdit::returnPressed, this, &DictationWindow::check);
    connect(m_next, &QPushButton::clicked, this, &DictationWindow::nextLine);
    connect(m_toBook, &QPushButton::clicked, this, &DictationWindow::wrongWordsToWordBook);
}

void DictationWindow::setSource(DictationSource &source)
{
    // Only the pointer is kept, so the source must outlive its use here. The window shows the new
    // source once begin() runs.
    m_session = &source;
}

void DictationWindow::showSpeed()
{
    // A sentence played from a file keeps its voice: its speed is a share of
    // the recorded pace, as the repeater's own.
    const bool recorded = m_session->recorded();
    const int value = recorded ? m_recordedPercent : m_wordsPerMinute;
    // Keeps the valueChanged handler from storing a clamped value. At 300 words per minute the
    // slider stops at 240, but m_wordsPerMinute and the label stay at 300.
    const QSignalBlocker quiet(m_speed);
    m_speed->setRange(recorded ? 50 : 60, recorded ? 150 : 240);
    m_speed->setSingleStep(recorded ? 5 : 10);
    m_speed->setPageStep(recorded ? 25 : 30);
    m_speed->setValue(value);
    m_speedValue->setText(recorded ? QStringLiteral("%1%").arg(value) : QStringLiteral("%1 词/分").arg(value));
}

void DictationWindow::begin(int wordsPerMinute)
{
    // Stored first, since showPiece() displays it and play() hands it to the speech for a spoken
    // source.
    m_wordsPerMinute = wordsPerMinute;
    showPiece();
    play();
}

void DictationWindow::showPiece()
{
    m_checked = false;
    // Emptied so that no words of the previous piece can reach the word book.
    m_result = {};
    m_answer->clear();
    m_shown->clear();
    m_score->clear();
    m_toBook->setEnabled(false);
    showSpeed();
    const int words = DictationCheck::wordCount(m_session->reference());
    QString where = QStringLiteral("本句 %1 个词 (%1 words)").arg(words);
    // piece() counts from 0, so the second of three parts reads 2/3. A line in one part gets no
    // such note.
    if (m_session->pieceCount() > 1)
        where += QStringLiteral("，长句第 %1/%2 段").arg(m_session->piece() + 1).arg(m_session->pieceCount());
    if (const QString from = m_session->where(); !from.isEmpty())
        where = from + QStringLiteral("，") + where;
    m_where->setText(where);
    m_answer->setFocus();
}

void DictationWindow::play()
{
    if (!m_session->reference().isEmpty()) {
        // A recorded piece without a playRecorded callback stays silent and does not fall back to
        // speech. The percentage becomes a tempo: 80 gives 0.8.
        if (m_session->recorded()) {
            if (m_actions.playRecorded)
                m_actions.playRecorded(m_recordedPercent / 100.0);
        } else if (m_actions.speak) {
            m_actions.speak(m_session->reference(), m_wordsPerMinute);
        }
    }
    // Clicking a button takes the focus away; giving it back lets the learner type on at once.
    m_answer->setFocus();
}

// May be run again on the same piece after the answer is corrected: result, marks and score are
// all replaced.
void DictationWindow::check()
{
    const QString reference = m_session->reference();
    const QString typed = m_answer->text();
    m_result = DictationCheck::check(reference, typed);
    m_checked = true;
    m_shown->setHtml(markedHtml(reference, typed, m_result));
    m_score->setText(QStringLiteral("得分 %1% （%2/%3 个词对%4）")
                         .arg(m_result.percent())
                         .arg(m_result.right)
                         .arg(m_result.total)
                         .arg(m_result.extra ? QStringLiteral("，多写 %1 个").arg(m_result.extra) : QString()));
    bool anyWrong = false;
    // refLength is 0 for a word typed with nothing in the reference to match, which leaves no
    // correct word to save. Keep this test in step with the one in wrongWordsToWordBook(), or the
    // button could be enabled with nothing to add.
    for (const DictationMark &m : m_result.marks)
        anyWrong = anyWrong || (m.refLength > 0 && m.kind != DictationMark::Kind::Right
                                && m.kind != DictationMark::Kind::Equivalent);
    m_toBook->setEnabled(anyWrong && bool(m_actions.toWordBook));
}

void DictationWindow::nextLine()
{
    // At the end only the place label changes; the last answer, marks and score stay on view.
    if (!m_session->next()) {
        m_where->setText(QStringLiteral("课文已听写完 (End of the lesson)"));
        return;
    }
    showPiece();
    play();
}

void DictationWindow::wrongWordsToWordBook()
{
    QStringList words;
    for (const DictationMark &m : m_result.marks) {
        if (m.refLength == 0 || m.kind == DictationMark::Kind::Right || m.kind == DictationMark::Kind::Equivalent)
            continue;
        // One mark may hold several words, and each is added by itself. Punctuation goes from both
        // ends but stays inside a word: "(don't," becomes "don't".
        for (QString w : m.refText.split(u' ', Qt::SkipEmptyParts)) {
            while (!w.isEmpty() && !w.front().isLetterOrNumber())
                w.remove(0, 1);
            while (!w.isEmpty() && !w.back().isLetterOrNumber())
                w.chop(1);
            // Compared without case, so of "The" and "the" the first one met is kept.
            if (!w.isEmpty() && !words.contains(w, Qt::CaseInsensitive))
                words << w;
        }
    }
    // The list can be empty even with wrong marks, when their text holds no letter or digit.
    if (words.isEmpty() || !m_actions.toWordBook)
        return;
    m_actions.toWordBook(words, m_session->reference());
    // Switched off so that the same words are not sent twice; the next check() decides afresh.
    m_toBook->setEnabled(false);
    m_score->setText(m_score->text() + QStringLiteral("  已加入生词本：") + words.join(QStringLiteral(", ")));
}
