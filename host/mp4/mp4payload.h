// Mp4Payload: a box payload assembled in memory, big-endian, before it is
// written whole. Internal to the MP4 writer.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

class Mp4Payload {
public:
    void Put8(uint32_t v) { bytes_.push_back(uint8_t(v)); }
    void Put16(uint32_t v)
    {
        Put8(v >> 8);
        Put8(v);
    }
    void Put24(uint32_t v)
    {
        Put8(v >> 16);
        Put16(v);
    }
    void Put32(uint32_t v)
    {
        Put16(v >> 16);
        Put16(v);
    }
    void Put64(uint64_t v)
    {
        Put32(uint32_t(v >> 32));
        Put32(uint32_t(v));
    }
    // A 32- or 64-bit field.
    void PutWide(uint64_t v, bool wide)
    {
        if (wide)
            Put64(v);
        else
            Put32(uint32_t(v));
    }
    void PutDouble(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        Put64(bits);
    }
    void PutZeros(size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void PutBytes(const void* data, size_t length)
    {
        const uint8_t* p = static_cast<const uint8_t*>(data);
        bytes_.insert(bytes_.end(), p, p + length);
    }
    void PutBytes(const std::vector<uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    // A box inside this payload: its 8-byte header, then its payload.
    void PutBox(uint32_t type, const std::vector<uint8_t>& payload)
    {
        Put32(uint32_t(payload.size() + 8));
        Put32(type);
        PutBytes(payload);
    }

    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};
