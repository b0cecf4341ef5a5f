#pragma once
// The label images' background work: a short-lived fetch thread per image the
// window's slots ask the server for (TThumbThread), and the one long-lived
// upload thread that works through the queue of label pictures to send
// (TImageUploadThread), with the queue kept in "SendingImages.csv" and the
// names of every picture ever queued in "SentImages.csv", both in the work
// folder, one item a line.
//
// Worker threads only call the web layer and write image files. What touches
// the open cellar, the settings or the queue files runs on the window thread:
// a fetch hands its result back through a queued call, and the upload thread
// asks the window thread for each next picture, which is prepared there
// (TWineImage::UploadImagePrepare) and only sent from the worker.

#include <QThread>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "core/storage/web_protocol.h"

#include "core/storage/wine_image.h"
#include "platform/string_list.h"

inline constexpr const char *kSendingImagesFile = "SendingImages.csv";
inline constexpr const char *kSentImagesFile = "SentImages.csv";

// The Tag and Rack Wizard is open: no fetch starts meanwhile.
bool TagWizardIsRunning();
void TagWizardSetRunning(bool running);

// ---- Fetching ----

class TThumbThread : public QThread {
 public:
  // Filled by the slot before SetIsStarted.
  bool Large = false;
  bool Multi = false;
  int Height = 0;
  int Width = 0;
  int Page = 0;
  // The wine whose image is fetched: the slot's record (which the result is
  // matched against) and its values for the request, worked out on the
  // window thread.
  std::string RecordCsv;
  TWebImageWine Wine;
  // The results.
  std::string ResultFile;
  std::string MultiReply;
  // A failure to write the fetched file; starts as the marker.
  std::string Message = "TThumbThread";
  // Runs on the window thread once the fetch is done, unless the program's
  // end stopped the thread first. The thread is deleted after it returns.
  std::function<void(TThumbThread &)> SyncFinished;

  // Starts the fetch; the thread deletes itself when it is done.
  void SetIsStarted(bool started);

 protected:
  void run() override;

 private:
  uint64_t m_serial = 0;
};

// The fetch threads still running (window thread).
int ThumbThreadCount();
// Tells every fetch thread to stop, cutting its request short, and waits for
// each; their results are dropped. At program end.
void ThumbThreadsStopAll();

// ---- The upload queue ----

// The queue files' lines; a missing file reads as empty.
TStringList ImageQueueRead(const std::string &fileName);
bool ImageQueueWrite(const std::string &fileName, const TStringList &lines);

// The file name a record's image is queued under, lower-cased; blank when the
// wine has no picture of its own to send: none, a server variant, or one
// named after the wine's own guide number ("au12345.jpg" for 12345).
std::string ImageQueueName(TListRecord &record);

class TImageUploadThread : public QThread {
 public:
  TImageUploadThread();
  ~TImageUploadThread() override;
  // Work may be taken from the queue.
  void SetIsActive(bool active);
  bool IsActive() const;
  // Ends the loop at its next step and cuts a running upload short.
  void SetIsStopRequested(bool stop);
  // Reads "SendingImages.csv" again at the next step.
  void RaiseReload();

 protected:
  void run() override;

 private:
  // Window thread: the next queued picture as prepared for sending; Refusal
  // "" and File "" when there is nothing to send for the line taken.
  void SyncPopNextImage();
  bool waitFor(int milliseconds);

  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  bool m_active = false;
  bool m_stop = false;
  bool m_wake = false;
  bool m_popDone = false;
  bool m_hasWork = false;
  TWineImageUpload m_next;
  // Window thread only.
  TStringList m_queue;
  bool m_reload = true;
};

// The one upload thread, made and started on first use (window thread).
TImageUploadThread &ImageUploadThread();
// Stops and joins the upload thread when one was made.
void ImageUploadThreadStop();
// The upload thread takes work once the main window's start-up is done, or
// once a wait for the queue asked for it sooner.
void ImageUploadStartNow();
