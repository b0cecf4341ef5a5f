/*
 * Fetches and uploads label pictures in worker threads while the shared state stays with the
 * window thread. A started fetch enters a registry under a serial, runs, and posts that serial
 * back; the window thread then takes it out, joins it, calls its handler and deletes it. Uploads
 * go through a single looping thread that waits, posts a request for the next queued picture,
 * sleeps until the window thread has answered, and sends it. The mutex guards the flags and the
 * prepared picture; the queue and its reload mark need no lock, being touched by the window thread
 * alone.
 */
#include "core/storage/image_threads.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>

#include "core/model/packed_conversion.h"
#include "core/storage/cellar_store.h"
#include "core/storage/plain_text_file.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_state.h"
#include "core/text/hub.h"
#include "core/text/ini_globals.h"
#include "core/text/run_log.h"
#include "core/text/system_utils.h"
#include "core/text/text_routines.h"
#include "platform/ansi_text.h"
#include "platform/atomic_file.h"

namespace {

bool wizardRunning = false;

// ---- Fetch threads, window thread only ----

struct TThumbRegistry {
  // Owns the threads: thumbFinished or ThumbThreadsStopAll deletes an entry, whichever takes it
  // out first. The queued call carries the key and not the pointer, so a late call for a deleted
  // thread finds nothing.
  std::map<uint64_t, TThumbThread *> running;
  uint64_t next = 1;
};

TThumbRegistry &thumbs() {
  static TThumbRegistry registry;
  return registry;
}

// The thread's result reached the window thread: hand it over unless the
// program's end stopped the thread first.
void thumbFinished(uint64_t serial) {
  TThumbRegistry &registry = thumbs();
  const auto found = registry.running.find(serial);
  if (found == registry.running.end()) return;
  std::unique_ptr<TThumbThread> thread(found->second);
  registry.running.erase(found);
  // The call was posted from inside run, so the thread may still be on its way out, and a QThread
  // must not be destroyed before it has ended.
  thread->wait();
  if (thread->SyncFinished && !UtilIsTerminating()) {
    try {
      thread->SyncFinished(*thread);
    } catch (...) {
      LogLine("Thread SyncFinished: failed");
    }
  }
}

// ---- The upload thread ----

struct TUploadThreadState {
  TImageUploadThread *thread = nullptr;
  // Tells threads apart where the address cannot: a new one may be allocated where a deleted one
  // stood.
  uint64_t generation = 0;
  bool startNow = false;
};

TUploadThreadState &upload() {
  static TUploadThreadState state;
  return state;
}

// How long the upload thread sleeps: before its first step and between steps.
constexpr int kUploadFirstWaitMs = 3000;
constexpr int kUploadStepMs = 100;

std::string lowerFileName(const std::string &path) {
  const size_t cut = path.find_last_of("/\\");
  return AnsiLowerCase(cut == std::string::npos ? path : path.substr(cut + 1));
}

// Gathers the digits of the whole name, not of one run: "au12-345.jpg" gives "12345".
std::string digitsOf(const std::string &text) {
  std::string digits;
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  return digits;
}

}  // namespace

bool TagWizardIsRunning() { return wizardRunning; }
void TagWizardSetRunning(bool running) { wizardRunning = running; }

// ---- TThumbThread ----

void TThumbThread::SetIsStarted(bool started) {
  if (!started) return;
  // The worker reads the folders and the account from the web state only.
  WebPublishAccount();
  TThumbRegistry &registry = thumbs();
  const uint64_t serial = registry.next++;
  registry.running[serial] = this;
  setObjectName("TThumbThread");
  // Must be set before start, because run reads it in the new thread without a lock.
  m_serial = serial;
  LogLine(" Create TThumbThread ... ");
  start();
}

void TThumbThread::run() {
  const uint64_t serial = m_serial;
  LogLine(" Thread Running ... " + std::to_string(Page));
  if (!isInterruptionRequested() && !UtilIsTerminating()) {
    try {
      // Plain values only: the wine guide and the settings stay the window thread's.
      ResultFile.clear();
      if (Large)
        ResultFile = WebGetImage(Wine, 0, 0, false, -1, Message);
      else if (Multi)
        MultiReply = WebGetImageMulti(Wine, Height, Width, 5);
      else
        ResultFile = WebGetImage(Wine, Height, Width, false, -1, Message);
    } catch (...) {
      // A throw counts as no picture: the handler still runs, with an empty ResultFile.
      ResultFile.clear();
    }
  }
  // An interrupted thread posts nothing; its entry stays in the registry for ThumbThreadsStopAll
  // to delete.
  if (isInterruptionRequested()) return;
  if (QCoreApplication *app = QCoreApplication::instance())
    QMetaObject::invokeMethod(
        app, [serial] { thumbFinished(serial); }, Qt::QueuedConnection);
}

int ThumbThreadCount() { return static_cast<int>(thumbs().running.size()); }

