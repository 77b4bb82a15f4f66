/*
 * Works on dictionary meanings held as lines, each a run of part-of-speech labels followed by
 * senses. It judges whether an inflected form really belongs to a base word, merges the form's own
 * lines with the base's, reorders a base word's lines and can bring one chosen sense to the front.
 * splitLine and joinLine take a line apart and rebuild it, while lineParts turns its labels into
 * bits that are compared with the parts partsForLetters derives from the form's exchange letters.
 * composeFormLines takes its pair as given and does not ask trustedLemmaLink, so that check is the
 * caller's. No changing state is shared; only putSenseFirst edits its argument in place.
 */
#include "words/SenseOrder.h"

#include "words/Inflections.h"

#include <QFile>
#include <QRegularExpression>

namespace {

bool isOpening(QChar c)
{
    return c == u'（' || c == u'(';
}

bool isClosing(QChar c)
{
    return c == u'）' || c == u')';
}

bool isSeparator(QChar c)
{
    return c == u';' || c == u',' || c == u'；';
}

// The senses of a line after its labels, split at ";", "," and "；" outside
// brackets, with the separators between them (one fewer than the senses).
struct SplitLine
{
    QString labels;
    QStringList senses;
    QStringList separators;
};

// Gives at least one sense, an empty one when nothing follows the labels or when the line ends in
// a separator. With labels "n.", the text "甲, 乙(丙,丁)；戊" gives the senses "甲", "乙(丙,丁)" and "戊" and
// the separators ", " and "；".
SplitLine splitLine(const QString &line)
{
    SplitLine out;
    const qsizetype start = partsOfSpeechEnd(line);
    out.labels = line.left(start).trimmed();
    int depth = 0;
    QString sense;
    for (qsizetype i = start; i < line.size(); ++i) {
        const QChar c = line[i];
        // A closing bracket with no opening one is ordinary text and cannot push depth below zero.
        // An opening bracket that never closes keeps depth above zero, so the rest of the line
        // stays one sense.
        if (isOpening(c))
            ++depth;
        else if (isClosing(c) && depth > 0)
            --depth;
        if (depth == 0 && isSeparator(c)) {
            QString separator(c);
            // The blanks after a separator are stored with it, so that joinLine can restore the
            // spacing between senses although the senses themselves are trimmed.
            while (i + 1 < line.size() && line[i + 1] == u' ')
                separator += line[++i];
            out.senses << sense.trimmed();
            out.separators << separator;
            sense.clear();
            continue;
        }
        sense += c;
    }
    out.senses << sense.trimmed();
    return out;
}

// Separators belong to positions, not to senses: after a reordering the first separator still
// stands after the first sense. Exactly one blank is put between labels and senses, whatever the
// line had before.
QString joinLine(const SplitLine &line)
{
    QString text;
    for (qsizetype i = 0; i < line.senses.size(); ++i) {
        text += line.senses[i];
        if (i < line.separators.size())
            text += line.separators[i];
    }
    return line.labels.isEmpty() ? text : line.labels + u' ' + text;
}

// A bracket's text that only names grammatical forms: "复数", "过去式和过去分词".
bool onlyNamesForms(const QString &text)
{
    // The length limit spares long explanations that merely mention a form.
    if (text.size() > 24 || text.isEmpty())
        return false;
    static const char16_t *const core[] = {u"复数",   u"单数",   u"过去",     u"现在",
                                           u"比较级", u"最高级", u"第三人称", u"动名词"};
    // At least one form name is required, because the pattern below would also accept text made
    // only of fillers, such as "名词" or "的".
    bool named = false;
    for (const char16_t *form : core)
        named = named || text.contains(QStringView(form));
    if (!named)
        return false;
    static const QRegularExpression forms(QStringLiteral(
        "^(?:\\s|的|和|或|及|、|，|,|名词|动词|形式|复数|单数|过去式|过去分词|现在分词|比较级|最高级|第三人称单数|"
        "第三人称|现在式|动名词)+$"));
    // The whole text must consist of the listed words. "现在的" passes the test above through "现在"
    // but fails here, since only "现在分词" and "现在式" are in the pattern, so a bracket that carries
    // meaning is kept.
    return forms.match(text).hasMatch();
}

// A sense that names a person, a place, a work or a body rather than saying
// what the word means.
bool isNameSense(const QString &sense)
{
    // The pattern is searched for anywhere in the sense, so one marker is enough, whatever else
    // the sense says. Words such as 电影 or 公司 count only right after an opening bracket, because
    // elsewhere they can be the meaning itself.
    static const QRegularExpression name(QStringLiteral(
        "[（(]\\s*姓|姓氏|人名|男子名|女子名|男名|女名|地名|[（(]\\s*(?:剧集|电视剧|电影|歌曲|小说|杂志|报纸|乐队|"
        "公司|品牌|组织|书名|美国城市|英国城市)|《"));
    return name.match(sense).hasMatch();
}

// The senses of a line with its brackets taken out, for comparing senses.
QString bare(const QString &sense)
{
    // Blanks go too, so "盒子 (复数)" and "盒子" compare equal. A sense that is all brackets becomes
    // empty, which composeFormLines must not count as a match.
    QString out;
    int depth = 0;
    for (const QChar c : sense) {
        if (isOpening(c)) {
            ++depth;
            continue;
        }
        if (isClosing(c) && depth > 0) {
            --depth;
            continue;
        }
        if (depth == 0 && c != u' ')
            out += c;
    }
    return out;
}

bool hasLetter(const QString &letters, char16_t letter)
{
    return letters.contains(QChar(letter));
}

} // namespace

