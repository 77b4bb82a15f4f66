#include "documents/Rtf.h"

#include "documents/CodePages.h"

#include <QHash>

#include <algorithm>
#include <climits>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Where the characters of a group go.
enum class Destination { Text, FontTable, Skip };

struct GroupState
{
    Destination destination = Destination::Text;
    int unicodeSkip = 1; // \ucN: fallback characters after each \uN
    int codePage = 0; // 0: the code page of the document's default font
};

// Destinations whose content is not part of the document's text.
bool isSkippedDestination(QByteArrayView word)
{
    static const QHash<QByteArray, bool> skipped = [] {
        QHash<QByteArray, bool> h;
        // clang-format off
        for (const char *w : {"colortbl", "stylesheet", "info", "pict", "header", "headerl", "headerr", "headerf",
                              "footer", "footerl", "footerr", "footerf", "footnote", "fldinst", "object", "objdata",
                              "objclass", "objname", "listtable", "listoverridetable", "revtbl", "rsidtbl",
                              "generator", "xmlnstbl", "themedata", "colorschememapping", "latentstyles",
                              "datastore", "pntext", "pntxta", "pntxtb", "pn", "bkmkstart", "bkmkend", "nonshppict",
                              "shpinst", "xe", "tc", "template", "filetbl", "ftnsep", "ftnsepc", "ftncn", "aftnsep",
                              "aftnsepc", "aftncn", "annotation", "atnid", "atnauthor", "atrfstart", "atrfend",
                              "title", "subject", "author", "operator", "keywords", "comment", "doccomm", "company",
                              "userprops", "private", "mmathPr", "wgrffmtfilter", "pgdsctbl", "defchp", "defpap",
                              "protusertbl", "fchars", "lchars", "txe", "buptim", "creatim", "revtim", "printim"})
            // clang-format on
            h.insert(QByteArray(w), true);
        return h;
    }();
    return skipped.contains(word.toByteArray());
}

// One character that a control word stands for, or 0.
char16_t symbolOf(QByteArrayView word)
{
    static const QHash<QByteArray, char16_t> symbols{
        {"tab", u'\t'},           {"cell", u'\t'},        {"emdash", u'\x2014'},  {"endash", u'\x2013'},
        {"bullet", u'\x2022'},    {"lquote", u'\x2018'},  {"rquote", u'\x2019'},  {"ldblquote", u'\x201C'},
        {"rdblquote", u'\x201D'}, {"emspace", u'\x2003'}, {"enspace", u'\x2002'}, {"qmspace", u'\x2005'},
        {"zwj", u'\x200D'},       {"zwnj", u'\x200C'},    {"ltrmark", u'\x200E'}, {"rtlmark", u'\x200F'},
    };
    return symbols.value(word.toByteArray(), 0);
}

bool endsLine(QByteArrayView word)
{
    return word == "par" || word == "line" || word == "sect" || word == "page" || word == "row";
}

// Control characters other than the tab are not text of a document; line
// breaks come only from the control words that end lines.
bool isControl(char16_t c)
{
    return (c < 0x20 && c != u'\t') || c == 0x7F;
}

