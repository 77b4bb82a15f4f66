#pragma once

#include <QColor>
#include <QSyntaxHighlighter>

#include <cstdint>

class LevelTable;

// Tints the words of a text area that lie above the learner's exam level, one
// colour per level, in the foreground only: a selection or a word highlight
// drawn as a background keeps the tint readable, and the tint is layout only
// (it changes neither the text, nor the undo steps, nor the modified flag,
// and is never saved). A word is a run of Latin letters, with an apostrophe
// inside it ("don't", "O'Neil's"); a hyphen or any other mark ends it.
//
// Lives on the user-interface thread with its document; the table is not
// owned and must outlive it.
class LevelHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    LevelHighlighter(const LevelTable &table, QTextDocument *document);

    // Words of a level above `above` (1 中考 … 7 GRE) are tinted; 0 tints
    // nothing. With `rare`, words of no exam list that are not common are
    // tinted too. Re-tints the whole document when the choice changes.
    void setChoice(int above, bool rare);
    int above() const { return m_above; }
    bool rare() const { return m_rare; }

    // The colour of a level (1 to 7, or LevelTable::Rare).
    static QColor colourOf(std::uint8_t level);

protected:
    void highlightBlock(const QString &text) override;

private:
    const LevelTable &m_table;
    int m_above = 0;
    bool m_rare = false;
};
