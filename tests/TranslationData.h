#pragma once

#include "base/CodePage936.h"
#include "words/DictionaryBuilder.h"
#include "words/EcBridge.h"
#include "words/Glossary.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The data a translation works with, built in a folder of the test's own by
// the real converter and the real split: the dictionary from the fixture
// translation-dict.csv, the glossary from the given master text (CR LF lines
// of "word","meaning", written in code page 936). Call it from a slot, under
// QVERIFY's eyes: it fails the test when the data cannot be built.
inline void buildTranslationData(const QString &folder, const QString &glossaryMaster, EcBridge &dictionary,
                                 Glossary &glossary)
{
    const QDir dir(folder);
    QVERIFY(buildDictionary(LINDORA_TEST_DATA "/translation-dict.csv", dir.filePath("ecb.dat")) > 0);
    dictionary.setDataFile(dir.filePath("ecb.dat"));
    QVERIFY(dictionary.isOpen());
    QFile master(dir.filePath("tarnel.dat"));
    QVERIFY(master.open(QIODevice::WriteOnly));
    QVERIFY(master.write(CodePage936::encode(glossaryMaster)) > 0);
    master.close();
    glossary.setFolder(folder);
    QuietSplitProgress progress;
    glossary.SplitGlossary(progress);
    QVERIFY(QFile::exists(dir.filePath("tarnel/Z.dat")));
}
