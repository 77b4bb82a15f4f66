#include "words/Inflections.h"

#include <QRegularExpression>

namespace {

// Words that name a grammatical form in the source's notes.
bool namesAForm(QStringView tail)
{
    static const char16_t *const forms[] = {u"式",   u"分词",   u"复数", u"单数", u"级", u"变形",
                                            u"变体", u"所有格", u"人称", u"形式", u"时", u"宾格"};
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
        QStringLiteral("^(?:[a-z]+\\.\\s*[&/]?\\s*)*([A-Za-z][A-Za-z' -]*)\\s*的(\\S.*)$"));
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

// "n. 收件人（recipient的复数）", "v. 允许( permit的过去式 ); 许可": a bracket
// holding a note on a form is taken out of the line; the meaning around it
// stays.
bool takeOutNotes(QString &line, QStringList *notes, QStringList *bases)
{
    static const QRegularExpression pattern(
        QStringLiteral("\\s*[（(]\\s*([A-Za-z][A-Za-z' -]*?)\\s*的([^（）()]+?)\\s*[）)]"));
    bool found = false;
    for (qsizetype from = 0;;) {
        const QRegularExpressionMatch m = pattern.match(line, from);
        if (!m.hasMatch())
            break;
        const QString tail = m.captured(2).trimmed();
        bool onlyHan = true;
        for (const QChar c : tail)
            onlyHan = onlyHan && isHanOrJoiner(c);
        if (!onlyHan || !namesAForm(tail)) {
            from = m.capturedEnd();
            continue;
        }
        notes->append(m.captured(1).trimmed() + QStringLiteral("的") + tail);
        bases->append(m.captured(1).trimmed());
        line.remove(m.capturedStart(), m.capturedLength());
        from = m.capturedStart();
        found = true;
    }
    line = line.trimmed();
    return found;
}

// A line that holds nothing but parts of speech ("n.") says nothing.
bool onlyPartsOfSpeech(const QString &line)
{
    static const QRegularExpression pattern(QStringLiteral("^(?:[a-z]+\\.\\s*[&/]?\\s*)*$"));
    return pattern.match(line).hasMatch();
}

} // namespace

// Where the parts of speech that open a line end ("n. ", "vt.& vi. "):
// lower-case letters with a full stop, joined by blanks, "&" or "/".
qsizetype partsOfSpeechEnd(const QString &line)
{
    qsizetype end = 0;
    for (qsizetype i = 0;;) {
        qsizetype letters = i;
        while (letters < line.size() && line[letters] >= u'a' && line[letters] <= u'z')
            ++letters;
        if (letters == i || letters >= line.size() || line[letters] != u'.')
            return end;
        i = letters + 1;
        while (i < line.size() && (line[i] == u' ' || line[i] == u'&' || line[i] == u'/'))
            ++i;
        end = i;
    }
}

TranslationSenses parseTranslation(const QString &translation)
{
    static const QRegularExpression leadingNote(
        QStringLiteral("^[（(]\\s*([A-Za-z][A-Za-z' -]*?)\\s*的([^（）()]+)[）)]\\s*"));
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
        // The parts of speech a line starts with ("n.", "vt.& vi.") stay with
        // its senses; a label or a note may follow them.
        const qsizetype posEnd = partsOfSpeechEnd(line);
        const QString pos = line.left(posEnd).trimmed();
        QString rest = line.mid(posEnd);
        if (const QRegularExpressionMatch m = leadingNote.match(rest); m.hasMatch() && namesAForm(m.captured(2))) {
            addNote(m.captured(1).trimmed() + QStringLiteral("的") + m.captured(2).trimmed(), m.captured(1).trimmed());
            rest = rest.mid(m.capturedEnd());
            line = pos.isEmpty() ? rest : pos + u' ' + rest;
        }
        if (rest.startsWith(u'[')) {
            const qsizetype close = rest.indexOf(u']');
            const QString after = rest.mid(close + 1).trimmed();
            if (close > 1 && !after.isEmpty()) {
                // "n. [计]域" is kept as "[计] n. 域": label first.
                senses.fields << rest.left(close + 1) + u' ' + (pos.isEmpty() ? after : pos + u' ' + after);
                continue;
            }
            // A label alone ("[植物]") is all the source says: it is the meaning.
            if (close > 1) {
                senses.general << rest.mid(1, close - 1).trimmed();
                continue;
            }
        }
        if (rest.isEmpty())
            continue;
        if (line.contains(u'的') && splitNoteLine(line, &note, &base)) {
            addNote(note, base);
            continue;
        }
        QStringList notes, bases;
        if (line.contains(u'的') && takeOutNotes(line, &notes, &bases)) {
            for (qsizetype i = 0; i < notes.size(); ++i)
                addNote(notes[i], bases[i]);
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
