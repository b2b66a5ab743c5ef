#pragma once
// Helpers of the window tests: the globals as a fresh start leaves them and
// a window that has loaded a data file, as after start-up.

#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "app/form1.h"
#include "model/registries.h"
#include "test_support.h"

// The globals of the main unit as at program start, and the installation's
// nugget list in the working folder of `dir`.
inline void freshStart() {
    Data = Registries{};
    Datei.clear();
    Analyse = Button = false;
    Anzeigen = false;
    bAutocomplete1 = bAutocomplete2 = bAutocomplete3 = bAutocomplete4 = false;
    Level = 0;
    useInstalledNuggetList();
}

// A new, shown window whose first timer event has loaded `file` (named in
// the settings file of `dir`), with the new data in place.
inline std::unique_ptr<TForm1> windowOn(const TempWorkDir& dir, const std::string& file) {
    dir.write("Variablen/Einstellungen.txt", crlf({file}));
    auto form = std::make_unique<TForm1>();
    form->startTimer->stop();
    form->show();
    form->startTimerTimeout();
    form->waitForWork();
    return form;
}
