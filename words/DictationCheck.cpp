/*
 * Marks a learner's typed line word by word against a reference line. Both texts are split into
 * tokens that pair the written range with a comparison key. A dynamic-programming table over the
 * two token lists then finds the cheapest alignment, and a walk back from its last cell turns the
 * recorded steps into marks with ranges, kinds and differing letters. Costs and kinds are worked
 * out separately from the same helpers, nearSpelling and hasJoiner, so the two places must stay in
 * step. The one shared state is the table of equivalents, constant after its first use.
 */
#include "words/DictationCheck.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace {
// Accepted other forms: the form on the left may stand for any of the word
// runs on the right, in the reference or in the answer.
// clang-format off
const char *const Equivalents[] = {
    "don't = do not", "doesn't = does not", "didn't = did not", "can't = cannot | can not",
    "cannot = can not", "won't = will not", "wouldn't = would not", "shouldn't = should not",
    "couldn't = could not", "mustn't = must not", "needn't = need not", "isn't = is not",
    "aren't = are not", "wasn't = was not", "weren't = were not", "haven't = have not",
    "hasn't = has not", "hadn't = had not", "shan't = shall not", "ain't = am not | is not | are not",
    "i'm = i am", "you're = you are", "we're = we are", "they're = they are",
    "he's = he is | he has", "she's = she is | she has", "it's = it is | it has",
    "that's = that is | that has", "there's = there is | there has", "here's = here is",
    "what's = what is | what has", "who's = who is | who has", "where's = where is", "how's = how is",
    "let's = let us", "i've = i have", "you've = you have", "we've = we have", "they've = they have",
    "i'll = i will", "you'll = you will", "he'll = he will", "she'll = she will", "it'll = it will",
    "we'll = we will", "they'll = they will", "that'll = that will",
    "i'd = i would | i had", "you'd = you would | you had", "he'd = he would | he had",
    "she'd = she would | she had", "we'd = we would | we had", "they'd = they would | they had",
    "o'clock = oclock", "ok = okay", "gonna = going to", "wanna = want to",
};
// clang-format on

