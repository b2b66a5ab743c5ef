#include "app/guard.h"

#include <exception>

#include <QString>

#include "app/dialogs.h"
#include "loader/load_error.h"

namespace {

void report(const QString& text, const std::function<void()>& afterError) {
    dialogs().error(text);
    if (afterError) afterError();
}

}  // namespace

void runGuarded(const std::function<void()>& body, const std::function<void()>& afterError) {
    try {
        body();
    } catch (const std::exception& e) {
        report(QString::fromStdString(germanText(e)), afterError);
    } catch (...) {
        report(QStringLiteral("Unbekannter Fehler"), afterError);
    }
}
