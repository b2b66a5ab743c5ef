// The evaluate action and the report columns.
#include "app/form1.h"

#include "app/guard.h"

void TForm1::Button1Click() {
    runGuarded([this] { AuswertenButton(); });
}

void TForm1::AuswertenButton() {}

void TForm1::Auswerten() {}