const char *const Units[] = {"zero",     "one",     "two",     "three",     "four",     "five",    "six",
                             "seven",    "eight",   "nine",    "ten",       "eleven",   "twelve",  "thirteen",
                             "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
const char *const Tens[] = {"twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

using Expansions = QList<QStringList>;

const QHash<QString, Expansions> &equivalents()
{
    // Built on the first call; C++ makes the initialization of a local static thread-safe, so
    // check needs no lock. The runs are stored as written, without key(), and later compared with
    // token keys, so a new entry's right side must already be in key form: lower case, straight
    // apostrophes, no hyphens.
    static const QHash<QString, Expansions> table = [] {
        QHash<QString, Expansions> t;
        auto add = [&t](const QString &word, const QString &runs) {
            // Appending lets a word hold several runs: "can't" gets [cannot] and [can, not].
            for (const QString &run : runs.split(u'|'))
                t[DictationCheck::key(word)].append(run.simplified().split(u' '));
        };
        for (const char *line : Equivalents) {
            const QString s = QString::fromUtf8(line);
            const qsizetype eq = s.indexOf(u'=');
            add(s.left(eq).trimmed(), s.mid(eq + 1));
        }
        // Numbers written in figures or in words, up to ninety-nine.
        for (int n = 0; n < 20; ++n)
            add(QString::number(n), QString::fromLatin1(Units[n]));
        for (int n = 20; n < 100; ++n) {
            // Tens starts at twenty, hence the 2 taken off: 21 gives Tens[0] and the runs "twenty
            // one" and "twentyone". The second matches a written "twenty-one", whose key has lost
            // its hyphen.
            const QString tens = QString::fromLatin1(Tens[n / 10 - 2]);
            if (n % 10 == 0)
                add(QString::number(n), tens);
            else
                add(QString::number(n),
                    tens + u' ' + QString::fromLatin1(Units[n % 10]) + u'|' + tens
                        + QString::fromLatin1(Units[n % 10]));
        }
        return t;
    }();
    return table;
}

// A word as the alignment sees it. The range covers the written form with its marks, so that
// results can quote the text; the key serves comparison only and can differ from it in length.
struct Token
{
    qsizetype start = 0, length = 0;
    QString key;
};

QList<Token> tokens(const QString &text)
{
    QList<Token> out;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        if (i > start) {
            Token t{start, i - start, DictationCheck::key(text.mid(start, i - start))};
            // Marks standing alone ("—", "...") are not words.
            if (!t.key.isEmpty())
                out.append(std::move(t));
        }
    }
    return out;
}

// The Levenshtein distance of a and b when it is at most limit, else limit + 1.
int boundedDistance(const QString &a, const QString &b, int limit)
{
    const int n = int(a.size()), m = int(b.size());
    // The distance is at least the difference in length, so the table can be spared.
    if (std::abs(n - m) > limit)
        return limit + 1;
    std::vector<int> prev(m + 1), cur(m + 1);
    for (int j = 0; j <= m; ++j)
        prev[j] = j;
    for (int i = 1; i <= n; ++i) {
        cur[0] = i;
        int rowMin = cur[0];
        for (int j = 1; j <= m; ++j) {
            cur[j] = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
            rowMin = std::min(rowMin, cur[j]);
        }
        // The smallest value of a row never falls in later rows, so once it is past the limit the
        // end result is too.
        if (rowMin > limit)
            return limit + 1;
        // After the swap prev is the finished row. This also leaves the right answer for an empty
        // a: the first row, whose last value is m.
        std::swap(prev, cur);
    }
    return prev[m];
}

// The allowance follows the length of the reference key, not of the typed one. Two swapped letters
// count as two changes, so "freind" is near "friend" (6 letters, limit 2), but "thier" is not near
// "their" (5 letters, limit 1).
bool nearSpelling(const QString &ref, const QString &typed)
{
    const qsizetype shorter = std::min(ref.size(), typed.size());
    if (shorter < 3)
        return false;
    const int limit = ref.size() >= 6 ? 2 : 1;
    return boundedDistance(ref, typed, limit) <= limit;
}

// Maps one character to one character, so positions in the written word stay valid; letterDiff
// depends on that. A full-width capital A, U+FF21, becomes U+0041 and then "a".
QChar foldChar(QChar c)
{
    if (c == u'’' || c == u'‘' || c == u'ʼ' || c == u'`')
        return u'\'';
    if (c.unicode() >= 0xFF01 && c.unicode() <= 0xFF5E) // full-width ASCII
        c = QChar(c.unicode() - 0xFEE0);
    return c.toCaseFolded();
}

// The letters of a and b that differ, by the Levenshtein backtrace of the two
// written forms compared letter by letter as the key compares them.
void letterDiff(const QString &a, const QString &b, QList<qsizetype> &aOut, QList<qsizetype> &bOut)
{
    const int n = int(a.size()), m = int(b.size());
    // Keeps the table small; for longer words both lists stay empty and the mark simply has no
    // letters to show.
    if (n > 64 || m > 64)
        return;
    std::vector<int> d((n + 1) * (m + 1));
    auto at = [&](int i, int j) -> int & { return d[i * (m + 1) + j]; };
    for (int i = 0; i <= n; ++i)
        at(i, 0) = i;
    for (int j = 0; j <= m; ++j)
        at(0, j) = j;
    for (int i = 1; i <= n; ++i)
        for (int j = 1; j <= m; ++j)
            at(i, j) = std::min({at(i - 1, j) + 1, at(i, j - 1) + 1,
                                 at(i - 1, j - 1) + (foldChar(a[i - 1]) == foldChar(b[j - 1]) ? 0 : 1)});
    int i = n, j = m;
    while (i > 0 || j > 0) {
        // Going diagonally is tried first, so a replaced letter is listed on both sides, while a
        // dropped or added one is listed on one side only. For "April" and "Aprl" that gives
        // position 3 in the first and nothing in the second. Prepending keeps the lists ascending
        // although the walk runs backwards.
        if (i > 0 && j > 0 && at(i, j) == at(i - 1, j - 1) + (foldChar(a[i - 1]) == foldChar(b[j - 1]) ? 0 : 1)) {
            if (foldChar(a[i - 1]) != foldChar(b[j - 1])) {
                aOut.prepend(i - 1);
                bOut.prepend(j - 1);
            }
            --i;
            --j;
        } else if (i > 0 && at(i, j) == at(i - 1, j) + 1) {
            aOut.prepend(--i);
        } else {
            bOut.prepend(--j);
        }
    }
}

// Where the word inside text begins and how long it is, without the marks
// around it.
std::pair<qsizetype, qsizetype> core(const QString &text)
{
    qsizetype a = 0, b = text.size();
    while (a < b && !text[a].isLetterOrNumber())
        ++a;
    while (b > a && !text[b - 1].isLetterOrNumber())
        --b;
    return {a, b - a};
}

// True when the word is joined by a hyphen or abbreviation dots inside it
// ("well-known", "p.m."), not only followed by a full stop.
bool hasJoiner(const QString &text)
{
    const auto [start, length] = core(text);
    const QString inner = text.mid(start, length);
    return inner.contains(u'-') || inner.contains(u'.') || inner.contains(u'‐') || inner.contains(u'‑');
}

// The last step into a table cell. EqRef sets one reference word against a run of typed words,
// EqTyped one typed word against a run of reference words. JoinTyped takes two typed words as one
// reference word, JoinRef the reverse. Start belongs to the corner cell alone.
enum Op : quint8 { Start, Diag, Miss, Extra, EqRef, EqTyped, JoinTyped, JoinRef };

// Being below 1, it makes a near pair cheaper than a wrong word. "a pril" for "April" costs 0.6 as
// a join, against 1.6 for an extra "a" plus a near spelling "pril".
constexpr float NearCost = 0.6f;

// Compares the run with the tokens that end just before index end. False when there are too few of
// them, which also keeps the caller's index, end less the run's size, from going negative.
bool sameRun(const QList<Token> &toks, int end, const QStringList &run)
{
    const int k = int(run.size());
    if (end - k < 0)
        return false;
    for (int x = 0; x < k; ++x) {
        if (toks[end - k + x].key != run[x])
            return false;
    }
    return true;
}

} // namespace