// The exchange field is a list of "key:value" items joined by "/": for "p:went/d:gone" the key 'd'
// gives "gone". The first item with the key wins, and an item without a value, "p:", is passed
// over as if it were absent.
QString RowFacts::exchangeValue(QChar key) const
{
    for (const QString &item : exchange.split(u'/')) {
        if (item.size() > 2 && item[0] == key && item[1] == u':')
            return item.mid(2).trimmed();
    }
    return {};
}

bool RowFacts::commonOnItsOwn() const
{
    // Both ranks count from 1 for the most frequent word, and 0 means no rank, hence the tests
    // above zero. One list placing the word in its first 5,000 is enough.
    return (frq > 0 && frq <= 5000) || (bnc > 0 && bnc <= 5000);
}

bool RowFacts::hasSchoolTag() const
{
    // Tags are compared whole after splitting, so a longer tag that contains these letters does
    // not match.
    const QStringList list = tags.split(u' ', Qt::SkipEmptyParts);
    return list.contains(QStringLiteral("zk")) || list.contains(QStringLiteral("gk"));
}

// Returns the union of the parts named by a line's labels: "vt.vi." gives Verb and "n.vt." gives
// Noun | Verb. Names not listed here add nothing, so the result can be 0 for a line that does have
// a label.
unsigned lineParts(const QString &line)
{
    const qsizetype end = partsOfSpeechEnd(line);
    unsigned parts = 0;
    for (qsizetype i = 0; i < end;) {
        qsizetype letters = i;
        while (letters < end && line[letters] >= u'a' && line[letters] <= u'z')
            ++letters;
        const QStringView name = QStringView(line).mid(i, letters - i);
        if (name == u"n" || name == u"pl")
            parts |= Noun;
        else if (name == u"v" || name == u"vt" || name == u"vi" || name == u"aux")
            parts |= Verb;
        else if (name == u"a" || name == u"adj")
            parts |= Adjective;
        else if (name == u"adv")
            parts |= Adverb;
        // Steps over the character that ended the name, then over blanks and marks up to the next
        // lower-case letter. The extra one guarantees progress even when no letter was read.
        i = letters + 1;
        while (i < end && (line[i] < u'a' || line[i] > u'z'))
            ++i;
    }
    return parts;
}

// The order of the letters is kept, and composeFormLines relies on it: "s3" gives Noun then Verb,
// "3s" the reverse. Letters of the same part give one entry, so "pd" is just Verb. Comparatives
// and superlatives give a single mask of two bits, because either an adjective or an adverb line
// will do.
QList<unsigned> partsForLetters(const QString &formLetters)
{
    QList<unsigned> parts;
    for (const QChar letter : formLetters) {
        unsigned part = 0;
        switch (letter.unicode()) {
        // clang-format off
        case u'p': case u'd': case u'i': case u'3': part = Verb; break;
        case u's': part = Noun; break;
        case u'r': case u't': part = Adjective | Adverb; break;
        default: break;
            // clang-format on
        }
        if (part && !parts.contains(part))
            parts << part;
    }
    return parts;
}

