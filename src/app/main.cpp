#include <QApplication>

#include "app/form1.h"
#include "app/german_texts.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    installGermanQtTexts(app);
    TForm1 form;
    form.showMaximized();
    return app.exec();
}
