#include "cli/user_locale.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The C locale under its names is left as it is; any other locale, named by the variable that
// decides the category, is set. LC_ALL comes before the category's own variable, which comes
// before LANG; an empty variable counts as unset.
TEST(EnvironmentNamesTheCLocale, FollowsTheVariablesInTheirOrder) {
    struct Case {
        std::map<std::string, std::string> variables;
        bool cLocale;
    };
    const Case cases[] = {
        {{}, true},
        {{{"LANG", "C.UTF-8"}}, true},
        {{{"LANG", "C.utf8"}, {"LC_ALL", "POSIX"}}, true},
        {{{"LANG", "ru_RU.UTF-8"}}, false},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", "C"}}, true},
        {{{"LANG", "C.UTF-8"}, {"LC_NUMERIC", "de_DE.UTF-8"}}, false},
        {{{"LANG", "C.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}}, false},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_NUMERIC", "C"}, {"LC_MESSAGES", "C"}}, true},
        {{{"LANG", "ru_RU.UTF-8"}, {"LC_ALL", ""}}, false},
        {{{"LC_NUMERIC", "C"}, {"LC_CTYPE", "ru_RU.UTF-8"}}, true},  // not a category it follows
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const auto& [name, value] : c.variables) shown += name + "=" + value + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(kest::cli::EnvironmentNamesTheCLocale([&](const char* name) -> const char* {
                      const auto it = c.variables.find(name);
                      return it == c.variables.end() ? nullptr : it->second.c_str();
                  }),
                  c.cLocale);
    }
}

}  // namespace
