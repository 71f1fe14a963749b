#pragma once

class QCoreApplication;

namespace kest::app {

/// Loads Qt's own Russian translations (dialogs and their standard buttons) into `application`;
/// false when they are not installed, and the dialogs then stay in English.
bool InstallRussianTranslations(QCoreApplication& application);

}  // namespace kest::app
