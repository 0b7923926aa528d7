#pragma once

#include <QObject>

#include <chrono>

namespace nx {

// A wait in the window's own thread for something another program holds: meanwhile the windows
// show a wait cursor and stay painted, but take no input, so nothing else can be started before
// the wait is over. Outside the window's thread, or without windows, it only sleeps.
class BusyWait final : public QObject {
  public:
    BusyWait();
    ~BusyWait() override;
    BusyWait(const BusyWait&) = delete;
    BusyWait& operator=(const BusyWait&) = delete;

    void pause(std::chrono::milliseconds time);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool withWindows_ = false;
};

} // namespace nx
