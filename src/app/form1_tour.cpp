// The optimized copy and the guided tour.
#include "app/form1.h"

#include "app/guard.h"

void TForm1::Button12Click() {
    runGuarded([this] { Optimieren(); }, [this] { hideProgressAfterError(); });
}

void TForm1::Button13Click() {
    runGuarded([this] { Hilfe(); });
}

void TForm1::Optimieren() {}

void TForm1::Hilfe() {}
