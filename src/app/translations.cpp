/*
 * Keeps the window's language in one variable shared by the whole program, and swaps the Qt
 * translators that go with it. UseLanguage drops what it installed before, records the new
 * language and loads the matching translation; WindowLanguage and CountWords read the variable at
 * each call. StartLanguage only reads the stored choice and RememberLanguage only writes it.
 * Neither changes the current language, so the caller passes the result on to UseLanguage.
 */
#include "app/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

#include "app/reading_messages_ru.h"

namespace kest::app {

namespace {

const QString kLanguageKey = QStringLiteral("window/language");

kest::Language language_ = kest::Language::Russian;
// The translators UseLanguage installed, removed when it is called again.
QTranslator* window_ = nullptr;
QTranslator* qt_ = nullptr;

QSettings Settings() { return QSettings(QStringLiteral("kest-hrv"), QStringLiteral("kest-hrv")); }

// Takes the pointer by reference so that it is null afterwards; a call with nothing installed does
// nothing.
void Remove(QTranslator*& translator) {
    if (translator != nullptr) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
}

}  // namespace

bool InstallRussianTranslations(QCoreApplication& application) {
    // The window speaks Russian whatever the desktop's language, so its dialogs do too.
    auto* translator = new QTranslator(&application);
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

kest::Language WindowLanguage() { return language_; }

kest::Language StartLanguage() {
    // A missing or unknown stored value matches neither code below and falls through to the
    // system's languages. There only the first one listed counts, and anything but English gives
    // Russian: German first, English second starts in Russian.
    const QString chosen = Settings().value(kLanguageKey).toString();
    if (chosen == QLatin1String("en")) return kest::Language::English;
    if (chosen == QLatin1String("ru")) return kest::Language::Russian;
    // The language of messages (LC_ALL, LC_MESSAGES, LANG in that order), which may differ from
    // the one of numbers that QLocale::system() itself follows.
    const QStringList languages = QLocale::system().uiLanguages();
    const QLocale::Language asked =
        languages.isEmpty() ? QLocale::system().language() : QLocale(languages.first()).language();
    return asked == QLocale::English ? kest::Language::English : kest::Language::Russian;
}

void RememberLanguage(kest::Language language) {
    Settings().setValue(kLanguageKey, language == kest::Language::English ? QStringLiteral("en")
                                                                          : QStringLiteral("ru"));
}

bool UseLanguage(QCoreApplication& application, kest::Language language) {
    Remove(window_);
    Remove(qt_);
    // Set before the loading, so the new language stays in force even when false is returned.
    language_ = language;
    if (language == kest::Language::English) {
        // The texts' source is Russian; Qt's own dialogs are English without a translation.
        window_ = new QTranslator(&application);
        if (!window_->load(QStringLiteral(":/i18n/kest_en.qm"))) {
            Remove(window_);
            return false;
        }
        return QCoreApplication::installTranslator(window_);
    }
    qt_ = new QTranslator(&application);
    if (!qt_->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                   QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        Remove(qt_);
        return false;
    }
    return QCoreApplication::installTranslator(qt_);
}

QString CountWords(std::size_t n, const char* ruOne, const char* ruFew, const char* ruMany, const char* enOne,
                   const char* enMany) {
    if (language_ == kest::Language::English) {
        // English has two forms, and only 1 takes the singular: "0 lines", "1 line", "21 lines".
        return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? enOne : enMany));
    }
    return QString::fromStdString(CountRu(n, ruOne, ruFew, ruMany));
}

}  // namespace kest::app
