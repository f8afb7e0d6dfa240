// QueueAction: asynchronous actions run one at a time, each started when the one before reports its end.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>

class QueueAction {
public:
  using Action = std::function<void()>;

  // The one shared queue (main thread).
  static QueueAction& Instance();

  QueueAction() = default;
  QueueAction(const QueueAction&) = delete;
  QueueAction& operator=(const QueueAction&) = delete;

  // Runs the action at once when none is running, else queues it. An empty action throws
  // ArgumentNullException, since it could never report its end and would stall the queue.
  void Add(Action _action);
  // The running action's end: starts the next queued one, or clears the running mark. Nothing when no action
  // is running.
  void Over();
  // true: drops the queue and the running mark; false: Over.
  void CleanOrNext(bool clean);

  bool isAction() const noexcept { return _isAction; }
  size_t Count() const noexcept { return queue.size(); }

private:
  std::deque<Action> queue;
  bool _isAction = false;
};
