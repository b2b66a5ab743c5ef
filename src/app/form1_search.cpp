// The name edits, their lists and the search buttons.
#include "app/form1.h"

#include "app/guard.h"

void TForm1::Button2Click() {
    runGuarded([] {});
}

void TForm1::Button3Click() {
    runGuarded([] {});
}

void TForm1::Button5Click() {
    runGuarded([] {});
}

void TForm1::Button6Click() {
    runGuarded([] {});
}

void TForm1::Button8Click() {
    runGuarded([] {});
}

void TForm1::Button9Click() {
    runGuarded([] {});
}

void TForm1::Button10Click() {
    runGuarded([] {});
}

void TForm1::Button11Click() {
    runGuarded([] {});
}

void TForm1::Edit1Change() {
    runGuarded([] {});
}

void TForm1::Edit2Change() {
    runGuarded([] {});
}

void TForm1::Edit3Change() {
    runGuarded([] {});
}

void TForm1::Edit4Change() {
    runGuarded([] {});
}

void TForm1::Edit1KeyPress(QChar) {
    runGuarded([] {});
}

void TForm1::Edit2KeyPress(QChar) {
    runGuarded([] {});
}

void TForm1::Edit3KeyPress(QChar) {
    runGuarded([] {});
}

void TForm1::Edit4KeyPress(QChar) {
    runGuarded([] {});
}

void TForm1::ListBox1Click() {
    runGuarded([] {});
}

void TForm1::ListBox2Click() {
    runGuarded([] {});
}

void TForm1::ListBox3Click() {
    runGuarded([] {});
}

void TForm1::ListBox4Click() {
    runGuarded([] {});
}
