#include "core/storage/web_worker.h"

#include <QCoreApplication>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>

#include "core/storage/web_http.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/text/message_boxes.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"

namespace {

constexpr int kWorkerStepMs = 100;

// The worker's thread object belongs to the window thread; only the stop
// request is read by the worker.
struct TWorker {
  QThread *thread = nullptr;
  std::atomic<bool> stop{false};
};

TWorker &worker() {
  static TWorker w;
  return w;
}

thread_local bool isWorkerThread = false;

QCoreApplication *application() { return QCoreApplication::instance(); }

bool onWindowThread() {
  const QCoreApplication *app = application();
  return app && QThread::currentThread() == app->thread();
}

// Work handed to the window thread. The posted call carries nothing: it
// takes the next piece of work from this list under the web lock, so that the
// order of the hand-over rests on that lock alone.
struct THandover {
  std::function<bool()> work;
  bool cancelled = false;
  bool done = false;
  bool result = false;
};

std::deque<std::shared_ptr<THandover>> &windowWork() {
  static std::deque<std::shared_ptr<THandover>> list;
  return list;
}

// Window thread: runs the work handed over so far, in order. Every hand-over
// posts a call; a call that finds the list empty does nothing.
void runWindowWork() {
  for (;;) {
    std::shared_ptr<THandover> handover;
    {
      TWebLock lock;
      if (windowWork().empty()) return;
      handover = windowWork().front();
      windowWork().pop_front();
      if (lock.Queue().WindowWorkPending > 0) --lock.Queue().WindowWorkPending;
      if (handover->cancelled) continue;
    }
    bool result = false;
    try {
      result = handover->work();
    } catch (...) {
      // A failed hand-over leaves the entry for the next step.
    }
    {
      TWebLock lock;
      handover->result = result;
      handover->done = true;
    }
    WebStateChanged().notify_all();
  }
}

void postWindowWork(const std::shared_ptr<THandover> &handover) {
  {
    TWebLock lock;
    windowWork().push_back(handover);
    ++lock.Queue().WindowWorkPending;
  }
  QMetaObject::invokeMethod(
      application(), [] { runWindowWork(); }, Qt::QueuedConnection);
  // A window thread that waits for the queue wakes up to run the work.
  WebStateChanged().notify_all();
}

// The thread body: a 100 ms timer steps the queue until the stop request.
class TWebWorkerThread : public QThread {
 protected:
  void run() override {
    isWorkerThread = true;
    WebThreadNetworkManager();
    LogLine("WebThreadExecute: started");
    QTimer timer;
    timer.setInterval(kWorkerStepMs);
    QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
      if (worker().stop) {
        quit();
        return;
      }
      WebThreadTick();
    });
    timer.start();
    if (!worker().stop) exec();
    LogLine("WebThreadExecute: ended");
  }
};

}  // namespace

void WebStartThread() {
  WebStopWebThread(true);
  // A start that comes after the program's end began would never be stopped.
  if (UtilIsTerminating()) return;
  WebPublishAccount();
  worker().stop = false;
  auto thread = std::make_unique<TWebWorkerThread>();
  thread->setObjectName("WebWorker");
  thread->start();
  if (!thread->isRunning()) {
    ConfirmMessage("Web Thread could not be created");
    return;
  }
  worker().thread = thread.release();
  LogLine("WebStartThread: the web worker steps the queue");
}

void WebStopWebThread(bool wait) {
  TWorker &w = worker();
  if (!w.thread) return;
  {
    // Set under the lock, so that a worker waiting for the window thread sees it.
    TWebLock lock;
    w.stop = true;
  }
  WebStateChanged().notify_all();
  // Leaves every event loop of the thread, a post's among them.
  w.thread->quit();
  if (!wait) return;
  w.thread->wait();
  delete w.thread;
  w.thread = nullptr;
  LogLine("WebStopWebThread: the web worker has ended");
}

bool WebWorkerRunning() {
  const TWorker &w = worker();
  return w.thread && w.thread->isRunning() && !w.stop;
}

void WebThreadTick() { WebAlwaysDoWebThreadTick(true); }

bool WebStopRequestedHere() {
  if (isWorkerThread) return worker().stop;
  return onWindowThread() && UtilIsTerminating();
}

bool WebRunOnWindowThread(const std::function<bool()> &work) {
  if (!application()) return false;
  if (onWindowThread()) return work();
  auto handover = std::make_shared<THandover>();
  handover->work = work;
  postWindowWork(handover);
  TWebLock lock;
  WebStateChanged().wait(lock.Lock(), [&handover] { return handover->done || worker().stop; });
  if (!handover->done) handover->cancelled = true;
  return handover->done && handover->result;
}

void WebPostToWindowThread(std::function<void()> work) {
  if (!application()) return;
  if (onWindowThread()) {
    work();
    return;
  }
  auto handover = std::make_shared<THandover>();
  handover->work = [work = std::move(work)] {
    work();
    return true;
  };
  postWindowWork(handover);
}
