#include "words/WordCard.h"

#include <QStringList>

namespace {

struct Exam
{
    const char *tag;
    const char16_t *label;
};

// The exams in the order a learner meets them.
constexpr Exam exams[] = {
    {"zk", u"中考"}, {"gk", u"高考"},    {"cet4", u"四级"},  {"cet6", u"六级"},
    {"ky", u"考研"}, {"toefl", u"托福"}, {"ielts", u"雅思"}, {"gre", u"GRE"},
};

const QString separator = QStringLiteral("  ");

} // namespace

QStringList WordCard::examLabels() const
{
    const QStringList given = tags.split(u' ', Qt::SkipEmptyParts);
    QStringList labels;
    for (const Exam &exam : exams) {
        if (given.contains(QLatin1String(exam.tag)))
            labels << QString::fromUtf16(exam.label);
    }
    return labels;
}

QString WordCard::line() const
{
    QStringList parts;
    if (!phonetic.isEmpty())
        parts << (usPhonetic ? QStringLiteral("US /") : QStringLiteral("/")) + phonetic + u'/';
    if (collins >= 1 && collins <= 5)
        parts << QString(collins, QChar(0x2605)) + QString(5 - collins, QChar(0x2606));
    if (oxford)
        parts << QStringLiteral("牛津3000");
    const QStringList labels = examLabels();
    if (!labels.isEmpty())
        parts << labels.join(u' ');
    return parts.join(separator);
}

QString wordCardToolTip(const QString &firstLine, const WordCard &card, int widthPx)
{
    QStringList parts;
    if (!card.phonetic.isEmpty()) {
        // The tooltip's Chinese font has no IPA letters; DejaVu Sans has them all.
        parts << QStringLiteral("%1<span style='font-family:\"DejaVu Sans\"'>/%2/</span>")
                     .arg(card.usPhonetic ? QStringLiteral("US ") : QString(), card.phonetic.toHtmlEscaped());
    }
    if (card.collins >= 1 && card.collins <= 5) {
        parts << QStringLiteral("<span style='color:#d4a017'>%1</span><span style='color:#bbbbbb'>%2</span>")
                     .arg(QString(card.collins, QChar(0x2605)), QString(5 - card.collins, QChar(0x2606)));
    }
    if (card.oxford)
        parts << QStringLiteral("牛津3000");
    const QStringList labels = card.examLabels();
    if (!labels.isEmpty())
        parts << labels.join(u' ');
    if (parts.isEmpty())
        return {};
    // Blanks of the second line are fixed, so that they survive as they are
    // read aloud or copied; the meaning keeps its blanks as written.
    return QStringLiteral("<table width='%1' cellspacing='0' cellpadding='0'><tr><td style='white-space:pre-wrap'>"
                          "%2<br><span style='color:#666'>%3</span></td></tr></table>")
        .arg(widthPx)
        .arg(firstLine.toHtmlEscaped(), parts.join(QStringLiteral("&nbsp;&nbsp;")));
}
