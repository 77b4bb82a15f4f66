#include "base/MissingData.h"

#include <QStringList>

QString missingDataNotice(const MissingData &missing)
{
    if (!missing.any())
        return {};
    QStringList lines{QStringLiteral("提示（Notice）：")};
    if (missing.dictionary)
        lines << QStringLiteral("· 词典文件 ecb.dat 缺失或已损坏（dictionary missing），鼠标取词时只能查词汇表。");
    if (missing.dataFolder)
        lines << QStringLiteral("· 没有可用的用户文件夹（no home folder），词汇表无法建立。");
    else if (missing.glossary)
        lines << QStringLiteral("· 词汇表无法读取（glossary unreadable），查不到的词会显示“未能找到”。");
    if (missing.sound)
        lines << QStringLiteral("· 没有找到声音设备（no sound device），朗读和发音都听不到。");
    // How to restore each: the data files come with the set-up, the home
    // folder with the learner's own account, the sound with a device.
    if (missing.dictionary || missing.glossary)
        lines << QStringLiteral("恢复方法：在 Lindora 的文件夹中重新运行安装 bash setup.sh run（run the set-up again）。");
    if (missing.dataFolder)
        lines << QStringLiteral("恢复方法：请用自己的用户帐号启动 Lindora（start it from your own account, with HOME set）。");
    if (missing.sound)
        lines << QStringLiteral("恢复方法：接好声音设备后重新启动 Lindora（connect a sound device and restart）。");
    return lines.join(QStringLiteral("\r\n"));
}
