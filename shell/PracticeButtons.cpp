/*
 * Builds two push buttons through one shared helper and connects their clicks to the callbacks the
 * caller supplies. The form is both parent and connection context, so its destruction ends buttons
 * and connections together.
 */
#include "shell/PracticeButtons.h"

#include "ui/Fonts.h"
#include "shell/Lindora1Controls.h"

#include <QPushButton>

namespace {
// Plain push buttons: the skinned looks and the button styles belong to the
// seven reading and text commands.
QPushButton *practiceButton(QWidget *form, const char *name, const QString &caption, const QString &toolTip, QRect rect)
{
    auto *b = new QPushButton(caption, form);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(rect);
    b->setToolTip(toolTip);
    b->setAccessibleName(caption);
    b->setFont(designFont(SongTi, 9, true));
    // In a dialog, an auto-default button could take the Enter key.
    b->setAutoDefault(false);
    // A child added to an already visible parent stays hidden until shown.
    b->show();
    return b;
}
} // namespace

void bindPracticeButtons(QWidget *form, std::function<void()> showWordBook, std::function<void()> dictate)
{
    QPushButton *words =
        practiceButton(form, "CommandWordBook", QStringLiteral("生词本"),
                       QStringLiteral("指过和标记的生词，可导出到 Anki (Word Book, Ctrl+D marks a word)"),
                       twipsRect(1200, 1200, 735, 360));
    // Shares the first button's left edge and width; that one ends at 1200 + 360 = 1560, leaving a
    // gap of 240.
    QPushButton *dictation =
        practiceButton(form, "CommandDictation", QStringLiteral("听写"),
                       QStringLiteral("听本句、写下来、逐词检查 (Dictation of the line at the caret)"),
                       twipsRect(1200, 1800, 735, 375));
    QObject::connect(words, &QAbstractButton::clicked, form, std::move(showWordBook));
    QObject::connect(dictation, &QAbstractButton::clicked, form, std::move(dictate));
}