int DictationResult::percent() const
{
    const int all = total + extra;
    // With nothing to check and nothing typed the score is full, and the division by zero is
    // avoided. Otherwise, 7 right of 9 with 1 extra gives 70.
    if (all == 0)
        return 100;
    return int(std::lround(100.0 * right / all));
}

QString DictationCheck::key(const QString &word)
{
    // Compatibility normalization can change the length of the word, so positions in the key do
    // not map back to the written form.
    QString s = word.normalized(QString::NormalizationForm_KC);
    for (QChar &c : s)
        c = foldChar(c);
    s = s.toCaseFolded();
    qsizetype start = 0, end = s.size();
    while (start < end && !s[start].isLetterOrNumber())
        ++start;
    while (end > start && !s[end - 1].isLetterOrNumber())
        --end;
    QString out;
    out.reserve(end - start);
    for (qsizetype i = start; i < end; ++i) {
        const QChar c = s[i];
        // Apostrophes inside the word are kept, so "dont" is a near spelling of "don't", not the
        // same word. A word made of marks alone gives an empty key, which tokens() leaves out.
        if (c == u'.' || c == u'-' || c == u'‐' || c == u'‑')
            continue;
        out += c;
    }
    return out;
}

int DictationCheck::wordCount(const QString &text)
{
    return int(tokens(text).size());
}

// Fills a piece greedily and cuts it only when one more word would exceed the limit, going back to
// the last sentence end inside it. maxWords must be at least 1. With a limit of 4, "One two. Three
// four five six." gives "One two." and "Three four five six."
QStringList DictationCheck::pieces(const QString &line, int maxWords)
{
    const QList<Token> toks = tokens(line);
    if (toks.size() <= maxWords)
        return line.trimmed().isEmpty() ? QStringList() : QStringList{line.trimmed()};
    auto endsSentence = [&line](const Token &tok) {
        // Looks at the written text, since the key has lost its closing marks.
        const QChar last = line[tok.start + tok.length - 1];
        return last == u'.' || last == u'!' || last == u'?' || last == u';' || last == u'。' || last == u'！'
            || last == u'？';
    };
    QStringList out;
    qsizetype first = 0; // first token of the current piece
    qsizetype lastEnd = -1; // last token of the piece that ends a sentence
    for (qsizetype t = 0; t < toks.size(); ++t) {
        if (t - first == maxWords) {
            // Token t is not yet in the piece. Without a sentence end the piece stops at t - 1;
            // either way first moves on by at least one, so one cut makes room for t.
            const qsizetype last = lastEnd >= first ? lastEnd : t - 1;
            const qsizetype from = toks[first].start;
            out << line.mid(from, toks[last].start + toks[last].length - from).trimmed();
            first = last + 1;
            lastEnd = -1;
            // The words after the sentence end are looked at again.
            for (qsizetype u = first; u < t; ++u)
                if (endsSentence(toks[u]))
                    lastEnd = u;
        }
        if (endsSentence(toks[t]))
            lastEnd = t;
    }
    // The last piece runs to the end of the line, so marks standing after its last word stay with
    // it.
    if (first < toks.size())
        out << line.mid(toks[first].start).trimmed();
    return out;
}

