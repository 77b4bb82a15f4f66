/*
 * Builds the whole wave file in memory, then tries one name after another until a new file can be
 * made. Each failure goes through failed(), which logs it, fills *error and gives the empty
 * result.
 */
#include "recorder/ShadowingTake.h"

#include "audio/WaveWriter.h"
#include "base/SafeFile.h"
#include "recorder/Log.h"
#include "recorder/Repeater.h"

#include <QDir>
#include <QFileInfo>
#include <QTime>

QString ShadowingTake::keep(const std::vector<std::int16_t> &samples, int sampleRate, int channels,
                            const QString &folder, const QTime &time, QString *error)
{
    auto failed = [&](const QString &why) {
        qCWarning(lcRecorder) << "the shadowing take was not kept in" << folder << ":" << why;
        if (error)
            *error = why;
        return QString();
    };
    if (samples.empty())
        return failed(QStringLiteral("没有录音(no take)"));
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return failed(QStringLiteral("无法使用文件夹(the folder cannot be used)"));
    const QByteArray bytes = WaveWriter::fileBytes(samples.data(), samples.size(), sampleRate, channels);
    if (bytes.isEmpty())
        return failed(QStringLiteral("录音太长(the take is too long)"));
    const QString name = Repeater::recordingName(time);
    QString why;
    // The first try uses the plain name; later ones put the number before the extension, as in
    // Rec101500.wav, then Rec101500-2.wav.
    for (int n = 1; n < 1000; ++n) {
        const QString target =
            QDir(folder).filePath(n == 1 ? name : name.chopped(4) + QStringLiteral("-%1.wav").arg(n));
        // exists() follows links, so a link to nothing looks like a free name; isSymLink() catches
        // it.
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        if (SafeFile::writeNew(target, bytes, &why))
            return target;
        if (!QFileInfo::exists(target))
            break; // not a name taken meanwhile: the folder cannot take it
    }
    return failed(why);
}
