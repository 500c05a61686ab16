// The rules the port's own files follow: written only where the game keeps its record, as the record
// is written, and stamped with the local date and time.
#include <ctime>
#include <filesystem>
#include <system_error>

#include "platform/device.h"
#include "platform/host/host.h"
#include "platform/port/port_internal.h"

bool UserDataExists() {
    std::error_code error;
    return std::filesystem::is_directory("user_data", error);
}

std::string LocalTimeText(const char* format, const char* unknown) {
    const std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    char text[64];
    if (local == nullptr || std::strftime(text, sizeof text, format, local) == 0) {
        return unknown;
    }
    return text;
}

bool UserDataWrite(const std::string& name, const std::string& bytes, std::string* why) {
    if (!UserDataExists()) {
        *why = "this folder has no user_data/";
        return false;
    }
    const std::string path = "user_data/" + name;
    if (!HostSafeWriteFile(path, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), why)) {
        return false;
    }
    // A device that keeps the player's files elsewhere too (the browser's store) keeps the new one.
    DevFileReplaced(path.c_str());
    return true;
}