// Asks all threads first and only then waits, so they wind down side by side. Calls already queued
// for the window thread cannot run during the wait, and find no entry afterwards.
void ThumbThreadsStopAll() {
  TThumbRegistry &registry = thumbs();
  for (auto &[serial, thread] : registry.running) {
    thread->requestInterruption();
    // Leaves the event loop a request waits in.
    thread->quit();
  }
  for (auto &[serial, thread] : registry.running) {
    thread->wait();
    delete thread;
  }
  registry.running.clear();
}

// ---- The upload queue ----

TStringList ImageQueueRead(const std::string &fileName) {
  if (fileName.empty()) return {};
  return StrListFromFile(fileName);
}

bool ImageQueueWrite(const std::string &fileName, const TStringList &lines) {
  // The CR LF pair is replaced before the single characters, so it becomes one "/n" and not two.
  // An empty list writes an empty file.
  std::string text;
  for (const std::string &line : lines) {
    // One item a line: a line break inside an item would split it.
    std::string item = StrReplace(StrReplace(line, "\r\n", "/n"), "\n", "/n");
    text += StrReplace(item, "\r", "/n") + "\r\n";
  }
  std::string error;
  if (AtomicWriteFile(fileName, text, &error)) return true;
  LogLine("Cannot save " + fileName + " " + error);
  return false;
}

std::string ImageQueueName(TListRecord &record) {
  std::string name = lowerFileName(StrReplace(record.sImage(), "\r\n", "/n"));
  if (name.empty()) return {};
  if (name.find(kWineImageStd) != std::string::npos ||
      name.find(kWineImageThumb) != std::string::npos)
    return {};
  // At most nine digits are converted, so std::stoul cannot overflow even where unsigned long has
  // 32 bits. Leading zeros do not count: "au00123.jpg" matches id 123.
  const uint32_t id = record.iTapvelID();
  const std::string digits = digitsOf(name);
  if (id != 0 && !digits.empty() && digits.size() < 10 &&
      std::stoul(digits) == static_cast<unsigned long>(id))
    return {};
  return name;
}

// Looks names up in sent and extends it in the same pass, so two wines sharing a picture queue it
// once. Ends at the first record the store cannot read.
void TWineImage::sImagesToSendRecordCsvList(TStringList &sent, TStringList &lines) {
  const int count = IOCellarRecordCount();
  for (int n = 1; n <= count; ++n) {
    TCellar stored = BlankRecord();
    if (!IOCellarReadRecord({}, stored, n)) break;
    TListRecord wine;
    FromOldRecord(wine, stored);
    const std::string name = ImageQueueName(wine);
    if (name.empty() || sent.IndexOf(name) >= 0) continue;
    lines.Add(wine.ToCsv());
    sent.Add(name);
  }
}

void TWineImage::SendAllImagesInList(const TStringList &lines, bool wait) {
  TImageUploadThread &thread = ImageUploadThread();
  thread.SetIsActive(false);
  if (wait) ImageUploadStartNow();
  const std::string queueFile = Ini().TEMP_DIR + kSendingImagesFile;
  // What earlier calls left unsent is read back and the new lines go behind it. The reload is
  // raised after the file is written; without it the thread's own queue would miss these lines and
  // overwrite the file at its next pop.
  TStringList queue = ImageQueueRead(queueFile);
  for (const std::string &line : lines) queue.Add(line);
  ImageQueueWrite(queueFile, queue);
  LogLine(" Run ExistingImageUploadThread ... ");
  thread.RaiseReload();
  thread.SetIsActive(true);
  // processEvents lets the thread's requests be answered meanwhile. It may also run code that
  // deletes the thread, so the pointer is compared before IsActive touches the object.
  while (wait && upload().thread == &thread && thread.IsActive() && !UtilIsTerminating()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, kUploadStepMs);
    QThread::msleep(5);
  }
}

void TWineImage::SendAllImagesInCellar(bool wait) {
  LogLine("> SendAllImagesInCellar");
  if (wait) ImageUploadStartNow();
  const std::string sentFile = Ini().TEMP_DIR + kSentImagesFile;
  TStringList sent = ImageQueueRead(sentFile);
  TStringList lines;
  sImagesToSendRecordCsvList(sent, lines);
  // A name counts as sent once it is queued: a later call does not pick it again, even if its
  // upload failed.
  ImageQueueWrite(sentFile, sent);
  SendAllImagesInList(lines, wait);
  LogLine("< SendAllImagesInCellar");
}

// ---- TImageUploadThread ----

TImageUploadThread::TImageUploadThread() { setObjectName("TImageUploadThread"); }

// The stop flag also frees a worker waiting for an answer that the window thread, blocked here,
// could not give.
TImageUploadThread::~TImageUploadThread() {
  SetIsStopRequested(true);
  wait();
}

void TImageUploadThread::SetIsActive(bool active) {
  {
    std::lock_guard lock(m_mutex);
    m_active = active;
    // A pending wake outlives a deactivation; it merely shortens one wait, since run checks
    // IsActive afterwards.
    m_wake = m_wake || active;
  }
  m_changed.notify_all();
}