// Tells whether the spelling of formText can come from baseText, ignoring case. The forms the base
// lists and the irregular table are tried first and do not depend on formLetters; after them only
// the endings that the letters allow are tried, so with no letters the answer is then false.
bool inflectionOf(const QString &formText, const QString &baseText, const QString &formLetters,
                  const QString &baseExchange)
{
    const QString form = formText.toLower();
    const QString b = baseText.toLower();
    if (b.isEmpty() || form.isEmpty())
        return false;
    // An irregular form the base word lists itself.
    for (const QString &item : baseExchange.split(u'/')) {
        if (item.size() > 2 && item[1] == u':' && item.mid(2).trimmed().toLower() == form)
            return true;
    }
    static const QHash<QString, QStringList> irregular = {
        {QStringLiteral("be"),
         {QStringLiteral("am"), QStringLiteral("is"), QStringLiteral("are"), QStringLiteral("was"),
          QStringLiteral("were"), QStringLiteral("been"), QStringLiteral("being")}},
        {QStringLiteral("have"), {QStringLiteral("has"), QStringLiteral("had"), QStringLiteral("having")}},
        {QStringLiteral("do"),
         {QStringLiteral("does"), QStringLiteral("did"), QStringLiteral("done"), QStringLiteral("doing")}},
        {QStringLiteral("child"), {QStringLiteral("children")}},
        {QStringLiteral("person"), {QStringLiteral("people")}},
        {QStringLiteral("foot"), {QStringLiteral("feet")}},
        {QStringLiteral("tooth"), {QStringLiteral("teeth")}},
        {QStringLiteral("goose"), {QStringLiteral("geese")}},
        {QStringLiteral("mouse"), {QStringLiteral("mice")}},
        {QStringLiteral("ox"), {QStringLiteral("oxen")}},
        {QStringLiteral("brother"), {QStringLiteral("brethren")}},
        {QStringLiteral("good"), {QStringLiteral("better"), QStringLiteral("best")}},
        {QStringLiteral("well"), {QStringLiteral("better"), QStringLiteral("best")}},
        {QStringLiteral("bad"), {QStringLiteral("worse"), QStringLiteral("worst")}},
        {QStringLiteral("far"),
         {QStringLiteral("farther"), QStringLiteral("further"), QStringLiteral("farthest"),
          QStringLiteral("furthest")}},
    };
    if (irregular.value(b).contains(form))
        return true;
    const QChar last = b.back();
    // A final y changes to i only after a consonant: "city" gives "cities" but "boy" does not give
    // "boies".
    const bool consonantY = b.size() > 1 && last == u'y' && !QStringLiteral("aeiou").contains(b[b.size() - 2]);
    auto any = [&](std::initializer_list<QString> candidates) {
        for (const QString &c : candidates) {
            if (c == form)
                return true;
        }
        return false;
    };
    // The two spellings most rules start from: "make" has the stem "mak" for "making", and "stop"
    // is doubled to "stopp" for "stopped".
    const QString stem = b.left(b.size() - 1);
    const QString doubled = b + last;
    for (const QChar letter : formLetters) {
        switch (letter.unicode()) {
        case u's':
        case u'3':
            // The f rules turn "leaf" into "leaves" and "knife" into "knives".
            if (any({b + u's', b + QStringLiteral("es")}) || (consonantY && form == stem + QStringLiteral("ies"))
                || (last == u'f' && form == stem + QStringLiteral("ves"))
                || (b.endsWith(QStringLiteral("fe")) && form == b.left(b.size() - 2) + QStringLiteral("ves")))
                return true;
            if (letter == u's') {
                // man → men, and the plurals of words from Latin and Greek.
                if (b.endsWith(QStringLiteral("man")) && form == b.left(b.size() - 3) + QStringLiteral("men"))
                    return true;
                // Each pair replaces an ending of the base: "cactus" loses "us" and takes "i". An
                // empty first half matches every base and simply adds the second, as in
                // "cherubim". These are tried for plurals only, not for the third person.
                static const std::pair<const char16_t *, const char16_t *> foreign[] = {
                    {u"us", u"i"},  {u"um", u"a"},    {u"on", u"a"},    {u"is", u"es"},   {u"a", u"ae"},
                    {u"o", u"i"},   {u"ex", u"ices"}, {u"ix", u"ices"}, {u"ma", u"mata"}, {u"eau", u"eaux"},
                    {u"f", u"ves"}, {u"", u"im"},     {u"", u"en"}};
                for (const auto &[from, to] : foreign) {
                    const QString f = QString::fromUtf16(from), t = QString::fromUtf16(to);
                    if (b.endsWith(f) && form == b.left(b.size() - f.size()) + t)
                        return true;
                }
            }
            break;
        case u'p':
        case u'd':
            // Covers regular and many irregular endings: "liked" by adding d, "panicked" by "ked",
            // "meant" by t, "known" by n, "carried" from a consonant and y, and "sent" or "lost"
            // by putting t in place of the last letter.
            if (any({b + QStringLiteral("ed"), b + u'd', doubled + QStringLiteral("ed"), b + QStringLiteral("ked"),
                     b + u't', b + QStringLiteral("en"), b + u'n'})
                || (consonantY && form == stem + QStringLiteral("ied"))
                || ((last == u'd' || last == u'e') && form == stem + u't')
                || (last == u'e' && form == stem + QStringLiteral("en")))
                return true;
            break;
        case u'i':
            // Besides plain "ing" this allows a doubled letter ("running"), "king" after a final c
            // ("picnicking"), a dropped e ("making") and "ie" turned to y ("lying").
            if (any({b + QStringLiteral("ing"), doubled + QStringLiteral("ing"), b + QStringLiteral("king")})
                || (last == u'e' && form == stem + QStringLiteral("ing"))
                || (b.endsWith(QStringLiteral("ie")) && form == b.left(b.size() - 2) + QStringLiteral("ying")))
                return true;
            break;
        case u'r':
        case u't': {
            const QString ending = letter == u'r' ? QStringLiteral("er") : QStringLiteral("est");
            // Taking the ending without its e serves bases that already end in one: "large" and
            // "st" give "largest". "big" doubles its g, and "happy" gives "happi" and "er".
            if (any({b + ending, doubled + ending, b + ending.mid(1)}) || (consonantY && form == stem + u'i' + ending))
                return true;
            break;
        }
        default: break;
        }
    }
    return false;
}

