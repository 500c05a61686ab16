// The machine's load average as /proc/loadavg gives it (1, 5 and 15 minutes), for the measuring
// programs to print beside their figures: the machine may be shared.
#pragma once
#include <cstdio>
#include <cstring>
#include <string>

inline std::string LoadAverage() {
    char text[128] = "";
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fgets(text, sizeof text, f) == nullptr) {
            text[0] = 0;
        }
        std::fclose(f);
    }
    // The first three fields.
    std::string fields = text;
    size_t end = 0;
    for (int i = 0; i < 3 && end != std::string::npos; ++i) {
        end = fields.find(' ', end + (i > 0 ? 1 : 0));
    }
    return fields.empty() ? "unknown" : fields.substr(0, end);
}
