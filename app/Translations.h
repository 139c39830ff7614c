#pragma once

class QCoreApplication;

namespace spotlark {

// Installs Spotlark's catalogue for the user's language (LANGUAGE, LC_ALL, LC_MESSAGES, LANG),
// and Qt's own for the same language, on `application`. English, the language of the source
// texts, needs none; a language without a catalogue falls through to the user's next choice.
void installTranslations(QCoreApplication& application);

}  // namespace spotlark
