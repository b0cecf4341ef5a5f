// A full-size web cellar (4,000 wines) kept in step with a web-cellar server on
// 127.0.0.1: one step of the web command queue that uploads it without a
// mirror (the server's copy looked at with TIME, then the 2.4 MB file read and
// sent in parts of 1 MB: UPLOADOPEN, three UPLOADNEXT, UPLOADCLOSE, each a
// multipart post the server reads and answers); the changed lines found
// against its mirror; and a round of one changed line sent and the lock taken
// again with SYNC.

#include <benchmark/benchmark.h>

#include "bench_cellar.h"
#include "bench_home.h"

#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/storage/web_commands.h"
#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/storage/web_sync.h"
#include "core/text/csv_codec.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
#include "platform/atomic_file.h"
#include "support/loopback_server.h"

namespace {

constexpr int kWines = 4000;
constexpr const char *kAccount = "bench@example.com";
constexpr const char *kPassword = "bench";

struct BenchWebCellar {
  std::unique_ptr<QTemporaryDir> dir;
  std::unique_ptr<TLoopbackServer> server;
  std::string path;
};

BenchWebCellar &benchWebCellar() {
  static BenchWebCellar cellar = [] {
    BenchWebCellar c;
    c.dir = MakeBenchHome();
    c.path = Ini().sIniCellarFolder + "www.Bench Cellar.clr";
    WriteBenchCellar(c.path, kWines);
    c.server = std::make_unique<TLoopbackServer>();
    c.server->AddAccount(kAccount, StrScrambleHex(kPassword), kPassword);
    TWebSettings settings;
    settings.ConfigurationAddress = c.server->ConfigurationUrl();
    settings.Build = "202611260";
    settings.AllowLoopbackHttp = true;
    WebSetSettings(settings);
    Ini().inisWebCellarAccountName = kAccount;
    Ini().inisWebCellarPassword = kPassword;
    // The side files go to the bench's own work folder.
    WebPublishAccount();
    return c;
  }();
  return cellar;
}

void BM_WebQueueStepUploadsCellarInParts(benchmark::State &state) {
  BenchWebCellar &cellar = benchWebCellar();
  for (auto _ : state) {
    state.PauseTiming();
    cellar.server->ClearRequests();
    // Without a mirror no changed lines can go: the file, larger than a part,
    // goes in parts.
    std::filesystem::remove(std::filesystem::path(WebMirrorFileName(cellar.path)));
    WebQueueCommand("AspxUPLOAD", cellar.path, "");
    state.ResumeTiming();
    WebAlwaysDoWebThreadTick(false);
  }
  if (WebLastStatus() != kWebStatusOk) state.SkipWithError("the upload was refused");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(cellar.server->File("bench cellar.clr")->size()));
}
BENCHMARK(BM_WebQueueStepUploadsCellarInParts)->Unit(benchmark::kMillisecond);

std::string readText(const std::string &path) {
  std::string text;
  ReadWholeFile(path, text);
  return text;
}

// The cellar with one line changed, and its mirror as the server last had it.
void changeOneLine(const std::string &path, int round) {
  std::string text = readText(path);
  const size_t line = text.find("\r\n", text.size() / 2) + 2;
  text.insert(line, "x" + std::to_string(round % 10));
  AtomicWriteFile(path, text);
}

void BM_WebListChangedLinesOfCellar(benchmark::State &state) {
  BenchWebCellar &cellar = benchWebCellar();
  const std::string mirror = WebMirrorFileName(cellar.path);
  AtomicWriteFile(mirror, readText(cellar.path));
  const std::string changed = Ini().TEMP_DIR + "changed.clr";
  AtomicWriteFile(changed, readText(cellar.path));
  changeOneLine(changed, 1);
  int lines = 0;
  for (auto _ : state) {
    const std::string fileText = readText(changed);
    const std::string mirrorText = readText(mirror);
    TChangedLines found;
    lines = WebListChangedLines(WebTextLines(fileText), WebTextLines(mirrorText), found);
    if (found.Numbers.size() != 1) state.SkipWithError("one line should differ");
  }
  state.counters["lines"] = lines;
}
BENCHMARK(BM_WebListChangedLinesOfCellar)->Unit(benchmark::kMillisecond);

void BM_WebSyncRoundOneChangedLine(benchmark::State &state) {
  BenchWebCellar &cellar = benchWebCellar();
  if (WebLoginNickname().empty()) WebImmediateLogin();
  const std::string name = "www.Bench Cellar.clr";
  // The server and the mirror in step first.
  std::string nickname = WebLoginNickname();
  std::string check = WebStateSnapshot().LoginCheck;
  WebDoUpload("AspxUPLOAD", nickname, check, kAccount, kPassword, cellar.path, name, kAccount,
              "-1");
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    changeOneLine(cellar.path, ++round);
    cellar.server->ClearRequests();
    state.ResumeTiming();
    const std::string upload = WebDoUpload("AspxUPLOAD", nickname, check, kAccount, kPassword,
                                           cellar.path, name, kAccount, "-1");
    const std::string sync = WebDoCommand("AspxSYNC", nickname, check, kAccount, kPassword,
                                          cellar.path, name, kAccount, "-1");
    // The server's copy looked at, the line sent, the lock taken.
    if (CsvItem(0, upload) != kWebStatusOk || CsvItem(0, sync) != kWebStatusOk ||
        cellar.server->Commands() !=
            std::vector<std::string>{"TIME", "UPLOADOPENLINESCHANGED", "SYNC"})
      state.SkipWithError("the round was not one changed line and a lock");
  }
}
BENCHMARK(BM_WebSyncRoundOneChangedLine)->Unit(benchmark::kMillisecond);

}  // namespace