// Decides whether the form may be explained by the base. The spelling must fit in any case. The
// further tests guard common words that have a meaning of their own and only look like a form of
// the base.
bool trustedLemmaLink(const RowFacts &form, const QStringList &formGeneral, const RowFacts &base,
                      const QStringList &baseGeneral)
{
    const QString letters = form.exchangeValue(u'1');
    if (!inflectionOf(form.word, base.word, letters, base.exchange))
        return false;
    // A form that is not common, or has no lines of its own, needs no more proof than its
    // spelling.
    if (!form.commonOnItsOwn() || formGeneral.isEmpty())
        return true;
    unsigned wanted = 0;
    for (const unsigned part : partsForLetters(letters))
        wanted |= part;
    // A common form is accepted when one of its own lines has the part of speech its letters call
    // for.
    for (const QString &line : formGeneral) {
        if (lineParts(line) & wanted)
            return true;
    }
    // A smaller rank means a more frequent word, and a base without a rank counts as rarer than a
    // ranked form.
    if (form.frq > 0 && (base.frq == 0 || form.frq < base.frq))
        return false; // "number" is far more common than "numb"
    // A comparative needs an adjective or adverb of its base anywhere; a form
    // of a verb or a noun needs a base that is not first of all an adjective
    // or adverb ("even" is).
    if (wanted & (Adjective | Adverb)) {
        for (const QString &line : baseGeneral) {
            if (lineParts(line) & wanted)
                return true;
        }
        return false;
    }
    // A base without lines gives 0 here, and the link is then accepted, since nothing speaks
    // against it.
    const unsigned baseFirst = baseGeneral.isEmpty() ? 0 : lineParts(baseGeneral.first());
    return (baseFirst & wanted) || !(baseFirst & (Adjective | Adverb));
}

// True for an abbreviation, or when each sense is a name; one ordinary sense, or an empty one left
// by a trailing separator, makes it false.
bool isNameLine(const QString &line)
{
    if (line.startsWith(QStringLiteral("abbr.")))
        return true;
    const SplitLine split = splitLine(line);
    for (const QString &sense : split.senses) {
        if (!isNameSense(sense))
            return false;
    }
    return true;
}

// The lines without their name senses; a line left with none goes.
static QStringList withoutNames(const QStringList &lines)
{
    QStringList out;
    for (const QString &line : lines) {
        if (line.startsWith(QStringLiteral("abbr.")))
            continue;
        SplitLine split = splitLine(line);
        SplitLine kept;
        kept.labels = split.labels;
        for (qsizetype i = 0; i < split.senses.size(); ++i) {
            if (isNameSense(split.senses[i]))
                continue;
            // The separator kept is the one that stood before the sense now added: dropping the
            // middle sense of "甲, 人名；乙" leaves "甲；乙".
            if (!kept.senses.isEmpty())
                kept.separators << split.separators.value(i - 1, QStringLiteral("；"));
            kept.senses << split.senses[i];
        }
        // An untouched line is passed on as it was rather than rebuilt, so its spacing does not
        // change.
        if (kept.senses.size() == split.senses.size())
            out << line;
        else if (!kept.senses.isEmpty())
            out << joinLine(kept);
    }
    return out;
}