DictationResult DictationCheck::check(const QString &reference, const QString &typedText)
{
    DictationResult result;
    QList<Token> ref = tokens(reference);
    QList<Token> typed = tokens(typedText);
    if (ref.size() > MaxWords) {
        // These words get no marks and stay out of total, so they do not lower the percentage.
        result.unchecked = int(ref.size() - MaxWords);
        ref.resize(MaxWords);
    }
    // An answer far longer than the line: the words past a generous share
    // are extra without being aligned.
    QList<Token> overflow;
    // Bounds the table: 300 reference words allow 620 typed ones, which makes 301 * 621 = 186,921
    // cells.
    const qsizetype typedCap = 2 * ref.size() + 20;
    if (typed.size() > typedCap) {
        overflow = typed.mid(typedCap);
        typed.resize(typedCap);
    }
    const int n = int(ref.size()), m = int(typed.size());
    const int w = m + 1;
    // Cell i * w + j holds the cheapest cost of aligning the first i reference words with the
    // first j typed ones; op and span hold the step that reached it and how many words its longer
    // side took.
    std::vector<float> cost(size_t(n + 1) * w, 0.f);
    std::vector<quint8> op(size_t(n + 1) * w, Start), span(size_t(n + 1) * w, 0);
    const auto &eq = equivalents();
    // Looked up once per word rather than once per cell. The pointers stay valid because the table
    // is static and constant; null means no other form.
    std::vector<const Expansions *> refEq(n, nullptr), typedEq(m, nullptr);
    for (int i = 0; i < n; ++i)
        if (auto it = eq.constFind(ref[i].key); it != eq.cend())
            refEq[i] = &it.value();
    for (int j = 0; j < m; ++j)
        if (auto it = eq.constFind(typed[j].key); it != eq.cend())
            typedEq[j] = &it.value();

    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j) {
            if (i == 0 && j == 0)
                continue;
            float best = 1e9f;
            quint8 bestOp = Start, bestSpan = 0;
            auto consider = [&](float c, Op o, int k) {
                // Strictly less, so on a tie the step considered first wins and the order of the
                // calls below matters. For reference "a" and typed "b c", pairing "a" with "c"
                // ties with a trailing extra at cost 2; the pair wins and "b" becomes the extra.
                if (c < best) {
                    best = c;
                    bestOp = o;
                    bestSpan = quint8(k);
                }
            };
            if (i > 0 && j > 0) {
                const QString &r = ref[i - 1].key, &t = typed[j - 1].key;
                const float sub = r == t ? 0.f : nearSpelling(r, t) ? NearCost : 1.f;
                consider(cost[(i - 1) * w + j - 1] + sub, Diag, 1);
            }
            if (i > 0 && refEq[i - 1]) {
                // For "don't" against "do not" this goes back one reference word and two typed
                // words at no cost, with span 2.
                for (const QStringList &run : *refEq[i - 1])
                    if (sameRun(typed, j, run))
                        consider(cost[(i - 1) * w + j - run.size()], EqRef, int(run.size()));
            }
            if (j > 0 && typedEq[j - 1]) {
                for (const QStringList &run : *typedEq[j - 1])
                    if (sameRun(ref, i, run))
                        consider(cost[(i - run.size()) * w + j - 1], EqTyped, int(run.size()));
            }
            if (i > 0 && j > 1 && typed[j - 2].key + typed[j - 1].key == ref[i - 1].key) {
                // Keys have lost their hyphens and dots, so the written word is asked. The split
                // is free for "well-known" and costs NearCost for a plain word.
                const bool joiner = hasJoiner(reference.mid(ref[i - 1].start, ref[i - 1].length));
                consider(cost[(i - 1) * w + j - 2] + (joiner ? 0.f : NearCost), JoinTyped, 2);
            }
            if (i > 1 && j > 0 && ref[i - 2].key + ref[i - 1].key == typed[j - 1].key) {
                const bool joiner = hasJoiner(typedText.mid(typed[j - 1].start, typed[j - 1].length));
                consider(cost[(i - 2) * w + j - 1] + (joiner ? 0.f : NearCost), JoinRef, 2);
            }
            // Missing and extra fit wherever a word is left on that side, so each cell but the
            // corner gets a real step and the way back cannot stall.
            if (i > 0)
                consider(cost[(i - 1) * w + j] + 1.f, Miss, 1);
            if (j > 0)
                consider(cost[i * w + j - 1] + 1.f, Extra, 1);
            cost[i * w + j] = best;
            op[i * w + j] = bestOp;
            span[i * w + j] = bestSpan;
        }
    }

    // The way back, from the end of both texts.
    auto refRange = [&](DictationMark &mk, int from, int count) {
        mk.refStart = ref[from].start;
        // The range runs from the first word's start to the last word's end, so it takes in the
        // blanks and marks between them.
        mk.refLength = ref[from + count - 1].start + ref[from + count - 1].length - mk.refStart;
        mk.refText = reference.mid(mk.refStart, mk.refLength);
    };
    auto typedRange = [&](DictationMark &mk, int from, int count) {
        mk.typedStart = typed[from].start;
        mk.typedLength = typed[from + count - 1].start + typed[from + count - 1].length - mk.typedStart;
        mk.typedText = typedText.mid(mk.typedStart, mk.typedLength);
    };
    QList<DictationMark> marks;
    int i = n, j = m;
    while (i > 0 || j > 0) {
        const quint8 o = op[i * w + j];
        const int k = span[i * w + j];
        DictationMark mk;
        using Kind = DictationMark::Kind;
        switch (o) {
        case Diag: {
            refRange(mk, i - 1, 1);
            typedRange(mk, j - 1, 1);
            const QString &r = ref[i - 1].key, &t = typed[j - 1].key;
            // Must use the same tests as the cost above, or a mark could contradict the step that
            // was chosen.
            mk.kind = r == t ? Kind::Right : nearSpelling(r, t) ? Kind::Misspelt : Kind::Wrong;
            --i;
            --j;
            break;
        }
        case EqRef:
            refRange(mk, i - 1, 1);
            typedRange(mk, j - k, k);
            mk.kind = Kind::Equivalent;
            i -= 1;
            j -= k;
            break;
        case EqTyped:
            refRange(mk, i - k, k);
            typedRange(mk, j - 1, 1);
            mk.kind = Kind::Equivalent;
            i -= k;
            j -= 1;
            break;
        case JoinTyped:
            refRange(mk, i - 1, 1);
            typedRange(mk, j - 2, 2);
            mk.kind = hasJoiner(mk.refText) ? Kind::Equivalent : Kind::Misspelt;
            i -= 1;
            j -= 2;
            break;
        case JoinRef:
            refRange(mk, i - 2, 2);
            typedRange(mk, j - 1, 1);
            mk.kind = hasJoiner(mk.typedText) ? Kind::Equivalent : Kind::Misspelt;
            i -= 2;
            j -= 1;
            break;
        case Miss:
            refRange(mk, i - 1, 1);
            mk.kind = Kind::Missing;
            --i;
            break;
        // Only Extra arrives here, as the loop ends at the corner cell, the one that holds Start.
        default:
            typedRange(mk, j - 1, 1);
            mk.kind = Kind::Extra;
            --j;
            break;
        }
        if (mk.kind == Kind::Misspelt) {
            // Marks around the words are not letters that differ.
            const auto [ra, rn] = core(mk.refText);
            const auto [ta, tn] = core(mk.typedText);
            // For a word spelt apart the blank is the differing letter: "April" against "a pril"
            // lists typed position 1. The positions count from the first letter or digit, so the
            // leading marks are added back afterwards.
            letterDiff(mk.refText.mid(ra, rn), mk.typedText.mid(ta, tn), mk.refLetters, mk.typedLetters);
            for (qsizetype &p : mk.refLetters)
                p += ra;
            for (qsizetype &p : mk.typedLetters)
                p += ta;
        }
        marks.append(std::move(mk));
    }
    std::reverse(marks.begin(), marks.end());
    // These words were typed after the aligned ones, so appending them after the reversal keeps
    // the typing order.
    for (const Token &t : overflow) {
        DictationMark mk;
        mk.kind = DictationMark::Kind::Extra;
        mk.typedStart = t.start;
        mk.typedLength = t.length;
        mk.typedText = typedText.mid(t.start, t.length);
        marks.append(std::move(mk));
    }
    result.total = n;
    for (const DictationMark &mk : marks) {
        const int words = mk.refLength > 0 ? int(tokens(mk.refText).size()) : 0;
        if (mk.kind == DictationMark::Kind::Right || mk.kind == DictationMark::Kind::Equivalent)
            result.right += words;
        else if (mk.kind == DictationMark::Kind::Extra)
            ++result.extra;
    }
    result.marks = std::move(marks);
    return result;
}
