#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/base/extended.h"
#include "core/base/language.h"
#include "core/model/classes.h"

namespace kest {

/// Titles of the functional classes 1..8 (UTF-8); element 0 is the text for "no class".
extern const std::array<std::string_view, 9> ClassNames;

/// Descriptions of the functional classes 1..8 (UTF-8); element 0 is empty.
extern const std::array<std::string_view, 9> ClassDescriptions;

/// The additional remark of each class 1..8 (UTF-8); element 0 is empty.
extern const std::array<std::string_view, 9> ClassRemarks;

/// The same titles, descriptions and remarks in English, element for element.
extern const std::array<std::string_view, 9> ClassNamesEnglish;
extern const std::array<std::string_view, 9> ClassDescriptionsEnglish;
extern const std::array<std::string_view, 9> ClassRemarksEnglish;

/// Title, description and remark of class 0..8 in `language`.
std::string_view ClassName(std::uint8_t functionalClass, Language language);
std::string_view ClassDescription(std::uint8_t functionalClass, Language language);
std::string_view ClassRemarkText(std::uint8_t functionalClass, Language language);

/// The remark of the class when its condition holds on the levels and the averaged SDNN (ms)
/// and b1 (extended, unrounded); nullopt otherwise or for class 0.
std::optional<std::string_view> ClassRemark(std::uint8_t functionalClass, const LevelProfile& levels,
                                            Extended sdnn, Extended b1);

}  // namespace kest
