#pragma once

// The properties the fuzz targets check on any input. The regression test
// runs them on every input the fuzzers ever found failing.

#include "documents/PlainText.h"
#include "documents/Rtf.h"
#include "words/Glossary.h"

namespace FuzzChecks {

// The RTF reader never crashes, and whatever text it gives back survives the
// writer and the reader again unchanged.
inline bool rtf(QByteArrayView bytes)
{
    const std::optional<QString> text = Rtf::toText(bytes);
    if (!text)
        return true;
    const std::optional<QString> again = Rtf::toText(Rtf::fromText(*text));
    return again && *again == *text;
}

// The plain-text and Write decoders never crash, and what they accept holds
// no zero characters.
inline bool plainText(QByteArrayView bytes)
{
    for (const std::optional<QString> &text : {PlainText::decode(bytes), PlainText::decodeWrite(bytes)})
        if (text && text->contains(QChar(0)))
            return false;
    return true;
}

// The glossary reader never crashes or loops, and every record it reads,
// written back by sequentialLine, reads back the same.
inline bool glossary(QByteArrayView bytes)
{
    const QByteArray data = bytes.toByteArray();
    SequentialReader reader(data);
    GlossaryRecord record;
    qsizetype records = 0;
    while (reader.nextRecord(record)) {
        // Each record takes at least one byte of the file.
        if (++records > data.size() + 1)
            return false;
        QByteArray key = record.key, meaning = record.meaning;
        key.replace('"', '\'');
        meaning.replace('"', '\'');
        const QByteArray line = sequentialLine(record.key, record.meaning);
        SequentialReader back(line);
        GlossaryRecord again;
        if (!back.nextRecord(again) || again.key != key || again.meaning != meaning)
            return false;
    }
    return true;
}

} // namespace FuzzChecks
