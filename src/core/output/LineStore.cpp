#include "LineStore.h"

#include <cstring>

// A record: text size, run count and picture count as varints, the text,
// then the runs, then the pictures. A run is a flags byte, the gap after the
// previous run's end (only when there is one), its length, its colour in
// three bytes (four when it does not fit) and its background likewise when
// it has one. A picture is its gap, length and number.
namespace {

enum RunFlag : quint8 {
    Bold = 1,
    Underline = 2,
    HasBackground = 4,
    WideColour = 8,
    WideBackground = 16,
    HasGap = 32,
};

// Enough for any varint of 64 bits.
constexpr qsizetype kMaxVarint = 10;
constexpr qsizetype kMaxRun = 1 + 2 * kMaxVarint + 4 + 4;
constexpr qsizetype kMaxPicture = 3 * kMaxVarint;

quint64 zigzag(qint64 value) {
    return (quint64(value) << 1) ^ quint64(value >> 63);
}

qint64 unzigzag(quint64 value) {
    return qint64(value >> 1) ^ -qint64(value & 1);
}

char* putVarint(char* out, quint64 value) {
    while (value >= 0x80) {
        *out++ = char(quint8(value) | 0x80);
        value >>= 7;
    }
    *out++ = char(value);
    return out;
}

quint64 getVarint(const char*& in) {
    quint64 value = 0;
    for (int shift = 0;; shift += 7) {
        const quint8 byte = quint8(*in++);
        value |= quint64(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            return value;
    }
}

char* putColour(char* out, quint32 colour, bool wide) {
    for (int i = 0; i < (wide ? 4 : 3); ++i)
        *out++ = char(quint8(colour >> (8 * i)));
    return out;
}

quint32 getColour(const char*& in, bool wide) {
    quint32 colour = 0;
    for (int i = 0; i < (wide ? 4 : 3); ++i)
        colour |= quint32(quint8(*in++)) << (8 * i);
    return colour;
}

struct Header {
    qsizetype textSize;
    qsizetype runCount;
    qsizetype pictureCount;
    const char* text;
};

Header readHeader(const char* at) {
    Header h;
    h.textSize = qsizetype(getVarint(at));
    h.runCount = qsizetype(getVarint(at));
    h.pictureCount = qsizetype(getVarint(at));
    h.text = at;
    return h;
}

// Where the pictures start: after the runs, which have no fixed size.
const char* skipRuns(const char* at, qsizetype count) {
    for (qsizetype i = 0; i < count; ++i) {
        const quint8 flags = quint8(*at++);
        if (flags & HasGap)
            getVarint(at);
        getVarint(at);
        at += flags & WideColour ? 4 : 3;
        if (flags & HasBackground)
            at += flags & WideBackground ? 4 : 3;
    }
    return at;
}

} // namespace

void LineStore::append(const OutputLine& line) {
    const qsizetype bound =
        3 * kMaxVarint + line.text.size() + line.runs.size() * kMaxRun + line.pictures.size() * kMaxPicture;
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < bound) {
        Block block;
        block.capacity = std::max(bound, kBlockSize);
        block.data.reset(new char[size_t(block.capacity)]);
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    m_index.push_back({quint32(m_blocks.size() - 1), quint32(block.used)});

    char* out = block.data.get() + block.used;
    out = putVarint(out, quint64(line.text.size()));
    out = putVarint(out, quint64(line.runs.size()));
    out = putVarint(out, quint64(line.pictures.size()));
    std::memcpy(out, line.text.constData(), size_t(line.text.size()));
    out += line.text.size();

    qsizetype end = 0;
    for (const OutputRun& run : line.runs) {
        const bool wideColour = run.colour > 0xFFFFFF;
        const bool wideBackground = run.background < -1 || run.background > 0xFFFFFF;
        quint8 flags = 0;
        flags |= run.bold ? Bold : 0;
        flags |= run.underline ? Underline : 0;
        flags |= run.background != -1 ? HasBackground : 0;
        flags |= wideColour ? WideColour : 0;
        flags |= wideBackground ? WideBackground : 0;
        flags |= run.start != end ? HasGap : 0;
        *out++ = char(flags);
        if (flags & HasGap)
            out = putVarint(out, zigzag(run.start - end));
        out = putVarint(out, zigzag(run.length));
        out = putColour(out, run.colour, wideColour);
        if (flags & HasBackground)
            out = putColour(out, quint32(run.background), wideBackground);
        end = run.start + run.length;
    }
    end = 0;
    for (const OutputPicture& picture : line.pictures) {
        out = putVarint(out, zigzag(picture.start - end));
        out = putVarint(out, zigzag(picture.length));
        out = putVarint(out, quint32(picture.picture));
        end = picture.start + picture.length;
    }
    block.used = out - block.data.get();
}

void LineStore::clear() {
    std::vector<Block>().swap(m_blocks);
    std::vector<Entry>().swap(m_index);
}

const char* LineStore::record(qsizetype line) const {
    const Entry& entry = m_index[size_t(line)];
    return m_blocks[entry.block].data.get() + entry.offset;
}

QByteArrayView LineStore::text(qsizetype line) const {
    const Header h = readHeader(record(line));
    return QByteArrayView(h.text, h.textSize);
}

QList<OutputRun> LineStore::runs(qsizetype line) const {
    const Header h = readHeader(record(line));
    const char* at = h.text + h.textSize;
    QList<OutputRun> runs;
    runs.reserve(h.runCount);
    qsizetype end = 0;
    for (qsizetype i = 0; i < h.runCount; ++i) {
        const quint8 flags = quint8(*at++);
        OutputRun run;
        run.start = end + ((flags & HasGap) ? unzigzag(getVarint(at)) : 0);
        run.length = unzigzag(getVarint(at));
        run.colour = getColour(at, flags & WideColour);
        if (flags & HasBackground)
            run.background = int(getColour(at, flags & WideBackground));
        run.bold = flags & Bold;
        run.underline = flags & Underline;
        end = run.start + run.length;
        runs.append(run);
    }
    return runs;
}

QList<OutputPicture> LineStore::pictures(qsizetype line) const {
    const Header h = readHeader(record(line));
    QList<OutputPicture> pictures;
    if (h.pictureCount == 0)
        return pictures;
    const char* at = skipRuns(h.text + h.textSize, h.runCount);
    pictures.reserve(h.pictureCount);
    qsizetype end = 0;
    for (qsizetype i = 0; i < h.pictureCount; ++i) {
        OutputPicture picture;
        picture.start = end + unzigzag(getVarint(at));
        picture.length = unzigzag(getVarint(at));
        picture.picture = int(quint32(getVarint(at)));
        end = picture.start + picture.length;
        pictures.append(picture);
    }
    return pictures;
}

bool LineStore::hasPictures(qsizetype line) const {
    return readHeader(record(line)).pictureCount > 0;
}

OutputLine LineStore::at(qsizetype line) const {
    OutputLine out;
    out.text = text(line).toByteArray();
    out.runs = runs(line);
    out.pictures = pictures(line);
    return out;
}

qsizetype LineStore::bytesHeld() const {
    qsizetype bytes = qsizetype(m_index.capacity() * sizeof(Entry));
    for (const Block& block : m_blocks)
        bytes += block.capacity;
    return bytes;
}
