#pragma once
// Helpers of the window tests: a fresh start and a window that has loaded a
// data file, as after start-up.

#include <QTimer>

#include <filesystem>
#include <memory>
#include <string>

#include "app/form1.h"
#include "app/load_controller.h"
#include "model/registries.h"
#include "test_support.h"

// The installation's nugget list in the working folder, as at program start.
inline void freshStart() {
    useInstalledNuggetList();
}

// Puts `registries` (and the name lists `lists`) in place in `form`, as a
// load would.
inline void showData(TForm1& form, Registries registries, CategoryLists lists = {}) {
    auto data = std::make_shared<LoadedData>();
    data->registries = std::move(registries);
    data->lists = std::move(lists);
    form.loads().putInPlace(std::move(data));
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