// Merges the lines of a form with those of its base. When the form has lines of its own, only base
// lines of a fitting part of speech join them; the base's other lines appear only when the form
// has none left.
QStringList composeFormLines(const RowFacts &form, const QStringList &ownGeneral, const RowFacts &base,
                             const QStringList &baseGeneral)
{
    const QString letters = form.exchangeValue(u'1');
    const QList<unsigned> wanted = partsForLetters(letters);
    QStringList matching, rest;
    QList<bool> taken(baseGeneral.size(), false);
    // Going by part first puts the base lines in the order of the form's letters, and within one
    // part in their own order. taken keeps a line labelled with two parts, such as "n.vt.", from
    // being added twice.
    for (const unsigned part : wanted) {
        for (qsizetype i = 0; i < baseGeneral.size(); ++i) {
            if (!taken[i] && (lineParts(baseGeneral[i]) & part)) {
                matching << baseGeneral[i];
                taken[i] = true;
            }
        }
    }
    for (qsizetype i = 0; i < baseGeneral.size(); ++i) {
        if (!taken[i])
            rest << baseGeneral[i];
    }
    QStringList own = ownGeneral;
    // Names are dropped only when the base is marked as a learner's word, by an exam tag or
    // Collins stars.
    if (base.hasExamTag() || base.collins > 0)
        own = withoutNames(own);
    // With nothing of its own left, the form shows all the base's lines, the fitting ones first.
    // If the base has no lines either, the original ones come back, names included, rather than an
    // empty meaning.
    if (own.isEmpty())
        return matching.isEmpty() && rest.isEmpty() ? ownGeneral : matching + rest;
    // The base's lines follow a form's own, except for a plural's.
    const bool baseFollows = !wanted.isEmpty() && wanted.first() != Noun;
    const bool marked = form.collins > 0 || form.hasSchoolTag() || form.oxford > 0;
    // A form used more often than its base word is a word of its own
    // ("agitated" 不安的 more than "agitate").
    const bool moreFrequentThanBase = form.frq > 0 && base.frq > 0 && form.frq < base.frq;
    // The form's own lines lead when the base has nothing fitting, or when the form is frequent in
    // itself or beside its base: rank 3,000 against 8,000 is enough.
    bool ownLeads = matching.isEmpty() || form.commonOnItsOwn() || moreFrequentThanBase;
    if (!ownLeads && marked && !hasLetter(letters, u'p') && !hasLetter(letters, u'3') && !hasLetter(letters, u's'))
        ownLeads = true; // boxing 拳击, a participle that became a word
    // For a plural, own lines whose first sense the base already gives lead as well, and then
    // stand alone, since the base's lines would largely repeat them.
    if (!ownLeads && !wanted.isEmpty() && wanted.first() == Noun) {
        const SplitLine first = splitLine(own.first());
        const QString firstSense = bare(first.senses.value(0));
        bool inBase = false;
        for (const QString &line : baseGeneral) {
            for (const QString &sense : splitLine(line).senses)
                inBase = inBase || (!firstSense.isEmpty() && bare(sense) == firstSense);
        }
        ownLeads = inBase || marked;
    }
    if (ownLeads)
        return baseFollows ? own + matching : own;
    return matching + own;
}

// Moves verb lines to the front for a word whose first line is purely a noun but which behaves
// mainly as a verb: its exchange lists verb forms and no plural, and its verb lines hold more
// senses. With two noun senses and five verb senses the verbs lead; on a tie the order stays.
QStringList orderLemmaLines(const RowFacts &row, const QStringList &general)
{
    // The test for 'n' is needed beside lineParts, which also reports a "pl." line as Noun.
    if (general.size() < 2 || row.exchange.isEmpty() || !general.first().startsWith(u'n')
        || lineParts(general.first()) != Noun)
        return general;
    const bool verbForms = !row.exchangeValue(u'p').isEmpty() || !row.exchangeValue(u'd').isEmpty()
        || !row.exchangeValue(u'i').isEmpty() || !row.exchangeValue(u'3').isEmpty();
    if (!verbForms || !row.exchangeValue(u's').isEmpty())
        return general;
    qsizetype nounSenses = 0, verbSenses = 0;
    QStringList verbs, others;
    for (const QString &line : general) {
        const unsigned parts = lineParts(line);
        const qsizetype senses = splitLine(line).senses.size();
        // A line labelled both noun and verb counts wholly as a verb line.
        if (parts & Verb) {
            verbSenses += senses;
            verbs << line;
        } else {
            if (parts & Noun)
                nounSenses += senses;
            others << line;
        }
    }
    if (verbs.isEmpty() || verbSenses <= nounSenses)
        return general;
    return verbs + others;
}

