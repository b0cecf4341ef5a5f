// Speed of the delimited-line codec and the entity escape over lines shaped
// like a cellar's wine lines: 51 fields, a few quoted, some with entities,
// line breaks written as "/n", and many empty fields.

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "core/text/csv_codec.h"
#include "core/text/text_routines.h"

namespace {

// Builds one corpus of 2,000 generated wines and times four text routines over it: split, join,
// encode and decode. Each wine starts as raw fields, is joined into a line and then encoded, and
// each benchmark reads the form its routine takes as input: the join the fields, the encode the
// joined lines, the split and the decode the encoded lines. The corpus is built on first request,
// before a timing loop begins, and is only read afterwards, so the four can share it. One
// iteration is a pass over all the lines, and throughput is counted in bytes of input.
constexpr int kFieldsPerLine = 51;
constexpr int kLines = 2000;

// The values of one wine, as a user would have typed them (raw bytes).
TStringList makeWine(std::mt19937 &rng) {
  static const char *countries[] = {"France", "Italy", "Spain", "Australia", "USA"};
  static const char *regions[] = {"Bordeaux", "C\xF4tes du Rh\xF4ne", "Rioja", "Barossa Valley",
                                  "Napa Valley"};
  static const char *wineries[] = {"Ch\xE2teau Margaux", "Bodega Alta", "Domaine de la Tour",
                                   "Penfolds", "Smith & Sons Estate"};
  // The literals with \xE9 and \xE8 are split because a hex escape takes in every hex digit after
  // it: unsplit, the "e" of "e Prestige" and the "d" of "dre" would become part of the escape.
  static const char *labels[] = {"Grand Vin", "Reserva \"Especial\"",
                                 "Cuv\xE9"
                                 "e Prestige",
                                 "Bin 389", "Old Vine"};
  static const char *varieties[] = {"Cabernet Sauvignon, Merlot", "Tempranillo", "Syrah",
                                    "Pinot Noir",
                                    "Grenache, Syrah, Mourv\xE8"
                                    "dre"};
  static const char *notes[] = {"", "Dark fruit, firm tannins.\r\nDecant 2 hours.",
                                "Bought at the cellar door", "Gift from Anna; keep for 2030",
                                "Served with lamb\r\nExcellent"};
  std::uniform_int_distribution<int> pick(0, 4);
  std::uniform_int_distribution<int> year(1990, 2022);
  std::uniform_int_distribution<int> bottles(0, 24);
  std::uniform_int_distribution<int> price(8, 400);
  TStringList wine;
  wine.Add(countries[pick(rng)]);
  wine.Add(regions[pick(rng)]);
  wine.Add(wineries[pick(rng)]);
  wine.Add(labels[pick(rng)]);
  wine.Add(varieties[pick(rng)]);
  wine.Add(std::to_string(year(rng)));
  wine.Add("R");
  wine.Add(std::to_string(bottles(rng)));
  wine.Add("12");
  wine.Add("14 Mar 2021");
  wine.Add(std::to_string(price(rng)) + ".50");
  wine.Add(notes[pick(rng)]);
  wine.Add("A12;A13;B02");
  // Thirteen fields are set above; the rest follow their index through a number, "N" and an empty
  // field: index 13 gives "91", 14 gives "N" and 15 is empty, up to index 50.
  while (wine.Count() < kFieldsPerLine) {
    const int k = wine.Count();
    wine.Add(k % 3 == 0 ? std::string() : k % 3 == 1 ? std::to_string(k * 7) : "N");
  }
  return wine;
}

struct Corpus {
  std::vector<TStringList> wines;
  std::vector<std::string> lines;    // CsvJoin of each wine
  std::vector<std::string> encoded;  // the stored form: StrEncode of each line
  size_t lineBytes = 0;
  size_t wineBytes = 0;
  size_t encodedBytes = 0;
};

const Corpus &corpus() {
  static const Corpus c = [] {
    Corpus k;
    // The fixed seed gives the same wines in each run of a given build, so its timings stay
    // comparable.
    std::mt19937 rng(51);
    for (int i = 0; i < kLines; ++i) {
      k.wines.push_back(makeWine(rng));
      // One byte per field stands for its separator, 51 for a wine; quotes that the join may add
      // are not counted.
      for (const auto &field : k.wines.back()) k.wineBytes += field.size() + 1;
      k.lines.push_back(CsvJoin(k.wines.back()));
      k.lineBytes += k.lines.back().size();
      k.encoded.push_back(StrEncode(k.lines.back()));
      k.encodedBytes += k.encoded.back().size();
    }
    return k;
  }();
  return c;
}

void BM_CsvSplit(benchmark::State &state) {
  const Corpus &c = corpus();
  // One list serves all the lines, so the loop does not construct a new one for each split.
  TStringList fields;
  for (auto _ : state) {
    for (const auto &line : c.encoded) {
      CsvSplit(line, fields);
      benchmark::DoNotOptimize(fields.Items().data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(c.encodedBytes));
}
BENCHMARK(BM_CsvSplit);

void BM_CsvJoin(benchmark::State &state) {
  const Corpus &c = corpus();
  for (auto _ : state) {
    for (const auto &wine : c.wines) {
      std::string line = CsvJoin(wine);
      benchmark::DoNotOptimize(line.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(c.wineBytes));
}
BENCHMARK(BM_CsvJoin);

void BM_StrEncode(benchmark::State &state) {
  const Corpus &c = corpus();
  for (auto _ : state) {
    for (const auto &line : c.lines) {
      std::string encoded = StrEncode(line);
      benchmark::DoNotOptimize(encoded.data());
    }
  }
  // The rate is taken over the lines before encoding, while BM_StrDecode takes it over the encoded
  // ones, so the two rates have different bases.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(c.lineBytes));
}
BENCHMARK(BM_StrEncode);

void BM_StrDecode(benchmark::State &state) {
  const Corpus &c = corpus();
  for (auto _ : state) {
    for (const auto &line : c.encoded) {
      std::string decoded = StrDecodeCopy(line);
      benchmark::DoNotOptimize(decoded.data());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(c.encodedBytes));
}
BENCHMARK(BM_StrDecode);

}  // namespace
