#include "translation/TranslationRun.h"

#include "base/Lindora11.h"
#include "base/StateFields.h"
#include "base/TextArea.h"
#include "speech/SpeechControl.h"
#include "translation/TranslateWord.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace {
// Characters that end a piece: blanks, line feeds and the punctuation that
// stands between words. CR, the tab, the apostrophe and ";" do not.
bool endsPiece(char16_t c)
{
    switch (c) {
    // clang-format off
    case 8: case 10: case 11: case 12: case u' ': case u'!': case u'"': case u'(': case u')': case u'+':
    case u',': case u'-': case u'.': case u'/': case u':': case u'<': case u'>': case u'?': case u'[':
    case u']': case u'_':
        // clang-format on
        return true;
    default: return false;
    }
}

// Marks written after the gloss of the word they follow.
bool isPendingMark(char16_t c)
{
    switch (c) {
    // clang-format off
    case u'"': case u'(': case u')': case u'+': case u',': case u'-': case u'.': case u'/': case u':':
    case u'<': case u'>': case u'?': case u'[': case u']': case u'_':
        // clang-format on
        return true;
    default: return false;
    }
}
} // namespace

TranslationRun::TranslationRun(StateFields &fields, TextArea &editArea, TextArea &readArea, TextArea &sourceCopy,
                               SpeechControl *speech, EcBridge &dictionary, Glossary &glossary, QTimer *timer9,
                               TranslationHost &host)
    : m_fields(fields)
    , m_edit(editArea)
    , m_read(readArea)
    , m_source(sourceCopy)
    , m_speech(speech)
    , m_dictionary(dictionary)
    , m_glossary(glossary)
    , m_timer9(timer9)
    , m_host(host)
{
}

QString TranslationRun::longTextMessage(qint64 sourceLength)
{
    return QStringLiteral("文章字数过多:") + QString::number(sourceLength)
        + QStringLiteral(" 字节，只能显示译文（15000字节内时可同时显示原文与译文）");
}

void TranslationRun::Start()
{
    // A run started over an unfinished one copies everything written so far.
    writeHeldOutput();
    m_read.setText(QString());
    if (m_speech)
        m_speech->StopSpeaking();
    // The run reads a copy: later edits of the edit area do not reach it.
    m_source.setText(m_edit.text());
    const qint64 sourceLength = m_source.length();
    if (sourceLength > LongTextLength) {
        if (!m_host.confirmLongText(LongTextTitle, longTextMessage(sourceLength)))
            return;
        // The output then holds the translation alone; the learner's text
        // comes back with one undo once the run ends.
        m_clearedText = m_edit.text();
        m_edit.setText(QString());
    }
    m_host.setEditAreaEnabled(false);
    // With nothing to translate no run starts, and the learner must be able
    // to type at once: the edit area is not left disabled.
    if (sourceLength < 1) {
        m_host.setEditAreaEnabled(true);
        return;
    }
    m_source.setSelection(0, sourceLength);
    m_host.setProgressRange(0, int(qMin<qint64>(sourceLength, INT_MAX)));
    m_outputEndsWithCr = false;
    m_lastLineLength = 0;
    write(Header);
    m_host.refreshEditArea();
    const QString start = StateFields::text(m_source.selStart());
    m_fields.Text7 = start;
    m_fields.Text9 = start;
    m_fields.Text8 = StateFields::text(sourceLength);
    m_fields.Text10 = StateFields::text(sourceLength);
    m_host.focusEditArea();
    m_host.stopReading();
    m_timer9->start();
}

void TranslationRun::Tick()
{
    // The read area shows the word of this tick only.
    if (m_read.length() > 0)
        m_read.setText(QString());
    const qint64 position = StateFields::number(m_fields.Text7);
    const qint64 remaining = StateFields::number(m_fields.Text8) - position;
    if (remaining >= 1) {
        QString out;
        translatePiece(position, qMin(remaining, PieceSelection), out);
        write(out);
    }
    if (StateFields::number(m_fields.Text8) - StateFields::number(m_fields.Text7) <= 0)
        finish();
}

