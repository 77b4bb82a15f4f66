/*
 * Turns the selected text, or the line at the caret, into a wave file and offers it to the play
 * list. The edit area's menu entry and the recorder frame's button both lead to addCurrentText,
 * which starts m_renderer and opens a progress dialog. The renderer answers through signals, and
 * finished then removes the dialog and passes the wave path on. m_progress is the dialog of the
 * running job, while m_pauseMs is shared by the pause menus, the settings and the next job.
 */
#include "shell/LineAudioBinder.h"

#include "base/TextArea.h"
#include "shell/EditAreaMenu.h"
#include "ui/Fonts.h"
#include "shell/Lindora1Controls.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QMenu>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>

// The initialiser of m_renderer reads m_parts, so m_parts must stay declared before it in the
// class.
LineAudioBinder::LineAudioBinder(LineAudioParts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
    , m_renderer(m_parts.speech ? *m_parts.speech : static_cast<SpeechRenderer &>(m_noSpeech), this)
{
    setObjectName(QStringLiteral("LineAudioBinder"));
    connect(&m_renderer, &LineRenderer::finished, this, &LineAudioBinder::finished);
    connect(&m_renderer, &LineRenderer::progress, this, [this](int done, int total) {
        if (m_progress) {
            m_progress->setMaximum(total);
            m_progress->setValue(done);
        }
    });
    // A stored 5000 becomes 2000 and text that is no number becomes 0, but 700 is kept and then
    // matches no choice in the pause menu.
    m_pauseMs = qBound(0, QSettings(QStringLiteral("Lindora"), QStringLiteral("Lindora")).value(PauseKey, 0).toInt(),
                       2000);
    m_parts.menu->addEntries([this](QMenu &menu, qint64) {
        QAction *add = menu.addAction(QStringLiteral("加入复读列表 (Add Line to Play List)"));
        add->setObjectName(QStringLiteral("AddLineToPlayList"));
        add->setEnabled(!m_renderer.busy());
        connect(add, &QAction::triggered, this, &LineAudioBinder::addCurrentText);
        addPauseMenu(menu);
    });
    if (m_parts.recorderFrame) {
        // A small "+" at the end of the frame's caption row: the row below
        // holds the folder picture, the playback speed and 帮助.
        auto *button = new QPushButton(QStringLiteral("＋"), m_parts.recorderFrame);
        button->setObjectName(QStringLiteral("CommandAddLine"));
        // The right edge lines up with that of 帮助: 170 + 23 and 144 + 49 both give 193 pixels.
        button->setGeometry(twipsRect(2550, 15, 345, 300));
        button->setToolTip(QStringLiteral("加入复读列表：把选中的文字或光标所在行朗读成音频，放入复读列表 (Make the line into audio for the repeater)"));
        button->setAccessibleName(QStringLiteral("加入复读列表"));
        button->setFont(designFont(SongTi, 9));
        button->setAutoDefault(false);
        // Its own menu (right button, or the menu key) holds the rendering's options.
        button->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(button, &QWidget::customContextMenuRequested, this, [this, button](const QPoint &at) {
            QMenu menu(button);
            menu.setObjectName(QStringLiteral("LineAudioOptions"));
            addPauseMenu(menu);
            menu.exec(button->mapToGlobal(at));
        });
        // A child added to a parent that is already visible stays hidden until it is shown.
        button->show();
        connect(button, &QPushButton::clicked, this, &LineAudioBinder::addCurrentText);
    }
}

void LineAudioBinder::addPauseMenu(QMenu &menu)
{
    QMenu *pauses = menu.addMenu(QStringLiteral("句间停顿 (Pause between Sentences)"));
    pauses->setObjectName(QStringLiteral("LineAudioPause"));
    // An action group is exclusive by default, so checking one pause unchecks the others.
    auto *group = new QActionGroup(pauses);
    for (int ms = 0; ms <= 2000; ms += 500) {
        // One arg call fills both %1 places: 1500 gives "1.5 秒 (1.5 s)".
        const QString caption = ms == 0 ? QStringLiteral("不停顿 (None)")
                                        : QStringLiteral("%1 秒 (%1 s)").arg(QString::number(ms / 1000.0));
        QAction *choice = pauses->addAction(caption);
        choice->setObjectName(QStringLiteral("LineAudioPause%1").arg(ms));
        choice->setCheckable(true);
        choice->setChecked(ms == m_pauseMs);
        group->addAction(choice);
        connect(choice, &QAction::triggered, this, [this, ms] { setPauseMs(ms); });
    }
}

void LineAudioBinder::setPauseMs(int ms)
{
    m_pauseMs = qBound(0, ms, 2000);
    QSettings settings(QStringLiteral("Lindora"), QStringLiteral("Lindora"));
    settings.setValue(PauseKey, m_pauseMs);
}

QString LineAudioBinder::currentText() const
{
    if (m_parts.editArea->selLength() > 0)
        return m_parts.editArea->selectedText();
    qint64 start = 0;
    return m_parts.editArea->lineAt(m_parts.editArea->selStart(), &start);
}

// True means only that rendering has begun; the outcome arrives in finished. The busy test also
// keeps a running job's m_progress from being overwritten.
bool LineAudioBinder::addCurrentText()
{
    if (m_renderer.busy())
        return false;
    const QString text = currentText();
    // Speaker 2 needs a female callback that returns false; without a callback it is 1.
    const int speaker = m_parts.female && !m_parts.female() ? 2 : 1;
    const int speed = m_parts.speed ? m_parts.speed() : 150;
    if (!m_renderer.start(text, m_parts.musicDir, speaker, speed, m_pauseMs)) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("加入复读列表"),
                        QStringLiteral("这一行没有可朗读的英文，未加入任何文件。(Nothing to say in this line.)"),
                        QMessageBox::Ok, m_parts.window);
        box.setObjectName(QStringLiteral("NothingToRender"));
        box.exec();
        return false;
    }
    m_progress = new QProgressDialog(QStringLiteral("正在生成复读音频… (Making the audio)"), QStringLiteral("取消 (Cancel)"),
                                     0, 0, m_parts.window);
    m_progress->setObjectName(QStringLiteral("LineAudioProgress"));
    m_progress->setWindowTitle(QStringLiteral("加入复读列表"));
    m_progress->setMinimumDuration(500);
    // Reaching the maximum must not reset or hide the dialog, since the job ends only with
    // finished.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    connect(m_progress, &QProgressDialog::canceled, &m_renderer, &LineRenderer::cancel);
    return true;
}

void LineAudioBinder::finished(const LineRendering &result)
{
    if (m_progress) {
        // Deletion is deferred because this slot may be running inside the dialog's own canceled
        // signal.
        m_progress->deleteLater();
        m_progress = nullptr;
    }
    // Tested before ok, so that a cancelled job brings up no failure message.
    if (result.cancelled)
        return;
    if (!result.ok) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("加入复读列表"),
                        QStringLiteral("未能在 Music 文件夹写入音频，没有留下文件。(The audio could not be written.)\n%1\n%2")
                            .arg(QDir::toNativeSeparators(m_parts.musicDir), result.error),
                        QMessageBox::Ok, m_parts.window);
        box.setObjectName(QStringLiteral("LineAudioFailed"));
        box.exec();
        return;
    }
    if (m_parts.addToPlayList)
        m_parts.addToPlayList(result.wavePath);
    // Emitted last, so listeners run after the play list callback.
    emit added(result.wavePath);
}
