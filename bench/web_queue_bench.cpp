// One step of the web command queue that uploads a full-size web cellar (4,000
// wines) to a web-cellar server on 127.0.0.1: the file read and summed, the
// multipart post, the server's reading of it and its reply.

#include <benchmark/benchmark.h>

#include "bench_cellar.h"
#include "bench_home.h"

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "core/storage/web_protocol.h"
#include "core/storage/web_queue.h"
#include "core/storage/web_state.h"
#include "core/text/ini_globals.h"
#include "core/text/text_routines.h"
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
    return c;
  }();
  return cellar;
}

void BM_WebQueueStepUploadsCellar(benchmark::State &state) {
  BenchWebCellar &cellar = benchWebCellar();
  for (auto _ : state) {
    state.PauseTiming();
    cellar.server->ClearRequests();
    WebQueueCommand("AspxUPLOAD", cellar.path, "");
    state.ResumeTiming();
    WebAlwaysDoWebThreadTick(false);
  }
  if (WebLastStatus() != kWebStatusOk) state.SkipWithError("the upload was refused");
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(cellar.server->File("bench cellar.clr")->size()));
}
BENCHMARK(BM_WebQueueStepUploadsCellar)->Unit(benchmark::kMillisecond);

}  // namespace
