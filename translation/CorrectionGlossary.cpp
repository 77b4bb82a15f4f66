#include "translation/CorrectionGlossary.h"

#include <QHash>

namespace {
using Row = CorrectionRow;

constexpr std::array<Row, CorrectionRowCount> Rows{{
    {{u"BOAT", u"BOATING"}, u"(划)船"},
    {{u"SKAT", u"SKATING"}, u"溜冰"},
    {{u"LIKE"}, u"喜欢"},
    {{u"FORM"}, u"来自"},
    {{u"ABROAD"}, u"在海外"},
    {{u"AIRPLANE", u"FLYING", u"FLY"}, u"航空"},
    {{u"SUPEMARKET", u"MARKET"}, u"商场"},
    {{u"BUY"}, u"买"},
    {{u"FOOD", u"FOODS"}, u"食物"},
    {{u"MISTER", u"MIR", u"GENTLEMAN"}, u"先生"},
    {{u"MRS", u"TEACHER"}, u"老师"},
    {{u"MS", u"LADY"}, u"小姐"},
    {{u"BEAUTI", u"BEAUTIFUL"}, u"美丽的"},
    {{u"YELLOW"}, u"黄色"},
    {{u"GREEN"}, u"绿(地)"},
    {{u"MODERNIZATION", u"MODERN"}, u"现代"},
    {{u"STREET"}, u"街道"},
    {{u"THERE"}, u"那里"},
    {{u"THAT"}, u"那"},
    {{u"ONE"}, u"一个"},
    {{u"TWO"}, u"二"},
    {{u"THREE"}, u"三"},
    {{u"FOUR"}, u"四"},
    {{u"FIVE"}, u"五"},
    {{u"SEVEN"}, u"七"},
    {{u"EIGHT"}, u"八"},
    {{u"SPRINGTIDE"}, u"春"},
    {{u"SUMMER"}, u"夏"},
    {{u"GARRETEER"}, u"秋"},
    {{u"JANUARY", u"JAN"}, u"一月"},
    {{u"FEBRUARY", u"FEB"}, u"二月"},
    {{u"MARCH", u"MAR"}, u"三月"},
    {{u"APRIL", u"APR"}, u"四月"},
    {{u"MAY"}, u"愿意（五月）"},
    {{u"JUNE"}, u"六月"},
    {{u"JULY"}, u"七月"},
    {{u"AUGUST"}, u"八月"},
    {{u"SEPTEMBER", u"SEP"}, u"九月"},
    {{u"OCTOBER", u"OCT"}, u"十月"},
    {{u"NOVEMBER", u"NOV"}, u"十一月"},
    {{u"DECEMBER", u"DEC"}, u"十二月"},
    {{u"USER", u"USE", u"WITH"}, u"使用"},
    {{u"IS", u"ARE", u"WAS"}, u"是"},
    {{u"IM", u"ME", u"MY"}, u"我"},
    {{u"OUR", u"OURS"}, u"我们"},
    {{u"HE", u"HES", u"HIS", u"HIM"}, u"他"},
    {{u"IT", u"ITS"}, u"它"},
    {{u"THEY", u"THEM", u"THEIR"}, u"他们"},
    {{u"GOOD", u"WELL", u"FINE", u"BEST"}, u"好"},
    {{u"SOFTWARE", u"SOFT"}, u"软件"},
    {{u"ON"}, u"在"},
    {{u"OR"}, u"或"},
    {{u"ONLINE"}, u"联网"},
    {{u"WILL"}, u"将"},
    {{u"BURNOUT"}, u"烧尽（消耗）"},
    {{u"CAN"}, u"能"},
    {{u"LEAD"}, u"引导（榜样）"},
    {{u"PORBLEMS"}, u"问题"},
}};

QString toQString(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar *>(s.data()), qsizetype(s.size()));
}
} // namespace

const std::array<CorrectionRow, CorrectionRowCount> &correctionRows()
{
    return Rows;
}

QString correctionFor(const QString &word)
{
    if (word.isEmpty())
        return {};
    // Every key, with the row text it stands for: one probe per word instead
    // of a walk over all the rows. No key stands in two rows.
    static const QHash<QString, QString> byKey = [] {
        QHash<QString, QString> keys;
        for (const Row &row : Rows) {
            for (const std::u16string_view k : row.keys) {
                if (!k.empty() && !keys.contains(toQString(k)))
                    keys.insert(toQString(k), toQString(row.written));
            }
        }
        return keys;
    }();
    // The keys are ASCII capitals, so an ASCII word matches a key exactly
    // when its lower case matches the key's lower case; a word already in
    // lower case (as the translation gives them) is looked up as it is.
    static const QHash<QString, QString> byLowerKey = [] {
        QHash<QString, QString> keys;
        for (auto k = byKey.cbegin(); k != byKey.cend(); ++k)
            keys.insert(k.key().toLower(), k.value());
        return keys;
    }();
    bool ascii = true;
    bool lower = true;
    for (const QChar c : word) {
        ascii = ascii && c.unicode() < 0x80;
        lower = lower && !(c >= u'A' && c <= u'Z');
    }
    if (!ascii) {
        const auto found = byKey.constFind(word.toUpper());
        return found == byKey.constEnd() ? QString() : *found;
    }
    const auto found = byLowerKey.constFind(lower ? word : word.toLower());
    return found == byLowerKey.constEnd() ? QString() : *found;
}
