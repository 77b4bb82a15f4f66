#include "words/Glossary.h"

#include "base/CodePage936.h"

#include <QDir>
#include <QFile>

namespace {
bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isLineEnd(char c)
{
    return c == '\r' || c == '\n';
}
} // namespace

bool SequentialReader::nextField(QByteArray &field)
{
    const qsizetype n = m_data.size();
    const bool afterComma = m_afterComma;
    m_afterComma = false;
    // Blanks before a field are not part of it; nor are empty lines between
    // records, but a comma at the end of a line leaves an empty field.
    while (m_pos < n && (isBlank(m_data[m_pos]) || (!afterComma && isLineEnd(m_data[m_pos]))))
        ++m_pos;
    if (m_pos >= n || isLineEnd(m_data[m_pos])) {
        field.clear();
        return afterComma;
    }
    if (m_data[m_pos] == '"') {
        const qsizetype start = ++m_pos;
        qsizetype close = m_data.indexOf('"', start);
        if (close < 0)
            close = n; // unbalanced: the field runs to the end
        field = m_data.mid(start, close - start);
        m_pos = close + 1;
        // Whatever stands between the closing quote and the next separator is dropped.
        while (m_pos < n && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
            ++m_pos;
    } else {
        const qsizetype start = m_pos;
        while (m_pos < n && m_data[m_pos] != ',' && !isLineEnd(m_data[m_pos]))
            ++m_pos;
        qsizetype end = m_pos;
        while (end > start && isBlank(m_data[end - 1]))
            --end;
        field = m_data.mid(start, end - start);
    }
    if (m_pos < n && m_data[m_pos] == ',') {
        ++m_pos;
        m_afterComma = true;
    }
    return true;
}

bool SequentialReader::nextRecord(GlossaryRecord &record)
{
    return nextField(record.key) && nextField(record.meaning);
}

QByteArray sequentialLine(const QByteArray &key, const QByteArray &meaning)
{
    QByteArray k = key, m = meaning;
    k.replace('"', '\'');
    m.replace('"', '\'');
    return '"' + k + "\",\"" + m + "\"\r\n";
}

QString Glossary::letterPath(QChar first) const
{
    const QChar upper = first.toUpper();
    if (m_folder.isEmpty() || upper < u'A' || upper > u'Z')
        return {};
    return letterFolder() + u'/' + upper + QStringLiteral(".dat");
}

void Glossary::SplitGlossary(SplitProgress &progress)
{
    // Without a data folder there is no glossary: its files would otherwise
    // land at the top of the file system.
    if (m_folder.isEmpty()) {
        progress.finishProgress();
        return;
    }
    // The letter files' folder.
    if (!QDir(letterFolder()).exists())
        QDir().mkpath(letterFolder());
    // Split only when there is a master and the last letter file is missing.
    if (QFile::exists(masterPath()) && !QFile::exists(letterPath(u'z'))) {
        progress.showProgress();
        // One pass over the master per letter, appending that letter's keys.
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            QFile out(letterPath(QChar(letter)));
            const bool writable = out.open(QIODevice::Append);
            progress.advanceProgress();
            progress.letEventsRun();
            QFile masterFile(masterPath());
            const QByteArray master = masterFile.open(QIODevice::ReadOnly) ? masterFile.readAll() : QByteArray();
            masterFile.close();
            SequentialReader reader(master);
            GlossaryRecord record;
            while (reader.nextRecord(record)) {
                progress.letEventsRun();
                const QString key = CodePage936::decode(record.key).toLower();
                if (!key.isEmpty() && key.at(0) == QChar(letter)) {
                    if (writable)
                        out.write(sequentialLine(CodePage936::encode(key), record.meaning));
                    progress.letEventsRun();
                }
            }
            progress.letEventsRun();
            out.close();
        }
    }
    progress.finishProgress();
}

void Glossary::c2e()
{
    // Not found leaves the meaning equal to the word.
    GlossaryMeaning = GlossaryWord;
    if (GlossaryWord.isEmpty())
        return;
    const QString path = letterPath(GlossaryWord.at(0));
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return;
    // Keys are compared as code page 936 bytes; only a key of the right
    // length is decoded and compared without regard to case.
    const QString word = GlossaryWord.toLower();
    const QString abbreviation = word + u'.';
    const qsizetype wordBytes = CodePage936::encode(word).size();
    const QByteArray data = file.readAll();
    file.close();
    SequentialReader reader(data);
    GlossaryRecord record;
    while (reader.nextRecord(record)) {
        if (record.key.size() != wordBytes && record.key.size() != wordBytes + 1)
            continue;
        const QString key = CodePage936::decode(record.key).toLower();
        if (key == word || key == abbreviation) {
            // The first match wins; its first sense is the meaning.
            GlossaryMeaning = firstSense(CodePage936::decode(record.meaning));
            return;
        }
    }
}

QString Glossary::firstSense(const QString &meaning)
{
    for (qsizetype i = 1; i < meaning.size(); ++i) {
        const char16_t c = meaning[i].unicode();
        const bool stop = c == u';' || c == u',' || c == u'，' || c == u'；'
                          || (c == u' ' && meaning[i - 1].unicode() > 127);
        if (stop)
            return meaning.left(i + 1);
    }
    return meaning;
}