bool TImageUploadThread::IsActive() const {
  std::lock_guard lock(m_mutex);
  return m_active;
}

void TImageUploadThread::SetIsStopRequested(bool stop) {
  {
    std::lock_guard lock(m_mutex);
    m_stop = stop;
  }
  m_changed.notify_all();
  if (stop) quit();
}

void TImageUploadThread::RaiseReload() { m_reload = true; }

// False ends run's loop. A wake set before the wait begins is not lost, as the flag is tested
// first; it is used up here. The program's end is noticed when the wait is over.
bool TImageUploadThread::waitFor(int milliseconds) {
  std::unique_lock lock(m_mutex);
  // Work given to an idle thread is taken at once.
  m_changed.wait_for(lock, std::chrono::milliseconds(milliseconds),
                     [this] { return m_stop || m_wake; });
  m_wake = false;
  return !m_stop && !UtilIsTerminating();
}

void TImageUploadThread::run() {
  LogLine("TImageUploadThread SyncStarted... ");
  const uint64_t generation = upload().generation;
  bool first = true;
  while (waitFor(first ? kUploadFirstWaitMs : kUploadStepMs)) {
    first = false;
    if (!IsActive()) continue;
    {
      // Cleared before the request is posted, or the last round's answer would be taken for the
      // new one.
      std::lock_guard lock(m_mutex);
      m_popDone = false;
    }
    QCoreApplication *app = QCoreApplication::instance();
    if (app == nullptr) break;
    QMetaObject::invokeMethod(
        app,
        [this, generation] {
          // A thread stopped and replaced meanwhile is no longer asked.
          if (upload().thread == this && upload().generation == generation) SyncPopNextImage();
        },
        Qt::QueuedConnection);
    TWineImageUpload next;
    {
      std::unique_lock lock(m_mutex);
      m_changed.wait(lock, [this] { return m_popDone || m_stop; });
      if (m_stop) break;
      // The queue is empty: no more requests are posted until SetIsActive(true). This also ends
      // the wait in SendAllImagesInList, after the last upload rather than after the last pop.
      if (!m_hasWork) {
        m_active = false;
        continue;
      }
      next = std::move(m_next);
    }
    // The line taken had no picture to send, or start-up is not over: ask again after the next
    // short wait.
    if (next.File.empty()) continue;
    try {
      LogLine("WineImage.UploadImage " + next.File);
      TWineImage::UploadImageSend(next);
    } catch (...) {
      // One failed upload leaves only its line in the run log.
    }
  }
  // Left set, the flag would end a restarted thread at its first wait.
  std::lock_guard lock(m_mutex);
  m_stop = false;
}

void TImageUploadThread::SyncPopNextImage() {
  TWineImageUpload next;
  bool hasWork = false;
  if (!UtilIsTerminating()) {
    if (!Hub().MainStartupFinished && !upload().startNow) {
      // Not yet: the queue waits for the end of start-up.
      hasWork = true;
    } else {
      const std::string queueFile = Ini().TEMP_DIR + kSendingImagesFile;
      if (m_reload) {
        m_queue = ImageQueueRead(queueFile);
        m_reload = false;
      }
      hasWork = !m_queue.Empty();
      if (hasWork) {
        TListRecord wine;
        wine.FromCsv(m_queue[0]);
        m_queue.Delete(0);
        // The line leaves the file before its upload starts, so each queued line is tried once and
        // a failure does not put it back.
        ImageQueueWrite(queueFile, m_queue);
        // Only a picture in the images folder is sent, never a path the line
        // names elsewhere.
        const std::string file = wine.sImage();
        if (!file.empty() && WineImageIsInFolder(file, Ini().WINE_IMAGE_DIR) &&
            QFileInfo::exists(QString::fromStdString(file))) {
          TWineImage image;
          image.ListRecord(wine);
          next = image.UploadImagePrepare(file);
          WebPublishAccount();
        } else {
          LogLine("TImageUploadThread: no picture for " + wine.sGenericWineName());
        }
      }
    }
  }
  {
    // Set together under the lock, so the worker cannot see m_popDone with an older picture.
    std::lock_guard lock(m_mutex);
    m_next = std::move(next);
    m_hasWork = hasWork;
    m_popDone = true;
  }
  m_changed.notify_all();
}

TImageUploadThread &ImageUploadThread() {
  TUploadThreadState &state = upload();
  if (state.thread == nullptr) {
    state.thread = new TImageUploadThread();
    // Raised before start, because run reads it as it begins.
    ++state.generation;
    if (!UtilIsTerminating()) state.thread->start();
  }
  return *state.thread;
}

void ImageUploadThreadStop() {
  TUploadThreadState &state = upload();
  if (state.thread == nullptr) return;
  state.thread->SetIsStopRequested(true);
  state.thread->wait();
  delete state.thread;
  state.thread = nullptr;
  // The next thread waits for the end of start-up again, unless asked to begin sooner.
  state.startNow = false;
  LogLine("TImageUploadThread: ended");
}

void ImageUploadStartNow() { upload().startNow = true; }
