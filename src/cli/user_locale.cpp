#include "cli/user_locale.h"

#include <clocale>
#include <cstdlib>
#include <string_view>

namespace kest::cli {

namespace {

bool IsCLocaleName(std::string_view name) {
    return name == "C" || name == "POSIX" || name == "C.UTF-8" || name == "C.utf8";
}

}  // namespace

bool EnvironmentNamesTheCLocale(const std::function<const char*(const char*)>& variable) {
    for (const char* category : {"LC_NUMERIC", "LC_MESSAGES"}) {
        std::string_view name = "C";  // nothing set: the C locale
        for (const char* v : {"LC_ALL", category, "LANG"}) {
            const char* value = variable(v);
            if (value != nullptr && *value != '\0') {
                name = value;
                break;
            }
        }
        if (!IsCLocaleName(name)) return false;
    }
    return true;
}

void FollowUserLocale() {
    if (!EnvironmentNamesTheCLocale([](const char* v) { return std::getenv(v); })) {
        std::setlocale(LC_ALL, "");
    }
}

}  // namespace kest::cli
