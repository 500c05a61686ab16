// The user-data rule the port's own files follow: written only where the game keeps its record.
#include <filesystem>
#include <system_error>

#include "platform/port/port_internal.h"

bool UserDataExists() {
    std::error_code error;
    return std::filesystem::is_directory("user_data", error);
}