void TranslationRun::translatePiece(qint64 position, qint64 length, QString &out)
{
    m_source.setSelection(position, length);
    const QString selection = m_source.selectedText();
    // First scan: where the piece ends. A Chinese character (or any other
    // non-ASCII one) is copied on its own; letters before it with no piece
    // end between are dropped.
    qint64 i = 1;
    for (; i <= selection.size(); ++i) {
        const char16_t c = selection[i - 1].unicode();
        if (c > 127) {
            out += QChar(c);
            m_fields.Text7 = StateFields::text(position + i);
            return;
        }
        if (endsPiece(c))
            break;
    }
    // Without a piece end the piece takes one character more than was
    // scanned, so a word of 16 letters stays whole.
    m_source.setSelection(position, i);
    const QString piece = m_source.selectedText();
    m_fields.Text7 = StateFields::text(position + i);
    m_host.setProgressValue(int(qMin<qint64>(position + i, INT_MAX)));
    if (piece == QStringLiteral(" "))
        return;

    // Second scan: letters make the word; line breaks, "!" and digits are
    // written at once; a punctuation mark waits for the word's gloss.
    QString word;
    QString pending;
    for (qsizetype k = 0; k < piece.size(); ++k) {
        const char16_t c = asciiLower(piece[k].unicode());
        if (c >= u'a' && c <= u'z') {
            word += QChar(c);
        } else if (c == u'\n' || c == u'\r' || c == u'!' || (c >= u'0' && c <= u'9')) {
            out += QChar(c);
        } else if (isPendingMark(c)) {
            pending = QChar(c);
        } else if (c == u'\'' && k + 1 < piece.size()) {
            // A contraction ends the word: "n't" says "not", "'s" says "is";
            // the rest of the piece is left out.
            const char16_t next = asciiLower(piece[k + 1].unicode());
            if (next == u't')
                out += QStringLiteral("不");
            else if (next == u's')
                pending = QStringLiteral("是");
            break;
        }
    }
    if (!word.isEmpty())
        AppendToReadArea(m_read, word);
    // A single letter ("a", the "I" of "I'm") stands for itself.
    if (word.size() == 1)
        out += word;
    else
        out += TranslateWord(word, m_dictionary, m_glossary);
    out += pending;
}

void TranslationRun::write(QString out)
{
    if (m_outputEndsWithCr && out.startsWith(u'\n'))
        out.remove(0, 1);
    if (out.isEmpty())
        return;
    m_outputEndsWithCr = out.endsWith(u'\r');
    m_held += out;
    // A line break ends the line: it is shown complete at once.
    const bool endsLine = out.contains(u'\n') || out.contains(u'\r');
    if (endsLine || m_held.size() * HeldShare >= m_lastLineLength)
        flushHeld();
}

bool TranslationRun::isRunning() const
{
    return m_timer9->isActive();
}

void TranslationRun::Stop()
{
    if (!isRunning())
        return;
    m_timer9->stop();
    writeHeldOutput();
    m_host.restoreEditArea();
}

void TranslationRun::writeHeldOutput()
{
    flushHeld();
    if (m_clearedText) {
        const QString learnerText = std::move(*m_clearedText);
        m_clearedText.reset();
        m_host.makeClearingUndoable(learnerText);
    }
}

void TranslationRun::flushHeld()
{
    if (m_held.isEmpty())
        return;
    AppendToEditArea(m_edit, m_held);
    const qsizetype lastBreak = std::max(m_held.lastIndexOf(u'\n'), m_held.lastIndexOf(u'\r'));
    m_lastLineLength = lastBreak >= 0 ? m_held.size() - lastBreak - 1 : m_lastLineLength + m_held.size();
    m_held.clear();
}

void TranslationRun::finish()
{
    writeHeldOutput();
    m_fields.Text8 = m_fields.Text10;
    m_fields.Text7 = m_fields.Text9;
    // Off before pending events run, so that no tick runs inside the finish.
    m_timer9->stop();
    m_host.letEventsRun();
    m_host.refreshEditArea();
    m_read.setText(DoneText);
    m_host.restoreEditArea();
    m_host.mediaCommand(QStringLiteral("Stop"));
}