// Removes brackets that only name grammatical forms, and turns separators inside the others into
// "，". This matters to the putSenseFirst that takes a string: it splits at "; " without looking at
// brackets.
QString tidyBrackets(const QString &meaning)
{
    QString text = meaning;
    for (qsizetype open = 0; open < text.size(); ++open) {
        if (!isOpening(text[open]))
            continue;
        // The matching closing bracket, if the bracket closes at all.
        qsizetype close = -1;
        int depth = 0;
        for (qsizetype i = open; i < text.size(); ++i) {
            if (isOpening(text[i]))
                ++depth;
            else if (isClosing(text[i]) && --depth == 0) {
                close = i;
                break;
            }
        }
        // A bracket that never closes is left as it stands, as there is no telling where it ends.
        if (close < 0)
            continue;
        const QString inner = text.mid(open + 1, close - open - 1);
        if (onlyNamesForms(inner)) {
            qsizetype from = open;
            while (from > 0 && text[from - 1] == u' ')
                --from;
            text.remove(from, close + 1 - from);
            // The loop's increment then lands on from, the first character after the removed part,
            // so a bracket directly behind it is not missed. At the start of the text this is -1,
            // which the signed index allows.
            open = from - 1;
            continue;
        }
        for (qsizetype i = open + 1; i < close; ++i) {
            if (isSeparator(text[i])) {
                text[i] = u'，';
                if (i + 1 < close && text[i + 1] == u' ') {
                    text.remove(i + 1, 1);
                    // The text has become one character shorter, so the closing bracket has moved
                    // too: "(甲; 乙)" becomes "(甲，乙)".
                    --close;
                }
            }
        }
    }
    return text;
}

// Reads UTF-8 lines of tab-separated fields, keyed by the first. Blank lines, lines starting with
// "#" and lines without two filled fields are skipped silently. Failure to open the file gives an
// empty result, as does a file without entries; only error tells them apart.
FirstSenses readFirstSenses(const QString &path, QString *error)
{
    FirstSenses senses;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return senses;
    }
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList fields = line.split(u'\t');
        if (fields.size() < 2 || fields[0].isEmpty() || fields[1].isEmpty())
            continue;
        // The key is used as written, with its case and blanks before the tab unchanged. A missing
        // third field is stored as empty text.
        senses.insert(fields[0], {fields[1].trimmed(), fields.value(2).trimmed()});
    }
    return senses;
}

// Looks for the first line that has both the chosen labels and the chosen sense, moves the sense
// to the front of it and the line to the top. When none has both, it returns false and lines is
// unchanged.
bool putSenseFirst(QStringList &lines, const FirstSense &chosen)
{
    // Blanks in labels do not count, so "vt. vi." and "vt.vi." are the same.
    auto plain = [](QString labels) { return labels.remove(u' '); };
    const QString wantedLabels = plain(chosen.pos);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SplitLine line = splitLine(lines[i]);
        if (plain(line.labels) != wantedLabels)
            continue;
        // The sense must equal a whole trimmed sense, brackets included; part of one is not found.
        const qsizetype at = line.senses.indexOf(chosen.sense);
        if (at < 0)
            continue;
        // Only the senses move: choosing "丙" in "甲, 乙；丙" gives "丙, 甲；乙".
        line.senses.move(at, 0);
        lines.removeAt(i);
        lines.prepend(joinLine(line));
        return true;
    }
    return false;
}

// The same for a meaning held as one string, its lines joined by "; ". The string is written back
// only on success.
bool putSenseFirst(QString &meaning, const FirstSense &chosen)
{
    QStringList lines = meaning.split(QStringLiteral("; "));
    if (!putSenseFirst(lines, chosen))
        return false;
    meaning = lines.join(QStringLiteral("; "));
    return true;
}
