#pragma once

#include <QtGlobal>

#include <memory>
#include <vector>

// Many small texts kept one after another in large blocks, for caches that
// hold a text for each of thousands of snippets: a block of memory for each
// text would cost about as much again as the texts. A text is added once and
// never moved; a text no longer needed stays in its block, unused, until
// everything is freed.
class PackedTextBlocks
{
public:
    // Where an added text lies.
    struct Place {
        quint32 block = 0;
        quint32 offset = 0;
    };

    // Copies `size` bytes in; a text of UTF-16 characters starts at an even offset.
    Place add(const char *bytes, size_t size);
    const char *at(Place place) const { return m_blocks[place.block].get() + place.offset; }
    void clear();

private:
    static constexpr size_t blockSize = size_t(1) << 20;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    // The block being filled, and how much of it is used.
    size_t m_fillingBlock = 0;
    size_t m_fillingUsed = blockSize;
};

// Where a snippet's title, abbreviation and text lie among the characters
// kept for a search, one after the other. A title that is the start of the
// text (as a generated title is) is kept once, as that start.
class PackedFieldBounds
{
public:
    enum Field { title, abbreviation, text };

    // The fields' lengths in characters; with `titleInText`, the characters
    // kept are the abbreviation's and the text's alone.
    static PackedFieldBounds of(qsizetype titleLength, qsizetype abbreviationLength, qsizetype textLength,
                                bool titleInText);
    qsizetype start(Field field) const;
    qsizetype length(Field field) const;

private:
    // The title's length when it is in the text, else where it ends; then
    // where the abbreviation and the text end. Twelve bytes in all: every
    // snippet's search entry holds these.
    quint32 m_titleEnd : 31 = 0;
    quint32 m_titleInText : 1 = 0;
    quint32 m_abbreviationEnd = 0;
    quint32 m_textEnd = 0;
};
