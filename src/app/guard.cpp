/*
 * Counts the handlers in progress, nested ones included, and parks tasks until that count falls to
 * zero. runGuarded raises the count and turns exceptions into an error box; the end of the
 * outermost handler posts the parked tasks to the event loop.
 */
#include "app/guard.h"

#include <exception>
#include <utility>
#include <vector>

#include <QPointer>
#include <QString>
#include <QTimer>

#include "app/dialogs.h"
#include "loader/load_error.h"

namespace {

int running = 0;

struct Deferred {
    QPointer<QObject> context;
    std::function<void()> task;
};
std::vector<Deferred> deferred;

void report(const QString& text, const std::function<void()>& afterError) {
    dialogs().error(text);
    if (afterError) afterError();
}

// Counts the handler in for its whole run, error box included.
class Running {
public:
    Running() { ++running; }
    ~Running() {
        // An inner handler that ends takes the count from 2 to 1 and posts nothing.
        if (--running > 0 || deferred.empty()) return;
        // Not from inside the frame of the handler that is just ending.
        for (Deferred& d : std::exchange(deferred, {}))
            if (d.context) QTimer::singleShot(0, d.context, [context = d.context, task = std::move(d.task)] {
                // Asked again, as another handler may be waiting in a box by the time the timer
                // fires; the task is then parked once more.
                whenNoHandlerRuns(context, task);
            });
    }
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;
};

}  // namespace

void runGuarded(const std::function<void()>& body, const std::function<void()>& afterError) {
    const Running counted;
    try {
        body();
    } catch (const std::exception& e) {
        report(QString::fromStdString(germanText(e)), afterError);
    } catch (...) {
        report(QStringLiteral("Unbekannter Fehler"), afterError);
    }
}

bool handlerRunning() {
    return running > 0;
}

void whenNoHandlerRuns(QObject* context, std::function<void()> task) {
    if (running == 0) {
        task();
        return;
    }
    deferred.push_back({context, std::move(task)});
}
