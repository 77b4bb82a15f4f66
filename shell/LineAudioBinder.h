#pragma once

#include "speech/LineRenderer.h"

#include <QObject>

#include <functional>

class EditAreaMenu;
class QMenu;
class QProgressDialog;
class QWidget;
class SpeechRenderer;
class TextArea;

// What "加入复读列表" is handed from the main window.
struct LineAudioParts
{
    QWidget *window = nullptr;          // parent of the progress and message boxes
    QWidget *recorderFrame = nullptr;   // where its button goes
    TextArea *editArea = nullptr;
    SpeechRenderer *speech = nullptr;   // absent: the command says there is no voice
    QString musicDir;
    std::function<int()> speed;
    std::function<bool()> female;
    std::function<void(const QString &path)> addToPlayList; // appends and selects
    EditAreaMenu *menu = nullptr;
};

// "加入复读列表": the selection, or the line at the caret, spoken with the
// current voice and speed into a wav in the Music folder, then added to the
// play list and selected. Long texts show their progress and can be
// cancelled. A child of the main window.
class LineAudioBinder : public QObject
{
    Q_OBJECT
public:
    LineAudioBinder(LineAudioParts parts, QObject *parent);

    // The text the command takes: the selection, else the line at the caret.
    QString currentText() const;
    // Starts the command; false when there is nothing to say (the learner is told).
    bool addCurrentText();
    // The silence after each sentence of a rendered line, for the learner to
    // say it after the voice: 0 to 2 s in half seconds, kept between runs.
    int pauseMs() const { return m_pauseMs; }
    void setPauseMs(int ms);
    static inline const QString PauseKey = QStringLiteral("LineAudio/PauseMs");
    LineRenderer &renderer() { return m_renderer; }

signals:
    void added(const QString &path);

private:
    void finished(const LineRendering &result);
    // The choices of the pause, as a menu of their own.
    void addPauseMenu(QMenu &menu);

    LineAudioParts m_parts;
    struct NoSpeech : SpeechRenderer
    {
        void render(RenderRequest request) override
        {
            if (request.done)
                request.done(SpeechRendering{});
        }
    } m_noSpeech;
    LineRenderer m_renderer;
    QProgressDialog *m_progress = nullptr;
    int m_pauseMs = 0;
};
