// SPDX-License-Identifier: MIT
#pragma once
// Qt's own texts (standard buttons, file dialogs) in the language of the program's texts.

class QCoreApplication;
class QTranslator;

namespace orvel {

// Loads Qt's translation for the language the program folder's language module is in (or,
// for a module of the owner's own, the locale's); without one Qt stays in English. Returns the
// installed translator (owned by `app`), or nullptr.
QTranslator* InstallQtTranslation(QCoreApplication& app);

}  // namespace orvel
