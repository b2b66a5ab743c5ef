#include <QApplication>

#include <iostream>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/german_texts.h"
#include "loader/check_command.h"
#include "loader/heap.h"

int main(int argc, char* argv[]) {
    // Before any thread is started: the loads on the worker thread use the
    // heap the loader prepares.
    shareOneHeapAmongThreads();
    // The check runs in build scripts, where there may be no display.
    if (isCheckCommand(argc, argv)) return Pruefen(argc, argv, std::cout, std::cerr);
    // The export and the comparison need no window, and so no display.
    if (const std::optional<int> code = runCommandLine(argc, argv)) return *code;

    QApplication app(argc, argv);
    installGermanQtTexts(app);
    TForm1 form;
    form.showMaximized();
    return app.exec();
}
