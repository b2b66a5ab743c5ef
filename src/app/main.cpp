#include <QApplication>
#include <QDir>

#include <iostream>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/german_texts.h"
#include "app/working_folder.h"
#include "loader/heap.h"

int main(int argc, char* argv[]) {
    // Before any thread is started: the loads on the worker thread use the
    // heap the loader prepares.
    shareOneHeapAmongThreads();
    QCoreApplication::setApplicationName(QStringLiteral("brumlok-searcher"));
    if (argc > 1) {
        // The commands run in build scripts, where there may be no display:
        // only the core application, which needs none.
        QCoreApplication core(argc, argv);
        const QString exeDir = QCoreApplication::applicationDirPath();
        const std::vector<std::string> args(argv + 1, argv + argc);
        const std::optional<int> code = runCommandLine(args, std::cout, std::cerr, [&exeDir] {
            const QString folder = chooseWorkingFolder(installedTemplateDir(exeDir), {});
            return !folder.isEmpty() && QDir::setCurrent(folder);
        });
        if (code) return *code;
    }
    // Without a display Qt would abort with an English message.
    if (const std::optional<std::string> message = missingDisplay()) {
        std::cerr << *message;
        return kExitUsage;
    }

    QApplication app(argc, argv);
    installGermanQtTexts(app);
    const QString exeDir = QCoreApplication::applicationDirPath();
    const QString folder = chooseWorkingFolder(installedTemplateDir(exeDir), installedSampleData(exeDir));
    if (!folder.isEmpty()) QDir::setCurrent(folder);
    TForm1 form;
    form.showMaximized();
    return app.exec();
}
