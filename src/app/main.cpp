#include <QApplication>

#include "app/command_line.h"
#include "app/form1.h"
#include "app/german_texts.h"

int main(int argc, char* argv[]) {
    // The export and the comparison need no window, and so no display.
    if (const std::optional<int> code = runCommandLine(argc, argv)) return *code;

    QApplication app(argc, argv);
    installGermanQtTexts(app);
    TForm1 form;
    form.showMaximized();
    return app.exec();
}
