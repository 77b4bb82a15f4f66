#include "base/MissingData.h"

#include <QStringList>

QString missingDataNotice(const MissingData &missing)
{
    if (!missing.any())
        return {};
    // What is missing and what the learner notices of it, one line each; the
    // read area is only a few lines high, so the heading shares the first.
    QStringList lines;
    if (missing.dictionary)
        lines << QStringLiteral("词典文件 ecb.dat 缺失或损坏（dictionary missing），鼠标取词只能查词汇表。");
    if (missing.dataFolder)
        lines << (missing.installed ? QStringLiteral(
                      "没有可用的用户文件夹（no home folder），词汇表无法建立，录音和文档没有默认文件夹。")
                                    : QStringLiteral("没有可用的用户文件夹（no home folder），词汇表无法建立。"));
    else if (missing.glossary)
        lines << QStringLiteral("词汇表无法读取（glossary unreadable），查不到的词显示“未能找到”。");
    if (missing.sound)
        lines << QStringLiteral("没有找到声音设备（no sound device），听不到朗读和发音。");
    lines.first().prepend(QStringLiteral("提示（Notice）："));
    // How to restore each: the data files come with the set-up, the home
    // folder with the learner's own account, the sound with a device.
    QStringList remedies;
    if (missing.dictionary || (missing.glossary && !missing.dataFolder))
        remedies << (missing.installed ? QStringLiteral("重新安装 lindora 软件包（reinstall the lindora package）")
                                       : QStringLiteral("重新运行安装 bash setup.sh run（run the set-up again）"));
    if (missing.dataFolder)
        remedies << QStringLiteral("用自己的用户帐号启动 Lindora（start it from your own account）");
    if (missing.sound)
        remedies << QStringLiteral("接好声音设备后重新启动 Lindora（connect a sound device and restart）");
    lines << QStringLiteral("恢复方法（to restore）：") + remedies.join(QStringLiteral("；")) + QStringLiteral("。");
    return lines.join(QStringLiteral("\r\n"));
}
