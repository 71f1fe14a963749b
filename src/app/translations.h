#pragma once

#include <cstddef>

#include "core/base/language.h"

class QString;

class QCoreApplication;

namespace kest::app {

/// Loads Qt's own Russian translations (dialogs and their standard buttons) into `application`;
/// false when they are not installed, and the dialogs then stay in English.
bool InstallRussianTranslations(QCoreApplication& application);

/// The window's language: Russian until UseLanguage chooses another. Every text of the window,
/// its dialogs, the report it shows and the PDF it saves follow it.
kest::Language WindowLanguage();

/// The language to start in: the one chosen in the "Язык / Language" menu and remembered, else
/// English where the system's locale (LANG, LC_ALL, LC_MESSAGES) is English, else Russian.
kest::Language StartLanguage();

/// Remembers `language` as the user's choice for the next start.
void RememberLanguage(kest::Language language);

/// Makes `language` the window's: installs the window's English translation, or Qt's own Russian
/// one for the standard dialogs, in place of those installed before. Windows made afterwards speak
/// it; false when a translation could not be loaded.
bool UseLanguage(QCoreApplication& application, kest::Language language);

/// A count with its noun in the window's language: "3 строки" (CountRu's three forms) or "3 lines".
QString CountWords(std::size_t n, const char* ruOne, const char* ruFew, const char* ruMany, const char* enOne,
                   const char* enMany);

}  // namespace kest::app
