// Reaching the window's controls as the tests do: by object name, and commands by a click on
// their place in the menu bar, as a user chooses them.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QString>
#include <QtTest>

namespace kest::app::test {

/// The child of form named name; a missing control ends the test run with its name.
template <class T>
T* FindControl(const QObject& form, const char* name) {
    T* found = form.findChild<T*>(QString::fromLatin1(name));
    if (found == nullptr) {
        qFatal("no control named %s", name);
    }
    return found;
}

/// Clicks the command named action in the menu bar MainMenu.
inline void ChooseCommand(const QObject& form, const char* action) {
    auto* bar = FindControl<QMenuBar>(form, "MainMenu");
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(FindControl<QAction>(form, action)).center());
}

}  // namespace kest::app::test
