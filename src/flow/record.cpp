// The record: the stages cleared in the best game, 4 bytes little-endian in "user_data\Record.dat".
#include <vector>

#include "common/common.h"
#include "flow/flow.h"
#include "platform/files.h"

namespace {

constexpr size_t RECORD_BYTES = 4;

}  // namespace

// A short file replaces only the low-order bytes it holds; an empty one leaves RecordValue as it was.
bool LoadRecord(const char* fileName) {
    std::vector<uint8_t> bytes;
    if (!FileReadHead(fileName, &bytes, RECORD_BYTES)) {
        return false;
    }
    uint32_t value = uint32_t(RecordValue);
    for (size_t i = 0; i < bytes.size() && i < RECORD_BYTES; ++i) {
        const uint32_t shift = uint32_t(8 * i);
        value = (value & ~(0xFFu << shift)) | (uint32_t(bytes[i]) << shift);
    }
    RecordValue = int32_t(value);
    return true;
}

// The record as stored now, when the file holds all four bytes of one.
bool StoredRecord(const char* fileName, int32_t* value) {
    std::vector<uint8_t> bytes;
    if (!FileReadHead(fileName, &bytes, RECORD_BYTES) || bytes.size() != RECORD_BYTES) {
        return false;
    }
    *value =
        int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return true;
}

// Written only when this game reached the record, so the stored value never falls. The file is
// replaced through a temporary one, so a failed or interrupted save keeps the old record. Another game
// on the same data folder may have saved a better record since this one's title read it: the stored
// record is read again under the record's lock, and when it is larger it stays.
bool SaveRecord(const char* fileName) {
    if (StageNo <= RecordValue) {
        return true;
    }
    // StageNo > RecordValue, so StageNo - 1 cannot overflow.
    const int32_t value = StageNo - 1;
    intptr_t lock = 0;
    const bool locked = FileLock(fileName, &lock);
    int32_t stored = 0;
    bool saved = true;
    if (!StoredRecord(fileName, &stored) || stored <= value) {
        const uint32_t bits = uint32_t(value);
        const uint8_t bytes[RECORD_BYTES] = {uint8_t(bits), uint8_t(bits >> 8), uint8_t(bits >> 16),
                                             uint8_t(bits >> 24)};
        saved = FileWriteReplace(fileName, bytes, RECORD_BYTES);
    }
    if (locked) {
        FileUnlock(lock);
    }
    return saved;
}
