#pragma once

#include "output/OutputLine.h"

#include <QByteArrayView>
#include <QList>
#include <iterator>
#include <memory>
#include <vector>

// The lines of one window, packed. A window keeps up to a mebibyte of text,
// often tens of thousands of lines, and an OutputLine per line costs about
// five times its text in headers, list capacity and allocator overhead. Here
// each line is one record in 64 KiB blocks: its text as it is, its runs and
// pictures as small numbers (positions relative to the previous end, colours
// in three bytes), found through an index of eight bytes per line. Only the
// lines on screen are ever unpacked, when the view lays them out.
//
// Append-only until cleared; what a record holds comes back exactly as it
// was appended.
class LineStore {
public:
    // Records never span blocks; a line too big for one gets its own.
    static constexpr qsizetype kBlockSize = 64 * 1024;

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = OutputLine;
        using difference_type = qsizetype;
        using pointer = void;
        using reference = OutputLine;

        const_iterator(const LineStore* store, qsizetype index) : m_store(store), m_index(index) {}
        OutputLine operator*() const { return m_store->at(m_index); }
        const_iterator& operator++() {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int) {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        friend bool operator==(const const_iterator&, const const_iterator&) = default;

    private:
        const LineStore* m_store;
        qsizetype m_index;
    };

    LineStore() = default;
    LineStore(LineStore&&) noexcept = default;
    LineStore& operator=(LineStore&&) noexcept = default;

    qsizetype size() const { return qsizetype(m_index.size()); }
    bool empty() const { return m_index.empty(); }

    void append(const OutputLine& line);
    // Gives every block back.
    void clear();

    // Valid until the store is cleared or destroyed.
    QByteArrayView text(qsizetype line) const;
    QList<OutputRun> runs(qsizetype line) const;
    QList<OutputPicture> pictures(qsizetype line) const;
    bool hasPictures(qsizetype line) const;
    OutputLine at(qsizetype line) const;
    OutputLine operator[](qsizetype line) const { return at(line); }
    OutputLine back() const { return at(size() - 1); }

    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

    // Bytes held for the lines: blocks and index.
    qsizetype bytesHeld() const;

private:
    struct Block {
        std::unique_ptr<char[]> data;
        qsizetype capacity = 0;
        qsizetype used = 0;
    };
    struct Entry {
        quint32 block;
        quint32 offset;
    };
    // Where a record starts, and where its text ends (runs begin).
    const char* record(qsizetype line) const;

    std::vector<Block> m_blocks;
    std::vector<Entry> m_index;
};