// A character no text holds: a control character other than the tab (C0 or
// C1), one that Unicode leaves unassigned (what binary data read through a
// code page often gives), or the mark of a byte that did not decode.
bool isOdd(char16_t c)
{
    if (c == u'\t')
        return false;
    const QChar::Category category = QChar::category(char32_t(c));
    return category == QChar::Other_Control || category == QChar::Other_NotAssigned || c == QChar::ReplacementCharacter;
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

class Reader
{
public:
    explicit Reader(QByteArrayView in)
        : m_in(in)
    {
        m_out.reserve(in.size() / 2);
    }

    std::optional<QString> run();

private:
    void controlWord();
    void controlSymbol();
    void word(QByteArrayView name, bool hasParam, int param);
    void textByte(char byte);
    void textUnit(char16_t unit);
    bool consumeFallback();
    void flush();
    const CodePageDecoder &decoder(int codePage);
    int fontCodePage(int font) const;

    QByteArrayView m_in;
    qsizetype m_pos = 0;
    GroupState m_group;
    std::vector<GroupState> m_stack;
    QString m_out;
    QByteArray m_pending; // text bytes not yet decoded
    int m_pendingCodePage = 1252; // the code page they are in
    int m_fallbackLeft = 0; // characters still to skip after a \uN
    int m_defaultCodePage = 1252; // \ansicpg
    int m_defaultFont = -1; // \deff
    int m_fontBeingDefined = -1; // \f inside the font table
    std::unordered_map<int, int> m_fontCodePages;
    std::unordered_map<int, std::unique_ptr<CodePageDecoder>> m_decoders;
    // Characters of the text, and those among them that no text holds.
    qsizetype m_characters = 0;
    qsizetype m_odd = 0;
};

std::optional<QString> Reader::run()
{
    if (!Rtf::looksLikeRtf(m_in))
        return std::nullopt;
    const qsizetype n = m_in.size();
    bool closed = false;
    while (m_pos < n && !closed) {
        const char c = m_in[m_pos];
        switch (c) {
        case '{':
            ++m_pos;
            flush();
            m_stack.push_back(m_group);
            m_fallbackLeft = 0;
            break;
        case '}':
            ++m_pos;
            flush();
            m_fallbackLeft = 0;
            if (m_stack.size() <= 1) {
                // The document's outermost group ends; anything after it is not part of it.
                closed = !m_stack.empty();
                if (!closed)
                    return std::nullopt;
                break;
            }
            m_group = m_stack.back();
            m_stack.pop_back();
            break;
        case '\\':
            ++m_pos;
            if (m_pos >= n)
                return std::nullopt;
            if (isLetter(m_in[m_pos]))
                controlWord();
            else
                controlSymbol();
            break;
        case '\r':
        case '\n': ++m_pos; break;
        default:
            ++m_pos;
            if (!consumeFallback())
                textByte(c);
            break;
        }
    }
    if (!closed)
        return std::nullopt; // cut off inside a group
    flush();
    // Binary data behind an RTF header: its text is full of characters that
    // no text holds. A few in a short document, or one in fifty in a long
    // one, are tolerated, as in plain text.
    if (m_odd >= 8 && m_odd * 50 > m_characters)
        return std::nullopt;
    return m_out;
}

void Reader::controlWord()
{
    const qsizetype n = m_in.size();
    const qsizetype start = m_pos;
    while (m_pos < n && isLetter(m_in[m_pos]))
        ++m_pos;
    const QByteArrayView name = m_in.sliced(start, m_pos - start);
    bool hasParam = false;
    bool negative = false;
    qint64 value = 0;
    if (m_pos < n && m_in[m_pos] == '-' && m_pos + 1 < n && isDigit(m_in[m_pos + 1])) {
        negative = true;
        ++m_pos;
    }
    while (m_pos < n && isDigit(m_in[m_pos])) {
        hasParam = true;
        // Parameters are 16- or 32-bit; longer digit runs are held at the limit.
        value = std::min<qint64>(value * 10 + (m_in[m_pos] - '0'), qint64(1) << 31);
        ++m_pos;
    }
    if (m_pos < n && m_in[m_pos] == ' ')
        ++m_pos; // the space that ends a control word belongs to it
    const qint64 signedValue = negative ? -value : value;
    const int param = int(std::clamp<qint64>(signedValue, INT_MIN, INT_MAX));
    if (name == "bin" && hasParam) {
        // Raw binary data follows; it is never text.
        const qsizetype left = n - m_pos;
        m_pos += param > 0 ? std::min<qsizetype>(param, left) : 0;
        return;
    }
    if (consumeFallback())
        return;
    word(name, hasParam, param);
}

void Reader::controlSymbol()
{
    const char c = m_in[m_pos++];
    switch (c) {
    case '\'': {
        const int hi = m_pos < m_in.size() ? hexValue(m_in[m_pos]) : -1;
        const int lo = m_pos + 1 < m_in.size() ? hexValue(m_in[m_pos + 1]) : -1;
        if (hi < 0 || lo < 0)
            return; // not a byte: dropped
        m_pos += 2;
        if (consumeFallback())
            return;
        textByte(char(hi << 4 | lo));
        return;
    }
    case '\\':
    case '{':
    case '}':
        if (!consumeFallback())
            textByte(c);
        return;
    case '*':
        // A destination this reader may not know: none of them is text.
        m_group.destination = Destination::Skip;
        return;
    case '~':
        if (!consumeFallback())
            textUnit(u'\x00A0');
        return;
    case '_':
        if (!consumeFallback())
            textUnit(u'-');
        return;
    case '\r':
    case '\n':
        if (!consumeFallback())
            word("par", false, 0);
        return;
    default:
        // \- (optional hyphen), \: and anything unknown stand for nothing.
        consumeFallback();
        return;
    }
}

void Reader::word(QByteArrayView name, bool hasParam, int param)
{
    if (name == "f") {
        if (!hasParam)
            return;
        if (m_group.destination == Destination::FontTable)
            m_fontBeingDefined = param;
        else
            m_group.codePage = fontCodePage(param);
        return;
    }
    if (m_group.destination == Destination::FontTable) {
        if (name == "fcharset" && hasParam) {
            if (const int cp = codePageOfCharset(param))
                m_fontCodePages[m_fontBeingDefined] = cp;
        } else if (name == "cpg" && hasParam && param > 0) {
            m_fontCodePages[m_fontBeingDefined] = param;
        }
        return;
    }
    if (name == "fonttbl") {
        m_group.destination = Destination::FontTable;
    } else if (isSkippedDestination(name)) {
        m_group.destination = Destination::Skip;
    } else if (name == "ansicpg" && hasParam && param > 0) {
        m_defaultCodePage = param;
    } else if (name == "ansi") {
        m_defaultCodePage = 1252;
    } else if (name == "mac") {
        m_defaultCodePage = 10000;
    } else if (name == "pc") {
        m_defaultCodePage = 437;
    } else if (name == "pca") {
        m_defaultCodePage = 850;
    } else if (name == "deff" && hasParam) {
        m_defaultFont = param;
    } else if (name == "plain") {
        m_group.codePage = 0;
    } else if (name == "uc" && hasParam) {
        m_group.unicodeSkip = std::clamp(param, 0, 16);
    } else if (name == "u" && hasParam) {
        // Signed 16-bit numbers; anything else is no character.
        if (param >= -32768 && param <= 65535)
            textUnit(char16_t(param & 0xFFFF));
        m_fallbackLeft = m_group.unicodeSkip;
    } else if (endsLine(name)) {
        if (m_group.destination == Destination::Text) {
            flush();
            m_out.append(QStringLiteral("\r\n"));
        }
    } else if (const char16_t symbol = symbolOf(name)) {
        textUnit(symbol);
    }
}

bool Reader::consumeFallback()
{
    if (m_fallbackLeft <= 0)
        return false;
    --m_fallbackLeft;
    return true;
}

int Reader::fontCodePage(int font) const
{
    const auto it = m_fontCodePages.find(font);
    return it != m_fontCodePages.end() ? it->second : m_defaultCodePage;
}

void Reader::textByte(char byte)
{
    if (m_group.destination != Destination::Text)
        return;
    const int codePage = m_group.codePage > 0 ? m_group.codePage : fontCodePage(m_defaultFont);
    if (!m_pending.isEmpty() && m_pendingCodePage != codePage)
        flush();
    m_pendingCodePage = codePage;
    m_pending.append(byte);
}

void Reader::textUnit(char16_t unit)
{
    if (m_group.destination != Destination::Text)
        return;
    ++m_characters;
    if (isOdd(unit))
        ++m_odd;
    if (isControl(unit))
        return;
    flush();
    m_out.append(QChar(unit));
}

void Reader::flush()
{
    if (m_pending.isEmpty())
        return;
    bool ascii = true;
    for (const char b : std::as_const(m_pending))
        ascii = ascii && uchar(b) < 0x80;
    const qsizetype from = m_out.size();
    if (ascii)
        m_out.append(QLatin1StringView(m_pending));
    else
        decoder(m_pendingCodePage).decodeInto(m_pending, m_out);
    m_pending.clear();
    // Bytes in some code pages decode to control characters; they are dropped.
    qsizetype kept = from;
    m_characters += m_out.size() - from;
    for (qsizetype i = from; i < m_out.size(); ++i) {
        const char16_t c = m_out[i].unicode();
        m_odd += isOdd(c);
        if (!isControl(c))
            m_out[kept++] = m_out[i];
    }
    m_out.truncate(kept);
}

const CodePageDecoder &Reader::decoder(int codePage)
{
    auto &slot = m_decoders[codePage];
    if (!slot)
        slot = std::make_unique<CodePageDecoder>(codePage);
    return *slot;
}

} // namespace

