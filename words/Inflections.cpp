#include "words/Inflections.h"

#include <QRegularExpression>

namespace {

// Words that name a grammatical form in the source's notes.
bool namesAForm(QStringView tail)
{
    static const char16_t *const forms[] = {u"式", u"分词", u"复数", u"单数", u"级", u"变形", u"变体",
                                            u"所有格", u"人称", u"形式", u"时", u"宾格"};
    for (const char16_t *form : forms) {
        if (tail.contains(QStringView(form)))
            return true;
    }
    return false;
}

bool isHanOrJoiner(QChar c)
{
    const ushort u = c.unicode();
    return (u >= 0x4E00 && u <= 0x9FFF) || u == u'、' || u == u'，' || u == u',' || u == u' ';
}

// "go的过去式" as a whole line, maybe after parts of speech ("v. go的过去式"):
// the base word and the note, or nothing when the line is a meaning.
bool splitNoteLine(const QString &line, QString *note, QString *base)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(?:[a-z]+\\.\\s*)*([A-Za-z][A-Za-z' -]*)的(\\S.*)$"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return false;
    const QString tail = m.captured(2).trimmed();
    for (const QChar c : tail) {
        if (!isHanOrJoiner(c))
            return false;
    }
    if (!namesAForm(tail))
        return false;
    *base = m.captured(1).trimmed();
    *note = *base + QStringLiteral("的") + tail;
    return true;
}

// "n. 收件人（recipient的复数）": the trailing bracket holds a note; the
// meaning before it stays.
bool splitTrailingNote(QString &line, QString *note, QString *base)
{
    static const QRegularExpression pattern(
        QStringLiteral("[（(]\\s*([A-Za-z][A-Za-z' -]*)的([^（）()]+)[）)]\\s*$"));
    const QRegularExpressionMatch m = pattern.match(line);
    if (!m.hasMatch())
        return false;
    const QString tail = m.captured(2).trimmed();
    for (const QChar c : tail) {
        if (!isHanOrJoiner(c))
            return false;
    }
    if (!namesAForm(tail))
        return false;
    *base = m.captured(1).trimmed();
    *note = *base + QStringLiteral("的") + tail;
    line = line.left(m.capturedStart()).trimmed();
    return true;
}

// A line that holds nothing but parts of speech ("n.") says nothing.
bool onlyPartsOfSpeech(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[a-z]+\\.\\s*)*$"));
    return pattern.match(line).hasMatch();
}

} // namespace

TranslationSenses parseTranslation(const QString &translation)
{
    QString text = translation;
    text.replace(QStringLiteral("\\r"), QString());
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    TranslationSenses senses;
    auto addNote = [&](const QString &note, const QString &base) {
        if (senses.noteBase.isEmpty())
            senses.noteBase = base;
        if (!senses.notes.contains(note))
            senses.notes << note;
    };
    for (const QString &raw : text.split(u'\n')) {
        QString line = raw.simplified();
        if (line.isEmpty())
            continue;
        QString note, base;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            if (close > 1 && !line.mid(close + 1).trimmed().isEmpty()) {
                senses.fields << line;
                continue;
            }
            // A label alone ("[植物]") is all the source says: it is the meaning.
            if (close > 1) {
                senses.general << line.mid(1, close - 1).trimmed();
                continue;
            }
        }
        if (line.contains(u'的') && splitNoteLine(line, &note, &base)) {
            addNote(note, base);
            continue;
        }
        if (line.contains(u'的') && splitTrailingNote(line, &note, &base)) {
            addNote(note, base);
            if (onlyPartsOfSpeech(line))
                continue;
        }
        senses.general << line;
    }
    return senses;
}

QString formNote(const QString &base, const QString &formLetters)
{
    QStringList forms;
    for (const QChar letter : formLetters) {
        switch (letter.unicode()) {
        case u'p': forms << QStringLiteral("过去式"); break;
        case u'd': forms << QStringLiteral("过去分词"); break;
        case u'i': forms << QStringLiteral("现在分词"); break;
        case u'3': forms << QStringLiteral("第三人称单数"); break;
        case u's': forms << QStringLiteral("复数"); break;
        case u'r': forms << QStringLiteral("比较级"); break;
        case u't': forms << QStringLiteral("最高级"); break;
        default: break;
        }
    }
    if (base.isEmpty() || forms.isEmpty())
        return {};
    return base + QStringLiteral("的") + forms.join(QStringLiteral("和"));
}

QString composeMeaning(const TranslationSenses &own, const QStringList &baseGeneral, const QString &fallbackNote)
{
    QStringList parts = own.general.isEmpty() ? baseGeneral : own.general;
    for (const QString &field : own.fields) {
        if (!parts.isEmpty()) {
            parts << field;
            continue;
        }
        // The first sense of the whole meaning: its label goes after it.
        const qsizetype close = field.indexOf(u']');
        parts << field.mid(close + 1).trimmed() + QStringLiteral("; ") + field.left(close + 1);
    }
    QStringList notes = own.notes;
    if (notes.isEmpty() && !fallbackNote.isEmpty() && own.general.isEmpty())
        notes << fallbackNote;
    if (!notes.isEmpty())
        parts << QStringLiteral("（") + notes.join(QStringLiteral("；")) + QStringLiteral("）");
    return parts.join(QStringLiteral("; "));
}
