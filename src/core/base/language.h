#pragma once

#include <cstdint>

namespace kest {

/// The language of the texts the core gives for a report: Russian, the program's own, or English.
/// The terminal's messages are English whatever the report's language.
enum class Language : std::uint8_t {
    Russian,
    English,
};

}  // namespace kest