namespace Rtf {

bool looksLikeRtf(QByteArrayView data)
{
    return data.startsWith("{\\rtf");
}

std::optional<QString> toText(QByteArrayView data)
{
    return Reader(data).run();
}

QByteArray fromText(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() * 2 + 128);
    // 宋体 in code page 936.
    out += "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\r\n"
           "\\uc1\\pard\\f0 ";
    static const char hex[] = "0123456789abcdef";
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\r' || c == u'\n') {
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            out += "\\par\r\n";
        } else if (c == u'\t') {
            out += "\\tab ";
        } else if (c == u'\\' || c == u'{' || c == u'}') {
            out += '\\';
            out += char(c);
        } else if (isControl(c)) {
            // Not text: a document cannot hold it.
        } else if (c < 0x80) {
            out += char(c);
        } else if (const quint16 gbk = c >= 0x80 ? gbkBytes(c) : 0) {
            out += "\\'";
            out += hex[gbk >> 12];
            out += hex[(gbk >> 8) & 0xf];
            out += "\\'";
            out += hex[(gbk >> 4) & 0xf];
            out += hex[gbk & 0xf];
        } else {
            // Characters the code page lacks as signed 16-bit numbers, with
            // "?" for readers that do not know \u.
            out += "\\u";
            out += QByteArray::number(qint16(c));
            out += '?';
        }
    }
    out += "}\r\n";
    return out;
}

} // namespace Rtf
