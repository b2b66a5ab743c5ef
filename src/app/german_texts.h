#pragma once
// The program speaks German, and so must Qt's own texts in it: the buttons
// of the message and question boxes, the open-file dialog and the context
// menus of the edits, whatever language the system is set to.

class QCoreApplication;

// Installs Qt's German translation (qtbase_de.qm from the Qt translations
// folder). False when it cannot be loaded; Qt's texts then stay English.
bool installGermanQtTexts(QCoreApplication& app);
