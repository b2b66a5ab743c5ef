#include <QApplication>
#include <QDir>
#include <QMessageBox>

#include <iostream>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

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
#ifdef _WIN32
        // The output's line ends are the program's own (LF, CR LF for CSV),
        // the same on every platform: no text mode adds a CR.
        _setmode(_fileno(stdout), _O_BINARY);
#endif
        const QString exeDir = QCoreApplication::applicationDirPath();
        const std::vector<std::string> args(argv + 1, argv + argc);
        const std::optional<int> code = runCommandLine(args, std::cout, std::cerr, [&exeDir] {
            const QString folder = chooseWorkingFolder(installedTemplateDir(exeDir), installedSampleData(exeDir));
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
    try {
        const QString folder = chooseWorkingFolder(installedTemplateDir(exeDir), installedSampleData(exeDir));
        if (!folder.isEmpty()) QDir::setCurrent(folder);
    } catch (const TemplateMissing& e) {
        QMessageBox::critical(nullptr, QStringLiteral("Brumlok Searcher"), QString::fromUtf8(e.what()));
        return kExitLoadFailed;
    }
    TForm1 form;
    form.showMaximized();
    return app.exec();
}
