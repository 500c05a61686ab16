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

// Written only when this game reached the record, so the stored value never falls. The file is
// replaced through a temporary one, so a failed or interrupted save keeps the old record.
bool SaveRecord(const char* fileName) {
    if (StageNo <= RecordValue) {
        return true;
    }
    // StageNo > RecordValue, so StageNo - 1 cannot overflow.
    const uint32_t value = uint32_t(StageNo - 1);
    const uint8_t bytes[RECORD_BYTES] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16),
                                         uint8_t(value >> 24)};
    return FileWriteReplace(fileName, bytes, RECORD_BYTES);
}
