#include "shell/DictationBinder.h"

#include "base/TextArea.h"
#include "shell/DictationWindow.h"
#include "shell/EditAreaMenu.h"
#include "shell/WordBookBinder.h"
#include "speech/SpeechControl.h"
#include "ui/Command.h"

#include <QAction>
#include <QMenu>
#include <QMessageBox>

DictationBinder::DictationBinder(DictationParts parts, QObject *parent)
    : QObject(parent), m_parts(std::move(parts)), m_session(*m_parts.editArea)
{
    setObjectName(QStringLiteral("DictationBinder"));
    m_parts.menu->addEntries([this](QMenu &menu, qint64 position) {
        QAction *dictate = menu.addAction(QStringLiteral("听写本句 (Dictation)"));
        dictate->setObjectName(QStringLiteral("DictateLine"));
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
    if (!m_window) {
        DictationActions actions;
        actions.speak = [this](const QString &text, int wpm) { speak(text, wpm); };
        if (WordBookBinder *book = m_parts.wordBook)
            actions.toWordBook = [book](const QStringList &words, const QString &sentence) {
                book->markWords(words, sentence);
            };
        m_window = new DictationWindow(m_session, std::move(actions), m_parts.window);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
    m_window->begin(m_parts.speed ? m_parts.speed() : 150);
}

void DictationBinder::speak(const QString &text, int wordsPerMinute)
{
    SpeechControl *speech = m_parts.speech;
    if (!speech)
        return;
    speech->StopSpeaking();
    speech->SetSpeaker(m_parts.female && !m_parts.female() ? 2 : 1);
    speech->SetSpeed(wordsPerMinute);
    speech->Speak(text);
    // The speed is taken when speech is asked for: reading and pointing go on
    // at the speed bar's.
    if (m_parts.speed)
        speech->SetSpeed(m_parts.speed());
}
