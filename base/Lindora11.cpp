/*
 * Holds the start-up module's titles and small helpers: text appending, the recording template,
 * the data folder, the user's name and rounding. The template's bytes come from the program's
 * resources and are copied out to a file on request. Routines that can fail return false, an empty
 * value or no value, and leave it to the caller to go on.
 */
#include "base/Lindora11.h"

#include "base/Log.h"
#include "base/ProgramFolders.h"
#include "base/TextArea.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <pwd.h>
#include <unistd.h>

void Lindora11::reset()
{
    AnimationShown = false;
    // Clears all five entries first; the last one is not filled below and so stays empty.
    TitleLines = {};
    TitleLines[0] = QStringLiteral("《Lindora》Lindora V") + versionText() + QStringLiteral("  设计：Tarnel ");
    TitleLines[1] = QStringLiteral("实用与易用的《Lindora》");
    TitleLines[2] = QStringLiteral("英文听、读、翻译、打字训练、多功能复读机");
    TitleLines[3] = QStringLiteral("《Lindora》");
}

QString Lindora11::versionText()
{
    return QStringLiteral("%1.%2.%3").arg(VersionMajor).arg(VersionMinor).arg(VersionRevision);
}

QString Lindora11::startupCaption()
{
    return QStringLiteral("《Lindora》 V") + versionText() + QStringLiteral("  设计：Tarnel ");
}

void AppendToEditArea(TextArea &editArea, const QString &text)
{
    editArea.appendText(text);
}

void AppendToReadArea(TextArea &readArea, const QString &text)
{
    readArea.appendText(text);
}

static void initCoreResources()
{
    // The core library is linked statically; its resources need a nudge.
    Q_INIT_RESOURCE(core);
}

QByteArray demoWaveBytes()
{
    // The static makes the registration run once, before the first open; without it the resource
    // path may not be found.
    static const bool resourcesReady = (initCoreResources(), true);
    Q_UNUSED(resourcesReady);
    QFile resource(QStringLiteral(":/wave/101.wav"));
    if (!resource.open(QIODevice::ReadOnly))
        return {};
    return resource.readAll();
}

bool WriteDemoWave(const QString &path)
{
    const QByteArray bytes = demoWaveBytes();
    // Checked before the file is opened, so without a template nothing is created or overwritten.
    if (bytes.isEmpty())
        return false;
    QFile file(path);
    // ReadWrite opens without truncating, so a longer file keeps its tail.
    if (!file.open(QIODevice::ReadWrite)) {
        qCWarning(lcBase) << "the recording template" << path << "cannot be written:" << file.errorString();
        return false;
    }
    const bool ok = file.write(bytes) == bytes.size();
    if (!ok)
        qCWarning(lcBase) << "the recording template" << path << "was not written whole:" << file.errorString();
    file.close();
    return ok;
}

std::optional<QString> SystemDirectory()
{
    const QString path = ProgramFolders::userDataDirFor(ProgramFolders::Environment::fromProcess());
    if (path.isEmpty()) {
        qCWarning(lcBase) << "no data folder: no usable home folder";
        return std::nullopt;
    }
    // mkpath() makes missing parent folders too and also succeeds when the folder is already
    // there.
    if (!QDir().mkpath(path)) {
        qCWarning(lcBase) << "no data folder: cannot make" << path;
        return std::nullopt;
    }
    return path;
}

std::optional<QString> LogonUserName()
{
    char buffer[256] = {};
    // Any failure, a name too long for the buffer included, falls through to the account lookup
    // below.
    if (getlogin_r(buffer, sizeof buffer) == 0 && buffer[0] != '\0')
        return QString::fromLocal8Bit(buffer);
    // No controlling terminal (started from a desktop menu): the account of the process.
    if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && pw->pw_name[0] != '\0')
        return QString::fromLocal8Bit(pw->pw_name);
    return std::nullopt;
}

qint32 MinLong(qint32 a, qint32 b)
{
    return a < b ? a : b;
}

qint32 MaxLong(qint32 a, qint32 b)
{
    return a > b ? a : b;
}

qint64 RoundHalfEven(double value)
{
    // nearbyint() follows the current rounding mode, by default to nearest with ties to even: 2.5
    // gives 2 and 3.5 gives 4. The value must fit a qint64, since the cast is undefined outside
    // that range.
    return static_cast<qint64>(std::nearbyint(value));
}
