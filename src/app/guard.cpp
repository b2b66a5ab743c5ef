#include "app/guard.h"

#include <exception>

#include <QString>

#include "app/dialogs.h"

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
        report(QString::fromUtf8(e.what()), afterError);
    } catch (...) {
        report(QStringLiteral("Unbekannter Fehler"), afterError);
    }
}
