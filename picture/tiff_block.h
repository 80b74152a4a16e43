// A TIFF structure held in memory (a TIFF file, or the Exif block of another format): its header,
// the entries of a directory and their values, every read checked against the block's size.
#pragma once

#include <cstddef>
#include <cstdint>

namespace velmor {

class TiffBlock {
public:
    TiffBlock(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // Reads the header; false when it is no TIFF header.
    bool Open(uint32_t& firstIfd) {
        if (size_ < 8) return false;
        if (data_[0] == 'I' && data_[1] == 'I') big_ = false;
        else if (data_[0] == 'M' && data_[1] == 'M') big_ = true;
        else return false;
        uint16_t magic = 0;
        return U16(2, magic) && magic == 42 && U32(4, firstIfd);
    }

    bool U16(size_t at, uint16_t& v) const {
        if (at > size_ || size_ - at < 2) return false;
        const uint8_t* p = data_ + at;
        v = big_ ? static_cast<uint16_t>((p[0] << 8) | p[1]) : static_cast<uint16_t>(p[0] | (p[1] << 8));
        return true;
    }
    bool U32(size_t at, uint32_t& v) const {
        uint16_t a = 0, b = 0;
        if (!U16(at, a) || !U16(at + 2, b)) return false;
        v = big_ ? (static_cast<uint32_t>(a) << 16) | b : (static_cast<uint32_t>(b) << 16) | a;
        return true;
    }

    struct Entry {
        uint16_t tag = 0;
        uint16_t type = 0;
        uint32_t count = 0;
        const uint8_t* value = nullptr;  // inside the block
        size_t size = 0;                 // bytes of the value
    };

    // Whether the directory at `offset`, its count and every entry, lies inside the block.
    bool DirectoryFits(uint32_t offset) const {
        uint16_t count = 0;
        if (!U16(offset, count)) return false;
        return static_cast<uint64_t>(offset) + 2 + static_cast<uint64_t>(count) * 12 <= size_;
    }

    // The offset of the directory chained after the one at `offset` (0 when it ends the chain);
    // false when the directory or its link does not fit.
    bool NextDirectory(uint32_t offset, uint32_t& next) const {
        if (!DirectoryFits(offset)) return false;
        uint16_t count = 0;
        U16(offset, count);
        return U32(static_cast<size_t>(offset) + 2 + static_cast<size_t>(count) * 12, next);
    }

    // Calls visit for every entry of the directory at `offset` whose value lies wholly inside the
    // block. A directory that does not fit is refused as a whole; entries of an unknown type are
    // passed over.
    template <typename Visit>
    void ForEachEntry(uint32_t offset, Visit visit) const {
        if (!DirectoryFits(offset)) return;
        uint16_t count = 0;
        U16(offset, count);
        for (uint16_t i = 0; i < count; ++i) {
            const size_t at = static_cast<size_t>(offset) + 2 + static_cast<size_t>(i) * 12;
            Entry e;
            U16(at, e.tag);
            U16(at + 2, e.type);
            U32(at + 4, e.count);
            const uint32_t unit = TypeSize(e.type);
            if (unit == 0) continue;
            const uint64_t bytes = static_cast<uint64_t>(e.count) * unit;
            if (bytes <= 4) {
                e.value = data_ + at + 8;
            } else {
                uint32_t where = 0;
                U32(at + 8, where);
                if (where > size_ || bytes > size_ - where) continue;
                e.value = data_ + where;
            }
            e.size = static_cast<size_t>(bytes);
            visit(e);
        }
    }

    uint16_t ValueU16(const Entry& e) const {
        uint16_t v = 0;
        U16(static_cast<size_t>(e.value - data_), v);
        return v;
    }
    uint32_t ValueU32(const Entry& e) const {
        uint32_t v = 0;
        U32(static_cast<size_t>(e.value - data_), v);
        return v;
    }

private:
    static uint32_t TypeSize(uint16_t type) {
        switch (type) {
            case 1: case 2: case 6: case 7: return 1;  // BYTE, ASCII, SBYTE, UNDEFINED
            case 3: case 8: return 2;                  // SHORT, SSHORT
            case 4: case 9: case 11: return 4;         // LONG, SLONG, FLOAT
            case 5: case 10: case 12: return 8;        // RATIONAL, SRATIONAL, DOUBLE
            default: return 0;
        }
    }

    const uint8_t* data_;
    size_t size_;
    bool big_ = false;
};

}  // namespace velmor
