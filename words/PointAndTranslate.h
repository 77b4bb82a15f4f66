#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class EcBridge;
class Glossary;
class SpeechControl;
class TextArea;

// What word pointing needs from the window: the edit area's tooltip, the
// speaker buttons and a chance for pending window events to run.
class PointingHost
{
public:
    virtual ~PointingHost() = default;
    // text: the word and its meaning, as plain text (empty: no tooltip).
    // card: when not empty, the rich text shown for it instead (see
    // words/WordCard.h), text being its first line.
    virtual void setEditToolTip(const QString &text, const QString &card = QString()) = 0;
    virtual bool femaleSelected() const = 0;
    virtual void letEventsRun() = 0;
};

// A word pointing has just spoken: as written in the text, as looked up
// (without trailing marks or a possessive when only that form was found), the
// meaning shown (empty when neither dictionary knows it) and its position in
// the edit area (CR LF units).
struct HeardWord
{
    QString word;
    QString lookedUp;
    QString meaning;
    qint64 position = -1;
    QString phonetic; // from the dictionary's word card; empty when unknown
};

// Speaks the word under the mouse pointer and shows its Chinese meaning in
// the edit area's tooltip (with the word's card under it when the dictionary
// knows the word: phonetic, stars and exams): from the dictionary first, then from the glossary
// (whose GlossaryWord and GlossaryMeaning also serve as a one-word cache),
// then the same word without trailing marks or a possessive, else a hint to
// use full-text translation. Moves while speech is heard are
// ignored. A move may arrive while an earlier one lets the window run its
// events; the tooltip then always pairs a word with its own meaning, and
// the later move's tooltip stands. User-interface thread only; nothing here is owned.
class PointAndTranslate
{
public:
    PointAndTranslate(SpeechControl *speech, EcBridge &dictionary, Glossary &glossary, PointingHost &host)
        : m_speech(speech)
        , m_dictionary(dictionary)
        , m_glossary(glossary)
        , m_host(host)
    {
    }

    // One mouse move over the edit area, at pixel of its viewport.
    void mouseMove(const TextArea &editArea, QPoint pixel);

    // Told of each word once it has been handed to the speech control, after
    // the tooltip is shown, so that it adds nothing to the time pointing takes.
    void setHeardWords(std::function<void(const HeardWord &)> heard) { m_heard = std::move(heard); }

    // The meaning pointing shows for word, from the dictionary, the glossary
    // or for the word without its trailing marks, without speaking it; empty
    // when none knows it. lookedUp receives the form that was found.
    QString meaningOf(const QString &word, QString *lookedUp = nullptr, QString *phonetic = nullptr);

    static QString notFoundText(const QString &word)
    {
        return QStringLiteral("未能找到：") + word + QStringLiteral(" 请用全文翻译（自动使用双字典）。");
    }

    // The word without the marks the word rules keep attached at its end
    // (";", ":", apostrophes, quotes) and without a possessive "'s":
    // "fence;" gives "fence", "Tom's" gives "Tom", "teachers'" gives "teachers".
    static QString bareWord(const QString &word);

private:
    bool chooseSpeaker();
    void showToolTip(const QString &text, const QString &card = QString());
    void heard(const QString &word, const QString &lookedUp, const QString &meaning, qint64 position,
               const QString &phonetic = QString());

    SpeechControl *m_speech;
    EcBridge &m_dictionary;
    Glossary &m_glossary;
    PointingHost &m_host;
    quint64 m_shown = 0; // tooltips shown so far, to tell when a later move showed its own
    std::function<void(const HeardWord &)> m_heard;
};
