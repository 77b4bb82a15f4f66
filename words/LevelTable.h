#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <string>
#include <vector>

// The exam level of English words, for tinting the words of a text that lie
// above the learner's level. Levels: 1 中考, 2 高考, 3 四级, 4 六级, 5 考研,
// 6 托福/雅思, 7 GRE. A word the exam lists do not hold is either Common (among
// the 10,000 most frequent words) or Rare.
//
// The table is read once from the dictionary's data file (the "levels" table
// its converter writes), about 35,000 words. A word the table lacks is tried
// once more without a common ending (-ly, -ness, -ment, -er, -ation, ...):
// "happily" takes the level of "happy". Looking a word up allocates nothing.
// User-interface thread only (the highlighter asks it while it paints).
class LevelTable
{
public:
    enum Level : std::uint8_t { Common = 0, Rare = 8 };

    // Reads the table from the data file; false (and logged) when the file
    // cannot be read, is not the current dictionary or has no table, and the
    // table is then empty.
    bool load(const QString &dataFile);
    bool isLoaded() const { return m_count > 0; }
    int size() const { return int(m_count); }

    // The level of a word as it stands in a text: any letter case, an
    // apostrophe inside ("don't") and a possessive ("teacher's") allowed.
    // Rare for anything that is not a Latin-letter word.
    std::uint8_t level(QStringView word) const;

    // Adds one word; for tests and for building the table.
    void insert(std::string_view lower, std::uint8_t level);

private:
    struct Slot
    {
        std::uint32_t offset = 0;
        std::uint8_t length = 0; // 0: empty slot
        std::uint8_t level = 0;
    };
    int find(std::string_view lower) const; // -1 when absent
    int derived(std::string_view lower, int depth) const;
    void grow();

    std::string m_keys;
    std::vector<Slot> m_slots;
    std::size_t m_count = 0;
};
