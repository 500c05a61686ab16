// The rules the port's own files follow: written only where the game keeps its record, and stamped
// with the local date and time.
#include <ctime>
#include <filesystem>
#include <system_error>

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
