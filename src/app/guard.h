#pragma once
// No error may cross into Qt's event dispatch: every event handler of the
// window runs its body through runGuarded, which reports any error in the
// error box and leaves the window usable.

#include <functional>

class QObject;

// Runs `body`; on any error shows the error box with the error's text and
// then runs `afterError` (if given) to put the window back in order.
void runGuarded(const std::function<void()>& body, const std::function<void()>& afterError = {});

// Whether a handler is running. Seen from outside a handler this is true
// only while a handler waits in a modal box (or a dialog) of its own, with
// its work half done.
bool handlerRunning();

// Runs `task` now when no handler is running, otherwise from the event loop
// once the last running handler has returned; not at all when `context`
// has been destroyed by then. For work that must not change what a waiting
// handler holds, such as the loaded data.
void whenNoHandlerRuns(QObject* context, std::function<void()> task);
