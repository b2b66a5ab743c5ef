#pragma once
// No error may cross into Qt's event dispatch: every event handler of the
// window runs its body through runGuarded, which reports any error in the
// error box and leaves the window usable.

#include <functional>

// Runs `body`; on any error shows the error box with the error's text and
// then runs `afterError` (if given) to put the window back in order.
void runGuarded(const std::function<void()>& body, const std::function<void()>& afterError = {});
