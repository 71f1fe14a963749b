#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>

#include "app/form1.h"
#include "app/translations.h"

// The window's language. The choice is remembered and applies from the next start: every window
// and dialog takes its texts when it is made, and the report and the PDF follow the window.

namespace kest::app {

void TForm1::CreateLanguageMenu() {
    // The menu's title and its items are the same in both languages, so that either reader
    // finds them.
    auto* menu = new QMenu(QStringLiteral("Язык / Language"), MainMenu);
    menu->setObjectName(QStringLiteral("LanguageMenu"));
    mmLanguage = MainMenu->addMenu(menu);
    mmLanguage->setObjectName(QStringLiteral("mmLanguage"));
    auto* group = new QActionGroup(menu);
    const auto item = [this, menu, group](const char* name, const QString& text, kest::Language language) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        action->setCheckable(true);
        action->setChecked(WindowLanguage() == language);
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, language] { ChooseLanguage(language); });
        return action;
    };
    mmRussian = item("mmRussian", QStringLiteral("Русский"), kest::Language::Russian);
    mmEnglish = item("mmEnglish", QStringLiteral("English"), kest::Language::English);
}

void TForm1::ChooseLanguage(kest::Language language) {
    RememberLanguage(language);
    if (language == WindowLanguage()) {
        return;
    }
    // Said in the language chosen, which the reader is sure to read.
    const bool english = language == kest::Language::English;
    QMessageBox box(QMessageBox::Information, QStringLiteral("Язык / Language"),
                    english ? QStringLiteral("The window will be in English from the next start of the program.")
                            : QStringLiteral("Окно будет на русском языке со следующего запуска программы."),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("LanguageChosen"));
    box.exec();
}

}  // namespace kest::app
