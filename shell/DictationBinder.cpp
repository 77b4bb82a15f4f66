/*
 * Opens dictation on a line of the edit area or on a sentence of the repeater, in one window kept
 * for both. Each way in first readies its source, m_session or m_sentences, and goes on to open()
 * only if that succeeds. open() makes the window on first use, points it at the source and begins.
 * The window calls back through the actions given to it, which lead to the speech control, the
 * repeater and the word book.
 */
#include "shell/DictationBinder.h"

#include "base/TextArea.h"
#include "shell/DictationWindow.h"
#include "shell/EditAreaMenu.h"
#include "shell/LessonCueBinder.h"
#include "shell/WordBookBinder.h"
#include "speech/SpeechControl.h"
#include "ui/Command.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

#include <cmath>

// m_parts is declared before m_session, which is built from its editArea; keep that order.
// editArea and menu must not be null.
DictationBinder::DictationBinder(DictationParts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_session(*m_parts.editArea)
{
    setObjectName(QStringLiteral("DictationBinder"));
    m_parts.menu->addEntries([this](QMenu &menu, qint64 position) {
        QAction *dictate = menu.addAction(QStringLiteral("听写本句 (Dictation)"));
        dictate->setObjectName(QStringLiteral("DictateLine"));
        // A negative position falls back to the selection's start, read when the entry is chosen
        // and not when the menu is built.
        connect(dictate, &QAction::triggered, this,
                [this, position] { startAt(position >= 0 ? position : m_parts.editArea->selStart()); });
    });
}

void DictationBinder::startAt(qint64 position)
{
    if (!m_session.startAt(position)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("听写 (Dictation)"),
                        QStringLiteral("从这里往后没有可听写的英文句子。(No English line to dictate from here.)"),
                        QMessageBox::Ok, m_parts.window);
        box.setObjectName(QStringLiteral("NothingToDictate"));
        box.exec();
        return;
    }
    open(m_session);
}

void DictationBinder::start(qint64 caret)
{
    if (!startRepeaterSentence())
        startAt(caret);
}

bool DictationBinder::startRepeaterSentence()
{
    if (!m_parts.repeater)
        return false;
    const RepeaterSentences found = m_parts.repeater->currentSentences();
    if (!found.active || found.sentences.empty())
        return false;
    QList<SentenceDictation::Sentence> sentences;
    sentences.reserve(qsizetype(found.sentences.size()));
    for (const SentenceFinder::Sentence &s : found.sentences)
        sentences.append({s.start, s.end, s.text});
    // On failure nothing has been opened, so start() can still turn to the line at the caret.
    if (!m_sentences.start(found.path, found.sampleRate, std::move(sentences), found.current))
        return false;
    open(m_sentences);
    return true;
}

void DictationBinder::open(DictationSource &source)
{
    // Made once and owned by the main window as its parent; later calls only change its source.
    if (!m_window) {
        DictationActions actions;
        actions.speak = [this](const QString &text, int wpm) { speak(text, wpm); };
        actions.playRecorded = [this](double tempo) { playSentence(tempo); };
        if (WordBookBinder *book = m_parts.wordBook)
            actions.toWordBook = [book](const QStringList &words, const QString &sentence) {
                book->markWords(words, sentence);
            };
        m_window = new DictationWindow(source, std::move(actions), m_parts.window);
    }
    m_window->setSource(source);
    // Set before begin(), which shows the speed and plays at once. Rounded because 1.15 * 100
    // falls just below 115 in doubles and a plain cast would give 114.
    if (&source == &m_sentences && m_parts.repeater)
        m_window->setRecordedPercent(int(std::lround(m_parts.repeater->playerSpeed() * 100)));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->begin(m_parts.speed ? m_parts.speed() : 150);
}

void DictationBinder::playSentence(double tempo)
{
    if (!m_parts.repeater)
        return;
    const SentenceDictation::Sentence &s = m_sentences.sentence();
    m_parts.repeater->playPiece(m_sentences.path(), s.start, s.end, tempo);
}

void DictationBinder::speak(const QString &text, int wordsPerMinute)
{
    SpeechControl *speech = m_parts.speech;
    if (!speech)
        return;
    speech->StopSpeaking();
    // Speaker 2 needs a female callback that answers false; without the callback it is 1.
    speech->SetSpeaker(m_parts.female && !m_parts.female() ? 2 : 1);
    speech->SetSpeed(wordsPerMinute);
    speech->Speak(text);
    // The speed is taken when speech is asked for: reading and pointing go on
    // at the speed bar's.
    if (m_parts.speed)
        speech->SetSpeed(m_parts.speed());
}
