#pragma once

class QTranslator;

// Qt's own texts (the Yes, No and Cancel of message boxes, the dialogs' buttons)
// in the interface language: loads Qt's translation for `language` (one of
// LanguageChoice's) into `translator`. False for English, which needs none, and
// when the translation is not installed (package qt6-translations-l10n).
bool loadQtTranslations(QTranslator &translator, int language);
