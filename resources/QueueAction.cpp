// QueueAction's hand-over from one action to the next.
#include "resources/QueueAction.h"

#include <utility>

#include "platform/system/Exception.h"

// Runs actions one after another in the order added: Add starts or queues one, and its end must be
// reported through Over to start the next.
QueueAction& QueueAction::Instance() {
  static QueueAction instance;
  return instance;
}

void QueueAction::Add(Action _action) {
  if (!_action) {
    throw System::ArgumentNullException("Value cannot be null.", "_action");
  }
  if (_isAction) {
    queue.push_back(std::move(_action));
    return;
  }
  // Set before the call, because the action may itself call Add or Over.
  _isAction = true;
  _action();
}

void QueueAction::Over() {
  if (!_isAction) {
    return;
  }
  if (queue.empty()) {
    _isAction = false;
    return;
  }
  Action next = std::move(queue.front());
  queue.pop_front();
  next();
}

void QueueAction::CleanOrNext(bool clean) {
  if (clean) {
    queue.clear();
    _isAction = false;
  } else {
    Over();
  }
}
