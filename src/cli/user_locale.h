#pragma once

#include <functional>

namespace kest::cli {

/// Whether the locale the environment names for every category the terminal front end follows
/// (numbers: LC_NUMERIC, the system's messages: LC_MESSAGES; each named by LC_ALL, else its own
/// variable, else LANG) is the C locale under one of its names ("C", "POSIX", "C.UTF-8"), the one
/// a program starts in: then setting the user's locale would change nothing it writes.
/// `variable` gives an environment variable's value, or null when it is not set.
bool EnvironmentNamesTheCLocale(const std::function<const char*(const char*)>& variable);

/// Sets the user's locale (setlocale(LC_ALL, "")) unless the environment names the C locale: the
/// locale files of C.UTF-8 take some 0.25 ms of every run to load, for the same output.
void FollowUserLocale();

}  // namespace kest::cli
